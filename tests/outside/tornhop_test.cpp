// tornhop as the settings dialog starts it: copied into a folder with a recording program, it
// waits for a process to end and starts the program once, or refuses and starts nothing.
#include "testutil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace lintora::test;

namespace {

// The recorder notes whether the waited process had ended ("ended" exists) when it started.
constexpr char kRecorder[] = "#!/bin/sh\n"
                             "d=$(dirname \"$0\")\n"
                             "if [ -e \"$d/ended\" ]; then echo after >> \"$d/log\"; else echo before >> \"$d/log\"; fi\n";

// Each test gets its own temporary folder holding a copy of tornhop and the recorder script, so
// the program name passed to tornhop is found beside tornhop itself, and every mark ("ended",
// "log") lands in that one folder.
class TornhopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT ends SetUp on a failed copy, and the test body is then skipped instead of
        // starting a binary that is not there.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TORNHOP_PROGRAM), path(QStringLiteral("tornhop"))));
        put(path(QStringLiteral("recorder")), kRecorder);
        // The owner execute bit lets tornhop start the recorder. Without it a start would fail and
        // "log" would never appear, which looks like a refusal.
        QFile::setPermissions(path(QStringLiteral("recorder")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Every path lives under the QTemporaryDir member, so the files vanish with the fixture.
    QString path(const QString& name) const { return folder.filePath(name); }

    // Runs tornhop to its end; its exit code (-1 when it did not end) and its standard error.
    int run(const QStringList& args, QString* error = nullptr, const QString& workingFolder = {})
    {
        QProcess p;
        if (!workingFolder.isEmpty())
            p.setWorkingDirectory(workingFolder);
        p.start(path(QStringLiteral("tornhop")), args);
        // A tornhop that hangs past 30 s or crashes gives -1. That fails both the "== 0" checks
        // and the "> 0" checks, so neither can pass by accident.
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        // Standard error is read only after the process has finished, so the whole message is
        // there.
        if (error)
            *error = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitCode();
    }

    // A process that marks its end in the folder just before it ends.
    std::unique_ptr<QProcess> startWaited(const QString& seconds)
    {
        auto p = std::make_unique<QProcess>();
        // The ":" builtin with a redirection creates "ended" only after the sleep, just before the
        // shell exits. A recorder that sees the file therefore started after the waited process
        // was done.
        p->start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("sleep %1; : > '%2'").arg(seconds, path(QStringLiteral("ended")))});
        // Callers read processId() straight away; without waiting for the start it could still be
        // 0.
        p->waitForStarted(10000);
        return p;
    }

    // The recorder's lines once it has had time to write them.
    QByteArray log(int settleMs = 300) const
    {
        // Polls for up to 10 s for "log" to appear, then waits settleMs more. A second start, had
        // there been one, would have appended its line by the time the file is read.
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(path(QStringLiteral("log"))) && t.elapsed() < 10000)
            QThread::msleep(20);
        QThread::msleep(settleMs);
        return readBytes(path(QStringLiteral("log")));
    }

    QTemporaryDir folder;
};

}

// With a 0.5 s sleep the waited process is still alive when tornhop starts, so only a real wait
// makes the recorder write "after". A single line shows the program started once.
TEST_F(TornhopTest, ARecordingProgramStartsOnceAfterTheProcessEnded)
{
    auto waited = startWaited(QStringLiteral("0.5"));
    EXPECT_EQ(run({QStringLiteral("recorder"), QString::number(waited->processId())}), 0);
    EXPECT_EQ(log(), "after\n");
    // Reaps the shell, which has already ended by then.
    waited->waitForFinished(10000);
}

TEST_F(TornhopTest, AnEndedProcessStartsTheProgramAtOnce)
{
    auto waited = startWaited(QStringLiteral("0"));
    const qint64 pid = waited->processId();
    // The process has ended and been reaped before tornhop runs, so "ended" already exists and the
    // pid names no live process. tornhop must start the program without waiting.
    ASSERT_TRUE(waited->waitForFinished(10000));
    waited.reset();
    EXPECT_EQ(run({QStringLiteral("recorder"), QString::number(pid)}), 0);
    EXPECT_EQ(log(), "after\n");
}

TEST_F(TornhopTest, RefusalsStartNothingAndSayWhyInOneLine)
{
    // An executable with a name found only in the working folder checks that tornhop does not look
    // for the program there.
    QTemporaryDir elsewhere;
    put(elsewhere.filePath(QStringLiteral("elsewhere")), kRecorder);
    QFile::setPermissions(elsewhere.filePath(QStringLiteral("elsewhere")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A 30 s sleeper gives the refusals a live process id, so each case fails only because of the
    // argument it spoils.
    auto waited = startWaited(QStringLiteral("30"));
    const QString pid = QString::number(waited->processId());
    const struct {
        const char* name;
        QStringList args;
        QString workingFolder;
    } cases[] = {
        {"a name with a folder", {path(QStringLiteral("recorder")), pid}, {}},
        {"a relative folder", {QStringLiteral("./recorder"), pid}, {}},
        {"a Windows separator", {QStringLiteral("..\\recorder"), pid}, {}},
        {"the folder itself", {QStringLiteral("."), pid}, {}},
        {"the parent folder", {QStringLiteral(".."), pid}, {}},
        {"an empty name", {QString(), pid}, {}},
        {"a missing program", {QStringLiteral("absent"), pid}, {}},
        {"a program only in the working folder", {QStringLiteral("elsewhere"), pid}, elsewhere.path()},
        {"a process id that is no number", {QStringLiteral("recorder"), QStringLiteral("12x")}, {}},
        {"process id 0", {QStringLiteral("recorder"), QStringLiteral("0")}, {}},
        {"no process id", {QStringLiteral("recorder")}, {}},
        {"a process outliving the bound", {QStringLiteral("recorder"), pid, QStringLiteral("300")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // Each case runs with its own working folder; the empty default leaves the working folder
        // unchanged.
        const int code = run(c.args, &error, c.workingFolder);
        // A positive code also rules out -1 from run, so a hang or crash does not count as a
        // refusal.
        EXPECT_GT(code, 0);
        EXPECT_TRUE(error.startsWith(QStringLiteral("tornhop: "))) << error.toStdString();
        // Exactly one newline means the reason fits on one line ending in a newline.
        EXPECT_EQ(error.count(QLatin1Char('\n')), 1) << error.toStdString();
    }
    // Gives a recorder that was started despite a refusal time to write its log before the two
    // checks below.
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("log"))));
    EXPECT_FALSE(QFile::exists(elsewhere.filePath(QStringLiteral("log"))));
    // The sleeper is killed instead of being waited out for 30 s.
    waited->kill();
    waited->waitForFinished(10000);
}
