/*
 * Draws the main window's skin pictures with QPainter. Bar and column backgrounds are opaque steel
 * gradients. Command and reading buttons are rounded gradient bodies carrying either a centred
 * font symbol, or a triangle for start and a square for stop. Each button contributes its
 * mouse-over image followed by its plain image, so the over images sit at even indexes. Both fill
 * functions clear the list first, so calling them again refills it instead of appending to it.
 */
#include "app/mainwindow/skinpictures.h"

#include "engine/controls/imagelist.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace lintora::app {

namespace {

const QColor kSteelLight(118, 140, 168);
const QColor kSteelDark(44, 58, 82);

// One symbol of the DejaVu Sans font per command, in the buttons' order.
constexpr std::array<const char16_t*, 10> kCommandSymbols = {
    u"\u25A4", // open a text
    u"\u2750", // clipboard text
    u"\u25CE", // Internet
    u"\u2605", // wizard
    u"\u2716", // close
    u"\u26B2", // search
    u"Aa",     // font
    u"\u2699", // settings
    u"\u263A", // trainer
    u"\u2581\u2583\u2585\u2587", // statistics
};

QImage blank(QSize size)
{
    // The canvas starts fully transparent in premultiplied ARGB, so the corners outside the
    // rounded body stay see-through.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void drawButtonBody(QPainter& p, const QRectF& r, bool over)
{
    // The gradient runs from top to bottom. The over state uses lighter, bluer colours and a dark
    // blue outline in place of the grey one.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, over ? QColor(250, 252, 255) : QColor(236, 238, 242));
    g.setColorAt(1, over ? QColor(170, 196, 232) : QColor(186, 192, 202));
    QPainterPath path;
    path.addRoundedRect(r, 6, 6);
    p.fillPath(path, g);
    p.setPen(QPen(over ? QColor(40, 80, 150) : QColor(110, 116, 128), 1));
    p.drawPath(path);
}

void drawSymbol(QPainter& p, const QRectF& r, const QString& symbol, bool over, int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(over ? QColor(20, 60, 140) : QColor(70, 76, 88));
    p.drawText(r, Qt::AlignCenter, symbol);
}

// command must be in 0..9, the range of the symbol table; the value is used as an index with no
// check.
QImage commandImage(int command, bool over)
{
    QImage image = blank(QSize(101, 40));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset puts the antialiased 1 px outline on pixel centres. The 96 x 35 body
    // leaves 3.5 px free on the right and at the bottom of the 101 x 40 image.
    const QRectF body(1.5, 1.5, 96, 35);
    drawButtonBody(p, body, over);
    drawSymbol(p, body, QString::fromUtf16(kCommandSymbols[static_cast<size_t>(command)]), over, 20);
    return image;
}

QImage readingImage(bool start, bool over)
{
    QImage image = blank(QSize(37, 37));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(1.5, 1.5, 34, 34);
    drawButtonBody(p, body, over);
    p.setPen(Qt::NoPen);
    p.setBrush(over ? QColor(20, 60, 140) : QColor(70, 76, 88));
    if (start) {
        // The triangle spans y 10 to 27 around the body's middle at 18.5 and points right to x 27;
        // the stop square covers 11 to 26 in both directions.
        const QPointF triangle[] = {{13, 10}, {13, 27}, {27, 18.5}};
        p.drawPolygon(triangle, 3);
    } else {
        p.drawRect(QRectF(11, 11, 15, 15));
    }
    return image;
}

}

QImage skinPicture(SkinPart part, QSize size)
{
    // expandedTo gives a 0 x 0 request a 1 x 1 image to paint on, but the gradient still uses the
    // requested size.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter p(&image);
    const bool column = part == SkinPart::Column;
    // Columns shade across their width and bar parts down their height. Example: a 64 x 64 Column
    // runs from (0,0) to (64,0), light at the left and dark at the right.
    QLinearGradient g(0, 0, column ? size.width() : 0, column ? 0 : size.height());
    g.setColorAt(0, kSteelLight);
    g.setColorAt(1, kSteelDark);
    p.fillRect(image.rect(), g);
    // The ends of a bar carry a lighter edge, so the bar reads as one framed piece.
    p.setPen(QColor(200, 210, 225));
    // BarMiddle gets no edge line; only the two end parts do.
    if (part == SkinPart::BarLeft)
        p.drawLine(0, 0, 0, image.height() - 1);
    if (part == SkinPart::BarRight)
        p.drawLine(image.width() - 1, 0, image.width() - 1, image.height() - 1);
    return image;
}

void fillCommandImages(TImageList& list)
{
    list.Clear();
    // This gives 20 images: image 2k is command k with the mouse over it, and image 2k+1 is
    // command k without.
    for (int command = 0; command < static_cast<int>(kCommandSymbols.size()); ++command) {
        list.Add(commandImage(command, true));
        list.Add(commandImage(command, false));
    }
}

void fillReadingImages(TImageList& list)
{
    list.Clear();
    // The order is start over, start plain, stop over, stop plain, which matches the indexes 0 to
    // 3 in the header.
    list.Add(readingImage(true, true));
    list.Add(readingImage(true, false));
    list.Add(readingImage(false, true));
    list.Add(readingImage(false, false));
}

}
