#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace lintora::test {

// A session bus of this test process's own (its address in DBUS_SESSION_BUS_ADDRESS from then on,
// inherited by every program the test starts) with the desktop accessibility bus started on it
// from the system's service files. One per process; stopped when the process ends.
class PageBus {
public:
    // Starts the buses on first use; false when that failed.
    static bool start();
};

// A fixture browser showing one local page with its accessibility forced on.
class PageBrowser {
public:
    PageBrowser(const QString& page, const QString& title);
    ~PageBrowser();
    // Waits until the page has loaded; false on time-out or failure.
    bool waitLoaded();
    // Sends one command line and waits for the answer line that starts with `answer`.
    QByteArray command(const QByteArray& line, const QByteArray& answer);
    qint64 pid() const { return m_process.processId(); }

private:
    QByteArray waitForLine(const QByteArray& start);
    QProcess m_process;
    QByteArray m_out;
};

// Watches the X display for top-level windows being shown, from its creation on, so that a window
// shown only for a moment is not missed.
class MapWatcher {
public:
    MapWatcher();
    ~MapWatcher();
    MapWatcher(const MapWatcher&) = delete;
    MapWatcher& operator=(const MapWatcher&) = delete;
    // True once a window of the process has been shown (waits up to timeoutMs).
    bool sawWindowOf(qint64 pid, int timeoutMs = 20000);

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// The shown windows of a process on the X display, by its process id.
QList<unsigned long> windowsOf(qint64 pid);
// The window of a process on the X display, by its process id; 0 when none is shown in time.
unsigned long waitForWindowOf(qint64 pid, int timeoutMs = 120000);
// Runs xdotool with the arguments; true when it succeeded.
bool xdotool(const QStringList& arguments);
// Takes the keyboard focus from every window of the display.
bool focusNoWindow();
// The title of an X window as xdotool reads it; "" when it cannot.
QString windowName(unsigned long window);

}
