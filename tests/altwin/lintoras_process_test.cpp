// Whole runs of lintoras: a later copy hands its word to the running one and ends without a
// window of its own.
#include "apptestkit.h"
#include "../platform/toolprocess.h"
#include "testutil.h"

#include "app/readingprogram.h"
#include "platform/appwindow.h"
#include "platform/windowmessage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace lintora::test;
using namespace lintora::platform;

namespace {

std::unique_ptr<QProcess> startLintoras(const QStringList& args)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(windowEnvironment());
    p->start(QStringLiteral(LINTORAS_PROGRAM), args);
    p->waitForStarted(10000);
    return p;
}

// Runs a later copy to its end where no window could open; its exit code, -1 when it hung.
int runLaterCopy(const QStringList& args)
{
    QProcessEnvironment noWindows = windowEnvironment();
    noWindows.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    QProcess p;
    p.setProcessEnvironment(noWindows);
    p.start(QStringLiteral(LINTORAS_PROGRAM), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 20000)
        QThread::msleep(50);
    return done();
}

// The names of the visible windows of process pid.
QStringList windowNames(qint64 pid)
{
    const auto run = [](const QStringList& args) {
        QProcess x;
        x.start(QStringLiteral("xdotool"), args);
        x.waitForFinished(10000);
        return QString::fromUtf8(x.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    QStringList names;
    for (const QString& id :
         run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)}))
        names << run({QStringLiteral("getwindowname"), id}).join(QString());
    return names;
}

bool closeThroughChannel(const AppWindowRef& copy)
{
    return sendMessage(copy, WindowTarget::Application, WM_CLOSE, 1000, 0).has_value();
}

class RunningLintoras : public ::testing::Test {
protected:
    void SetUp() override
    {
        put(data.file(QStringLiteral("rbufer.txt")), sampleText());
        first = startLintoras({QStringLiteral("TempTextInFile")});
        running = waitForRunningCopy(first->processId());
        ASSERT_TRUE(running.has_value());
        ASSERT_TRUE(waitFor([this] { return !windowNames(first->processId()).isEmpty(); }));
    }
    void TearDown() override
    {
        if (running) {
            EXPECT_TRUE(closeThroughChannel(*running));
        }
        if (first) {
            EXPECT_TRUE(first->waitForFinished(20000));
        }
    }
    QString caption() const
    {
        const QStringList names = windowNames(first->processId());
        return names.isEmpty() ? QString() : names.constFirst();
    }
    QString handOver(const QByteArray& content) const
    {
        const QString path = put(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt")), content);
        EXPECT_TRUE(setHandOverFile(path));
        return path;
    }

    OwnDataFolder data;
    std::unique_ptr<QProcess> first;
    std::optional<AppWindowRef> running;
};

TEST_F(RunningLintoras, AHandedFileNameOpensInItsOwnBufferUnderTheDocumentsCaption)
{
    const QString doc = put(QDir(data.root()).filePath(QStringLiteral("War.and.Peace.txt")), "War  and\r\n\r\npeace.\r\n");
    handOver(QFile::encodeName(doc));
    EXPECT_EQ(runLaterCopy({QStringLiteral("FileNameInClipboard")}), 0);
    EXPECT_TRUE(waitFor([this] { return caption() == QStringLiteral("Lintora - War.and.Peace"); })) << caption().toStdString();
    EXPECT_EQ(readBytes(data.file(QStringLiteral("rbufers.txt"))), QByteArray("War and\r\npeace.\r\n"));
    EXPECT_TRUE(waitFor([&] {
        const QByteArray history = readBytes(data.file(QStringLiteral("PropertyText.dat")));
        return !history.isEmpty() && lintora::engine::entryDocName(entryOf(history, 0)) == doc;
    }));
    EXPECT_EQ(entryOf(readBytes(data.file(QStringLiteral("PropertyText.dat"))), 0).Position, 0);
    EXPECT_EQ(windowNames(first->processId()).size(), 1);
}

TEST_F(RunningLintoras, AHandedTextGoesToTheSharedBufferAndKeepsTheCaption)
{
    const QString before = caption();
    const QByteArray text("\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0.");
    handOver(text);
    EXPECT_EQ(runLaterCopy({QStringLiteral("SelectTextInClipboard")}), 0);
    EXPECT_TRUE(waitFor([this, &text] { return readBytes(data.file(QStringLiteral("rbufer.txt"))) == text + "\r\n"; }));
    EXPECT_EQ(caption(), before);
}

TEST_F(RunningLintoras, OtherWordsOnlyRaiseTheRunningCopy)
{
    const QByteArray buffer = readBytes(data.file(QStringLiteral("rbufer.txt")));
    const QStringList words[] = {{QStringLiteral("TempTextInFile")}, {QStringLiteral("test")}, {},
                                 {QStringLiteral("FileNameInClipboard"), QStringLiteral("test")}};
    for (const QStringList& args : words) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(runLaterCopy(args), 0);
    }
    EXPECT_FALSE(QFile::exists(data.file(QStringLiteral("rbufers.txt"))));
    EXPECT_EQ(readBytes(data.file(QStringLiteral("rbufer.txt"))), buffer);
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("RusStroki.txt"))));
    EXPECT_EQ(windowNames(first->processId()).size(), 1);
}

}
