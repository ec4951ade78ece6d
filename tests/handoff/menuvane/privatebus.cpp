/*
 * Starts a dbus-daemon of its own in a temporary folder, with a configuration written there, and
 * hands out the address the daemon prints, either as an environment for child processes or as
 * named connections of this process. The constructor writes bus.conf, starts the daemon on it and
 * waits up to 30 seconds for the first line of its standard output. If any step fails, the address
 * stays empty and isRunning answers false. stop ends the daemon; the destructor calls it and then
 * releases every connection name that connect handed out.
 */
#include "privatebus.h"

#include <QDeadlineTimer>
#include <QFile>

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace lintora::test {

namespace {
// The socket listens at the given path with EXTERNAL auth, and the default policy lets anyone send
// to any destination, eavesdrop and own any name. admitEveryUid adds a rule for every user, and
// extraPolicy is pasted into the default policy as it is, so it must be well-formed XML.
QByteArray busConfig(const QString& socket, bool admitEveryUid, const QByteArray& extraPolicy)
{
    // The limits of the usual session bus, so large texts get through and a start may be slow.
    return QByteArrayLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:path=")
        + socket.toUtf8()
        + QByteArrayLiteral("</listen>\n"
                            "  <auth>EXTERNAL</auth>\n"
                            "  <standard_session_servicedirs/>\n"
                            "  <policy context=\"default\">\n"
                            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                            "    <allow eavesdrop=\"true\"/>\n"
                            "    <allow own=\"*\"/>\n")
        + (admitEveryUid ? QByteArrayLiteral("    <allow user=\"*\"/>\n") : QByteArray()) + extraPolicy
        + QByteArrayLiteral("  </policy>\n"
                            "  <limit name=\"max_incoming_bytes\">1000000000</limit>\n"
                            "  <limit name=\"max_outgoing_bytes\">1000000000</limit>\n"
                            "  <limit name=\"max_message_size\">1000000000</limit>\n"
                            "  <limit name=\"service_start_timeout\">120000</limit>\n"
                            "</busconfig>\n");
}
}

PrivateBus::PrivateBus(bool admitEveryUid, const QByteArray& extraPolicy)
{
    // Without a temporary folder nothing is started, so m_address stays empty.
    if (!m_dir.isValid())
        return;
    const QString socket = m_dir.filePath(QStringLiteral("bus"));
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(busConfig(socket, admitEveryUid, extraPolicy)) < 0)
        return;
    file.close();
    // PR_SET_PDEATHSIG has the kernel send the daemon SIGTERM when its parent goes away, so a test
    // that crashes leaves no daemon behind.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                    QStringLiteral("--print-address=1")});
    // --print-address=1 writes the address and a newline to standard output; it is read in pieces
    // until a newline arrives or 30 seconds are spent in all, and stays empty if the daemon never
    // writes it.
    const QDeadlineTimer deadline(30000);
    QByteArray line;
    while (!line.contains('\n') && m_daemon.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
        line += m_daemon.readAllStandardOutput();
    m_address = QString::fromUtf8(line.trimmed());
    // Opens the folder and the socket to other users, so that processes of other uids can reach
    // the bus that the policy admits them to.
    if (admitEveryUid) {
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
        ::chmod(QFile::encodeName(socket).constData(), 0777);
    }
}

PrivateBus::~PrivateBus()
{
    stop();
    for (const QString& name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
}

QProcessEnvironment PrivateBus::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    return env;
}

// Qt gives back the existing connection when the name is already in use; the name is recorded even
// if connecting fails, so the destructor releases it as well.
QDBusConnection PrivateBus::connect(const QString& name)
{
    m_connections << name;
    return QDBusConnection::connectToBus(m_address, name);
}

void PrivateBus::stop()
{
    // Sends SIGTERM first and SIGKILL only after 10 seconds without an exit; the second wait reaps
    // the killed process. Once the daemon has ended, a further call does nothing.
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(10000))
            m_daemon.kill();
        m_daemon.waitForFinished(10000);
    }
}

}
