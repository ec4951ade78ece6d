/*
 * Turns stored window bounds into a rectangle a screen can show. It first picks the screen whose
 * full geometry the bounds overlap most. It then clamps the size, and after that the position,
 * into that screen's available area.
 */
#include "altwin/profilebounds.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace lintora::altwin {

namespace {

// The available area of the screen that the stored bounds overlap most.
QRect availableArea(qint64 left, qint64 top, qint64 width, qint64 height)
{
    const QScreen* chosen = QGuiApplication::primaryScreen();
    qint64 most = 0;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        // The arithmetic is 64-bit so that left + width of Int32 values cannot overflow. A
        // non-positive result means no overlap. For example, bounds 100..900 on a screen 0..1920
        // overlap by 800.
        const qint64 w = std::min<qint64>(left + width, qint64{g.left()} + g.width()) - std::max<qint64>(left, g.left());
        const qint64 h = std::min<qint64>(top + height, qint64{g.top()} + g.height()) - std::max<qint64>(top, g.top());
        if (w > 0 && h > 0 && w * h > most) {
            most = w * h;
            chosen = s;
        }
    }
    // With no screens at all, a fixed 1920×1080 area is used.
    return chosen ? chosen->availableGeometry() : QRect(0, 0, 1920, 1080);
}

}

QRect boundsOnScreen(qint64 left, qint64 top, qint64 width, qint64 height, QSize minimum)
{
    const QRect area = availableArea(left, top, width, height);
    // The max keeps the upper limit at or above the minimum, as std::clamp requires. So a 600
    // minimum on a 500-wide area gives 600.
    const qint64 w = std::clamp<qint64>(width, minimum.width(), std::max(minimum.width(), area.width()));
    const qint64 h = std::clamp<qint64>(height, minimum.height(), std::max(minimum.height(), area.height()));
    // The position is clamped after the size. For example, with area 0..1920, w 800 and left 1500,
    // x becomes 1120.
    const qint64 x = std::clamp<qint64>(left, area.left(), std::max<qint64>(area.left(), area.left() + area.width() - w));
    const qint64 y = std::clamp<qint64>(top, area.top(), std::max<qint64>(area.top(), area.top() + area.height() - h));
    return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

}
