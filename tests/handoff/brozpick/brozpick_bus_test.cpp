// brozpick as a user meets it: real programs on a private X display and a private session bus
// with the accessibility bus, a fixture browser showing local pages, xdotool's mouse.
#include "brozpickrun.h"
#include "pagebus.h"
#include "platform/codepage.h"
#include "realbrowser.h"
#include "handoff_testkit.h"
#include "testutil.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using lintora::platform::cp1251;
using lintora::test::Brozpick;
using lintora::test::kEarlier;
using lintora::test::PageBrowser;
using lintora::test::readBytes;
using lintora::test::waitUntilReadable;

namespace {

// Resolves a fixture page by name inside the LINTORA_FIXTURES_DIR folder.
QString fixturePage(const char* name)
{
    return lintora::test::fixture(LINTORA_FIXTURES_DIR, QString::fromLatin1(name));
}

// BrozpickTest::SetUp gives each test its private bus, a hand-over file holding kEarlier and a
// recording reading program, so a missed hand-over leaves the file unchanged.
class BrozpickOnTheBus : public lintora::test::BrozpickTest {
protected:
    // Shows the page in a fixture browser and reads it through brozpick once it reads as a text
    // holding `snippet`: the hand-over file's bytes after it.
    QByteArray readPage(const QByteArray& html, const QString& snippet)
    {
        // The checks before the read are EXPECTs, so a slow load is reported and the read still
        // runs and returns whatever the file then holds.
        const QString page = m_dir.filePath(QStringLiteral("page.html"));
        EXPECT_TRUE(lintora::test::writeBytes(page, html));
        PageBrowser browser(page, QStringLiteral("Page"));
        EXPECT_TRUE(browser.waitLoaded());
        EXPECT_TRUE(waitUntilReadable(snippet));
        return readThroughBrozpick(1);
    }
};

// The page's paragraphs joined by CR LF in code page 1251, without the final CR LF each hand-over
// appends; the tests add it when they compare.
const QByteArray kPageOneText = cp1251("Заголовок первой страницы\r\n"
                                       "Первый абзац: жирное слово и ссылка внутри.\r\n"
                                       "Второй абзац, последний ?.");

}

TEST_F(BrozpickOnTheBus, EachModeHandsItsTextOverOnce)
{
    // One browser serves all three modes: mode 1 reads the whole page, mode 2 the element in focus
    // and mode 3 the selection, as the window's captions name them.
    PageBrowser browser(fixturePage("page_one.html"), QStringLiteral("Page one"));
    ASSERT_TRUE(browser.waitLoaded());
    ASSERT_TRUE(waitUntilReadable(QString::fromUtf8("Второй абзац")));
    const struct {
        int mode;
        QByteArray text;
    } cases[] = {
        {1, kPageOneText},
        {2, cp1251("Заметка в поле ввода")},
        {3, cp1251("Заметка")},
    };
    // The record grows across the runs, so after the n-th run it holds n starts, each with one
    // "done" and one SelectTextInClipboard argument: the counts go 1, 2, 3.
    int starts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(readThroughBrozpick(c.mode), c.text + "\r\n");
        const QStringList record = program->waitForStarts(++starts);
        EXPECT_EQ(record.count(QStringLiteral("done")), starts);
        EXPECT_EQ(record.count(QStringLiteral("arg [SelectTextInClipboard]")), starts);
        EXPECT_EQ(program->foundText(), c.text + "\r\n");
    }
}

TEST_F(BrozpickOnTheBus, TextComesFromTheBrowserRaisedLast)
{
    PageBrowser first(fixturePage("page_one.html"), QStringLiteral("Page one"));
    ASSERT_TRUE(first.waitLoaded());
    ASSERT_TRUE(waitUntilReadable(QString::fromUtf8("Второй абзац")));
    PageBrowser second(fixturePage("page_two.html"), QStringLiteral("Page two"));
    ASSERT_TRUE(second.waitLoaded());
    ASSERT_TRUE(waitUntilReadable(QStringLiteral("Only paragraph")));
    // The second browser was shown last, so this read gets page two though page one is still open.
    EXPECT_EQ(readThroughBrozpick(1), QByteArray("Second page heading\r\nOnly paragraph of the second page.\r\n"));

    // The fixture browser answers "raised" to the raise command; the wait after it lets page one
    // read again before brozpick looks.
    ASSERT_EQ(first.command("raise", "raised"), QByteArray("raised"));
    ASSERT_TRUE(waitUntilReadable(QString::fromUtf8("Второй абзац")));
    EXPECT_EQ(readThroughBrozpick(1), kPageOneText + "\r\n");
}

TEST_F(BrozpickOnTheBus, WithoutABrowserTheWindowShowsAndClosesByItself)
{
    // The timestamp plus a 20 ms pause lets the check below see a rewrite even of the same
    // content.
    const QDateTime before = QFileInfo(file).lastModified();
    QThread::msleep(20);
    lintora::test::MapWatcher watcher;
    Brozpick run;
    EXPECT_TRUE(watcher.sawWindowOf(run.pid())) << "the window maps";
    EXPECT_EQ(run.exitCode(), 1) << "nothing handed over";
    EXPECT_EQ(readBytes(file), kEarlier);
    EXPECT_EQ(QFileInfo(file).lastModified(), before);
    EXPECT_TRUE(program->record().isEmpty());
}

TEST_F(BrozpickOnTheBus, AHungOrVanishedBrowserGivesNothingAndAMessageSayingWhy)
{
    // The messages as liblexikit.so beside the program gives them, read as a screen reader reads
    // them.
    ASSERT_TRUE(lintora::test::turnAccessibilityOn());
    {
        PageBrowser browser(fixturePage("page_one.html"), QStringLiteral("Page one"));
        ASSERT_TRUE(browser.waitLoaded());
        ASSERT_TRUE(waitUntilReadable(QString::fromUtf8("Второй абзац")));
        ::kill(pid_t(browser.pid()), SIGSTOP);
        // The browser is stopped by SIGSTOP before brozpick starts, so the look hangs; the window
        // must still show and Читать must end in the stopped-browser message.
        Brozpick run;
        ASSERT_NE(run.window(), 0u) << "the window shows while the look waits for the browser";
        EXPECT_TRUE(run.read(1));
        EXPECT_EQ(run.answerMessage(), QString::fromUtf8("Браузърът спря да отговаря. Страницата не е прочетена.")) << "stopped browser";
        EXPECT_EQ(run.exitCode(), 1);
        EXPECT_EQ(readBytes(file), kEarlier);
    }
    {
        PageBrowser browser(fixturePage("page_one.html"), QStringLiteral("Page one"));
        ASSERT_TRUE(browser.waitLoaded());
        ASSERT_TRUE(waitUntilReadable(QString::fromUtf8("Второй абзац")));
        Brozpick run;
        ASSERT_NE(run.window(), 0u);
        ::kill(pid_t(browser.pid()), SIGKILL);
        // This time the browser is killed only after the window shows, and the message must name a
        // closed browser, not a stopped one.
        EXPECT_TRUE(run.read(1));
        EXPECT_EQ(run.answerMessage(), QString::fromUtf8("Браузърът се затвори. Страницата не е прочетена.")) << "browser killed before reading";
        EXPECT_EQ(run.exitCode(), 1);
        EXPECT_EQ(readBytes(file), kEarlier);
    }
    EXPECT_TRUE(program->record().isEmpty());
}

TEST_F(BrozpickOnTheBus, APageOfFiveMegabytesIsHandedOverWhole)
{
    QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>";
    QByteArray expected;
    // Each line is 48000 words of 11 bytes less the trimmed space, 527999, plus digit and space,
    // 528001; ten lines and nine CR LF make 5280028 bytes.
    const QByteArray words = QByteArray("Слово text ").repeated(48000).trimmed(); // 11 bytes a word in 1251
    for (int i = 0; i < 10; ++i) {
        const QByteArray line = QByteArray::number(i) + ' ' + words;
        page += "<p>" + line + "</p>\n";
        expected += (i ? "\r\n" : "") + cp1251(line.constData());
    }
    page += "</body></html>";
    ASSERT_GT(expected.size(), 5000000);
    // The whole text, not a part: the accessibility tree of a page this size trails its loading.
    const QByteArray got = readPage(page, lintora::platform::fromCp1251(expected));
    EXPECT_EQ(got.size(), expected.size() + 2);
    // Compared with == inside EXPECT_TRUE so a mismatch does not print two five-megabyte arrays;
    // the size check above tells how far apart they are.
    EXPECT_TRUE(got == expected + "\r\n");
}

TEST_F(BrozpickOnTheBus, PagesWithoutTextHandAnEmptyTextOver)
{
    const struct {
        const char* what;
        QByteArray page;
    } cases[] = {
        {"images only",
         "<!DOCTYPE html><html><body><img alt=\"one\" src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\">"
         "<img alt=\"two\" src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\"></body></html>"},
        {"empty page", "<!DOCTYPE html><html><body></body></html>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A page with nothing to read still hands over: the file becomes a lone CR LF, so alt
        // texts of images count as no text.
        EXPECT_EQ(readPage(c.page, QString()), QByteArray("\r\n"));
    }
}

TEST_F(BrozpickOnTheBus, WithoutAnyBusTheWindowClosesByItself)
{
    const QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The address names a socket path in the test's folder that nothing listens on; it is restored
    // right after the start, since the child took its environment when it started and later tests
    // need the private bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(m_dir.filePath(QStringLiteral("no-bus"))));
    lintora::test::MapWatcher watcher;
    Brozpick run;
    qputenv("DBUS_SESSION_BUS_ADDRESS", session);
    EXPECT_TRUE(watcher.sawWindowOf(run.pid()));
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_EQ(readBytes(file), kEarlier);
}

TEST_F(BrozpickOnTheBus, LanguageTestFilesOnlyForTheOneWordTest)
{
    const struct {
        QStringList words;
        bool files;
    } cases[] = {
        {{QStringLiteral("test")}, true},
        {{QStringLiteral("Test")}, false},
        {{QStringLiteral("test"), QStringLiteral("x")}, false},
    };
    // All runs start before any is waited on; runs, declared after folders, are destroyed first,
    // so a process still running is killed before its working folder is removed.
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    std::vector<std::unique_ptr<Brozpick>> runs;
    for (const auto& c : cases) {
        folders.push_back(std::make_unique<QTemporaryDir>());
        runs.push_back(std::make_unique<Brozpick>(c.words, folders.back()->path()));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].words.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(runs[i]->exitCode(), 1) << "no browser: it closes by itself, nothing handed over";
        const QDir folder(folders[i]->path());
        // Only the single lower-case word test makes brozpick write these two files into its
        // working directory.
        EXPECT_EQ(folder.exists(QStringLiteral("RusStroki.txt")), cases[i].files);
        EXPECT_EQ(folder.exists(QStringLiteral("sRusNew.txt")), cases[i].files);
    }
}

TEST_F(BrozpickOnTheBus, ScreenshotOfTheTranslatedWindow)
{
    PageBrowser browser(fixturePage("page_one.html"), QStringLiteral("Page one"));
    ASSERT_TRUE(browser.waitLoaded());
    ASSERT_TRUE(waitUntilReadable(QString::fromUtf8("Второй абзац")));
    Brozpick run;
    const unsigned long window = run.window();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(run.title(), QString::fromUtf8("Изберете фрагмент от текста")) << "translated by liblexikit.so";
    QDir().mkpath(QStringLiteral(LINTORA_SCREENSHOT_DIR));
    const QString shot = QStringLiteral(LINTORA_SCREENSHOT_DIR "/brozpick.png");
    QFile::remove(shot);
    QProcess grab;
    // The window is saved by its X id; identify then prints its size, which must be the 232 by 123
    // the form is designed with.
    grab.start(QStringLiteral("import"), {QStringLiteral("-window"), QString::number(window), shot});
    ASSERT_TRUE(grab.waitForFinished(30000));
    QProcess size;
    size.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%wx%h"), shot});
    size.waitForFinished(30000);
    EXPECT_EQ(size.readAllStandardOutput(), QByteArray("232x123"));
    // 181, 100 is the centre of Читать (144, 88, 75 by 25); with the first mode checked by default
    // the run hands the page over and exits with code 0.
    EXPECT_TRUE(run.click(181, 100));
    EXPECT_TRUE(run.endsWell());
}
