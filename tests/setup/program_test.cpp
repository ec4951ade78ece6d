// The setup program and its windows on a real X server of the test's own: screenshots of the
// window and the terms dialog, and the built program started from another folder and closed with
// its "X" the way a person does it (xdotool).

#include "fakehook.h"
#include "testutil.h"

#include "services/language/lqzlibml.h"
#include "services/language/translateform.h"
#include "setup/form1.h"
#include "setup/showlic.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Grabs the window's current look and saves it under `name` in the screenshot folder.
// processEvents runs first so that paints still queued after a click show up in the image. A
// failed save is reported with the file name but does not stop the test.
void screenshot(QWidget* window, const char* name)
{
    const QString folder = QStringLiteral(LINTORA_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + QLatin1Char('/') + QString::fromUtf8(name))) << name;
}

// Runs xdotool with the given arguments, waits up to 10 seconds, and returns its trimmed standard
// output. Exit status and stderr are ignored, so a failing or missing tool gives back an empty or
// partial string.
QString xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The visible window of the process whose title is `title`; "" when none shows up in 20 seconds.
QString waitForWindow(qint64 pid, const QString& title, QString& seen)
{
    QElapsedTimer timer;
    timer.start();
    // Polls every 100 ms. `seen` keeps the last title read, even when the wait times out, so the
    // caller can report it.
    while (timer.elapsed() < 20000) {
        // xdotool lists one window id per line. SkipEmptyParts turns empty output into no ids, so
        // the loop below is skipped.
        const QStringList ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                         QString::number(pid)})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& id : ids) {
            seen = xdotool({QStringLiteral("getwindowname"), id});
            // The title must match exactly. Other visible windows of the same process are passed
            // over.
            if (seen == title)
                return id;
        }
        QThread::msleep(100);
    }
    return {};
}

// Clicks the "X" at the right end of the window's top strip.
void clickCloseButton(const QString& window)
{
    int width = 0;
    // The --shell output has lines such as "WIDTH=800", and mid(6) drops the "WIDTH=" prefix. With
    // no such line, width stays 0 and the ASSERT returns from this function without clicking.
    for (const QString& line : xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("WIDTH=")))
            width = line.mid(6).toInt();
    ASSERT_GT(width, 0);
    // The coordinates are relative to the window: 25 px left of its right edge and 11 px down, so
    // a width of 800 gives x = 775. The move and the click run in one xdotool call.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(width - 25), QStringLiteral("11"),
             QStringLiteral("click"), QStringLiteral("1")});
}

}

TEST(SetupScreens, WindowOptionsRemoveModeAndTerms)
{
    TForm1 form;
    TranslateForm(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    screenshot(&form, "setup_default.png");
    // Each screenshot after a click records the state that click leads to.
    form.findChild<QToolButton*>(QStringLiteral("SpeedButton3"))->click();
    screenshot(&form, "setup_options.png");
    form.findChild<QCheckBox*>(QStringLiteral("ChDel"))->click();
    screenshot(&form, "setup_remove.png");

    // The terms window gets the form as its parent and the setup data folder. Only the opening of
    // its text is checked.
    Tshowlic_ terms(&form, QStringLiteral(LINTORA_SOURCE_DIR "/data/setup"));
    TranslateForm(&terms);
    terms.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&terms));
    EXPECT_TRUE(terms.findChild<QWidget*>(QStringLiteral("texls"))->property("plainText").toString().startsWith(
        u("Тренажер скорочтения Lintora")));
    screenshot(&terms, "setup_terms.png");
}

TEST(SetupScreens, TheWindowInTheSecondLanguage)
{
    // With the hook set, TranslateForm translates through the loaded library. The inner block
    // destroys both windows before the hook is cleared and the library is freed.
    LoadLanguageLibrary(QStringLiteral(LINTORA_PROGRAM_DIR));
    TranslationHook = LibGetPerevod;
    {
        TForm1 form;
        TranslateForm(&form);
        // Here the click comes before show(), unlike in the first test.
        form.findChild<QToolButton*>(QStringLiteral("SpeedButton3"))->click();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(form.windowTitle(), u("Инсталиране на програмата Lintora"));
        screenshot(&form, "setup_options_bg.png");
        Tshowlic_ terms(&form, QStringLiteral(LINTORA_SOURCE_DIR "/data/setup"));
        TranslateForm(&terms);
        terms.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&terms));
        // Accepted: the button's longest caption.
        QTest::mouseClick(terms.findChild<QWidget*>(QStringLiteral("Label2")), Qt::LeftButton);
        screenshot(&terms, "setup_terms_bg.png");
    }
    TranslationHook = nullptr;
    FreeLanguageLibrary(false);
}

TEST(SetupProgram, StartedElsewhereItWorksFromItsOwnFolder)
{
    struct Case {
        const char* name;
        QStringList arguments;
        bool withLanguageLibrary;
        const char* title;
        bool languageTestFiles;
    };
    // Only the lowercase "test" argument is expected to leave the test files behind. Without the
    // language library, the untranslated title is expected.
    const Case cases[] = {
        {"test", {QStringLiteral("test")}, true, "Инсталиране на програмата Lintora", true},
        {"Test", {QStringLiteral("Test")}, true, "Инсталиране на програмата Lintora", false},
        {"no language library", {}, false, "Установка программы Lintora", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        // The distribution folder's name contains a space, so the started path contains one too.
        const QString dist = root.filePath(QStringLiteral("dist folder"));
        const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
        ASSERT_TRUE(QDir().mkpath(dist + QStringLiteral("/program")) && QDir().mkpath(elsewhere));
        ASSERT_TRUE(QFile::copy(QStringLiteral(LINTORA_DIST_DIR "/setup"), dist + QStringLiteral("/setup")));
        if (c.withLanguageLibrary) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(LINTORA_DIST_DIR "/program/liblexikit.so"),
                                    dist + QStringLiteral("/program/liblexikit.so")));
        }

        QProcess setup;
        // The process runs from a different folder. The file checks below show that output lands
        // beside the program and never in this working directory.
        setup.setWorkingDirectory(elsewhere);
        setup.start(dist + QStringLiteral("/setup"), c.arguments);
        ASSERT_TRUE(setup.waitForStarted(10000));
        QString seen;
        const QString window = waitForWindow(setup.processId(), QString::fromUtf8(c.title), seen);
        ASSERT_FALSE(window.isEmpty()) << "last title seen: " << seen.toStdString();
        clickCloseButton(window);
        // Closing through the title-bar "X" must end the process within 20 seconds with exit code
        // 0.
        ASSERT_TRUE(setup.waitForFinished(20000));
        EXPECT_EQ(setup.exitCode(), 0);

        for (const char* file : {"RusStroki.txt", "sRusNew.txt"}) {
            EXPECT_EQ(QFile::exists(dist + QLatin1Char('/') + QLatin1String(file)), c.languageTestFiles) << file;
            EXPECT_FALSE(QFile::exists(elsewhere + QLatin1Char('/') + QLatin1String(file))) << file;
        }
        if (c.languageTestFiles) {
            // Beyond existing, the file must hold more than 1000 bytes.
            EXPECT_GT(lintora::test::readBytes(dist + QStringLiteral("/RusStroki.txt")).size(), 1000);
        }
    }
}
