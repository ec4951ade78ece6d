#pragma once

#include "engine/controls/panelcontrol.h"
#include "platform/timer.h"

#include <QImage>

namespace lintora::engine {

// The common frame of the indicator controls: a stored picture, an internal timer and an
// off-screen bitmap of the control's size. Every repaint draws the indicator into the bitmap
// (render) and copies the bitmap to the screen in one operation.
class IndicatorFrame : public PanelControl {
    Q_OBJECT
public:
    explicit IndicatorFrame(QWidget* parent = nullptr);

    // The picture held by the control (a copy). Most indicators store it and never draw it.
    const QImage& GetPicture() const { return m_picture; }
    void SetPicture(const QImage& picture);

    // The internal timer: whether it runs (False in a new control) and its interval in ms (1000).
    virtual bool GetEnabledTimer() const { return m_timer.isEnabled(); }
    virtual void SetEnabledTimer(bool on) { m_timer.setEnabled(on); }
    int GetIntervalTimer() const { return m_timer.interval(); }
    void SetIntervalTimer(int ms) { m_timer.setInterval(ms); }

    // One tick of the internal timer; callable directly. Does nothing unless a control says so.
    virtual void TimerTick() {}

    // Draws the indicator into p over the rectangle (0, 0, width, height).
    virtual void render(QPainter& p) = 0;

    // The off-screen bitmap as last painted.
    const QImage& bitmap() const { return m_bitmap; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    platform::PlatformTimer& timer() { return m_timer; }

private:
    QImage m_picture;
    QImage m_bitmap;
    platform::PlatformTimer m_timer;
};

}
