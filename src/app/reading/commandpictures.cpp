/*
 * Paints each command's picture on a 54-unit grid that is scaled to the requested pixel size. The
 * picture is a disc in the command's colour, lighter when hot, carrying a white letter sign; when
 * lookOf gives an empty sign, drawSign draws a figure instead. commandIcon puts the normal and hot
 * pixmaps into one icon, the hot one under the Active mode.
 */
#include "app/reading/commandpictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lintora::app {

namespace {

// Pictures are drawn on a grid of this many units and scaled to the size asked for.
constexpr qreal kGrid = 54;

struct Look {
    QColor disc;
    const char* sign; // a drawn sign when empty
};

Look lookOf(CommandPicture which)
{
    switch (which) {
    case CommandPicture::Open: return {QColor(40, 110, 190), ""};
    case CommandPicture::Clipboard: return {QColor(60, 150, 90), "B"};
    case CommandPicture::Internet: return {QColor(30, 140, 170), ""};
    case CommandPicture::Wizard: return {QColor(150, 90, 170), ""};
    case CommandPicture::Close: return {QColor(180, 60, 50), "X"};
    case CommandPicture::Find: return {QColor(200, 140, 30), ""};
    case CommandPicture::Font: return {QColor(90, 90, 160), "A"};
    case CommandPicture::Settings: return {QColor(110, 110, 110), "S"};
    case CommandPicture::Trainer: return {QColor(40, 130, 130), "T"};
    case CommandPicture::Statistics: return {QColor(160, 110, 60), "%"};
    case CommandPicture::Pause: return {QColor(200, 160, 20), "II"};
    case CommandPicture::Read: return {QColor(40, 160, 60), ">"};
    case CommandPicture::Help: return {QColor(50, 100, 160), "?"};
    }
    // Reached only for a value outside the enum; its empty sign leads to drawSign's default case,
    // leaving a bare disc.
    return {QColor(110, 110, 110), ""};
}

// The drawn signs, white on the disc, in grid units.
void drawSign(QPainter& p, CommandPicture which)
{
    // Widths are in grid units and scale with the painter: 3 units is 1.5 px at size 27.
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (which) {
    case CommandPicture::Open: { // an open folder
        p.drawPolyline(QPolygonF({QPointF(15, 36), QPointF(15, 18), QPointF(22, 18), QPointF(25, 21),
                                  QPointF(36, 21), QPointF(36, 25)}));
        // The folder's back is outlined, its front filled.
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(15, 36), QPointF(20, 26), QPointF(40, 26), QPointF(35, 36)}));
        break;
    }
    case CommandPicture::Internet: // a globe
        p.drawEllipse(QPointF(27, 27), 12, 12);
        p.drawEllipse(QPointF(27, 27), 5, 12);
        p.drawLine(QPointF(15, 27), QPointF(39, 27));
        p.drawLine(QPointF(17, 21), QPointF(37, 21));
        p.drawLine(QPointF(17, 33), QPointF(37, 33));
        break;
    case CommandPicture::Wizard: { // a wand with a star
        p.drawLine(QPointF(16, 38), QPointF(30, 24));
        QPainterPath star;
        // Ten points, 36 degrees apart from the top, alternate between radius 8 and 3.5; i = 0
        // gives (34, 12).
        for (int i = 0; i < 10; ++i) {
            const qreal r = i % 2 == 0 ? 8 : 3.5;
            const qreal a = (i * 36 - 90) * 3.14159265358979 / 180;
            const QPointF at(34 + r * std::cos(a), 20 + r * std::sin(a));
            i == 0 ? star.moveTo(at) : star.lineTo(at);
        }
        star.closeSubpath();
        // A thin pen keeps the small filled star from blurring.
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Qt::white);
        p.drawPath(star);
        break;
    }
    case CommandPicture::Find: // a lens
        p.drawEllipse(QPointF(24, 24), 8, 8);
        // The handle is drawn thicker than the rim.
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(30, 30), QPointF(38, 38));
        break;
    default:
        break;
    }
}

}

QPixmap commandPicture(CommandPicture which, bool hot, int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // For example, size 27 gives a scale of 0.5, so the 46-unit disc becomes 23 px.
    p.scale(size / kGrid, size / kGrid);
    const Look look = lookOf(which);
    const QColor c = hot ? look.disc.lighter(130) : look.disc;
    p.setBrush(c);
    p.setPen(QPen(c.darker(150), 2));
    p.drawEllipse(QRectF(4, 4, 46, 46));
    // Pictures with a drawn sign return here, before any text.
    if (*look.sign == '\0') {
        drawSign(p, which);
        return picture;
    }
    QFont f = p.font();
    // The 20-pixel font is scaled too: at size 27 it is 10 px.
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // Centred in the whole grid square, which holds the disc.
    p.drawText(QRectF(0, 0, kGrid, kGrid), Qt::AlignCenter, QString::fromLatin1(look.sign));
    return picture;
}

QIcon commandIcon(CommandPicture which, int size)
{
    QIcon icon(commandPicture(which, false, size));
    icon.addPixmap(commandPicture(which, true, size), QIcon::Active);
    return icon;
}

}
