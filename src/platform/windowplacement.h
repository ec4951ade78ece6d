#pragma once

#include <QRect>

class QWidget;

namespace lintora::platform {

// Places the top-level window so that its frame (the border and title bar the window manager
// adds) ends at the bottom-right corner of area (screen coordinates), never above or left of
// area's top-left corner. The frame is known only once the window manager has framed the shown
// window: until then the window's own size stands for it, and the window is placed again, once,
// when its frame is known. A move by the user afterwards stays. Call before the window is shown.
void placeFrameAtBottomRight(QWidget* window, const QRect& area);

// The window's frame in screen coordinates, as the window manager last told it (the window's
// own geometry while it has no frame).
QRect windowFrame(const QWidget* window);

}
