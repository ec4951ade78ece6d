#pragma once

#include <QRect>
#include <QSize>
#include <QtGlobal>

namespace lintora::altwin {

// Window bounds from a window profile's Left, Top, Width and Height (any Int32 values) that the
// screen can show: the screen is the one the stored bounds overlap most (the primary one when
// they overlap none); the size lies between minimum and that screen's available area (the
// minimum wins on a smaller screen), and the place keeps the whole window inside that area.
QRect boundsOnScreen(qint64 left, qint64 top, qint64 width, qint64 height, QSize minimum);

}
