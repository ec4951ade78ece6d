/*
 * Paints the lamp images and the speed scale picture in code; createLampImageList fills an image
 * list with the two lamp states.
 */
#include "engine/indicators/indicatorpictures.h"

#include "engine/controls/imagelist.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace lintora::engine {

QImage drawLampImage(bool lit)
{
    QImage image(kLampSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel origin makes the 1-pixel rim fill whole pixels, e.g. the left edge at 2.5
    // covers column 2.
    const QRectF body(2.5, 1.5, 13, 9);
    // Rim
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(body);
    // Glass: a glowing orange-red when lit, a dull dark red at rest.
    QRadialGradient glass(body.center() - QPointF(1.5, 1.5), 6.5);
    if (lit) {
        glass.setColorAt(0.0, QColor(255, 250, 200));
        glass.setColorAt(0.45, QColor(255, 170, 40));
        glass.setColorAt(1.0, QColor(220, 60, 0));
    } else {
        glass.setColorAt(0.0, QColor(150, 110, 100));
        glass.setColorAt(1.0, QColor(90, 40, 30));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(glass);
    // Inset 1 on each side so the rim stays visible around the glass.
    p.drawEllipse(body.adjusted(1, 1, -1, -1));
    return image;
}

TImageList* createLampImageList(QObject* parent)
{
    auto* list = new TImageList(kLampSize, parent);
    list->setObjectName(QStringLiteral("ImageList5"));
    // Add order gives the indices: 0 unlit, 1 lit.
    list->Add(drawLampImage(false));
    list->Add(drawLampImage(true));
    return list;
}

QImage drawSpeedScalePicture(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(236, 236, 236));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const qreal w = size.width();
    const qreal h = size.height();
    // A wedge along the bottom: thin at the slow end, full at the fast end.
    QPainterPath wedge;
    // For size 100 × 20 the wedge rises from 0 at x = 3 to 8 pixels (y 18 to 10) at x = 97.
    wedge.moveTo(3, h - 2);
    wedge.lineTo(w - 3, h - 2);
    wedge.lineTo(w - 3, 10);
    wedge.closeSubpath();
    QLinearGradient fill(0, 0, w, 0);
    fill.setColorAt(0.0, QColor(170, 210, 255));
    fill.setColorAt(1.0, QColor(0, 90, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(wedge);
    // Frame
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(150, 150, 150));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return image;
}

}
