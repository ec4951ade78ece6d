#pragma once

#include "platform/tcolor.h"

#include <QImage>
#include <QPalette>
#include <QRect>

class QPainter;
class QWidget;

namespace lintora::engine {

// A rectangle as the system draws it from (x1, y1) to (x2, y2): the outline in pen on the
// pixels x1..x2-1, y1..y2-1 and the inside filled with brush. Nothing for an empty rectangle.
void drawRectangle(QPainter& p, int x1, int y1, int x2, int y2, TColor pen, TColor brush);

// A 1-pixel raised or sunken edge along the border of r.
void drawBevel(QPainter& p, const QRect& r, bool raised, const QPalette& palette);

// Text drawn with its top-left corner at (x, y) in the painter's font and colour.
void drawTextAt(QPainter& p, int x, int y, const QString& text);

// The widget and its children drawn into an image of its size, without a screen; the widget
// need not be shown. Areas nothing paints stay transparent.
QImage renderToImage(QWidget& widget);

}
