// Whole runs of the lintora program beside other copies: hand-over to a running copy, copies
// started together, killed copies, and kills during the close.
#include "apptestkit.h"
#include "privatedisplay.h"
#include "testutil.h"
#include "../../platform/toolprocess.h"

#include "app/start/readingprogram.h"
#include "app/start/startword.h"
#include "handoff/handover.h"
#include "platform/copies/appwindow.h"
#include "services/storage/lqzreg.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace lintora::test;
using namespace lintora::platform;

namespace {

const QString kReceiver = QStringLiteral(COPY_RECEIVER_TOOL);

// Lines the receiver wrote after lintora ended, waiting a little for stragglers.
QStringList linesAfter(ToolProcess& receiver, int settleMs = 300)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < settleMs)
        receiver.waitForLine(QStringLiteral("never"), 50);
    return receiver.lines();
}

int countStarting(const QStringList& lines, const QString& prefix)
{
    int n = 0;
    for (const QString& l : lines)
        n += l.startsWith(prefix) ? 1 : 0;
    return n;
}

// Runs lintora to its end; its exit code, or -1 when it did not end normally within the time.
int runLintora(const QStringList& args, const QProcessEnvironment& env, int timeoutMs = 20000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(lintoraProgram(), args);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

// The top-level windows on the display (this process's when none is named), as xwininfo lists them.
QByteArray windowTree(const QString& display = {})
{
    QProcess x;
    QStringList args{QStringLiteral("-root"), QStringLiteral("-children")};
    if (!display.isEmpty())
        args << QStringLiteral("-display") << display;
    x.start(QStringLiteral("xwininfo"), args);
    x.waitForFinished(10000);
    return x.readAllStandardOutput();
}

// The main windows of lintora on the display: top-level windows of its class with its title.
int countMainWindows(const QString& display = {})
{
    int n = 0;
    for (const QByteArray& line : windowTree(display).split('\n'))
        n += line.contains("(\"lintora\" ") && line.contains("\"Lintora - ") ? 1 : 0;
    return n;
}

std::unique_ptr<QProcess> startLintora(const QStringList& args, const QString& folder = {},
                                       const QString& program = lintoraProgram(),
                                       const QProcessEnvironment& env = windowEnvironment())
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    if (!folder.isEmpty())
        p->setWorkingDirectory(folder);
    p->start(program, args);
    p->waitForStarted(10000);
    return p;
}

bool closeThroughChannel(const AppWindowRef& copy)
{
    return sendMessage(copy, WindowTarget::Application, WM_CLOSE, 1000, 0).has_value();
}

// Polls (up to timeoutMs) until the condition holds; whether it does.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < timeoutMs)
        QThread::msleep(50);
    return condition();
}

// A program's warning box ("Внимание!") is on the display.
bool warningShown()
{
    return windowTree().contains("\"Внимание!\"");
}

// Presses Return in the warning box, as a user answers it.
bool answerWarning()
{
    QProcess answer;
    answer.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                        QStringLiteral("w=$(xdotool search --name '^Внимание!$' | head -n 1) && "
                                                       "xdotool windowfocus --sync \"$w\" key Return")});
    return answer.waitForFinished(15000) && answer.exitCode() == 0;
}

}

TEST(SecondCopy, HandsItsWordToTheRunningCopyAndEndsWithoutAnyWindow)
{
    struct Case {
        const char* name;
        QStringList args;
        QString message; // the one message the running copy gets, or empty
    };
    const Case cases[] = {
        {"handed text", {QStringLiteral("SelectTextInClipboard")}, QStringLiteral("message 0x465 1000 0")},
        {"file name", {QStringLiteral("FileNameInClipboard")}, QStringLiteral("message 0x466 1000 0")},
        {"prepared buffer", {QStringLiteral("TempTextInFile")}, QString()},
        {"language test", {QStringLiteral("test")}, QString()},
        {"two arguments", {QStringLiteral("SelectTextInClipboard"), QStringLiteral("x")}, QString()},
    };
    // With a platform that does not exist, any application object would end the copy with an error.
    QProcessEnvironment noWindows = QProcessEnvironment::systemEnvironment();
    noWindows.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolProcess receiver(kReceiver, {});
        ASSERT_FALSE(receiver.waitForLine(QStringLiteral("ready")).isEmpty());
        EXPECT_EQ(runLintora(c.args, noWindows), 0);
        const QStringList lines = linesAfter(receiver);
        EXPECT_EQ(countStarting(lines, QStringLiteral("activate-request")), 1) << lines.join(QLatin1Char('|')).toStdString();
        if (c.message.isEmpty()) {
            EXPECT_EQ(countStarting(lines, QStringLiteral("message")), 0);
        } else {
            EXPECT_EQ(countStarting(lines, QStringLiteral("message")), 1);
            EXPECT_TRUE(lines.contains(c.message)) << lines.join(QLatin1Char('|')).toStdString();
        }
    }
}

TEST(SecondCopy, GoesOnAsTheFirstWhenTheRunningCopyEndsBeforeAnswering)
{
    OwnDataFolder data;
    const QString handOver = QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt"));
    put(handOver, QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0.\r\n"));
    ASSERT_TRUE(setHandOverFile(handOver));
    ToolProcess receiver(kReceiver, {QStringLiteral("--quit-on-message")});
    ASSERT_FALSE(receiver.waitForLine(QStringLiteral("ready")).isEmpty());
    auto copy = startLintora({QStringLiteral("SelectTextInClipboard")});
    const auto running = waitForRunningCopy(copy->processId());
    ASSERT_TRUE(running.has_value()) << "the copy whose receiver went away did not start as the first";
    EXPECT_TRUE(receiver.waitForFinished());
    // It read its own word: the handed-over text goes into the buffer with the empty tag.
    const QByteArray handed("\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0.\r\n");
    EXPECT_TRUE(waitUntil([&] { return readBytes(data.file(QStringLiteral("rbufer.txt"))).startsWith(handed); }));
    EXPECT_TRUE(closeThroughChannel(*running));
    EXPECT_TRUE(copy->waitForFinished(20000));
    EXPECT_EQ(copy->exitCode(), 0);
}

TEST(Copies, StartedTogetherLeaveOneMainWindow)
{
    OwnDataFolder data;
    put(data.file(QStringLiteral("rbufer.txt")), sampleText());
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int i = 0; i < 20; ++i)
        copies.push_back(startLintora({QStringLiteral("TempTextInFile")}));
    const auto running = waitForRunningCopy();
    ASSERT_TRUE(running.has_value());
    int ended = 0;
    for (auto& p : copies) {
        if (p->processId() == running->pid)
            continue;
        EXPECT_TRUE(p->waitForFinished(30000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
        ++ended;
    }
    EXPECT_EQ(ended, 19);
    waitUntil([] { return countMainWindows() != 0; }, 10000);
    EXPECT_EQ(countMainWindows(), 1);
    EXPECT_TRUE(closeThroughChannel(*running));
    for (auto& p : copies)
        p->waitForFinished(20000);
}

TEST(Copies, EachDesktopOfOneUserHasItsOwnCopy)
{
    OwnDataFolder data;
    put(data.file(QStringLiteral("rbufer.txt")), sampleText());
    // Two X servers of one user, as two desktop sessions; everything else is shared.
    const PrivateDisplay displays[2];
    std::vector<std::unique_ptr<QProcess>> copies;
    for (const PrivateDisplay& display : displays) {
        ASSERT_TRUE(display.isRunning());
        QProcessEnvironment env = windowEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display.name());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        copies.push_back(startLintora({QStringLiteral("TempTextInFile")}, {}, lintoraProgram(), env));
        // The first shows its window before the second starts: the second would find it.
        waitUntil([&] {
            return countMainWindows(display.name()) != 0 || copies.back()->state() != QProcess::Running;
        });
    }
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(displays[i].name().toStdString());
        EXPECT_EQ(copies[i]->state(), QProcess::Running) << "it handed its word to the other desktop's copy";
        EXPECT_EQ(countMainWindows(displays[i].name()), 1);
    }
    for (auto& copy : copies) {
        copy->terminate();
        copy->waitForFinished(20000);
    }
}

TEST(Copies, AKilledCopyDoesNotStopTheNextStart)
{
    OwnDataFolder data;
    put(data.file(QStringLiteral("rbufer.txt")), sampleText());
    auto first = startLintora({QStringLiteral("TempTextInFile")});
    ASSERT_TRUE(waitForRunningCopy(first->processId()).has_value());
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    first->waitForFinished(10000);
    auto next = startLintora({QStringLiteral("TempTextInFile")});
    const auto running = waitForRunningCopy(next->processId());
    ASSERT_TRUE(running.has_value()) << "the next copy did not become the first";
    EXPECT_TRUE(closeThroughChannel(*running));
    EXPECT_TRUE(next->waitForFinished(20000));
    EXPECT_EQ(next->exitCode(), 0);
}

TEST(Copies, AKillDuringTheCloseLeavesEachFileWholeOldOrWholeNew)
{
    const QByteArray settings = readBytes(QStringLiteral(LINTORA_PROGRAM_DIR "/../dist/tunes/ssread.dat"));
    ASSERT_EQ(settings.size(), 56704);
    const QByteArray history = historyBytes(historyEntry(QStringLiteral("/x/Старый.txt"), 100, 50, 45000.5, 0.01));
    // The settings a clean close writes, from one run to the end.
    QByteArray closedSettings;
    for (int delayMs : {-1, 0, 2, 5, 10, 20, 40, 80}) {
        SCOPED_TRACE(delayMs);
        OwnDataFolder data;
        put(data.file(QStringLiteral("ssread.dat")), settings);
        put(data.file(QStringLiteral("PropertyText.dat")), history);
        put(data.file(QStringLiteral("rbufer.txt")), sampleText());
        auto copy = startLintora({QStringLiteral("TempTextInFile")});
        const auto running = waitForRunningCopy(copy->processId());
        ASSERT_TRUE(running.has_value());
        std::thread closer([&] { closeThroughChannel(*running); });
        if (delayMs >= 0) {
            QThread::msleep(static_cast<unsigned long>(delayMs));
            ::kill(static_cast<pid_t>(copy->processId()), SIGKILL);
        }
        closer.join();
        copy->waitForFinished(20000);
        const QByteArray nowSettings = readBytes(data.file(QStringLiteral("ssread.dat")));
        const QByteArray nowHistory = readBytes(data.file(QStringLiteral("PropertyText.dat")));
        if (delayMs < 0) {
            closedSettings = nowSettings;
            ASSERT_EQ(closedSettings.size(), 56704);
        }
        EXPECT_TRUE(nowSettings == settings || nowSettings == closedSettings);
        const bool historyOld = nowHistory == history;
        const bool historyNew = nowHistory.size() == history.size()
            && lintora::engine::entryDocName(entryOf(nowHistory, 0)) == QStringLiteral("#TempTextInFile")
            && nowHistory.mid(288, 288) == history.left(288);
        EXPECT_TRUE(historyOld || historyNew);
    }
}

TEST(LanguageTest, LeavesItsFilesInTheCurrentFolderAndKeepsTheTitleRussian)
{
    OwnDataFolder data;
    QTemporaryDir here;
    auto copy = startLintora({QStringLiteral("test")}, here.path());
    const auto running = waitForRunningCopy(copy->processId());
    ASSERT_TRUE(running.has_value()) << "the published title is not the Russian one";
    QElapsedTimer shown;
    shown.start();
    // The translated caption shows on the main window (the library is beside the program).
    while (countMainWindows() == 0 && shown.elapsed() < 15000)
        QThread::msleep(50);
    QProcess x;
    x.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    x.waitForFinished(10000);
    const QString tree = QString::fromUtf8(x.readAllStandardOutput());
    EXPECT_TRUE(tree.contains(QString::fromUtf8("програма-тренажор"))) << tree.toStdString();
    EXPECT_TRUE(closeThroughChannel(*running));
    EXPECT_TRUE(copy->waitForFinished(20000));
    EXPECT_TRUE(QFile::exists(QDir(here.path()).filePath(QStringLiteral("RusStroki.txt"))));
    EXPECT_TRUE(QFile::exists(QDir(here.path()).filePath(QStringLiteral("sRusNew.txt"))));
}

TEST(SecondCopy, AMessageSentBeforeTheMainWindowIsReadyWaitsForIt)
{
    OwnDataFolder data;
    // Without a word the first copy shows its splash window for two seconds before its main window.
    auto first = startLintora({});
    const auto running = waitForRunningCopy(first->processId());
    ASSERT_TRUE(running.has_value());
    // Were the message answered as undelivered, this copy would go on to make windows and fail.
    QProcessEnvironment noWindows = QProcessEnvironment::systemEnvironment();
    noWindows.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    EXPECT_EQ(runLintora({QStringLiteral("SelectTextInClipboard")}, noWindows, 30000), 0);
    EXPECT_TRUE(closeThroughChannel(*running));
    EXPECT_TRUE(first->waitForFinished(20000));
}

namespace {

// Polls (up to 20 s) until the file holds exactly these bytes.
bool waitForBytes(const QString& path, const QByteArray& bytes)
{
    QElapsedTimer waited;
    waited.start();
    while (readBytes(path) != bytes && waited.elapsed() < 20000)
        QThread::msleep(50);
    return readBytes(path) == bytes;
}

QByteArray int32s(std::initializer_list<qint32> values)
{
    QByteArray bytes;
    for (const qint32 v : values)
        for (int i = 0; i < 4; ++i)
            bytes.append(char((quint32(v) >> (8 * i)) & 0xFF));
    return bytes;
}

}

TEST(HandOver, TextsAndFileNamesReachTheReadingBuffer)
{
    {
        SCOPED_TRACE("a handed text to the running copy");
        OwnDataFolder data;
        put(data.file(QStringLiteral("rbufer.txt")), sampleText());
        const QByteArray privetMir("\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0.\r\n");
        ASSERT_TRUE(setHandOverFile(put(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt")), privetMir)));
        auto first = startLintora({QStringLiteral("TempTextInFile")});
        const auto running = waitForRunningCopy(first->processId());
        ASSERT_TRUE(running.has_value());
        QProcessEnvironment noWindows = QProcessEnvironment::systemEnvironment();
        noWindows.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
        EXPECT_EQ(runLintora({QStringLiteral("SelectTextInClipboard")}, noWindows, 30000), 0);
        EXPECT_TRUE(waitForBytes(data.file(QStringLiteral("rbufer.txt")), privetMir + "\r\n"));
        EXPECT_TRUE(waitForBytes(data.file(QStringLiteral("index.dat")), int32s({0, 11, 15})));
        EXPECT_TRUE(closeThroughChannel(*running));
        EXPECT_TRUE(first->waitForFinished(20000));
    }
    {
        SCOPED_TRACE("a handed file name at the start");
        OwnDataFolder data;
        const QString doc = put(QDir(data.root()).filePath(QStringLiteral("doc.txt")), "a  b\r\n\r\nc.\r\n");
        ASSERT_TRUE(setHandOverFile(put(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt")), QFile::encodeName(doc))));
        auto first = startLintora({QStringLiteral("FileNameInClipboard")});
        const auto running = waitForRunningCopy(first->processId());
        ASSERT_TRUE(running.has_value());
        EXPECT_TRUE(waitForBytes(data.file(QStringLiteral("rbufer.txt")), "a b\r\nc.\r\n"));
        // The buffer is written before the document's bookmark folder is made.
        EXPECT_TRUE(waitUntil([&] { return QFileInfo(data.file(QStringLiteral("zakladki/doc.txt_0_12"))).isDir(); }));
        EXPECT_TRUE(closeThroughChannel(*running));
        EXPECT_TRUE(first->waitForFinished(20000));
    }
}

// A program that hands a text over and waits learns from the reading program itself that the
// text was read: from the copy it started, when that copy reads it, or when the running copy
// took the word from it. A start without waiting (the page picker's) reads as ever.
TEST(HandOver, TheReadingProgramSaysWhenItHasReadTheText)
{
    struct Case {
        const char* name;
        bool runningCopy;
        bool waits;
    };
    const Case cases[] = {
        {"the started copy reads it", false, true},
        {"the running copy reads it", true, true},
        {"started without a wait", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnDataFolder data;
        put(data.file(QStringLiteral("rbufer.txt")), sampleText());
        const QByteArray text("\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0.");
        ASSERT_TRUE(setHandOverFile(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt"))));
        ASSERT_TRUE(SetIEProgramPath(lintoraProgram()));
        std::unique_ptr<QProcess> running;
        if (c.runningCopy) {
            running = startLintora({QStringLiteral("TempTextInFile")});
            ASSERT_TRUE(waitForRunningCopy(running->processId()).has_value());
        }
        QString reason;
        if (c.waits) {
            EXPECT_EQ(HandOverTextAndWait(text, std::chrono::seconds(60), &reason), HandOverEnd::Done) << reason.toStdString();
        } else {
            EXPECT_TRUE(HandOverText(text));
        }
        EXPECT_TRUE(waitForBytes(data.file(QStringLiteral("rbufer.txt")), text + "\r\n\r\n"));
        const auto reader = waitForRunningCopy();
        ASSERT_TRUE(reader.has_value());
        EXPECT_TRUE(closeThroughChannel(*reader));
        EXPECT_TRUE(waitUntil([&] { return !findApplicationWindow(QString::fromLatin1(kApplicationWindowClass),
                                                                  lintora::app::programTitle()); }));
        if (running) {
            EXPECT_TRUE(running->waitForFinished(20000));
        }
    }
}

// --- the browser engine's GL context at start-up ---
namespace {

// The GL driver files mapped into a process (the software rasteriser under Xvfb, a GPU driver
// elsewhere).
QStringList glDriversOf(qint64 pid)
{
    QStringList drivers;
    const QList<QByteArray> lines = readBytes(QStringLiteral("/proc/%1/maps").arg(pid)).split('\n');
    for (const QByteArray& line : lines) {
        const QByteArray file = line.mid(line.lastIndexOf('/') + 1);
        if (file.endsWith("_dri.so") || file.startsWith("libGLX_mesa") || file.startsWith("libLLVM"))
            drivers << QString::fromLatin1(file);
    }
    drivers.removeDuplicates();
    return drivers;
}

bool waitForContent(const QString& path, const QByteArray& part)
{
    QElapsedTimer waited;
    waited.start();
    while (!readBytes(path).contains(part) && waited.elapsed() < 60000)
        QThread::msleep(50);
    return readBytes(path).contains(part);
}

}

// Starting does not set up GL for the browser: a plain start maps no GL driver. A page opened
// later still goes through the browser, which then gets its shared context.
TEST(BrowserGL, IsSetUpOnlyWhenAPageIsOpened)
{
    {
        SCOPED_TRACE("a plain start");
        OwnDataFolder data;
        put(data.file(QStringLiteral("rbufer.txt")), sampleText());
        auto first = startLintora({QStringLiteral("TempTextInFile")});
        const auto running = waitForRunningCopy(first->processId());
        ASSERT_TRUE(running.has_value());
        ASSERT_TRUE(waitForContent(data.file(QStringLiteral("index.dat")), QByteArray(4, '\0')));
        EXPECT_EQ(glDriversOf(first->processId()), QStringList());
        EXPECT_TRUE(closeThroughChannel(*running));
        EXPECT_TRUE(first->waitForFinished(20000));
    }
    {
        SCOPED_TRACE("a page handed over at the start");
        OwnDataFolder data;
        const QString page = put(QDir(data.root()).filePath(QStringLiteral("page.html")),
                                 "<html><body><p>Hello reader.</p></body></html>");
        ASSERT_TRUE(setHandOverFile(put(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt")), QFile::encodeName(page))));
        auto first = startLintora({QStringLiteral("FileNameInClipboard")});
        const auto running = waitForRunningCopy(first->processId());
        ASSERT_TRUE(running.has_value());
        EXPECT_TRUE(waitForContent(data.file(QStringLiteral("rbufer.txt")), "Hello reader."));
        EXPECT_TRUE(closeThroughChannel(*running));
        EXPECT_TRUE(first->waitForFinished(20000));
        // The browser found its shared context made when it started.
        EXPECT_FALSE(first->readAllStandardError().contains("WebEngineContext used before"));
    }
}

// The page road lives in a module beside the program. A copy of the program in a folder without
// it warns that the page could not be converted, keeps the reading buffer, and goes on running.
TEST(BrowserGL, APageWithoutThePageModuleGivesTheConversionWarning)
{
    OwnDataFolder data;
    QTemporaryDir programFolder;
    const QString program = QDir(programFolder.path()).filePath(QStringLiteral("lintora"));
    ASSERT_TRUE(QFile::copy(lintoraProgram(), program));
    const QString buffer = put(data.file(QStringLiteral("rbufer.txt")), sampleText());
    const QString page = put(QDir(data.root()).filePath(QStringLiteral("page.htm")),
                             "<html><body><p>Hello reader.</p></body></html>");
    ASSERT_TRUE(setHandOverFile(put(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt")), QFile::encodeName(page))));
    auto first = startLintora({QStringLiteral("FileNameInClipboard")}, {}, program);
    const auto running = waitForRunningCopy(first->processId());
    ASSERT_TRUE(running.has_value());
    const bool warned = waitUntil(warningShown);
    EXPECT_TRUE(warned) << windowTree().constData();
    EXPECT_EQ(readBytes(buffer), sampleText());
    // The warning answered, the program is still there to be closed.
    EXPECT_TRUE(answerWarning());
    waitUntil([] { return !warningShown(); });
    EXPECT_EQ(first->state(), QProcess::Running);
    // A close sent while the warning still stood would wait for it.
    if (warned && !warningShown()) {
        EXPECT_TRUE(closeThroughChannel(*running));
    }
    if (!first->waitForFinished(20000)) {
        ADD_FAILURE() << "the program did not close";
        first->kill();
        first->waitForFinished(5000);
    }
}

// A second copy that goes away while the running copy handles its word, under the box that says
// the document is missing or while a conversion runs: the running copy answers nobody, goes on,
// and closes as ever, storing its settings and the text it read.
TEST(HandOver, ASenderThatGoesAwayCostsTheRunningCopyNothing)
{
    QTemporaryDir host;
    const QString started = host.filePath(QStringLiteral("started"));
    const QString release = host.filePath(QStringLiteral("release"));
    // A document host that runs until it is let go, then fails.
    put(host.filePath(QStringLiteral("soffice")),
        "#!/bin/sh\n: > '" + QFile::encodeName(started) + "'\nwhile [ ! -e '" + QFile::encodeName(release)
            + "' ]; do sleep 0.05; done\nexit 1\n");
    QFile::setPermissions(host.filePath(QStringLiteral("soffice")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    struct Case {
        const char* name;
        const char* document;
        bool converts;
    };
    const Case cases[] = {
        {"under the box", "missing.txt", false},
        {"during a conversion", "slow.doc", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(started);
        QFile::remove(release);
        OwnDataFolder data;
        put(data.file(QStringLiteral("rbufer.txt")), sampleText());
        const QString document = QDir(data.root()).filePath(QString::fromLatin1(c.document));
        if (c.converts)
            put(document, "not a document");
        ASSERT_TRUE(setHandOverFile(
            put(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt")), QFile::encodeName(document))));
        QProcessEnvironment env = windowEnvironment();
        env.insert(QStringLiteral("PATH"), host.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(lintoraProgram(), {QStringLiteral("TempTextInFile")});
        ASSERT_TRUE(first.waitForStarted(10000));
        const auto running = waitForRunningCopy(first.processId());
        ASSERT_TRUE(running.has_value());

        auto sender = startLintora({QStringLiteral("FileNameInClipboard")});
        if (c.converts)
            EXPECT_TRUE(waitUntil([&] { return QFile::exists(started); }));
        else
            EXPECT_TRUE(waitUntil(warningShown)) << windowTree().constData();
        sender->kill();
        EXPECT_TRUE(sender->waitForFinished(10000));
        if (c.converts) {
            put(release, {});
            EXPECT_TRUE(waitUntil(warningShown)) << windowTree().constData();
        }
        EXPECT_TRUE(answerWarning());
        EXPECT_TRUE(waitUntil([] { return !warningShown(); }));
        EXPECT_EQ(first.state(), QProcess::Running);

        EXPECT_TRUE(closeThroughChannel(*running));
        if (!first.waitForFinished(20000))
            first.kill();
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first.exitCode(), 0);
        EXPECT_EQ(readBytes(data.file(QStringLiteral("ssread.dat"))).size(), 56704);
        const QByteArray history = readBytes(data.file(QStringLiteral("PropertyText.dat")));
        EXPECT_EQ(lintora::engine::entryDocName(entryOf(history, 0)), QStringLiteral("#TempTextInFile"));
    }
}
