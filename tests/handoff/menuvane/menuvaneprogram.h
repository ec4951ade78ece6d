#pragma once

#include "handoff/menuvane/menuvaneregistration.h"
#include "menuvane_testkit.h"
#include "testutil.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace lintora::test {

// Long enough for several large calls, one after another, on a busy machine.
inline constexpr int kLongCallMs = 300000;

inline bool allFinished(const std::vector<QDBusPendingCall>& calls)
{
    return std::all_of(calls.cbegin(), calls.cend(), [](const QDBusPendingCall& c) { return c.isFinished(); });
}

// The built menuvane program, copied into a folder with an awkward name, on a bus of the test's own.
class MenuvaneProgram : public MenuvaneBusTest {
protected:
    void SetUp() override
    {
        MenuvaneBusTest::SetUp();
        if (HasFatalFailure())
            return;
        // A blank, both quotes, "$" and "\" in the folder's name.
        const QString folder = dir.filePath(QStringLiteral("a b'c\"$d\\e"));
        ASSERT_TRUE(QDir().mkpath(folder));
        menuvane = folder + QStringLiteral("/menuvane");
        ASSERT_TRUE(QFile::copy(QStringLiteral(MENUVANE_PROGRAM), menuvane));
        ::chmod(QFile::encodeName(menuvane).constData(), 0755);
        serviceFile = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dbus-1/services/menuvane.Application.service");
    }

    ProgramRun run(const QStringList& arguments) { return runSpinning(menuvane, arguments, bus.environment()); }

    ProgramRun tool(const QString& name, const QStringList& arguments)
    {
        return runSpinning(name, arguments, bus.environment());
    }

    bool nameHasOwner()
    {
        return client.interface()->isServiceRegistered(QLatin1String(lintora::handoff::kMenuvaneBusName)).value();
    }

    QByteArray expectedServiceFile() const
    {
        return "[D-BUS Service]\nName=menuvane.Application\nExec='" + dir.path().toUtf8()
            + "/a b'\\\\''c\"$d\\\\e/menuvane' -Embedding\n";
    }

    // Makes the bus start menuvane through a wrapper that keeps each copy's exit code and what it
    // wrote to stderr, and starts it only once letCopiesStartWhenTheBusHasTheCalls() was called:
    // the calls that made the bus start it are all held for it by then. A copy writes its own activation file as it
    // starts, so this is called again before each copy a test watches.
    void startCopiesThroughWrapper()
    {
        QFile::remove(copiesMayStart());
        const QString wrapper = dir.filePath(QStringLiteral("menuvane-wrapper"));
        ASSERT_TRUE(writeBytes(wrapper, "#!/bin/sh\nwhile [ ! -e '" + QFile::encodeName(copiesMayStart())
                                            + "' ]; do sleep 0.05; done\n" + lintora::handoff::quoteForBusExec(menuvane).toUtf8()
                                            + " -Embedding 2>>'" + QFile::encodeName(copyErrors()) + "'\necho $? >> '"
                                            + QFile::encodeName(copyExitCodes()) + "'\n"));
        ::chmod(QFile::encodeName(wrapper).constData(), 0755);
        ASSERT_TRUE(writeBytes(serviceFile, "[D-BUS Service]\nName=menuvane.Application\nExec="
                                                + lintora::handoff::quoteForBusExec(wrapper).toUtf8() + "\n"));
    }
    // Once the bus has every call sent on these connections so far (a round trip to the bus on each
    // comes back after its calls), lets the copy the bus is starting for them start.
    void letCopiesStartWhenTheBusHasTheCalls(const std::vector<QDBusConnection>& callers)
    {
        std::vector<QDBusPendingCall> roundTrips;
        for (const QDBusConnection& caller : callers)
            roundTrips.push_back(caller.asyncCall(lintora::handoff::busDaemonCall(QStringLiteral("GetId")), 120000));
        EXPECT_TRUE(spinUntil([&] { return allFinished(roundTrips); }, 130000));
        writeBytes(copiesMayStart(), QByteArray());
    }
    QString copiesMayStart() const { return dir.filePath(QStringLiteral("copies may start")); }
    QString copyErrors() const { return dir.filePath(QStringLiteral("copy errors.txt")); }
    QString copyExitCodes() const { return dir.filePath(QStringLiteral("copy exit codes.txt")); }
    // The exit codes of the copies the wrapper started, once `copies` of them have ended.
    QStringList waitForCopiesToEnd(int copies)
    {
        const auto codes = [&] { return QString::fromLatin1(readBytes(copyExitCodes())).split(QLatin1Char('\n'), Qt::SkipEmptyParts); };
        spinUntil([&] { return codes().size() >= copies; }, 120000);
        return codes();
    }

    QString menuvane;
    QString serviceFile;
};

// "<name>: " and lines of Latin text up to `bytes` bytes of message.
inline QString textOfSize(const QString& name, qsizetype bytes)
{
    const QString line = QStringLiteral("a line of a long text, handed over whole\r\n");
    QString text = name + QStringLiteral(": ") + line.repeated(bytes / line.size() + 1);
    text.truncate(bytes);
    return text;
}

}
