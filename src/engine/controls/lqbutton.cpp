/*
 * A flat button that takes its glyph from an image list by index, switches that index on hover,
 * and sends clicks to one of two handlers. Mouse moves over a BEnabled button select IndexEnabled,
 * and leaving selects IndexDisabled. Each change goes through SetImageIndex, which refills the
 * glyph and repaints. The caption and glyph are centred together as one block.
 */
#include "engine/controls/lqbutton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Space between glyph and caption.
constexpr int kSpacing = 4;
}

TLqButton::TLqButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // Without tracking, mouseMoveEvent would fire only while a button is held, so the hover glyph
    // would never appear on a plain pass.
    setMouseTracking(true);
    // Every click goes through raiseClick, which chooses between OnClick and OnStopClick.
    connect(this, &QAbstractButton::clicked, this, [this] { raiseClick(); });
}

int TLqButton::GetImageIndex()
{
    // The getter also refills the glyph and schedules a repaint; the mouse handlers call it on
    // every move and leave.
    refillGlyph();
    return m_imageIndex;
}

void TLqButton::SetImageIndex(int index)
{
    m_imageIndex = index;
    refillGlyph();
}

void TLqButton::refillGlyph()
{
    // With no list set, the index is stored but the current glyph stays as it is.
    if (!m_imageList)
        return;
    m_glyph = m_imageList->GetImage(m_imageIndex);
    update();
}

void TLqButton::raiseClick()
{
    if (m_bEnabled) {
        // The handler is copied first, so reassigning OnClick inside it does not destroy the
        // function that is running.
        if (auto handler = OnClick)
            handler(this);
    } else if (auto handler = OnStopClick) {
        handler(this);
    }
}

QSize TLqButton::sizeHint() const
{
    const QFontMetrics fm(font());
    int w = m_glyph.width();
    if (!text().isEmpty())
        w += (w > 0 ? kSpacing : 0) + fm.horizontalAdvance(text());
    // Example: 16x16 glyph, caption 40 px wide, font height 14 gives 16+4+40+8 = 68 by
    // max(16,14)+6 = 22.
    return QSize(w + 8, std::max(m_glyph.height(), fm.height()) + 6);
}

bool TLqButton::event(QEvent* e)
{
    // Marking the tool tip event handled stops QAbstractButton from showing the hint.
    if (e->type() == QEvent::ToolTip && !m_showHint) {
        e->ignore();
        return true;
    }
    return QAbstractButton::event(e);
}

void TLqButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFontMetrics fm = p.fontMetrics();
    const int textWidth = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
    const int glyphWidth = m_glyph.isNull() ? 0 : m_glyph.width();
    const int total = glyphWidth + textWidth + (glyphWidth > 0 && textWidth > 0 ? kSpacing : 0);
    // A pressed button shows its content one pixel down and right.
    const int shift = isDown() ? 1 : 0;
    // Example: width 68, total 60 gives x = 4, or 5 while pressed.
    int x = (width() - total) / 2 + shift;
    if (glyphWidth > 0) {
        p.drawImage(x, (height() - m_glyph.height()) / 2 + shift, m_glyph);
        x += glyphWidth + (textWidth > 0 ? kSpacing : 0);
    }
    if (textWidth > 0) {
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(x, (height() - fm.height()) / 2 + fm.ascent() + shift, text());
    }
}

void TLqButton::mouseMoveEvent(QMouseEvent* e)
{
    // The index is compared first, so moving over an already hovered button does not repaint it on
    // every event.
    if (m_bEnabled && GetImageIndex() != m_indexEnabled)
        SetImageIndex(m_indexEnabled);
    QAbstractButton::mouseMoveEvent(e);
}

void TLqButton::leaveEvent(QEvent* e)
{
    if (GetImageIndex() != m_indexDisabled)
        SetImageIndex(m_indexDisabled);
    QAbstractButton::leaveEvent(e);
}
