// The README's run command: its build lays out everything its start step seeds; from the step
// after the build, a new user's data folder is seeded, the sample is read, the help opens through
// the desktop's opener, and closing through the channel keeps the sample in the list of read texts.
#include "apptestkit.h"
#include "readingtestkit.h"
#include "testutil.h"
#include "windowmanager.h"
#include "../../platform/toolprocess.h"

#include "platform/copies/appwindow.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <tuple>

using namespace lintora::test;
using namespace lintora::platform;

namespace {

const QString kStartScript = QStringLiteral(LINTORA_SOURCE_DIR "/scripts/start-lintora.sh");
const QString kRunScript = QStringLiteral(LINTORA_SOURCE_DIR "/scripts/run.sh");

// The "?" button of lintora's top bar, from the right edge of the screen its window fills.
constexpr int kHelpButtonFromRight = 46;
// These are screen coordinates, not window ones. The help test clicks at x = screen.right() - 46
// and y = 18, so on a screen whose right edge is 1919 the click lands at (1873, 18).
constexpr int kHelpButtonY = 18;

// Starts from windowEnvironment() and points HOME and XDG_CONFIG_HOME into the given folder.
// XDG_DATA_HOME is removed rather than set, so the data folder falls back to HOME/.local/share,
// which is where every test looks for it.
QProcessEnvironment newUser(const QString& home)
{
    QProcessEnvironment env = windowEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    return env;
}

// Grabs the whole root window with the import tool into path and loads the file back. The tool's
// result is not checked, so a missing file shows up only as a null image, which the caller asserts
// against.
QImage screenshot(const QString& path)
{
    QProcess shot;
    shot.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    shot.waitForFinished(20000);
    return QImage(path);
}

// The targets the run command builds, as its build line names them.
QStringList runCommandTargets()
{
    // Takes the first line holding both "cmake --build" and "--target" and splits what follows the
    // first "--target" on spaces, dropping empty parts: "cmake --build b --target app tool" gives
    // {app, tool}.
    for (const QString& line : QString::fromUtf8(readBytes(kRunScript)).split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("cmake --build")) && line.contains(QLatin1String("--target")))
            return line.section(QStringLiteral("--target"), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // With no such line the list is empty, which the layout test asserts against.
    return {};
}

// The distribution folders the start step seeds the data folder from.
QStringList seededFolders()
{
    // MultilineOption makes ^ anchor at every line, so each line starting with seed "$dist/NAME"
    // yields NAME; a line such as seed "$dist/help" x gives help.
    static const QRegularExpression seed(QStringLiteral("^seed \"\\$dist/([^\"]+)\""),
                                         QRegularExpression::MultilineOption);
    QStringList folders;
    for (auto it = seed.globalMatch(QString::fromUtf8(readBytes(kStartScript))); it.hasNext();)
        folders << it.next().captured(1);
    return folders;
}

// The windows of a process that show on the display.
int shownWindows(qint64 pid)
{
    // xdotool prints one window id per line. Empty parts are skipped, so empty output counts as 0
    // windows.
    const QString out = toolOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                               QStringLiteral("--pid"), QString::number(pid)});
    return static_cast<int>(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

// Share of the pixels of a region that are nearly white and nearly black.
std::pair<double, double> whiteAndDark(const QImage& image, const QRect& region)
{
    qint64 white = 0;
    qint64 dark = 0;
    qint64 all = 0;
    // Samples every second pixel in both directions, so a 100 x 100 region gives 50 x 50 = 2500
    // samples. Lightness above 240 counts as white, below 80 as dark, and anything between counts
    // as neither.
    for (int y = region.top(); y <= region.bottom(); y += 2)
        for (int x = region.left(); x <= region.right(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            white += c.lightness() > 240 ? 1 : 0;
            dark += c.lightness() < 80 ? 1 : 0;
            ++all;
        }
    // An empty region leaves all at 0, so callers must pass a region of at least one pixel.
    return {double(white) / double(all), double(dark) / double(all)};
}

}

TEST(RunCommand, ANewUserReadsTheSampleAndItIsKeptInTheHistory)
{
    QTemporaryDir home;
    QProcess script;
    // The home is a fresh temporary folder, so the data folder does not exist until the start
    // script seeds it.
    script.setProcessEnvironment(newUser(home.path()));
    script.start(QStringLiteral("bash"), {kStartScript});
    ASSERT_TRUE(script.waitForStarted(10000));
    const auto running = waitForRunningCopy(0, 30000);
    // On a time-out, the script's error output is printed with the failure.
    ASSERT_TRUE(running.has_value()) << script.readAllStandardError().toStdString();

    const QString data = home.path() + QStringLiteral("/.local/share/Tesmar/Lintora");
    // Seeding must put the sample text in as rbufer.txt and copy ssread.dat byte for byte from the
    // dist/tunes folder beside the program directory.
    EXPECT_EQ(readBytes(data + QStringLiteral("/rbufer.txt")), sampleText());
    EXPECT_EQ(readBytes(data + QStringLiteral("/ssread.dat")),
              readBytes(QStringLiteral(LINTORA_PROGRAM_DIR "/../dist/tunes/ssread.dat")));

    // Look until a word shows: the reading display fills the middle of the screen, white, with the
    // dark letters of a word.
    QDir().mkpath(QStringLiteral(LINTORA_SCREENSHOT_DIR));
    double white = 0;
    double dark = 0;
    QElapsedTimer looked;
    looked.start();
    // Polls every 300 ms until 20 s have elapsed. Each pass overwrites the same screenshot file,
    // so the last shot taken stays in the screenshot folder.
    do {
        QThread::msleep(300);
        const QImage shot = screenshot(QStringLiteral(LINTORA_SCREENSHOT_DIR "/run_command.png"));
        ASSERT_FALSE(shot.isNull());
        // The middle 40 percent in each direction: on a 1920 x 1080 shot the region starts at
        // (576, 324) and is 768 x 432.
        const QRect middle(shot.width() * 3 / 10, shot.height() * 3 / 10, shot.width() * 4 / 10, shot.height() * 4 / 10);
        std::tie(white, dark) = whiteAndDark(shot, middle);
    } while (!(white > 0.5 && dark > 0.0005) && looked.elapsed() < 20000);
    // The last sample decides. Over half must be white and more than 0.05 percent dark; the 768 x
    // 432 region gives 384 x 216 = 82944 samples, so at least 42 must be dark.
    EXPECT_GT(white, 0.5);
    EXPECT_GT(dark, 0.0005);

    // After WM_CLOSE through the channel, the script must finish with exit code 0. The program
    // must by then have written the sample as entry 0 of PropertyText.dat under the name
    // #TempTextInFile.
    EXPECT_TRUE(sendMessage(*running, WindowTarget::Application, WM_CLOSE, 1000, 0).has_value());
    EXPECT_TRUE(script.waitForFinished(20000));
    EXPECT_EQ(script.exitCode(), 0);
    const TTextHistoryEntry first = entryOf(readBytes(data + QStringLiteral("/PropertyText.dat")), 0);
    EXPECT_EQ(lintora::engine::entryDocName(first), QStringLiteral("#TempTextInFile"));
}

TEST(RunCommand, ItsBuildLaysOutEverythingTheStartStepSeeds)
{
    const QStringList targets = runCommandTargets();
    const QStringList folders = seededFolders();
    // Both lists come from the scripts' text; an empty one would let the loop below pass without
    // checking anything.
    ASSERT_FALSE(targets.isEmpty());
    ASSERT_FALSE(folders.isEmpty());
    // Every command building the run command's targets needs, from a build folder of nothing.
    QProcess ninja;
    // With -t commands, the make program prints every command it would run for these targets from
    // scratch; nothing is built.
    ninja.start(QStringLiteral(LINTORA_MAKE_PROGRAM),
                QStringList{QStringLiteral("-C"), QStringLiteral(LINTORA_BUILD_DIR), QStringLiteral("-t"),
                            QStringLiteral("commands")} + targets);
    ASSERT_TRUE(ninja.waitForFinished(60000));
    ASSERT_EQ(ninja.exitCode(), 0) << ninja.readAllStandardError().constData();
    const QString commands = QString::fromLocal8Bit(ninja.readAllStandardOutput());
    // A file under build/dist/<folder> counts as laid out when its full path appears anywhere in
    // the printed commands.
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        int files = 0;
        for (QDirIterator it(QStringLiteral(LINTORA_BUILD_DIR "/dist/") + folder, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext(); ++files) {
            const QString file = it.next();
            EXPECT_TRUE(commands.contains(file)) << file.toStdString() << " is laid out by no command of "
                                                 << targets.join(QLatin1Char(' ')).toStdString();
        }
        // Each seeded folder must also hold at least one file, so an empty or absent folder fails.
        EXPECT_GT(files, 0);
    }
}

TEST(RunCommand, HelpOpensThroughTheDesktopsOpener)
{
    WindowManager manager;
    // The click and the window counts below need a running window manager.
    ASSERT_TRUE(manager.isRunning());
    // The desktop's opener, standing in: keeps its arguments, one a line, and succeeds.
    QTemporaryDir opener;
    const QString arguments = opener.filePath(QStringLiteral("arguments.txt"));
    const QString xdgOpen = put(opener.filePath(QStringLiteral("xdg-open")),
                                "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$(dirname \"$0\")/arguments.txt\"\n");
    ASSERT_TRUE(QFile::setPermissions(xdgOpen, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QTemporaryDir home;
    QProcessEnvironment env = newUser(home.path());
    env.insert(QStringLiteral("PATH"), opener.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    QProcess script;
    script.setProcessEnvironment(env);
    script.start(QStringLiteral("bash"), {kStartScript});
    ASSERT_TRUE(script.waitForStarted(10000));
    const auto running = waitForRunningCopy(script.processId(), 30000);
    ASSERT_TRUE(running.has_value()) << script.readAllStandardError().toStdString();
    // Exactly one visible window must show first, so a second one counted below is the menu opened
    // by the click.
    ASSERT_TRUE(waitUntil([&] { return shownWindows(script.processId()) == 1; }, 20000));

    // "?", then its second item, "Помощь".
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QString x = QString::number(screen.right() - kHelpButtonFromRight);
    const QString y = QString::number(kHelpButtonY);
    // Each pass clicks "?" and allows 3 s for a second visible window to appear; the outer wait
    // repeats passes for up to 30 s.
    ASSERT_TRUE(waitUntil([&] {
        toolOutput(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), x, y, QStringLiteral("click"), QStringLiteral("1")});
        return waitUntil([&] { return shownWindows(script.processId()) == 2; }, 3000);
    }, 30000));
    // Two Downs and Return pick the menu's second item. The arguments file appearing is the sign
    // that the opener was called.
    toolOutput(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"),
                                           QStringLiteral("Return")});
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(arguments); }, 20000));

    const QString help = home.path() + QStringLiteral("/.local/share/Tesmar/Lintora/Help/lintora.html");
    // The opener must receive exactly one argument: the fully encoded file URL of the help page.
    // The page itself must be a byte copy of data/help/lintora.html in the new user's Help folder.
    EXPECT_EQ(readBytes(arguments), QUrl::fromLocalFile(help).toString(QUrl::FullyEncoded).toUtf8() + '\n');
    EXPECT_EQ(readBytes(help), readBytes(QStringLiteral(LINTORA_SOURCE_DIR "/data/help/lintora.html")));

    EXPECT_TRUE(sendMessage(*running, WindowTarget::Application, WM_CLOSE, 1000, 0).has_value());
    EXPECT_TRUE(script.waitForFinished(20000));
}

TEST(RunCommand, SaysSoWithoutADisplay)
{
    QTemporaryDir home;
    QProcessEnvironment env = newUser(home.path());
    // With neither display variable set, the script must fail, mention "display" on its error
    // output and create nothing under the data path. waitForFinished covers both the start and the
    // end of the script.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess script;
    script.setProcessEnvironment(env);
    script.start(QStringLiteral("bash"), {kStartScript});
    ASSERT_TRUE(script.waitForFinished(20000));
    EXPECT_NE(script.exitCode(), 0);
    EXPECT_TRUE(script.readAllStandardError().contains("display"));
    EXPECT_FALSE(QDir(home.path() + QStringLiteral("/.local/share/Tesmar")).exists());
}

TEST(RunCommand, KeepsTheFilesAUserAlreadyHas)
{
    QTemporaryDir home;
    const QString data = home.path() + QStringLiteral("/.local/share/Tesmar/Lintora");
    // A settings file the user already has is written before the script runs. After closing, the
    // 4-byte value at offset 100 must still be 77, so seeding must not have overwritten it.
    TDisplaySettings own = zeroSettings();
    own.Delay = 77;
    own.ColorPanel = RGBColor(255, 255, 255);
    put(data + QStringLiteral("/ssread.dat"), settingsBytes(own));
    QProcess script;
    script.setProcessEnvironment(newUser(home.path()));
    script.start(QStringLiteral("bash"), {kStartScript});
    ASSERT_TRUE(script.waitForStarted(10000));
    const auto running = waitForRunningCopy(0, 30000);
    ASSERT_TRUE(running.has_value());
    EXPECT_TRUE(sendMessage(*running, WindowTarget::Application, WM_CLOSE, 1000, 0).has_value());
    EXPECT_TRUE(script.waitForFinished(20000));
    EXPECT_EQ(intAt(readBytes(data + QStringLiteral("/ssread.dat")), 100, 4), 77);
}
