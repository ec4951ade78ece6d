#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace lintora::test {

// A session bus of the test's own: a dbus-daemon started with this process's environment, so its
// service folders are the standard session ones under the test's XDG_DATA_HOME and what it
// activates sees the test's registry. Stopped with the object, or with the test process.
class PrivateBus {
public:
    // admitEveryUid: processes of any user may connect (our own code must then refuse them).
    // extraPolicy: rules added to the default policy, e.g. a <deny .../> of a bus method.
    explicit PrivateBus(bool admitEveryUid = false, const QByteArray& extraPolicy = {});
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isRunning() const { return m_daemon.state() == QProcess::Running && !m_address.isEmpty(); }
    QString address() const { return m_address; }
    // This process's environment with the bus as the session bus.
    QProcessEnvironment environment() const;
    // A connection of this process to the bus, under a name unique in the process.
    QDBusConnection connect(const QString& name);
    // Ends the daemon: every connection to it sees the bus go away. The connections this object
    // made are closed with the object.
    void stop();

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

}
