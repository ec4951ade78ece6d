/*
 * Base panel for the controls. Each setter stores its value and queues a repaint. paintPanel fills
 * the background, draws the outer and then the inner bevel, shrinking the area one pixel for each,
 * and draws the caption clipped inside them. Subclasses call paintPanel from their own paintEvent
 * and then draw over it.
 */
#include "engine/controls/panelcontrol.h"

#include "engine/controls/paintutil.h"
#include "platform/color.h"

#include <QEvent>
#include <QPainter>

namespace lintora::engine {

using lintora::platform::clBtnFace;

PanelControl::PanelControl(QWidget* parent)
    : QFrame(parent)
    , m_color(clBtnFace)
{
    // QFrame draws no frame of its own; all edges come from the bevels in paintPanel.
    setFrameShape(QFrame::NoFrame);
}

void PanelControl::SetColor(TColor color)
{
    m_color = color;
    update();
}

void PanelControl::SetParentColor(bool on)
{
    m_parentColor = on;
    update();
}

void PanelControl::SetBevelOuter(TBevelCut cut)
{
    m_bevelOuter = cut;
    update();
}

void PanelControl::SetBevelInner(TBevelCut cut)
{
    m_bevelInner = cut;
    update();
}

void PanelControl::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void PanelControl::SetCaptionAlignment(Qt::Alignment alignment)
{
    // Vertical bits are dropped because paintPanel always adds AlignVCenter.
    m_captionAlignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void PanelControl::SetFontColor(TColor color)
{
    m_fontColor = color;
    update();
}

QRect PanelControl::bevelledRect() const
{
    int inset = 0;
    // bvSpace counts too, matching the one-pixel shrink paintPanel makes for it.
    if (m_bevelOuter != TBevelCut::bvNone)
        ++inset;
    if (m_bevelInner != TBevelCut::bvNone)
        ++inset;
    return rect().adjusted(inset, inset, -inset, -inset);
}

bool PanelControl::event(QEvent* e)
{
    // Marking the tool tip event handled keeps QFrame from showing the hint while ShowHint is off.
    if (e->type() == QEvent::ToolTip && !m_showHint) {
        e->ignore();
        return true;
    }
    return QFrame::event(e);
}

void PanelControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintPanel(p);
}

void PanelControl::paintPanel(QPainter& p)
{
    const QPalette& pal = palette();
    // With ParentColor on, nothing is filled, and whatever was painted beneath shows through.
    if (!m_parentColor)
        p.fillRect(rect(), platform::toQColor(m_color, pal));
    QRect r = rect();
    // Outer comes first, then inner. Example: a 100x40 panel with both bevels leaves the caption
    // area x 2..97, y 2..37.
    for (TBevelCut cut : {m_bevelOuter, m_bevelInner}) {
        if (cut == TBevelCut::bvNone)
            continue;
        if (cut != TBevelCut::bvSpace)
            drawBevel(p, r, cut == TBevelCut::bvRaised, pal);
        r.adjust(1, 1, -1, -1);
    }
    if (!m_caption.isEmpty()) {
        p.setFont(font());
        p.setPen(platform::toQColor(m_fontColor, pal));
        // Clipping keeps a long caption from overdrawing the bevels.
        p.setClipRect(r);
        p.drawText(r, m_captionAlignment | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
        // Clipping is switched off again so a subclass can draw its own content after paintPanel.
        p.setClipping(false);
    }
}

}
