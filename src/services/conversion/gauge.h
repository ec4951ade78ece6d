#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace lintora::services {

// A horizontal gauge: the filled share drawn in the fore colour over the back colour, the
// percentage written in its middle. While busy (work goes on and no share of it is known), a block
// of the fore colour runs to and fro across it instead, and no percentage is written.
class Gauge : public QWidget {
    Q_OBJECT
public:
    explicit Gauge(QWidget* parent = nullptr);

    // Maximum and position as the caller counts (any non-negative scale); the gauge shows
    // Progress * 100 / MaxValue, clamped to 0..100 (0 when MaxValue is 0 or less).
    void setMaxValue(qint64 maxValue);
    void setProgress(qint64 progress);
    qint64 maxValue() const { return m_max; }
    qint64 progress() const { return m_progress; }
    int percentDone() const;

    // Busy or not (not in a new gauge). The block moves with the time while timer and paint events
    // are handled.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // Where the busy block stands: its left edge and its width in pixels.
    QRect busyBlock() const;

    void setForeColor(const QColor& color);
    void setBackColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 m_max = 100;
    qint64 m_progress = 0;
    QColor m_fore = Qt::black;
    QColor m_back = Qt::white;
    bool m_busy = false;
    QElapsedTimer m_busyClock;
    QTimer m_busyTimer;
};

}
