// Whole runs of the lintorap program on a real X server: reading a handed-over text to its end,
// second copies handing their word over, the close from setup, and a running copy that stops
// answering.
#include "apptestkit.h"
#include "lintorasrun.h"
#include "testutil.h"
#include "windowmanager.h"
#include "../../platform/toolprocess.h"

#include "altwin/lintorap/lintorapprogram.h"
#include "platform/copies/appwindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <memory>

using namespace lintora::test;
using namespace lintora::platform;

namespace {

// The receiver tool's path comes from a build-time macro. It is started below with a mutex name, a
// window title and an answer, prints "ready" once set up, and prints a line for each message it
// gets.
const QString kReceiver = QStringLiteral(COPY_RECEIVER_TOOL);

const QByteArray kTest("\xD2\xE5\xF1\xF2.\r\n"); // "Тест." in Windows-1251

// The top-level windows of the display that carry lintorap's title.
int countLintoraPWindows()
{
    QProcess x;
    // If xwininfo is missing or fails, there is no output and the count is 0.
    x.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    x.waitForFinished(10000);
    int n = 0;
    for (const QByteArray& line : x.readAllStandardOutput().split('\n'))
        n += line.contains("(\"lintorap\" ") && line.contains("\"Lintora - ") ? 1 : 0;
    return n;
}

// Setup's close: WM_CLOSE (wParam 1000) to the copy's application window; true when the message
// went through and the process then ended normally with 0.
bool closeLikeSetup(const AppWindowRef& copy, QProcess& process)
{
    // Short-circuit: without a delivered message there is no 20-second wait for the process.
    return closeThroughChannel(copy) && process.waitForFinished(20000)
        && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool haveTools(std::initializer_list<const char*> tools)
{
    // Every tool must be found on PATH; the first missing one ends the check with false.
    for (const char* tool : tools)
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

}

TEST(LintoraPRun, ReadsTheHandedTextToItsEndAndEndsByItself)
{
    OwnDataFolder data;
    // The hand-over file is put inside the data folder, and setHandOverFile then names it for the
    // program started next.
    const QString handOver = put(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt")), kTest);
    ASSERT_TRUE(setHandOverFile(handOver));
    auto p = startProgram(lintorapProgram(), {QStringLiteral("SelectTextInClipboard")});
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
    // The stored buffer is the handed text with "\r\n" appended. kTest already ends in "\r\n", so
    // the buffer ends with two.
    EXPECT_EQ(readBytes(data.file(QStringLiteral("rbufer.txt"))), kTest + "\r\n");
    const QByteArray settings = readBytes(data.file(QStringLiteral("ssread.dat")));
    // The settings file must have been written at its full fixed size of 56704 bytes.
    ASSERT_EQ(settings.size(), 56704);
    // The four bytes at offset 188 must read as 2 in little-endian order. The same value is
    // checked after a close further down.
    EXPECT_EQ(settings.mid(188, 4), QByteArray("\x02\x00\x00\x00", 4));
    // A run that reads to its end must create none of these files.
    for (const char* never : {"PropertyText.dat", "zakladki", "sresult.dat"})
        EXPECT_FALSE(QFileInfo::exists(data.file(QString::fromLatin1(never)))) << never;
}

TEST(LintoraPRun, ASecondCopyHandsItsWordToTheRunningOneAndShowsNoWindow)
{
    struct Case {
        const char* name;
        QStringList args;
        bool newText; // the running copy's rbufer.txt becomes the second hand-over
    };
    // Only the first case expects the running copy to take over the new hand-over. The other four
    // cases must leave its buffer exactly as it was.
    const Case cases[] = {
        {"handed text", {QStringLiteral("SelectTextInClipboard")}, true},
        {"prepared buffer", {QStringLiteral("TempTextInFile")}, false},
        {"language test", {QStringLiteral("test")}, false},
        {"no word", {}, false},
        {"two words", {QStringLiteral("SelectTextInClipboard"), QStringLiteral("x")}, false},
    };
    OwnDataFolder data;
    // Every case below needs the first copy still running, and the long text is relied on for
    // that.
    const QString handOver = put(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt")), longText());
    ASSERT_TRUE(setHandOverFile(handOver));
    auto first = startProgram(lintorapProgram(), {QStringLiteral("SelectTextInClipboard")});
    const auto running = waitForLintoraP(first->processId());
    ASSERT_TRUE(running.has_value());
    const QString buffer = data.file(QStringLiteral("rbufer.txt"));
    // The loop starts only once the first copy has stored its text, so that "before" is a settled
    // buffer.
    ASSERT_TRUE(waitForBytes(buffer, longText() + "\r\n"));
    // Any window of the second copy would end it with an error on this platform.
    QProcessEnvironment noWindows = windowEnvironment();
    // The second copies get a platform plugin that does not exist.
    noWindows.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The round number makes each handed text different, so a buffer left over from an earlier
        // case can never match. Round 1 begins "Second text 1 of the run.".
        const QByteArray handed = "Second text " + QByteArray::number(++round) + " of the run.\r\n" + longText();
        writeBytes(handOver, handed);
        // The buffer is read afresh before each case, so every case is compared with the outcome
        // of the case before it.
        const QByteArray before = readBytes(buffer);
        QProcess second;
        second.setProcessEnvironment(noWindows);
        second.start(lintorapProgram(), c.args);
        ASSERT_TRUE(second.waitForFinished(20000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        if (c.newText)
            EXPECT_EQ(readBytes(buffer), handed + "\r\n");
        else
            EXPECT_EQ(readBytes(buffer), before);
    }
    // A named .txt reaches the running copy cleaned.
    const QString txt = put(QDir(data.root()).filePath(QStringLiteral("named.txt")), QByteArray("Named words.\r\n"));
    // For FileNameInClipboard the hand-over file holds a path rather than text: here, the path of
    // named.txt.
    writeBytes(handOver, txt.toUtf8());
    QProcess named;
    named.setProcessEnvironment(noWindows);
    named.start(lintorapProgram(), {QStringLiteral("FileNameInClipboard")});
    ASSERT_TRUE(named.waitForFinished(20000));
    EXPECT_EQ(named.exitCode(), 0);
    // Only containment is checked, since the cleaned text need not match the file byte for byte.
    EXPECT_TRUE(readBytes(buffer).contains("Named words.")) << readBytes(buffer).toStdString();

    // Setup's close: at once, the settings written.
    EXPECT_TRUE(closeLikeSetup(*running, *first));
    // The close from setup still leaves a full-size settings file behind.
    EXPECT_EQ(readBytes(data.file(QStringLiteral("ssread.dat"))).size(), 56704);
}

TEST(LintoraPRun, ASecondCopyWhoseRunningCopyDiesBeforeAnsweringReadsTheTextItself)
{
    OwnDataFolder data;
    const QString handOver = put(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt")), longText());
    ASSERT_TRUE(setHandOverFile(handOver));
    auto first = startProgram(lintorapProgram(), {QStringLiteral("SelectTextInClipboard")});
    ASSERT_TRUE(waitForLintoraP(first->processId()).has_value());
    const QString buffer = data.file(QStringLiteral("rbufer.txt"));
    ASSERT_TRUE(waitForBytes(buffer, longText() + "\r\n"));
    ::kill(static_cast<pid_t>(first->processId()), SIGSTOP);
    const QByteArray handed = "The text of the second copy.\r\n" + longText();
    writeBytes(handOver, handed);
    auto second = startProgram(lintorapProgram(), {QStringLiteral("SelectTextInClipboard")});
    // It waits for the stopped copy's answer; the copy dies instead.
    QThread::msleep(500);
    // After half a second the second copy must still be alive, waiting for an answer rather than
    // giving up or exiting.
    EXPECT_EQ(second->state(), QProcess::Running);
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    first->waitForFinished(10000);
    // The second copy must now register as the running copy under its own process ID.
    const auto own = waitForLintoraP(second->processId());
    ASSERT_TRUE(own.has_value()) << "the second copy did not go on as the first";
    EXPECT_TRUE(waitForBytes(buffer, handed + "\r\n"));
    QElapsedTimer shown;
    shown.start();
    // xwininfo is polled every 50 ms, for at most 10 seconds, until a window carrying the title
    // appears.
    while (countLintoraPWindows() == 0 && shown.elapsed() < 10000)
        QThread::msleep(50);
    // Exactly one such window must exist, which means the killed copy left none behind.
    EXPECT_EQ(countLintoraPWindows(), 1);
    EXPECT_TRUE(closeLikeSetup(*own, *second));
}

TEST(LintoraPScreen, WithoutSettingsTheWindowIsSmallAtTheCornerAndKeepsItsPlace)
{
    if (!haveTools({"xdotool", "xwininfo"}))
        GTEST_SKIP() << "xdotool and xwininfo are needed (scripts/install-deps.sh installs them)";
    OwnDataFolder data;
    // With TempTextInFile, the program reads the buffer prepared here directly instead of a
    // hand-over.
    put(data.file(QStringLiteral("rbufer.txt")), longText());
    auto p = startProgram(lintorapProgram(), {QStringLiteral("TempTextInFile")});
    const auto copy = waitForLintoraP(p->processId());
    ASSERT_TRUE(copy.has_value());
    const QString window = waitForVisibleWindow(p->processId());
    ASSERT_FALSE(window.isEmpty());
    // Without a settings file, the window opens at 0,0 with a size of 370 by 190.
    EXPECT_EQ(xwininfoBounds(window), QRect(0, 0, 370, 190));
    // windowmove prints nothing when it succeeds, so empty output is the success check.
    ASSERT_TRUE(toolOutput(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), window, QStringLiteral("40"),
                                                      QStringLiteral("60")}).isEmpty());
    // The pause gives the program time to see the move before the bounds are read back.
    QThread::msleep(300);
    const QRect moved = xwininfoBounds(window);
    ASSERT_TRUE(closeLikeSetup(*copy, *p));
    const QByteArray settings = readBytes(data.file(QStringLiteral("ssread.dat")));
    ASSERT_EQ(settings.size(), 56704);
    // QRect takes left, top, width and height in that order, so left is read from offset 28452,
    // top from 28448, width from 28456 and height from 28460. The stored rectangle must equal the
    // moved one.
    EXPECT_EQ(QRect(intAt(settings, 28452, 4), intAt(settings, 28448, 4), intAt(settings, 28456, 4),
                    intAt(settings, 28460, 4)),
              moved);
}

// A data folder setup never prepared: the Russian text is drawn in Cyrillic, in the default
// settings file's font (lintorap_no_settings.png shows it).
TEST(LintoraPScreen, WithoutSettingsARussianTextIsDrawnInCyrillic)
{
    if (!haveTools({"xdotool", "xwininfo", "import"}))
        GTEST_SKIP() << "xdotool, xwininfo and import are needed";
    OwnDataFolder data;
    // The test depends on the data folder holding no settings file before the run.
    ASSERT_FALSE(QFileInfo::exists(data.file(QStringLiteral("ssread.dat"))));
    // A three-byte group repeated 2000 times gives a 6000-byte buffer.
    put(data.file(QStringLiteral("rbufer.txt")), QByteArray("\xE4\xE0 ").repeated(2000));
    auto p = startProgram(lintorapProgram(), {QStringLiteral("TempTextInFile")});
    const auto copy = waitForLintoraP(p->processId());
    ASSERT_TRUE(copy.has_value());
    const QString window = waitForVisibleWindow(p->processId());
    ASSERT_FALSE(window.isEmpty());
    QThread::msleep(800);
    const QString path = QStringLiteral(LINTORA_SCREENSHOT_DIR "/lintorap_no_settings.png");
    QDir().mkpath(QStringLiteral(LINTORA_SCREENSHOT_DIR));
    QProcess shot;
    shot.setProcessEnvironment(windowEnvironment());
    shot.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    ASSERT_TRUE(shot.waitForFinished(20000));
    // Only the check that the screenshot loads as an image is automatic.
    EXPECT_FALSE(QImage(path).isNull());
    ASSERT_TRUE(closeLikeSetup(*copy, *p));
    const QByteArray settings = readBytes(data.file(QStringLiteral("ssread.dat")));
    ASSERT_EQ(settings.size(), 56704);
    // Byte 55 of the written settings, counted as 32 + 23, must hold 204.
    EXPECT_EQ(static_cast<uchar>(settings.at(32 + 23)), 204);
}

// Under a window manager, which frames the window only after it is shown: run after run with a
// handed-over text, the window comes back at the size the user left it, and that size is stored.
TEST(LintoraPScreen, UnderAWindowManagerTheSizeStaysRunAfterRun)
{
    if (!haveTools({"xdotool", "xwininfo"}))
        GTEST_SKIP() << "xdotool and xwininfo are needed (scripts/install-deps.sh installs them)";
    WindowManager manager;
    ASSERT_TRUE(manager.isRunning());
    OwnDataFolder data;
    const QString handOver = put(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt")), longText());
    // Run 1 sets this size by hand; every later run must come back at it.
    const QSize left(500, 300);
    for (int run = 1; run <= 5; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(setHandOverFile(handOver));
        auto p = startProgram(lintorapProgram(), {QStringLiteral("SelectTextInClipboard")});
        const auto copy = waitForLintoraP(p->processId());
        ASSERT_TRUE(copy.has_value());
        const QString window = waitForVisibleWindow(p->processId());
        ASSERT_FALSE(window.isEmpty());
        // Framed, and settled: the same size in ten reads in a row.
        QSize shown;
        int same = 0;
        ASSERT_TRUE(pollFor([&] {
            const QSize now = xwininfoBounds(window).size();
            // "same" counts consecutive equal reads and drops to 0 on any change. Ten equal reads
            // after a change end the poll.
            same = now == shown ? same + 1 : 0;
            shown = now;
            return same >= 10;
        }));
        // Only the first run resizes the window. Runs 2 to 5 only check the size that was shown.
        if (run == 1) {
            xdotool({QStringLiteral("windowsize"), window, QString::number(left.width()), QString::number(left.height())});
            ASSERT_TRUE(pollFor([&] { return xwininfoBounds(window).size() == left; }));
        } else {
            EXPECT_EQ(shown, left);
        }
        ASSERT_TRUE(closeLikeSetup(*copy, *p));
        const QByteArray settings = readBytes(data.file(QStringLiteral("ssread.dat")));
        ASSERT_EQ(settings.size(), 56704);
        // Each run stores the left size at offsets 28456 and 28460, including the runs that only
        // restored it.
        EXPECT_EQ(QSize(intAt(settings, 28456, 4), intAt(settings, 28460, 4)), left);
    }
}

TEST(LintoraPScreen, TheToolBarShowsItsFiveCaptionedButtonsOverTheWhiteDisplay)
{
    if (!haveTools({"xdotool", "xwininfo", "import"}))
        GTEST_SKIP() << "xdotool, xwininfo and import are needed";
    OwnDataFolder data;
    // The distribution's settings: a white display.
    TDisplaySettings s = settingsOf(readBytes(QStringLiteral(LINTORA_PROGRAM_DIR "/../dist/tunes/ssread.dat")));
    // The wpMini profile is cleared first, so only the bounds and the tool bar set here apply.
    s.Profiles[wpMini] = {};
    s.Profiles[wpMini].Left = 100;
    s.Profiles[wpMini].Top = 80;
    s.Profiles[wpMini].Width = 600;
    s.Profiles[wpMini].Height = 400;
    s.Profiles[wpMini].ShowToolBar = 1;
    put(data.file(QStringLiteral("ssread.dat")), settingsBytes(s));
    put(data.file(QStringLiteral("rbufer.txt")), longText());
    auto p = startProgram(lintorapProgram(), {QStringLiteral("TempTextInFile")});
    const auto copy = waitForLintoraP(p->processId());
    ASSERT_TRUE(copy.has_value());
    const QString window = waitForVisibleWindow(p->processId());
    ASSERT_FALSE(window.isEmpty());
    QThread::msleep(800);
    const QRect bounds = xwininfoBounds(window);
    EXPECT_EQ(bounds, QRect(100, 80, 600, 400));
    const QString path = QStringLiteral(LINTORA_SCREENSHOT_DIR "/lintorap_toolbar.png");
    QDir().mkpath(QStringLiteral(LINTORA_SCREENSHOT_DIR));
    QProcess shot;
    shot.setProcessEnvironment(windowEnvironment());
    shot.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    ASSERT_TRUE(shot.waitForFinished(20000));
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The tool bar is not white; the display under it mostly is.
    const auto whiteShare = [&image](const QRect& r) {
        qint64 white = 0;
        qint64 all = 0;
        // A step of 2 in both directions samples a quarter of the pixels.
        for (int y = r.top(); y <= r.bottom(); y += 2)
            for (int x = r.left(); x <= r.right(); x += 2) {
                // A pixel with lightness above 240 counts as white.
                white += image.pixelColor(x, y).lightness() > 240 ? 1 : 0;
                ++all;
            }
        return double(white) / double(all);
    };
    // The tool-bar strip, 300 by 60 and inset by 5, must be less than half white.
    EXPECT_LT(whiteShare(QRect(bounds.left() + 5, bounds.top() + 5, 300, 60)), 0.5);
    // The area from 90 px below the top edge, inset by 5 on each side, must be more than 70%
    // white.
    EXPECT_GT(whiteShare(QRect(bounds.left() + 5, bounds.top() + 90, bounds.width() - 10, bounds.height() - 100)), 0.7);
    ASSERT_TRUE(closeLikeSetup(*copy, *p));
}

TEST(LintoraPScreen, RealKeysKeepTheDelayWithinItsRangeOnARussianLayoutToo)
{
    if (!haveTools({"xdotool", "setxkbmap"}))
        GTEST_SKIP() << "xdotool and setxkbmap are needed";
    struct Case {
        const char* name;
        const char* layout;
        int delay;
        QStringList keys;
        int expected;
    };
    QStringList slower;
    // 130 presses of minus are more than enough to reach the upper bound from 0.
    for (int i = 0; i < 130; ++i)
        slower << QStringLiteral("minus");
    // Case 1 starts at 0, and 130 slower steps stop at 121. Case 2 starts at 200 on the ru layout:
    // minus leaves it at 200, and equal then brings it to 199.
    const Case cases[] = {
        {"slower stops at 121", "us", 0, slower, 121},
        {"above 121 only faster acts", "ru", 200, {QStringLiteral("minus"), QStringLiteral("equal")}, 199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess layout;
        layout.setProcessEnvironment(windowEnvironment());
        layout.start(QStringLiteral("setxkbmap"), {QString::fromLatin1(c.layout)});
        // A layout that cannot be set fails the case before any program is started.
        ASSERT_TRUE(layout.waitForFinished(15000) && layout.exitCode() == 0);
        OwnDataFolder data;
        // Starting from zeroSettings, only Delay is set, so the rest of the settings play no part.
        TDisplaySettings s = zeroSettings();
        s.Delay = c.delay;
        put(data.file(QStringLiteral("ssread.dat")), settingsBytes(s));
        put(data.file(QStringLiteral("rbufer.txt")), longText());
        auto p = startProgram(lintorapProgram(), {QStringLiteral("TempTextInFile")});
        const auto copy = waitForLintoraP(p->processId());
        ASSERT_TRUE(copy.has_value());
        const QString window = waitForVisibleWindow(p->processId());
        ASSERT_FALSE(window.isEmpty());
        // The focus is synced before typing, so the keys reach the program's window.
        toolOutput(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        // A 5 ms delay between keys; the case's keys follow these arguments.
        QStringList args = {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("5")};
        toolOutput(QStringLiteral("xdotool"), args + c.keys);
        // The frame's close travels the keys' way, through the X server, so it is handled after
        // them; the program stores the delay as it ends.
        ASSERT_EQ(toolOutput(QStringLiteral(CLOSE_WINDOW_TOOL), {window}), QStringLiteral("closed"));
        ASSERT_TRUE(p->waitForFinished(20000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
        // The delay is read as four little-endian bytes at offset 100 of the written settings.
        EXPECT_EQ(intAt(readBytes(data.file(QStringLiteral("ssread.dat"))), 100, 4), c.expected);
    }
    // The us layout is set back after the cases, leaving the display as the first case found it.
    toolOutput(QStringLiteral("setxkbmap"), {QStringLiteral("us")});
}

TEST(LintoraPRun, ACopyThatRefusesOrAnotherProgramOfTheMutexLeavesTheTextToTheNewCopy)
{
    struct Case {
        const char* name;
        bool lintoras; // a real lintoras runs; otherwise a stand-in of a closing lintorap
    };
    const Case cases[] = {
        {"a lintorap that is closing", false},
        {"lintoras alone", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnDataFolder data;
        const QByteArray handed = "The text of the new copy.\r\n" + longText();
        const QString handOver = put(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt")), handed);
        ASSERT_TRUE(setHandOverFile(handOver));
        std::unique_ptr<ToolProcess> receiver;
        std::unique_ptr<QProcess> lintoras;
        std::optional<AppWindowRef> other;
        if (c.lintoras) {
            // lintoras gets its own buffer text. The new copy's handed text must then overwrite
            // it.
            put(data.file(QStringLiteral("rbufer.txt")), QByteArray("What lintoras reads.\r\n"));
            lintoras = std::make_unique<QProcess>();
            lintoras->setProcessEnvironment(windowEnvironment());
            lintoras->start(lintorasProgram(), {QStringLiteral("TempTextInFile")});
            ASSERT_TRUE(lintoras->waitForStarted(10000));
            other = waitForRunningCopy(lintoras->processId());
            ASSERT_TRUE(other.has_value());
        } else {
            // The receiver holds the mutex name under lintorap's title and is started with answer
            // 1.
            receiver = std::make_unique<ToolProcess>(
                kReceiver, QStringList{QStringLiteral("--mutex"), QStringLiteral("MutexLintora"), QStringLiteral("--title"),
                                       QString::fromUtf8(lintora::altwin::lintorapTitle()), QStringLiteral("--answer"),
                                       QStringLiteral("1")});
            // Waiting for "ready" ensures the mutex and title exist before the new copy starts
            // looking for them.
            ASSERT_FALSE(receiver->waitForLine(QStringLiteral("ready")).isEmpty());
        }
        auto p = startProgram(lintorapProgram(), {QStringLiteral("SelectTextInClipboard")});
        const auto own = waitForLintoraP(p->processId());
        ASSERT_TRUE(own.has_value()) << "the new copy did not go on as the first";
        EXPECT_FALSE(waitForVisibleWindow(p->processId()).isEmpty());
        EXPECT_TRUE(waitForBytes(data.file(QStringLiteral("rbufer.txt")), handed + "\r\n"));
        if (receiver) {
            // The closing copy got the text's message and refused it.
            EXPECT_FALSE(receiver->waitForLine(QStringLiteral("message 0x465 1000 0"), 5000).isEmpty())
                << receiver->lines().join(QLatin1Char('|')).toStdString();
        }
        EXPECT_TRUE(closeLikeSetup(*own, *p));
        if (lintoras) {
            // lintoras must still be running, so the new copy did not close it, and it is then
            // closed in the same way.
            EXPECT_EQ(lintoras->state(), QProcess::Running);
            EXPECT_TRUE(closeLikeSetup(*other, *lintoras));
        }
    }
}

TEST(LintoraPRun, SetupsCloseEndsAtOnceWithoutTheFadeAndACloseOfTheWindowFades)
{
    if (!haveTools({"xprop", "xdotool"}))
        GTEST_SKIP() << "xprop and xdotool are needed";
    struct Case {
        const char* name;
        WindowTarget target;
        bool fades;
    };
    // A close sent to the application window must end the program with no fade; a close sent to
    // the main window must fade.
    const Case cases[] = {
        {"WM_CLOSE to the application window", WindowTarget::Application, false},
        {"WM_CLOSE to the main window", WindowTarget::MainWindow, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnDataFolder data;
        put(data.file(QStringLiteral("rbufer.txt")), longText());
        auto p = startProgram(lintorapProgram(), {QStringLiteral("TempTextInFile")});
        const auto copy = waitForLintoraP(p->processId());
        ASSERT_TRUE(copy.has_value());
        const QString window = waitForVisibleWindow(p->processId());
        ASSERT_FALSE(window.isEmpty());
        // Every change of the window's opacity, as the X server reports it.
        ToolProcess spy(QStringLiteral("xprop"),
                        {QStringLiteral("-spy"), QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_OPACITY")},
                        windowEnvironment());
        // The spy's first line reports the current opacity. Waiting for it means the spy is
        // listening before the close is sent.
        ASSERT_FALSE(spy.waitForLine(QStringLiteral("_NET_WM_WINDOW_OPACITY")).isEmpty());
        EXPECT_TRUE(sendMessage(*copy, c.target, WM_CLOSE, 1000, 0).has_value());
        ASSERT_TRUE(p->waitForFinished(20000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
        // What the server reported has reached the spy once it ended with the window.
        spy.waitForFinished(5000);
        // More than one line means the opacity changed after that first report, which is taken as
        // the fade.
        EXPECT_EQ(spy.lines().size() > 1, c.fades) << spy.lines().join(QLatin1Char('|')).toStdString();
        const QByteArray settings = readBytes(data.file(QStringLiteral("ssread.dat")));
        ASSERT_EQ(settings.size(), 56704);
        // Both kinds of close leave 2 at offset 188, just as a run that reads to its end does.
        EXPECT_EQ(intAt(settings, 188, 4), 2);
    }
}

TEST(LintoraPRun, AHandOverFileThatHoldsNoTextEndsTheRunByItself)
{
    enum class HandOver { Empty, Missing, Folder, Fifo };
    const struct {
        const char* name;
        HandOver kind;
    } cases[] = {{"empty", HandOver::Empty}, {"missing", HandOver::Missing}, {"a folder", HandOver::Folder},
                 {"a FIFO", HandOver::Fifo}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnDataFolder data;
        const QString handOver = QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt"));
        ASSERT_TRUE(setHandOverFile(handOver));
        // Missing needs no step: the named file is simply never created.
        if (c.kind == HandOver::Empty) {
            put(handOver, QByteArray());
        } else if (c.kind == HandOver::Folder) {
            ASSERT_TRUE(QDir().mkpath(handOver));
        } else if (c.kind == HandOver::Fifo) {
            // Opening a FIFO for reading blocks until there is a writer, so the run must avoid
            // that open, or the 30-second wait below reports a hang.
            ASSERT_EQ(::mkfifo(QFile::encodeName(handOver).constData(), 0600), 0);
        }
        auto p = startProgram(lintorapProgram(), {QStringLiteral("SelectTextInClipboard")});
        ASSERT_TRUE(p->waitForFinished(30000)) << "it hung";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
        // With no text, the buffer holds only the appended "\r\n", and the settings are still
        // written in full.
        EXPECT_EQ(readBytes(data.file(QStringLiteral("rbufer.txt"))), QByteArray("\r\n"));
        EXPECT_EQ(readBytes(data.file(QStringLiteral("ssread.dat"))).size(), 56704);
    }
}

TEST(LintoraPRun, AHandOverNamingAFifoGivesAMessageAndTheWindowStays)
{
    if (!haveTools({"xdotool"}))
        GTEST_SKIP() << "xdotool is needed";
    OwnDataFolder data;
    const QString fifo = QDir(data.root()).filePath(QStringLiteral("named.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The hand-over file holds the FIFO's path, which FileNameInClipboard treats as the file to
    // read.
    ASSERT_TRUE(setHandOverFile(put(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt")), fifo.toUtf8())));
    auto p = startProgram(lintorapProgram(), {QStringLiteral("FileNameInClipboard")});
    // The visible windows of the copy by name: the message box stands over the main window (whose
    // title begins with "Lintora"), which stays once the box is answered.
    const auto windows = [&p] {
        // Each entry is the window ID followed by a space and the window's name.
        QStringList names;
        for (const QString& id : toolOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                        QStringLiteral("--pid"), QString::number(p->processId())})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            names << id + QLatin1Char(' ') + toolOutput(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id});
        return names;
    };
    const auto waitForWindows = [&windows](const std::function<bool(const QStringList&)>& done) {
        QElapsedTimer waited;
        waited.start();
        QStringList seen = windows();
        // Polling runs every 100 ms for up to 20 seconds. The last list seen is returned even when
        // the condition never held, so the assertions can print it.
        while (!done(seen) && waited.elapsed() < 20000) {
            QThread::msleep(100);
            seen = windows();
        }
        return seen;
    };
    // The name is taken after the first space, so a window ID is never matched as a title.
    const auto isMain = [](const QString& w) { return w.section(QLatin1Char(' '), 1).startsWith(QStringLiteral("Lintora")); };
    QStringList seen = waitForWindows([&](const QStringList& w) { return w.size() == 2; });
    ASSERT_EQ(seen.size(), 2) << seen.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(std::count_if(seen.cbegin(), seen.cend(), isMain), 1) << seen.join(QLatin1Char('|')).toStdString();
    // The message box is the one of the two windows that is not the main window.
    const QString box = isMain(seen.constFirst()) ? seen.constLast() : seen.constFirst();
    toolOutput(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), box.section(QLatin1Char(' '), 0, 0)});
    // Return answers the focused box.
    toolOutput(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    // OK on the box: the window stays without a text, and closes when asked.
    seen = waitForWindows([&](const QStringList& w) { return w.size() == 1 && isMain(w.constFirst()); });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(isMain(seen.constFirst())) << seen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(p->state(), QProcess::Running);
    // Answering the box must not create a buffer file.
    EXPECT_FALSE(QFileInfo::exists(data.file(QStringLiteral("rbufer.txt"))));
    const auto copy = waitForLintoraP(p->processId());
    ASSERT_TRUE(copy.has_value());
    EXPECT_TRUE(closeLikeSetup(*copy, *p));
}
