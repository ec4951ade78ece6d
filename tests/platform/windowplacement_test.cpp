// Windows placed in the bottom-right corner of an area under a real window manager on the test's
// own X server: the frame the manager adds (border and title bar) ends at the area's corner, so
// no part of the window is off the screen or under the manager's tool bar.
#include "platform/windowplacement.h"
#include "windowmanager.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

using lintora::platform::placeFrameAtBottomRight;
using lintora::platform::windowFrame;
using lintora::test::WindowManager;

namespace {

// A loaded machine may take its time to frame a window.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return true;
}

}

TEST(WindowPlacement, TheFrameEndsAtTheAreasBottomRightCorner)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X display";
    WindowManager manager;
    ASSERT_TRUE(manager.isRunning());
    QScreen* screen = QGuiApplication::primaryScreen();
    // The manager's tool bar takes its strip off the work area.
    ASSERT_TRUE(waitUntil([screen] { return screen->availableGeometry() != screen->geometry(); }));
    const QRect workArea = screen->availableGeometry();

    struct Case {
        const char* name;
        QRect area;
        QSize size;
        QPoint frameTopLeft; // expected; (-1, -1): the frame's bottom-right corner is the area's
    } cases[] = {
        {"the screen's work area", workArea, {400, 300}, {-1, -1}},
        {"a main window's frame", {100, 50, 700, 500}, {354, 240}, {-1, -1}},
        {"taller and wider than the area: its title bar stays in it", {100, 50, 300, 200}, {400, 300}, {100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog;
        dialog.resize(c.size);
        placeFrameAtBottomRight(&dialog, c.area);
        dialog.show();
        const auto framed = [&dialog] { return windowFrame(&dialog).size() != dialog.size(); };
        const auto placed = [&] {
            const QRect frame = windowFrame(&dialog);
            return c.frameTopLeft.x() < 0 ? frame.bottomRight() == c.area.bottomRight()
                                          : frame.topLeft() == c.frameTopLeft;
        };
        ASSERT_TRUE(waitUntil([&] { return framed() && placed(); }))
            << "frame " << windowFrame(&dialog).x() << "," << windowFrame(&dialog).y() << " "
            << windowFrame(&dialog).width() << "x" << windowFrame(&dialog).height();
        // The title bar is the manager's: the frame reaches above the window.
        EXPECT_GT(dialog.geometry().top() - windowFrame(&dialog).top(), 10);
        dialog.hide();
    }
}
