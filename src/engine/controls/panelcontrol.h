#pragma once

#include "platform/tcolor.h"

#include <QFrame>

namespace lintora::engine {

// Kinds of panel edge: none, sunken, raised, or a blank band.
enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// A plain window panel: background colour, outer and inner 1-pixel bevels, a caption centred in
// it, and a hint (the tool tip) that shows only while ShowHint is on. The controls of the reading
// windows build on it.
class PanelControl : public QFrame {
    Q_OBJECT
public:
    explicit PanelControl(QWidget* parent = nullptr);

    // Background colour; negative values are system colours. clBtnFace in a new panel.
    TColor GetColor() const { return m_color; }
    void SetColor(TColor color);

    // While on, the panel paints no background and shows its parent's colour (off in a new panel).
    bool GetParentColor() const { return m_parentColor; }
    void SetParentColor(bool on);

    TBevelCut GetBevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut cut);
    TBevelCut GetBevelInner() const { return m_bevelInner; }
    void SetBevelInner(TBevelCut cut);

    // Text drawn centred in the panel (empty in a new panel).
    QString GetCaption() const { return m_caption; }
    void SetCaption(const QString& caption);

    // The hint text; shown as a tool tip only while ShowHint is True (False in a new panel).
    QString GetHint() const { return toolTip(); }
    void SetHint(const QString& hint) { setToolTip(hint); }
    bool GetShowHint() const { return m_showHint; }
    void SetShowHint(bool on) { m_showHint = on; }

    // Horizontal placement of the caption (centred in a new panel); it is always centred vertically.
    Qt::Alignment GetCaptionAlignment() const { return m_captionAlignment; }
    void SetCaptionAlignment(Qt::Alignment alignment);

    // Text colour of the caption (black in a new panel).
    TColor GetFontColor() const { return m_fontColor; }
    void SetFontColor(TColor color);

    // The client area inside both bevels.
    QRect bevelledRect() const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // Background, bevels and caption, as the panel paints itself.
    void paintPanel(QPainter& p);

private:
    TColor m_color;
    TColor m_fontColor = 0;
    TBevelCut m_bevelOuter = TBevelCut::bvRaised;
    TBevelCut m_bevelInner = TBevelCut::bvNone;
    QString m_caption;
    Qt::Alignment m_captionAlignment = Qt::AlignHCenter;
    bool m_showHint = false;
    bool m_parentColor = false;
};

}
