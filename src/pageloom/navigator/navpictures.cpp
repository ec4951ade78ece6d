/*
 * Draws each navigator icon at 32 by 32 pixels: a rounded square in the picture's colour with a
 * white glyph on top. navigatorPicture draws each picture twice, the second time with the colour
 * lightened for QIcon::Active, so a tool button looks brighter under the mouse. Pictures that
 * share a glyph differ only in colour. Read and ReadBlink are such a pair, and the dialog switches
 * between them to make the read button blink.
 */
#include "pageloom/navigator/navpictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace lintora::pageloom {
namespace {

constexpr int kSide = 32;

QColor baseColor(NavPicture picture)
{
    switch (picture) {
    case NavPicture::Back:
    case NavPicture::Forward: return QColor(30, 110, 200);
    case NavPicture::Load: return QColor(40, 150, 60);
    case NavPicture::Stop: return QColor(200, 40, 40);
    case NavPicture::Refresh: return QColor(40, 140, 140);
    case NavPicture::Libraries: return QColor(150, 100, 40);
    case NavPicture::Save: return QColor(90, 90, 160);
    case NavPicture::Read: return QColor(20, 120, 20);
    case NavPicture::ReadBlink: return QColor(230, 170, 0);
    case NavPicture::Address: return QColor(60, 120, 190);
    }
    // Reached only for a value outside the enumerators.
    return Qt::gray;
}

void drawGlyph(QPainter& p, NavPicture picture)
{
    // The centre is (16, 16).
    const QPointF c(kSide / 2.0, kSide / 2.0);
    switch (picture) {
    case NavPicture::Back:
        // An arrow pointing left, its tip at x 8 and its shaft from x 18 to x 25.
        p.drawPolygon(QPolygonF({{8, 16}, {18, 7}, {18, 12}, {25, 12}, {25, 20}, {18, 20}, {18, 25}}));
        break;
    case NavPicture::Forward:
    case NavPicture::Load:
        // The same arrow mirrored, its tip at x 24; Forward and Load share it.
        p.drawPolygon(QPolygonF({{24, 16}, {14, 7}, {14, 12}, {7, 12}, {7, 20}, {14, 20}, {14, 25}}));
        break;
    case NavPicture::Stop: p.drawRect(QRectF(10, 10, 12, 12)); break;
    case NavPicture::Refresh: p.drawEllipse(c, 8, 8); break;
    case NavPicture::Libraries:
        // Three bars, at x 8, 14 and 20.
        for (int x = 8; x <= 20; x += 6)
            p.drawRect(QRectF(x, 8, 4, 16));
        break;
    case NavPicture::Save: p.drawRect(QRectF(9, 8, 14, 16)); break;
    case NavPicture::Read:
    case NavPicture::ReadBlink:
        p.drawRect(QRectF(7, 9, 8, 14));
        p.drawRect(QRectF(17, 9, 8, 14));
        break;
    case NavPicture::Address: p.drawEllipse(c, 9, 9); break;
    }
}

QPixmap draw(NavPicture picture, bool hot)
{
    QPixmap pixmap(kSide, kSide);
    // A transparent fill keeps the corners outside the rounded square see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // lighter(140) makes the hot picture 40 percent brighter.
    const QColor color = hot ? baseColor(picture).lighter(140) : baseColor(picture);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // A one-pixel margin all round, with corners of radius 6.
    p.drawRoundedRect(QRectF(1, 1, kSide - 2, kSide - 2), 6, 6);
    // The pen stays off, so the glyph is a white fill with no outline.
    p.setBrush(Qt::white);
    drawGlyph(p, picture);
    return pixmap;
}

}

QIcon navigatorPicture(NavPicture picture)
{
    QIcon icon(draw(picture, false));
    icon.addPixmap(draw(picture, true), QIcon::Active);
    return icon;
}

}
