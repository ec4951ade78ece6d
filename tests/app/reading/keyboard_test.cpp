// The reading keys of lintora typed on a real keyboard with a Russian layout: the punctuation keys
// act by their place, whatever letter the layout types there.
#include "apptestkit.h"
#include "readingtestkit.h"
#include "testutil.h"
#include "../../platform/toolprocess.h"

#include "platform/copies/appwindow.h"
#include "services/storage/readsys.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

using namespace lintora::test;
using namespace lintora::platform;

namespace {

bool xdotool(const QStringList& args)
{
    QProcess p;
    p.setProcessEnvironment(windowEnvironment());
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(15000) && p.exitCode() == 0;
}

TEST(RealKeyboard, RussianLayoutKeysChangeTheSpeedAndJumpByTheirPlace)
{
    for (const char* tool : {"xdotool", "setxkbmap"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh installs it)";
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"));
    QProcess layout;
    layout.setProcessEnvironment(windowEnvironment());
    layout.start(QStringLiteral("setxkbmap"), {QStringLiteral("ru")});
    ASSERT_TRUE(layout.waitForFinished(15000) && layout.exitCode() == 0);

    OwnDataFolder data;
    TDisplaySettings s = zeroSettings();
    s.Delay = 150;
    put(data.file(QStringLiteral("ssread.dat")), settingsBytes(s));
    const QByteArray text = portionsText(5);
    put(data.file(QStringLiteral("rbufer.txt")), text);

    QProcess lintora;
    lintora.setProcessEnvironment(windowEnvironment());
    lintora.start(lintoraProgram(), {QStringLiteral("TempTextInFile")});
    ASSERT_TRUE(lintora.waitForStarted(10000));
    const auto copy = waitForRunningCopy(lintora.processId());
    ASSERT_TRUE(copy.has_value());

    QString window;
    QElapsedTimer t;
    t.start();
    while (window.isEmpty() && t.elapsed() < 20000) {
        window = toolOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                         QStringLiteral("--pid"), QString::number(lintora.processId())})
                     .section(QLatin1Char('\n'), -1);
        if (window.isEmpty())
            QThread::msleep(100);
    }
    ASSERT_FALSE(window.isEmpty());
    // The start document is open before the window is shown, and reading runs from its start; the
    // first jump stops it.
    ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));
    QStringList keys = {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
    for (int i = 0; i < 5; ++i)
        keys << QStringLiteral("equal");
    keys << QStringLiteral("Cyrillic_yu") << QStringLiteral("Cyrillic_yu") << QStringLiteral("Cyrillic_be");
    ASSERT_TRUE(xdotool(keys));

    // The frame's close travels the keys' way, through the X server, so it is handled after them;
    // the program stores what they changed as it ends.
    ASSERT_EQ(toolOutput(QStringLiteral(CLOSE_WINDOW_TOOL), {window}), QStringLiteral("closed"));
    ASSERT_TRUE(lintora.waitForFinished(20000));
    EXPECT_EQ(intAt(readBytes(data.file(QStringLiteral("ssread.dat"))), 100, 4), 145);
    const TTextHistoryEntry last = entryOf(readBytes(data.file(QStringLiteral("PropertyText.dat"))), 0);
    // The end of portion 1 is where the line break before portion 2 starts.
    EXPECT_EQ(last.Position, text.indexOf("Portion 2") - 2);
}

}
