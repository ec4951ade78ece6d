/*
 * Paints a frameless panel with up to two one-pixel bevels and a centred single-line caption.
 * setBevels reserves one pixel of contents margin for each bevel drawn, so contentsRect, where the
 * caption goes, lies inside them. paintEvent draws the outer bevel on the widget's edge and the
 * inner one a pixel further in when an outer bevel exists.
 */
#include "bevelpanel.h"

#include <QPainter>

namespace lintora::engine {

namespace {

void drawBevel(QPainter& p, QRect r, BevelPanel::Bevel bevel, const QPalette& palette)
{
    if (bevel == BevelPanel::None)
        return;
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    // Raised lights the top and left edges and darkens the bottom and right; Lowered swaps them.
    const QColor topLeft = bevel == BevelPanel::Raised ? light : dark;
    const QColor bottomRight = bevel == BevelPanel::Raised ? dark : light;
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

}

BevelPanel::BevelPanel(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

void BevelPanel::setBevels(Bevel outer, Bevel inner)
{
    m_outer = outer;
    m_inner = inner;
    // Example: a Lowered outer and a Raised inner bevel give a margin of 2 on each side; None and
    // Raised give 1.
    const int margin = (outer != None ? 1 : 0) + (inner != None ? 1 : 0);
    setContentsMargins(margin, margin, margin, margin);
    update();
}

void BevelPanel::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void BevelPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    QRect r = rect();
    drawBevel(p, r, m_outer, palette());
    if (m_outer != None)
        r.adjust(1, 1, -1, -1);
    drawBevel(p, r, m_inner, palette());
    if (!m_caption.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(contentsRect(), Qt::AlignCenter | Qt::TextSingleLine, m_caption);
    }
}

}
