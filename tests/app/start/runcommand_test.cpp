// The README's run command, from the step after the build: a new user's data folder is seeded,
// the sample is read, and closing through the channel keeps it in the list of read texts.
#include "apptestkit.h"
#include "testutil.h"
#include "../../platform/toolprocess.h"

#include "platform/copies/appwindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <tuple>

using namespace lintora::test;
using namespace lintora::platform;

namespace {

const QString kStartScript = QStringLiteral(LINTORA_SOURCE_DIR "/scripts/start-lintora.sh");

QProcessEnvironment newUser(const QString& home)
{
    QProcessEnvironment env = windowEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    return env;
}

QImage screenshot(const QString& path)
{
    QProcess shot;
    shot.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    shot.waitForFinished(20000);
    return QImage(path);
}

// Share of the pixels of a region that are nearly white and nearly black.
std::pair<double, double> whiteAndDark(const QImage& image, const QRect& region)
{
    qint64 white = 0;
    qint64 dark = 0;
    qint64 all = 0;
    for (int y = region.top(); y <= region.bottom(); y += 2)
        for (int x = region.left(); x <= region.right(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            white += c.lightness() > 240 ? 1 : 0;
            dark += c.lightness() < 80 ? 1 : 0;
            ++all;
        }
    return {double(white) / double(all), double(dark) / double(all)};
}

}

TEST(RunCommand, ANewUserReadsTheSampleAndItIsKeptInTheHistory)
{
    QTemporaryDir home;
    QProcess script;
    script.setProcessEnvironment(newUser(home.path()));
    script.start(QStringLiteral("bash"), {kStartScript});
    ASSERT_TRUE(script.waitForStarted(10000));
    const auto running = waitForRunningCopy(0, 30000);
    ASSERT_TRUE(running.has_value()) << script.readAllStandardError().toStdString();

    const QString data = home.path() + QStringLiteral("/.local/share/Tesmar/Lintora");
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
    do {
        QThread::msleep(300);
        const QImage shot = screenshot(QStringLiteral(LINTORA_SCREENSHOT_DIR "/run_command.png"));
        ASSERT_FALSE(shot.isNull());
        const QRect middle(shot.width() * 3 / 10, shot.height() * 3 / 10, shot.width() * 4 / 10, shot.height() * 4 / 10);
        std::tie(white, dark) = whiteAndDark(shot, middle);
    } while (!(white > 0.5 && dark > 0.0005) && looked.elapsed() < 20000);
    EXPECT_GT(white, 0.5);
    EXPECT_GT(dark, 0.0005);

    EXPECT_TRUE(sendMessage(*running, WindowTarget::Application, WM_CLOSE, 1000, 0).has_value());
    EXPECT_TRUE(script.waitForFinished(20000));
    EXPECT_EQ(script.exitCode(), 0);
    const TTextHistoryEntry first = entryOf(readBytes(data + QStringLiteral("/PropertyText.dat")), 0);
    EXPECT_EQ(lintora::engine::entryDocName(first), QStringLiteral("#TempTextInFile"));
}

TEST(RunCommand, SaysSoWithoutADisplay)
{
    QTemporaryDir home;
    QProcessEnvironment env = newUser(home.path());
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
