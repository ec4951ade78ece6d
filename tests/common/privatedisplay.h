#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace lintora::test {

// An X server of the test's own (Xvfb on a free display), so that windows of tests running at the
// same time neither take the keyboard focus nor cover what a screenshot reads. Stopped with the
// object, or with the test process if that dies first. The server picks its own free display
// number (-displayfd), so no other X server on the machine, started before or after, can take it.
class PrivateDisplay {
public:
    // screen: the first screen's width x height x depth.
    explicit PrivateDisplay(const QByteArray& screen = "1024x768x24");
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool isRunning() const { return !m_name.isEmpty(); }
    QString name() const { return m_name; } // ":N"

private:
    pid_t m_pid = -1;
    QString m_name;
};

}
