#pragma once

#include "engine/controls/imagelist.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>

#include <functional>

// A flat button whose glyph is an image of an image list: image IndexEnabled while the mouse is
// over an active button (BEnabled), image IndexDisabled after the mouse leaves. A click raises
// OnClick when BEnabled is True, else OnStopClick.
class TLqButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ GetHint WRITE SetHint)
    Q_PROPERTY(int ImageIndex READ GetImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int IndexEnabled READ GetIndexEnabled WRITE SetIndexEnabled)
    Q_PROPERTY(int IndexDisabled READ GetIndexDisabled WRITE SetIndexDisabled)
    Q_PROPERTY(bool BEnabled READ GetBEnabled WRITE SetBEnabled)
public:
    explicit TLqButton(QWidget* parent = nullptr);

    QString GetCaption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    // The hint, shown as a tool tip while ShowHint is True (True in a new button).
    QString GetHint() const { return toolTip(); }
    void SetHint(const QString& hint) { setToolTip(hint); }
    bool GetShowHint() const { return m_showHint; }
    void SetShowHint(bool on) { m_showHint = on; }

    // Source of the glyphs (not owned); stored only.
    TImageList* GetImageList() const { return m_imageList; }
    void SetImageList(TImageList* list) { m_imageList = list; }
    // The glyph's image: setting it (and reading it) refills the glyph from the image list when
    // one is set; an index outside the list leaves no glyph.
    int GetImageIndex();
    void SetImageIndex(int index);
    int GetIndexEnabled() const { return m_indexEnabled; }
    void SetIndexEnabled(int index) { m_indexEnabled = index; }
    int GetIndexDisabled() const { return m_indexDisabled; }
    void SetIndexDisabled(int index) { m_indexDisabled = index; }
    bool GetBEnabled() const { return m_bEnabled; }
    void SetBEnabled(bool on) { m_bEnabled = on; }

    // The glyph currently shown (null when none).
    const QImage& glyph() const { return m_glyph; }

    QSize sizeHint() const override;

    std::function<void(QObject* Sender)> OnClick;
    std::function<void(QObject* Sender)> OnStopClick;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void refillGlyph();
    void raiseClick();

    QPointer<TImageList> m_imageList;
    int m_imageIndex = 0;
    int m_indexEnabled = 0;
    int m_indexDisabled = 0;
    bool m_bEnabled = false;
    bool m_showHint = true;
    QImage m_glyph;
};
