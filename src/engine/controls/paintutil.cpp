/*
 * Drawing helpers shared by the controls, built on QPainter. They draw rectangles and bevels with
 * crisp one-pixel edges, draw text from its top-left corner, and render a widget off screen into a
 * transparent image.
 */
#include "engine/controls/paintutil.h"

#include "platform/color.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace lintora::engine {

void drawRectangle(QPainter& p, int x1, int y1, int x2, int y2, TColor pen, TColor brush)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    p.save();
    // Antialiasing is turned off so that one-pixel outlines fall exactly on pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), platform::toQColor(brush));
    p.setPen(QPen(platform::toQColor(pen), 0));
    p.setBrush(Qt::NoBrush);
    // The outline rect is one pixel smaller because a cosmetic pen on a QRect covers width+1
    // pixels. Example: (0,0)-(10,10) is outlined on pixels 0..9.
    p.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    p.restore();
}

void drawBevel(QPainter& p, const QRect& r, bool raised, const QPalette& palette)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // The top and left edges are light for a raised edge and dark for a sunken one; the bottom and
    // right edges are the reverse.
    p.setPen(QPen(raised ? light : dark, 0));
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(QPen(raised ? dark : light, 0));
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.restore();
}

void drawTextAt(QPainter& p, int x, int y, const QString& text)
{
    // QPainter::drawText takes a baseline, so the ascent is added to turn y into the text's top.
    p.drawText(x, y + p.fontMetrics().ascent(), text);
}

QImage renderToImage(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Polishing applies the style and palette to a widget that has never been shown, before it is
    // rendered.
    widget.ensurePolished();
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

}
