// Whole runs of the lintorap program on a real X server: reading a handed-over text to its end,
// second copies handing their word over, the close from setup, and a running copy that stops
// answering.
#include "apptestkit.h"
#include "testutil.h"
#include "../platform/toolprocess.h"

#include "altwin/lintorapprogram.h"
#include "platform/appwindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace lintora::test;
using namespace lintora::platform;

namespace {

// Path of the helper program that the last test starts before lintorap, with --mutex and sometimes
// --title and --answer. The build sets the path.
const QString kReceiver = QStringLiteral(COPY_RECEIVER_TOOL);

// The text ends in CR LF. After a full read, rbufer.txt holds it with one more "\r\n" appended, as
// the first test checks.
const QByteArray kTest("\xD2\xE5\xF1\xF2.\r\n"); // "Тест." in Windows-1251

QString lintorapProgram()
{
    // The directory macro and "/lintorap" are joined into one literal at compile time.
    return QStringLiteral(LINTORA_PROGRAM_DIR "/lintorap");
}

QByteArray longText()
{
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "Sentence number " + QByteArray::number(i) + " of a long text.\r\n";
    return text;
}

std::unique_ptr<QProcess> startLintoraP(const QStringList& args)
{
    // Every X-facing process here gets the environment from windowEnvironment(), so lintorap runs
    // on the same display the test inspects.
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(windowEnvironment());
    p->start(lintorapProgram(), args);
    // The result of waitForStarted is not checked here. A start that failed shows up later in the
    // caller's waitForLintoraP or waitForFinished assertions.
    p->waitForStarted(10000);
    return p;
}

// The running lintorap of process pid (any when 0).
std::optional<AppWindowRef> waitForLintoraP(qint64 pid = 0, int timeoutMs = 20000)
{
    // Polls every 20 ms until timeoutMs has passed. The do/while makes at least one lookup even
    // with a timeout of 0.
    QElapsedTimer waited;
    waited.start();
    do {
        const auto found = findApplicationWindow(QString::fromLatin1(kApplicationWindowClass),
                                                 QString::fromUtf8(lintora::altwin::lintorapTitle()));
        // A window found under the title but owned by another pid does not end the wait. Polling
        // goes on until the wanted process shows one.
        if (found && (pid == 0 || found->pid == pid))
            return found;
        QThread::msleep(20);
    } while (waited.elapsed() < timeoutMs);
    return std::nullopt;
}

bool waitForBytes(const QString& path, const QByteArray& bytes, int timeoutMs = 20000)
{
    QElapsedTimer waited;
    waited.start();
    // Polls every 30 ms while the file differs. The final comparison reads the file again, so
    // bytes that land just as the time runs out still count.
    while (readBytes(path) != bytes && waited.elapsed() < timeoutMs)
        QThread::msleep(30);
    return readBytes(path) == bytes;
}

// The top-level windows of the display that carry lintorap's title.
int countLintoraPWindows()
{
    // xwininfo -root -children lists every top-level window of the display, one per line.
    QProcess x;
    x.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    x.waitForFinished(10000);
    int n = 0;
    for (const QByteArray& line : x.readAllStandardOutput().split('\n'))
        n += line.contains("(\"lintorap\" ") && line.contains("\"Lintora - ") ? 1 : 0;
    return n;
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessEnvironment(windowEnvironment());
    p.start(program, args);
    // A timeout or a non-zero exit gives an empty string. Otherwise the result is the trimmed
    // standard output.
    if (!p.waitForFinished(15000) || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The visible main window of process pid, as xdotool names it; empty when none showed in time.
QString visibleWindowOf(qint64 pid)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        // xdotool search prints one window id per line, and section(-1) keeps the last of them.
        // When nothing matches, the result is empty and the loop tries again every 100 ms for up
        // to 20 s.
        const QString window = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                              QStringLiteral("--pid"), QString::number(pid)})
                                   .section(QLatin1Char('\n'), -1);
        if (!window.isEmpty())
            return window;
        QThread::msleep(100);
    }
    return {};
}

// Left, top, width and height of a window as xwininfo tells them.
QRect xwininfoBounds(const QString& window)
{
    // xwininfo -id prints labelled lines such as "Width: 370". Each label is read separately from
    // that text.
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const auto number = [&info](const char* label) {
        // The pattern is the label, a colon, whitespace and an optionally negative integer. A
        // missing label yields an empty capture, which toInt turns into 0.
        const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    // The absolute upper-left X and Y become the rectangle's left and top, so a window at the
    // origin reads as QRect(0, 0, w, h).
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

bool haveTools(std::initializer_list<const char*> tools)
{
    // Looks each tool up on PATH. One missing tool is enough to return false, and the screen tests
    // then skip.
    for (const char* tool : tools)
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

}

TEST(LintoraPRun, ReadsTheHandedTextToItsEndAndEndsByItself)
{
    OwnDataFolder data;
    const QString handOver = put(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt")), kTest);
    ASSERT_TRUE(setHandOverFile(handOver));
    // With no other copy running and the word SelectTextInClipboard, lintorap reads the handed
    // text and must exit on its own within 30 s.
    auto p = startLintoraP({QStringLiteral("SelectTextInClipboard")});
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_EQ(readBytes(data.file(QStringLiteral("rbufer.txt"))), kTest + "\r\n");
    const QByteArray settings = readBytes(data.file(QStringLiteral("ssread.dat")));
    // On exit the settings file is written at this full size. The four bytes at offset 188 hold
    // the little-endian integer 2.
    ASSERT_EQ(settings.size(), 56704);
    EXPECT_EQ(settings.mid(188, 4), QByteArray("\x02\x00\x00\x00", 4));
    // A plain read of a handed text must not create any of these three files.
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
    // Only SelectTextInClipboard replaces the running copy's buffer. Every other word, including
    // none or two words, must leave it byte for byte as before.
    const Case cases[] = {
        {"handed text", {QStringLiteral("SelectTextInClipboard")}, true},
        {"prepared buffer", {QStringLiteral("TempTextInFile")}, false},
        {"language test", {QStringLiteral("test")}, false},
        {"no word", {}, false},
        {"two words", {QStringLiteral("SelectTextInClipboard"), QStringLiteral("x")}, false},
    };
    OwnDataFolder data;
    const QString handOver = put(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt")), longText());
    ASSERT_TRUE(setHandOverFile(handOver));
    auto first = startLintoraP({QStringLiteral("SelectTextInClipboard")});
    // The first copy is still reading the long text. Each second copy therefore meets a running
    // copy whose window exists and whose buffer is already filled.
    const auto running = waitForLintoraP(first->processId());
    ASSERT_TRUE(running.has_value());
    const QString buffer = data.file(QStringLiteral("rbufer.txt"));
    ASSERT_TRUE(waitForBytes(buffer, longText() + "\r\n"));
    // Any window of the second copy would end it with an error on this platform.
    QProcessEnvironment noWindows = windowEnvironment();
    noWindows.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round hands a different text: round 1 begins "Second text 1 of the run.\r\n". A
        // buffer left from an earlier round therefore cannot match by chance.
        const QByteArray handed = "Second text " + QByteArray::number(++round) + " of the run.\r\n" + longText();
        writeBytes(handOver, handed);
        // The buffer is read before the second copy starts. Cases that must not change it are
        // compared with this snapshot.
        const QByteArray before = readBytes(buffer);
        QProcess second;
        second.setProcessEnvironment(noWindows);
        second.start(lintorapProgram(), c.args);
        ASSERT_TRUE(second.waitForFinished(20000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        // Exit code 0 is expected in every case, including the malformed ones with no word or two
        // words.
        EXPECT_EQ(second.exitCode(), 0);
        if (c.newText)
            EXPECT_EQ(readBytes(buffer), handed + "\r\n");
        else
            EXPECT_EQ(readBytes(buffer), before);
    }
    // A named .txt reaches the running copy cleaned.
    const QString txt = put(QDir(data.root()).filePath(QStringLiteral("named.txt")), QByteArray("Named words.\r\n"));
    // The hand-over file now holds the path of named.txt rather than text. The word
    // FileNameInClipboard makes the receiving copy open that file.
    writeBytes(handOver, txt.toUtf8());
    QProcess named;
    named.setProcessEnvironment(noWindows);
    named.start(lintorapProgram(), {QStringLiteral("FileNameInClipboard")});
    ASSERT_TRUE(named.waitForFinished(20000));
    EXPECT_EQ(named.exitCode(), 0);
    // Only containment is checked, because the text arrives cleaned rather than byte-identical.
    EXPECT_TRUE(readBytes(buffer).contains("Named words.")) << readBytes(buffer).toStdString();

    // Setup's close: at once, the settings written.
    EXPECT_TRUE(sendMessage(*running, WindowTarget::Application, WM_CLOSE, 1000, 0).has_value());
    // After WM_CLOSE goes to the application target, the first copy must end within 20 s with code
    // 0.
    EXPECT_TRUE(first->waitForFinished(20000));
    EXPECT_EQ(first->exitCode(), 0);
    // The close rewrites the settings file at its full size.
    EXPECT_EQ(readBytes(data.file(QStringLiteral("ssread.dat"))).size(), 56704);
}

TEST(LintoraPRun, ASecondCopyWhoseRunningCopyDiesBeforeAnsweringReadsTheTextItself)
{
    OwnDataFolder data;
    const QString handOver = put(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt")), longText());
    ASSERT_TRUE(setHandOverFile(handOver));
    auto first = startLintoraP({QStringLiteral("SelectTextInClipboard")});
    ASSERT_TRUE(waitForLintoraP(first->processId()).has_value());
    const QString buffer = data.file(QStringLiteral("rbufer.txt"));
    ASSERT_TRUE(waitForBytes(buffer, longText() + "\r\n"));
    ::kill(static_cast<pid_t>(first->processId()), SIGSTOP);
    const QByteArray handed = "The text of the second copy.\r\n" + longText();
    // The new text is handed over only after the freeze, so only the second copy can bring it into
    // the buffer.
    writeBytes(handOver, handed);
    auto second = startLintoraP({QStringLiteral("SelectTextInClipboard")});
    // It waits for the stopped copy's answer; the copy dies instead.
    QThread::msleep(500);
    // Still running after 500 ms, because the second copy is waiting for an answer that the frozen
    // copy cannot give.
    EXPECT_EQ(second->state(), QProcess::Running);
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    // Reaps the killed process so its window and pid are gone before the second copy is looked
    // for.
    first->waitForFinished(10000);
    // The window lookup now has to find the second copy's own pid under lintorap's title.
    const auto own = waitForLintoraP(second->processId());
    ASSERT_TRUE(own.has_value()) << "the second copy did not go on as the first";
    EXPECT_TRUE(waitForBytes(buffer, handed + "\r\n"));
    QElapsedTimer shown;
    shown.start();
    // Waits up to 10 s for a lintorap window to appear. Exactly one must then remain: the second
    // copy's window, with nothing left from the killed one.
    while (countLintoraPWindows() == 0 && shown.elapsed() < 10000)
        QThread::msleep(50);
    EXPECT_EQ(countLintoraPWindows(), 1);
    EXPECT_TRUE(sendMessage(*own, WindowTarget::Application, WM_CLOSE, 1000, 0).has_value());
    EXPECT_TRUE(second->waitForFinished(20000));
}

TEST(LintoraPScreen, WithoutSettingsTheWindowIsSmallAtTheCornerAndKeepsItsPlace)
{
    if (!haveTools({"xdotool", "xwininfo"}))
        GTEST_SKIP() << "xdotool and xwininfo are needed (scripts/install-deps.sh installs them)";
    OwnDataFolder data;
    // Only the buffer is prepared and no ssread.dat exists, so the window starts from the
    // program's built-in placement.
    put(data.file(QStringLiteral("rbufer.txt")), longText());
    auto p = startLintoraP({QStringLiteral("TempTextInFile")});
    const auto copy = waitForLintoraP(p->processId());
    ASSERT_TRUE(copy.has_value());
    const QString window = visibleWindowOf(p->processId());
    ASSERT_FALSE(window.isEmpty());
    // Without settings, the window opens at the display origin at 370 by 190.
    EXPECT_EQ(xwininfoBounds(window), QRect(0, 0, 370, 190));
    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), window, QStringLiteral("40"),
                                               QStringLiteral("60")}).isEmpty());
    // Gives the move time to take effect before xwininfo reads the place back.
    QThread::msleep(300);
    // The later comparison uses what xwininfo reports after the move, not the 40, 60 that was
    // requested.
    const QRect moved = xwininfoBounds(window);
    EXPECT_TRUE(sendMessage(*copy, WindowTarget::Application, WM_CLOSE, 1000, 0).has_value());
    ASSERT_TRUE(p->waitForFinished(20000));
    const QByteArray settings = readBytes(data.file(QStringLiteral("ssread.dat")));
    ASSERT_EQ(settings.size(), 56704);
    // The saved rectangle is four 4-byte integers in the record: top at 28448, left at 28452,
    // width at 28456 and height at 28460. Top comes before left.
    EXPECT_EQ(QRect(intAt(settings, 28452, 4), intAt(settings, 28448, 4), intAt(settings, 28456, 4),
                    intAt(settings, 28460, 4)),
              moved);
}

TEST(LintoraPScreen, TheToolBarShowsItsFiveCaptionedButtonsOverTheWhiteDisplay)
{
    if (!haveTools({"xdotool", "xwininfo", "import"}))
        GTEST_SKIP() << "xdotool, xwininfo and import are needed";
    OwnDataFolder data;
    // The distribution's settings: a white display.
    TDisplaySettings s = settingsOf(readBytes(QStringLiteral(LINTORA_PROGRAM_DIR "/../dist/tunes/ssread.dat")));
    // Clearing the profile with {} zeroes every field that is not set below. Only place, size and
    // the tool bar differ from zero.
    s.Profiles[wpMini] = {};
    s.Profiles[wpMini].Left = 100;
    s.Profiles[wpMini].Top = 80;
    s.Profiles[wpMini].Width = 600;
    s.Profiles[wpMini].Height = 400;
    s.Profiles[wpMini].ShowToolBar = 1;
    // The settings are written before start, so lintorap reads them when it opens.
    put(data.file(QStringLiteral("ssread.dat")), settingsBytes(s));
    put(data.file(QStringLiteral("rbufer.txt")), longText());
    auto p = startLintoraP({QStringLiteral("TempTextInFile")});
    const auto copy = waitForLintoraP(p->processId());
    ASSERT_TRUE(copy.has_value());
    const QString window = visibleWindowOf(p->processId());
    ASSERT_FALSE(window.isEmpty());
    // Leaves time for the tool bar and display to be painted before the bounds are read and the
    // screen is captured.
    QThread::msleep(800);
    const QRect bounds = xwininfoBounds(window);
    EXPECT_EQ(bounds, QRect(100, 80, 600, 400));
    const QString path = QStringLiteral(LINTORA_SCREENSHOT_DIR "/lintorap_toolbar.png");
    QDir().mkpath(QStringLiteral(LINTORA_SCREENSHOT_DIR));
    QProcess shot;
    shot.setProcessEnvironment(windowEnvironment());
    // import captures the whole root window into the PNG. Regions are later taken at the window's
    // absolute bounds.
    shot.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    ASSERT_TRUE(shot.waitForFinished(20000));
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The tool bar is not white; the display under it mostly is.
    const auto whiteShare = [&image](const QRect& r) {
        qint64 white = 0;
        qint64 all = 0;
        for (int y = r.top(); y <= r.bottom(); y += 2)
            for (int x = r.left(); x <= r.right(); x += 2) {
                white += image.pixelColor(x, y).lightness() > 240 ? 1 : 0;
                ++all;
            }
        return double(white) / double(all);
    };
    // The strip 300 by 60, inset 5 from the window's top-left, covers the tool bar and must be
    // less than half white.
    EXPECT_LT(whiteShare(QRect(bounds.left() + 5, bounds.top() + 5, 300, 60)), 0.5);
    // The area from 90 pixels below the top, inset 5 at the sides and ending 10 above the bottom,
    // must be more than 70% white.
    EXPECT_GT(whiteShare(QRect(bounds.left() + 5, bounds.top() + 90, bounds.width() - 10, bounds.height() - 100)), 0.7);
    EXPECT_TRUE(sendMessage(*copy, WindowTarget::Application, WM_CLOSE, 1000, 0).has_value());
    ASSERT_TRUE(p->waitForFinished(20000));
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
    // 130 presses of minus are more than enough to reach the lower stop from a delay of 0.
    for (int i = 0; i < 130; ++i)
        slower << QStringLiteral("minus");
    // From 0, the minus presses leave the stored delay at 121. From 200 on the ru layout, minus
    // changes nothing and equal brings it to 199.
    const Case cases[] = {
        {"slower stops at 121", "us", 0, slower, 121},
        {"above 121 only faster acts", "ru", 200, {QStringLiteral("minus"), QStringLiteral("equal")}, 199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess layout;
        layout.setProcessEnvironment(windowEnvironment());
        // The layout is set on the X server before lintorap starts, so the keysyms minus and equal
        // reach it through that layout.
        layout.start(QStringLiteral("setxkbmap"), {QString::fromLatin1(c.layout)});
        ASSERT_TRUE(layout.waitForFinished(15000) && layout.exitCode() == 0);
        OwnDataFolder data;
        TDisplaySettings s = zeroSettings();
        s.Delay = c.delay;
        put(data.file(QStringLiteral("ssread.dat")), settingsBytes(s));
        put(data.file(QStringLiteral("rbufer.txt")), longText());
        auto p = startLintoraP({QStringLiteral("TempTextInFile")});
        const auto copy = waitForLintoraP(p->processId());
        ASSERT_TRUE(copy.has_value());
        const QString window = visibleWindowOf(p->processId());
        ASSERT_FALSE(window.isEmpty());
        // --sync makes xdotool wait until the window has focus, so the keys that follow reach
        // lintorap.
        run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        // 5 ms between key events, for 130 keys in the first case.
        QStringList args = {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("5")};
        run(QStringLiteral("xdotool"), args + c.keys);
        QThread::msleep(300);
        EXPECT_TRUE(sendMessage(*copy, WindowTarget::Application, WM_CLOSE, 1000, 0).has_value());
        ASSERT_TRUE(p->waitForFinished(20000));
        // The delay is stored as a 4-byte integer at offset 100 of the settings file written on
        // close.
        EXPECT_EQ(intAt(readBytes(data.file(QStringLiteral("ssread.dat"))), 100, 4), c.expected);
    }
    // Restores the us layout for whatever runs after this test on the same display.
    run(QStringLiteral("setxkbmap"), {QStringLiteral("us")});
}

TEST(LintoraPRun, ACopyThatRefusesOrAnotherProgramOfTheMutexLeavesTheTextToTheNewCopy)
{
    struct Case {
        const char* name;
        QStringList receiverArgs; // the program already running
        bool messaged;            // it got the text's message (and refused it)
    };
    const QString mutex = QStringLiteral("MutexLintora");
    // The first receiver holds the mutex under lintorap's title and answers with 1. The second
    // holds only the mutex and has no such window.
    const Case cases[] = {
        {"a lintorap that is closing", {QStringLiteral("--mutex"), mutex, QStringLiteral("--title"),
                                        QString::fromUtf8(lintora::altwin::lintorapTitle()), QStringLiteral("--answer"),
                                        QStringLiteral("1")}, true},
        {"another program holding the mutex", {QStringLiteral("--mutex"), mutex}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnDataFolder data;
        const QByteArray handed = "The text of the new copy.\r\n" + longText();
        const QString handOver = put(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt")), handed);
        ASSERT_TRUE(setHandOverFile(handOver));
        ToolProcess receiver(kReceiver, c.receiverArgs);
        // Waiting for "ready" ensures the mutex is held before lintorap starts.
        ASSERT_FALSE(receiver.waitForLine(QStringLiteral("ready")).isEmpty());
        auto p = startLintoraP({QStringLiteral("SelectTextInClipboard")});
        // In both cases lintorap must go on as a first copy and read the handed text into
        // rbufer.txt itself.
        const auto own = waitForLintoraP(p->processId());
        ASSERT_TRUE(own.has_value()) << "the new copy did not go on as the first";
        EXPECT_TRUE(waitForBytes(data.file(QStringLiteral("rbufer.txt")), handed + "\r\n"));
        // When a message is expected, the wait is up to 5 s. Otherwise 300 ms only gives a stray
        // message time to show before absence is checked.
        receiver.waitForLine(QStringLiteral("message"), c.messaged ? 5000 : 300);
        // The exact line the receiver prints for the message must appear only in the case that
        // messaged it.
        EXPECT_EQ(receiver.lines().contains(QStringLiteral("message 0x465 1000 0")), c.messaged)
            << receiver.lines().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(sendMessage(*own, WindowTarget::Application, WM_CLOSE, 1000, 0).has_value());
        EXPECT_TRUE(p->waitForFinished(20000));
        EXPECT_EQ(p->exitCode(), 0);
    }
}
