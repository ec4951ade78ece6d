#pragma once

#include <QProcess>

namespace lintora::test {

// A window manager (fluxbox) on the display of DISPLAY, as a user's desktop has one: windows get
// a frame with a title bar, and its tool bar takes a strip off the screen's work area. Ready once
// it has announced itself and its work area on the root window; stopped with the object.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool isRunning() const { return m_ready; }

private:
    QProcess m_process;
    bool m_ready = false;
};

}
