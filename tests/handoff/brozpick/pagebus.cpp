#include "pagebus.h"

#include "handoff/brozpick/accessibilitybus.h"

#include <QDeadlineTimer>
#include <QThread>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace lintora::test {

namespace {

struct Buses {
    QProcess session;
    bool running = false;
    Buses()
    {
        session.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        session.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!session.waitForStarted(10000))
            return;
        QByteArray address;
        const QDeadlineTimer deadline(10000);
        while (!address.contains('\n') && !deadline.hasExpired() && session.state() == QProcess::Running) {
            session.waitForReadyRead(200);
            address += session.readAllStandardOutput();
        }
        address = address.trimmed();
        if (address.isEmpty())
            return;
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qunsetenv("AT_SPI_BUS_ADDRESS");
        // Asking for the accessibility bus's address starts it.
        running = !lintora::handoff::AccessibilityBus::findAddress(60000).isEmpty();
    }
    ~Buses()
    {
        if (session.state() != QProcess::NotRunning) {
            session.terminate();
            if (!session.waitForFinished(5000))
                session.kill();
            session.waitForFinished(5000);
        }
    }
};

}

bool PageBus::start()
{
    static Buses buses;
    return buses.running;
}

PageBrowser::PageBrowser(const QString& page, const QString& title)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QString::fromUtf8(PAGEBROWSER_TOOL), {page, title});
}

PageBrowser::~PageBrowser()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_process.processId()), SIGCONT);
    m_process.kill();
    m_process.waitForFinished(10000);
}

QByteArray PageBrowser::waitForLine(const QByteArray& start)
{
    // A page of megabytes takes the browser a while on a busy machine.
    const QDeadlineTimer deadline(240000);
    while (!deadline.hasExpired()) {
        m_out += m_process.readAllStandardOutput();
        const qsizetype at = m_out.indexOf('\n');
        if (at >= 0) {
            const QByteArray line = m_out.left(at);
            m_out.remove(0, at + 1);
            if (line.startsWith(start))
                return line;
            continue;
        }
        if (m_process.state() == QProcess::NotRunning)
            return {};
        m_process.waitForReadyRead(100);
    }
    return {};
}

bool PageBrowser::waitLoaded()
{
    return waitForLine("loaded") == "loaded 1";
}

QByteArray PageBrowser::command(const QByteArray& line, const QByteArray& answer)
{
    m_process.write(line + '\n');
    m_process.waitForBytesWritten(5000);
    return waitForLine(answer);
}

bool xdotool(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool focusNoWindow()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool done = false;
    if (!xcb_connection_has_error(c)) {
        xcb_generic_error_t* error
            = xcb_request_check(c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME));
        done = !error;
        std::free(error);
    }
    xcb_disconnect(c);
    return done;
}

QString windowName(unsigned long window)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::number(window)});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QList<unsigned long> windowsOf(qint64 pid)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)});
    p.waitForFinished(10000);
    QList<unsigned long> windows;
    for (const QByteArray& id : p.readAllStandardOutput().split('\n')) {
        if (!id.trimmed().isEmpty())
            windows += id.trimmed().toULong();
    }
    return windows;
}

unsigned long waitForWindowOf(qint64 pid, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        const QList<unsigned long> windows = windowsOf(pid);
        if (!windows.isEmpty())
            return windows.first();
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return 0;
}

struct MapWatcher::Data {
    xcb_connection_t* c = nullptr;
    xcb_atom_t pidAtom = XCB_ATOM_NONE;
    QList<qint64> seen;
};

MapWatcher::MapWatcher() : d(std::make_unique<Data>())
{
    d->c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(d->c))
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(d->c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(d->c, screen->root, XCB_CW_EVENT_MASK, &mask);
    const char* name = "_NET_WM_PID";
    xcb_intern_atom_reply_t* atom
        = xcb_intern_atom_reply(d->c, xcb_intern_atom(d->c, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (atom)
        d->pidAtom = atom->atom;
    std::free(atom);
    xcb_flush(d->c);
}

MapWatcher::~MapWatcher()
{
    xcb_disconnect(d->c);
}

bool MapWatcher::sawWindowOf(qint64 pid, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!d->seen.contains(pid) && !deadline.hasExpired() && !xcb_connection_has_error(d->c)) {
        xcb_generic_event_t* event = xcb_poll_for_event(d->c);
        if (!event) {
            QThread::msleep(5);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            // Qt sets the process id before it shows a window.
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                d->c, xcb_get_property(d->c, 0, map->window, d->pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
            if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
                d->seen.append(*static_cast<const uint32_t*>(xcb_get_property_value(reply)));
            std::free(reply);
        }
        std::free(event);
    }
    return d->seen.contains(pid);
}

}
