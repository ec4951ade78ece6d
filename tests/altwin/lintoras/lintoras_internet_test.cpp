// lintoras's Internet command with the real navigator library and the browser engine: a page of
// the test's own server, read in the navigator, becomes the document read in lintoras's own buffer.
#include "apptestkit.h"
#include "lintorasrun.h"
#include "pageserver.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace lintora::test;

namespace {

// The value of key in xdotool's "getwindowgeometry --shell" output.
int geometryValue(const QString& window, const char* key)
{
    const QString shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    for (const QString& line : shell.split(QLatin1Char('\n')))
        if (line.startsWith(QString::fromLatin1(key) + QLatin1Char('=')))
            return line.section(QLatin1Char('='), 1).toInt();
    return -1;
}

}

TEST(LintorasInternet, APageReadInTheNavigatorOpensUnderItsTitleInTheOwnBuffer)
{
    OwnDataFolder data;
    PageServer server;
    ASSERT_TRUE(server.isListening());
    server.addPage(QStringLiteral("/moby.html"),
                   "<html><head><title>Moby Dick</title></head>"
                   "<body><p>Call me Ishmael.</p><p>Some years ago, never mind how long.</p></body></html>");
    const QString address = server.url(QStringLiteral("/moby.html"));
    // The distribution's settings; the start page fills a window of 1000 x 760 at the top left
    // corner, without menu and tool bar.
    TDisplaySettings s = settingsOf(readBytes(QStringLiteral(LINTORA_PROGRAM_DIR "/../dist/tunes/ssread.dat")));
    s.Profiles[1] = {};
    s.Profiles[1].Width = 1000;
    s.Profiles[1].Height = 760;
    put(data.file(QStringLiteral("ssread.dat")), settingsBytes(s));

    auto lintoras = startProgram(lintorasProgram(), {});
    const qint64 pid = lintoras->processId();
    const auto copy = waitForRunningCopy(pid);
    ASSERT_TRUE(copy.has_value());
    QString mainWindow;
    ASSERT_TRUE(pollFor([&] {
        for (const QString& w : visibleWindowsOf(pid))
            if (xwininfoBounds(w).width() == 1000)
                mainWindow = w;
        return !mainWindow.isEmpty();
    }));

    // The start page's "Internet" (centred card, second button); the navigator comes maximised.
    const QPoint internet((1000 - 600) / 2 + 20 + 8 + 65, 5 + 222 + 8 + 29);
    QString navigator;
    for (int attempt = 0; attempt < 3 && navigator.isEmpty(); ++attempt) {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), mainWindow, QString::number(internet.x()),
                 QString::number(internet.y()), QStringLiteral("click"), QStringLiteral("1")});
        pollFor([&] {
            for (const QString& w : visibleWindowsOf(pid))
                if (w != mainWindow && xwininfoBounds(w).width() > 1000)
                    navigator = w;
            return !navigator.isEmpty();
        }, 30000);
    }
    ASSERT_FALSE(navigator.isEmpty()) << "the navigator did not show";

    // The address typed into the navigator's address box, Enter; again while the page has not
    // come (a busy machine may drop the first keys).
    const QString list = data.file(QStringLiteral("urlitems.txt"));
    bool completed = false;
    for (int attempt = 0; attempt < 3 && !completed; ++attempt) {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), navigator});
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), navigator, QStringLiteral("300"),
                 QStringLiteral("89"), QStringLiteral("click"), QStringLiteral("1")});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), address});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        completed = pollFor([&] { return readBytes(list).contains(address.toUtf8()); }, 20000);
    }
    ASSERT_TRUE(completed) << "the page did not complete";

    // The page menu's first item reads the whole document; the navigator closes and lintoras
    // opens what it saved.
    const QString caption = QStringLiteral("Lintora - Moby Dick");
    const int width = geometryValue(navigator, "WIDTH");
    const int height = geometryValue(navigator, "HEIGHT");
    bool read = false;
    for (int attempt = 0; attempt < 3 && !read; ++attempt) {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), navigator,
                 QString::number(width / 2 - 60 * attempt), QString::number(height / 2)});
        xdotool({QStringLiteral("click"), QStringLiteral("3")});
        QThread::msleep(500);
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        read = pollFor([&] { return windowNames(pid).contains(caption); }, 10000);
    }
    EXPECT_TRUE(read) << windowNames(pid).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(pollFor([&] {
        const QByteArray buffer = readBytes(data.file(QStringLiteral("rbufers.txt")));
        return buffer.contains("Call me Ishmael.") && buffer.contains("Some years ago");
    })) << readBytes(data.file(QStringLiteral("rbufers.txt"))).toStdString();
    EXPECT_FALSE(QFile::exists(data.file(QStringLiteral("rbufer.txt"))));
    EXPECT_TRUE(QFile::exists(data.file(QStringLiteral("internet/Moby Dick.txt"))));
    EXPECT_EQ(visibleWindowsOf(pid), QStringList{mainWindow});
    // What the reader sees now: the page's text on the display.
    QDir().mkpath(QStringLiteral(LINTORA_SCREENSHOT_DIR));
    QProcess shot;
    shot.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    QThread::msleep(500); // one more frame of the display
    shot.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                          QStringLiteral("1000x760+0+0"),
                                          QStringLiteral(LINTORA_SCREENSHOT_DIR "/lintoras_internet_page.png")});
    shot.waitForFinished(20000);

    EXPECT_TRUE(closeThroughChannel(*copy));
    EXPECT_TRUE(lintoras->waitForFinished(20000));
    EXPECT_EQ(lintoras->exitCode(), 0);
}
