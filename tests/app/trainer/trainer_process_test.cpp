// A real lintora on the display with the stand-in trainer: clicked with the mouse, the trainer's
// hint shows in the indicator area; the close through the channel tells the trainer once. A
// library that is only on the library path or in the working folder is never loaded.
#include "apptestkit.h"
#include "testutil.h"
#include "../../platform/toolprocess.h"

#include "platform/copies/appwindow.h"
#include "platform/codepage.h"
#include "platform/color.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

using namespace lintora::test;
using namespace lintora::platform;

namespace {

// The command button "Тренер чтения" on the screen: the main window covers the work area from the
// top left corner, the command column lies below the top bar (39 pixels high).
constexpr int kTrainerButtonX = 18 + 50;
constexpr int kTrainerButtonY = 39 + 336 + 18;
// Sizes of the window's fixed parts around the reading area.
constexpr int kTopBar = 39;
constexpr int kBottomBar = 53;
constexpr int kCommandColumn = 137;

bool pollFor(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

void clickTrainerButton()
{
    toolOutput(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(kTrainerButtonX),
                                           QString::number(kTrainerButtonY), QStringLiteral("click"), QStringLiteral("1")});
}

QImage screenshot(const QString& path)
{
    toolOutput(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    return QImage(path);
}

// Share of a region's pixels for which test holds.
double share(const QImage& image, const QRect& region, const std::function<bool(const QColor&)>& test)
{
    qint64 hits = 0;
    qint64 all = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            hits += test(image.pixelColor(x, y)) ? 1 : 0;
            ++all;
        }
    return all ? double(hits) / double(all) : 0;
}

QList<QByteArray> logLines(const QString& path)
{
    QList<QByteArray> lines = readBytes(path).split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// A program folder of the test's own with lintora (and the language library when asked for).
void copyProgram(const QString& folder, bool withLanguage)
{
    const QString built = QStringLiteral(LINTORA_PROGRAM_DIR);
    ASSERT_TRUE(QFile::copy(built + QStringLiteral("/lintora"), folder + QStringLiteral("/lintora")));
    if (withLanguage) {
        ASSERT_TRUE(QFile::copy(built + QStringLiteral("/liblexikit.so"), folder + QStringLiteral("/liblexikit.so")));
    }
}

// Settings with wide margins around a navy reading area and no indicator panel.
void putSettings(const OwnDataFolder& data)
{
    TDisplaySettings s = zeroSettings();
    s.ColorPanel = RGBColor(0, 0, 128);
    s.LeftPosition = 184;
    s.TopPosition = 81;
    s.RightPosition = 100;
    s.BottomPosition = 117;
    put(data.file(QStringLiteral("ssread.dat")), settingsBytes(s));
}

}

TEST(TrainerRun, TheTrainersHintShowsInTheIndicatorAreaAndTheCloseTellsItOnce)
{
    OwnDataFolder data;
    putSettings(data);
    QTemporaryDir program;
    copyProgram(program.path(), true);
    ASSERT_TRUE(QFile::copy(QStringLiteral(DRILLMATE_DOUBLE), program.filePath(QStringLiteral("libdrillmate.so"))));
    const QString text = put(program.filePath(QStringLiteral("lesson.txt")), cp1251("Раз два три.\r\n"));
    const QString log = program.filePath(QStringLiteral("log.txt"));
    const QString script = put(program.filePath(QStringLiteral("script.txt")),
                               "now 0 " + QFile::encodeName(text) + "\nnow 1 0\n"
                               "now 3 1 \\xCF\\xEE\\xE4\\xF1\\xEA\\xE0\\xE7\\xEA\\xE0\\r\\n\\xE4\\xEB\\xFF "
                               "\\xF7\\xF2\\xE5\\xED\\xE8\\xFF\n");
    QProcessEnvironment env = windowEnvironment();
    env.insert(QStringLiteral("DRILLMATE_DOUBLE_LOG"), log);
    env.insert(QStringLiteral("DRILLMATE_DOUBLE_SCRIPT"), script);
    QProcess lintora;
    lintora.setProcessEnvironment(env);
    lintora.start(program.filePath(QStringLiteral("lintora")), QStringList());
    ASSERT_TRUE(lintora.waitForStarted(10000));
    const auto running = waitForRunningCopy(lintora.processId(), 30000);
    ASSERT_TRUE(running.has_value()) << lintora.readAllStandardError().toStdString();

    // The window may still be on its way: click until the trainer is called.
    ASSERT_TRUE(pollFor([&log] {
        clickTrainerButton();
        return pollFor([&log] { return logLines(log).contains("3 1"); }, 2000);
    }, 30000)) << readBytes(log).toStdString();
    const QList<QByteArray> lines = logLines(log);
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("SyncApp "));
    EXPECT_NE(lines[0], QByteArray("SyncApp 0"));
    EXPECT_EQ(lines[1], "open_main_menu " + cp1251("Lintora - программа-тренажер освоения техники быстрого чтения") + " RUS");

    // The hint panel: white with dark letters at the bottom left of the indicator area, the
    // navy margin above it.
    QDir().mkpath(QStringLiteral(LINTORA_SCREENSHOT_DIR));
    QImage shot;
    const auto hintShown = [&shot] {
        shot = screenshot(QStringLiteral(LINTORA_SCREENSHOT_DIR "/trainer_hint.png"));
        if (shot.isNull())
            return false;
        const int bottom = shot.height() - kBottomBar - 1;
        const QRect hint(kCommandColumn + 4, bottom - 73 + 4, 120 - 8, 73 - 8);
        return share(shot, hint, [](const QColor& c) { return c.lightness() > 240; }) > 0.6
            && share(shot, hint, [](const QColor& c) { return c.lightness() < 100; }) > 0.01;
    };
    EXPECT_TRUE(pollFor(hintShown, 15000));
    ASSERT_FALSE(shot.isNull());
    const QRect above(kCommandColumn + 4, kTopBar + 90, 100, 100);
    EXPECT_GT(share(shot, above, [](const QColor& c) { return c.blue() > 100 && c.red() < 40 && c.green() < 40; }), 0.9);

    EXPECT_TRUE(sendMessage(*running, WindowTarget::Application, WM_CLOSE, 1000, 0).has_value());
    ASSERT_TRUE(lintora.waitForFinished(20000));
    EXPECT_EQ(lintora.exitCode(), 0);
    const QList<QByteArray> all = logLines(log);
    EXPECT_EQ(all.count("close_main_menu ssread.dat 56704"), 1) << readBytes(log).toStdString();
    EXPECT_EQ(all.constLast(), QByteArray("close_main_menu ssread.dat 56704"));
}

TEST(TrainerRun, ALibraryOnlyOnTheLibraryPathOrInTheWorkingFolderIsNeverLoaded)
{
    OwnDataFolder data;
    putSettings(data);
    QTemporaryDir program;
    copyProgram(program.path(), false);
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::copy(QStringLiteral(DRILLMATE_DOUBLE), elsewhere.filePath(QStringLiteral("libdrillmate.so"))));
    const QString log = elsewhere.filePath(QStringLiteral("log.txt"));
    QProcessEnvironment env = windowEnvironment();
    env.insert(QStringLiteral("DRILLMATE_DOUBLE_LOG"), log);
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), elsewhere.path());
    QProcess lintora;
    lintora.setProcessEnvironment(env);
    lintora.setWorkingDirectory(elsewhere.path());
    lintora.start(program.filePath(QStringLiteral("lintora")), QStringList());
    ASSERT_TRUE(lintora.waitForStarted(10000));
    const auto running = waitForRunningCopy(lintora.processId(), 30000);
    ASSERT_TRUE(running.has_value());

    // The box says the library is missing; it is answered with Enter.
    const QString boxTitle = QString::fromUtf8("Внимание!");
    const auto boxShown = [&boxTitle] {
        return !toolOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                       QStringLiteral("--name"), boxTitle})
                    .isEmpty();
    };
    ASSERT_TRUE(pollFor([&boxShown] {
        clickTrainerButton();
        return pollFor(boxShown, 2000);
    }, 30000));
    toolOutput(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(pollFor([&boxShown] { return !boxShown(); }, 10000));

    EXPECT_TRUE(sendMessage(*running, WindowTarget::Application, WM_CLOSE, 1000, 0).has_value());
    ASSERT_TRUE(lintora.waitForFinished(20000));
    EXPECT_FALSE(QFile::exists(log)) << readBytes(log).toStdString();
}
