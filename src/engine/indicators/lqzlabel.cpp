/*
 * Paints one-line text cells. drawTextCell fills the cell and centres the text, and both TLqzLabel
 * and the timer indicator render through it with their m_colors. Each TextCellFrame setter changes
 * one colour field or the On flag and schedules a repaint.
 */
#include "engine/indicators/lqzlabel.h"

#include "engine/controls/paintutil.h"
#include "platform/color.h"

#include <QPainter>

namespace lintora::engine {

void drawTextCell(QPainter& p, QSize size, const TextCellColors& colors, const QString& text)
{
    // On picks the background here and the pen below, so the two colours always come from the same
    // pair.
    p.fillRect(QRect(QPoint(0, 0), size), platform::toQColor(colors.on ? colors.colorOn : colors.colorOff));
    const QFontMetrics fm = p.fontMetrics();
    const int x = (size.width() - fm.horizontalAdvance(text)) / 2;
    const int y = (size.height() - fm.height()) / 2;
    p.save();
    // Text wider than the cell gets a negative x, and the clip keeps it inside the cell. restore
    // then drops both the clip and the pen.
    p.setClipRect(QRect(QPoint(0, 0), size));
    p.setPen(platform::toQColor(colors.on ? colors.colorFontOn : colors.colorFontOff));
    drawTextAt(p, x, y, text);
    p.restore();
}

void TextCellFrame::SetOn(bool on)
{
    m_colors.on = on;
    update();
}

void TextCellFrame::SetColorOn(TColor color)
{
    m_colors.colorOn = color;
    update();
}

void TextCellFrame::SetColorOff(TColor color)
{
    m_colors.colorOff = color;
    update();
}

void TextCellFrame::SetColorFontOn(TColor color)
{
    m_colors.colorFontOn = color;
    update();
}

void TextCellFrame::SetColorFontOff(TColor color)
{
    m_colors.colorFontOff = color;
    update();
}

}

TLqzLabel::TLqzLabel(QWidget* parent)
    : TextCellFrame(parent)
{
}

void TLqzLabel::SetText(const QString& text)
{
    m_text = text;
    update();
}

void TLqzLabel::render(QPainter& p)
{
    lintora::engine::drawTextCell(p, size(), m_colors, m_text);
}
