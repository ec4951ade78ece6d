/*
 * Starts, once per test process, a session dbus-daemon together with the accessibility bus, and
 * drives a separate page-browser tool through lines on its standard input and output; xdotool
 * helpers search for windows and send input. PageBus::start keeps the buses in a function-local
 * static, so the first call starts them, later calls only report how that went, and the daemon is
 * ended when statics are destroyed at exit. PageBrowser collects output in m_out and hands it out
 * one whole line at a time, so a line that arrives in pieces is joined and lines nobody waits for
 * are dropped.
 */
#include "pagebus.h"

#include "handoff/accessibilitybus.h"

#include <QDeadlineTimer>
#include <QThread>

#include <csignal>

namespace lintora::test {

namespace {

struct Buses {
    QProcess session;
    bool running = false;
    Buses()
    {
        session.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!session.waitForStarted(10000))
            return;
        QByteArray address;
        const QDeadlineTimer deadline(10000);
        // The address is read in waits of 200 ms until a newline comes or 10 seconds have passed
        // in all.
        while (!address.contains('\n') && !deadline.hasExpired() && session.waitForReadyRead(200))
            address += session.readAllStandardOutput();
        address = address.trimmed();
        if (address.isEmpty())
            return;
        // Set in this process's own environment, so every child started later uses this bus too;
        // an inherited accessibility address is cleared so it does not carry over.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qunsetenv("AT_SPI_BUS_ADDRESS");
        // Asking for the accessibility bus's address starts it.
        running = !lintora::handoff::AccessibilityBus::findAddress().isEmpty();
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
    // Constructed on the first call only and destroyed at program exit, which ends the daemon.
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
    // Consumes m_out line by line and drops each line that does not start with start; bytes after
    // the returned line stay for the next call. Example: with "x 1\nloaded 1\n" buffered and start
    // "loaded", "x 1" is dropped and "loaded 1" is returned. Gives an empty array on timeout or
    // exit.
    const QDeadlineTimer deadline(60000);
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
        // Checked only when no whole line is buffered, so the lines a tool wrote before it exited
        // are still read.
        if (m_process.state() == QProcess::NotRunning)
            return {};
        m_process.waitForReadyRead(100);
    }
    return {};
}

bool PageBrowser::waitLoaded()
{
    // The match is by prefix, so "loaded 0", a timeout and an exit all answer false.
    return waitForLine("loaded") == "loaded 1";
}

QByteArray PageBrowser::command(const QByteArray& line, const QByteArray& answer)
{
    // Lines with other prefixes that were still unread before the answer are discarded by
    // waitForLine.
    m_process.write(line + '\n');
    m_process.waitForBytesWritten(5000);
    return waitForLine(answer);
}

bool xdotool(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    // True only when xdotool exits normally with code 0 within 20 seconds.
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

unsigned long waitForWindowOf(qint64 pid, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Polls every 50 ms; the first output line is the window id in decimal. Being a do-while, it
    // searches at least once even when the timeout is zero, and answers 0 once the deadline has
    // passed.
    do {
        QProcess p;
        p.start(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)});
        p.waitForFinished(10000);
        const QList<QByteArray> ids = p.readAllStandardOutput().split('\n');
        if (!ids.first().trimmed().isEmpty())
            return ids.first().trimmed().toULong();
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return 0;
}

}
