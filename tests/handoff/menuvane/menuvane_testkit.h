#pragma once

#include "handoff_testkit.h"
#include "privatebus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lintora::test {

// Handles this thread's events (its own bus objects among them) until done() holds or the time
// runs out; gives done() at the end.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 60000);

// A program run to its end while this thread goes on serving.
struct ProgramRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
ProgramRun runSpinning(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                       int timeoutMs = 60000);

// A call of menuvane's SetText (interface given, or by the method name alone) and its answer,
// while this thread goes on serving.
QDBusMessage setTextMessage(const QString& text, bool withInterface = true);
QDBusMessage callSpinning(const QDBusConnection& connection, const QDBusMessage& call);

// A bus of the test's own, a hand-over file and a recording receiving program named in the
// registry, and a client connection.
class MenuvaneBusTest : public ::testing::Test {
protected:
    explicit MenuvaneBusTest(bool admitEveryUid = false, const QByteArray& extraPolicy = {})
        : bus(admitEveryUid, extraPolicy)
    {
    }
    void SetUp() override;
    // FileLqzBufer and FileLqzIEExe name the hand-over file and the recording program.
    void useGoodValues();

    PrivateBus bus;
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<RecordingProgram> program;
    QDBusConnection client{QString()};
};

}
