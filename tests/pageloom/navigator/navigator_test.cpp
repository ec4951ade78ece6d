// The navigator library loaded by path into a real application on a private X server, with
// pages from a loopback server: the call order of the hosts, reading, the address list and the
// failures a user can meet.

#include "folderchooser.h"
#include "navigatorkit.h"

#include "services/language/lqzml.h"
#include "platform/codepage.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QWebEngineView>

using namespace lintora::test;

namespace {

// The title holds ':' and '?', which become blanks in the saved name "A b c.txt".
const QByteArray kAbcPage = "<html><head><title>A:b?c</title></head><body>Привет, мир!<br>Вторая строка</body></html>";

// The host's own translation: every text becomes "[host]" ...
bool hostHook(std::uint16_t, const char** text, std::uint16_t* len)
{
    // The same static text is returned on every call, so the pointer handed back stays valid after
    // the hook returns.
    static const QByteArray answer = "[host]";
    *text = answer.constData();
    *len = static_cast<std::uint16_t>(answer.size());
    return true;
}

// ... and the one it hands the library gives "[tr] " + the text.
bool handedHook(std::uint16_t, const char** text, std::uint16_t* len)
{
    // The static buffer keeps the last answer alive after return; each call overwrites it, so a
    // caller must use the text before the next call. The incoming *text is read as a
    // NUL-terminated string.
    static QByteArray answer;
    answer = "[tr] " + QByteArray(*text);
    *text = answer.constData();
    *len = static_cast<std::uint16_t>(answer.size());
    return true;
}

// Grabs the whole primary screen of the private X server into the folder named by
// LINTORA_SCREENSHOT_DIR, creating the folder first.
void screenshot(const char* name)
{
    const QString folder = QStringLiteral(LINTORA_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    EXPECT_TRUE(shot.save(folder + QLatin1Char('/') + QString::fromLatin1(name))) << name;
}

}

// The navigator opens as the host's child with captions through the handed hook, reads the page,
// and reports the saved file and address. A second call without the host's setup shows an
// ownerless window with untranslated texts.
TEST_F(NavigatorTest, ReadsATitledPageInTheHostsCallOrderAndForgetsTheHostAfterwards)
{
    server.addPage(QStringLiteral("/abc.html"), kAbcPage);
    const QString address = server.url(QStringLiteral("/abc.html"));
    QMainWindow host;
    host.show();
    TranslationHook = &hostHook;
    // The host window's address is passed as an integer; the navigator window must then take the
    // host as its parent.
    pageloom().syncApp(reinterpret_cast<std::intptr_t>(&host));
    // handedHook's "[tr] " prefix shows up in the caption, which proves the library uses the hook
    // it was handed; loadGetKodirovka gets null.
    pageloom().loadGetPerevod(&handedHook);
    pageloom().loadGetKodirovka(nullptr);

    QString caption;
    QWidget* parent = nullptr;
    const bool read = callNavigator([&](QWidget* window) {
        caption = window->windowTitle();
        parent = window->parentWidget();
        // The window opens maximized with its start text visible.
        EXPECT_TRUE(waitFor([&] { return window->isMaximized(); }, 5000));
        EXPECT_TRUE(control<QWidget>(window, "StaticText1")->isVisible());
        // A condition that never holds turns waitFor into a half-second pause, so the screenshot
        // shows a settled window.
        waitFor([] { return false; }, 500);
        screenshot("navigator_start.png");
        EXPECT_TRUE(openAddress(window, address));
        screenshot("navigator_window.png");
        // Clicking ToolButton13 is the last step; the read itself ends the call with true.
        click(window, "ToolButton13");
    });
    ASSERT_TRUE(read);
    EXPECT_EQ(caption, QString::fromUtf8("[tr] Навигатор по текстам для чтения в Internet"));
    EXPECT_EQ(parent, &host);
    // The file goes to the save folder under the title-derived name, and its bytes must equal the
    // stored fixture exactly.
    EXPECT_EQ(QString::fromUtf8(fileName), savePath(QStringLiteral("A b c.txt")));
    EXPECT_EQ(readBytes(QString::fromUtf8(fileName)), readBytes(fixture(LINTORA_FIXTURES_DIR, QStringLiteral("A b c.txt"))));
    // The temporary file used during the read must be gone afterwards.
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(tempDir) + QStringLiteral("/~html_temp.txt")));
    EXPECT_EQ(QString::fromUtf8(url), address);

    // Without SyncApp and LoadGetPerevod the next window is Russian and has no owner, while the
    // host's own translation goes on.
    const bool again = callNavigator([&](QWidget* window) {
        caption = window->windowTitle();
        parent = window->parentWidget();
        window->close();
    });
    // Closing without reading gives false.
    EXPECT_FALSE(again);
    EXPECT_EQ(caption, QString::fromUtf8("Навигатор по текстам для чтения в Internet"));
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(T("Готово"), QStringLiteral("[host]"));
    // Reset so later tests run without a host hook.
    TranslationHook = nullptr;
}

// Whether closed by the close box or by N3, a window closed without reading must leave the
// caller's out values as they were.
TEST_F(NavigatorTest, ClosingLeavesTheCallersPointersAlone)
{
    for (const char* how : {"close box", "Закрыть"}) {
        SCOPED_TRACE(how);
        const QByteArray start = server.url(QStringLiteral("/none.html")).toUtf8();
        const bool read = callNavigator([how](QWidget* window) {
            if (QByteArray(how) == "close box")
                window->close();
            else
                trigger(window, "N3");
        }, start);
        EXPECT_FALSE(read);
        EXPECT_STREQ(fileName, "111.txt");
        // This compares pointers: url must still be the caller's own buffer, not new text with
        // equal content.
        EXPECT_EQ(url, startUrlBytes.constData());
    }
}

// A null, empty or relative folder must make the call fail before any window appears, leaving the
// out pointers unchanged.
TEST_F(NavigatorTest, RefusedCallsShowNothingAndTouchNothing)
{
    struct Case {
        const char* name;
        const char* data;
        const char* save;
    };
    const QByteArray relative = "internet";
    const Case cases[] = {
        {"null folder", nullptr, saveDir.constData()},
        {"empty folder", "", saveDir.constData()},
        {"relative folder", dataDir.constData(), relative.constData()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool shown = false;
        // The watcher closes any window that does show, so a wrongly opened window still lets the
        // loop go on.
        const auto watch = whenNavigatorShown([&](QWidget* window) {
            shown = true;
            window->close();
        });
        const char* name = "111.txt";
        const char* address = "http://kept/";
        // The data, save, library and temporary folders come first, then the name and address out
        // pointers; only the data and save folders vary between cases.
        EXPECT_FALSE(pageloom().getTextMod(c.data, c.save, libDir.constData(), tempDir.constData(), &name, nullptr,
                                           nullptr, &address));
        EXPECT_STREQ(name, "111.txt");
        EXPECT_STREQ(address, "http://kept/");
        // Events are processed first, so a window queued to show would be seen.
        QApplication::processEvents();
        EXPECT_FALSE(shown);
    }
    // Null pointers read as empty: the window opens on its start panel.
    const auto watch = whenNavigatorShown([](QWidget* window) {
        EXPECT_TRUE(control<QWidget>(window, "Panel11")->isVisible());
        window->close();
    });
    // With null out pointers a window still opens; closing it gives false.
    EXPECT_FALSE(pageloom().getTextMod(dataDir.constData(), saveDir.constData(), libDir.constData(),
                                       tempDir.constData(), nullptr, nullptr, nullptr, nullptr));
}

// urlitems.txt in the data folder lists each completed page once, in order, each followed by CR
// LF. It follows every change to the list and seeds the next window.
TEST_F(NavigatorTest, AddressListFileFollowsCompletedPages)
{
    server.addPage(QStringLiteral("/u1.html"), "<title>1</title>one");
    server.addPage(QStringLiteral("/u2.html"), "<title>2</title>two");
    const QString u1 = server.url(QStringLiteral("/u1.html"));
    const QString u2 = server.url(QStringLiteral("/u2.html"));
    const QString list = QString::fromUtf8(dataDir) + QStringLiteral("/urlitems.txt");
    const bool read = callNavigator([&](QWidget* window) {
        ASSERT_TRUE(openAddress(window, u1));
        ASSERT_TRUE(openAddress(window, u2));
        // After two pages the file holds both addresses.
        EXPECT_EQ(readBytes(list), (u1 + QStringLiteral("\r\n") + u2 + QStringLiteral("\r\n")).toUtf8());
        // The upper-case path matches u1 without regard to case, so neither the box nor the file
        // gains an entry.
        ASSERT_TRUE(openAddress(window, server.url(QStringLiteral("/U1.HTML")), u1));
        EXPECT_EQ(addressBox(window)->count(), 2);
        EXPECT_EQ(readBytes(list), (u1 + QStringLiteral("\r\n") + u2 + QStringLiteral("\r\n")).toUtf8());
        // N12 empties the list; the file stays, with size zero.
        trigger(window, "N12");
        EXPECT_TRUE(QFileInfo::exists(list));
        EXPECT_EQ(QFileInfo(list).size(), 0);
        // The next completed page starts the list afresh.
        ASSERT_TRUE(openAddress(window, u2));
        EXPECT_EQ(readBytes(list), (u2 + QStringLiteral("\r\n")).toUtf8());
        window->close();
    });
    EXPECT_FALSE(read);
    // The next window starts with the list.
    callNavigator([&](QWidget* window) {
        EXPECT_EQ(addressBox(window)->count(), 1);
        EXPECT_EQ(addressBox(window)->itemText(0), u2);
        window->close();
    });
}

// The ListBox1 history follows the rules of NavHistory: back and forward move through it, and
// opening a page after stepping back drops the entries beyond.
TEST_F(NavigatorTest, BackAndForwardWalkTheHistory)
{
    for (const char* page : {"/a", "/b", "/c", "/d"})
        server.addPage(QString::fromLatin1(page), QByteArray("<title>") + page + "</title>" + page);
    const auto u = [&](const char* p) { return server.url(QString::fromLatin1(p)); };
    callNavigator([&](QWidget* window) {
        auto* history = control<QListWidget>(window, "ListBox1");
        ASSERT_TRUE(openAddress(window, u("/a")));
        click(window, "ToolButton1"); // back at the first: nothing
        click(window, "ToolButton2"); // forward at the last: nothing
        QApplication::processEvents();
        EXPECT_EQ(history->count(), 1);
        ASSERT_TRUE(openAddress(window, u("/b")));
        ASSERT_TRUE(openAddress(window, u("/c")));
        click(window, "ToolButton1");
        EXPECT_TRUE(waitFor([&] { return addressBox(window)->currentText() == u("/b"); }));
        click(window, "ToolButton1");
        EXPECT_TRUE(waitFor([&] { return addressBox(window)->currentText() == u("/a"); }));
        // A third back at the first entry does nothing, so /d follows /a and drops /b and /c.
        click(window, "ToolButton1");
        ASSERT_TRUE(openAddress(window, u("/d")));
        QStringList entries;
        for (int i = 0; i < history->count(); ++i)
            entries << history->item(i)->text();
        EXPECT_EQ(entries, (QStringList {u("/a"), u("/d")}));
        // The current row is the index, now on /d.
        EXPECT_EQ(history->currentRow(), 1);
        window->close();
    });
}

// An empty expectedFile means the window must report that there is nothing to read.
struct ReadCase {
    const char* name;
    QByteArray html;
    const char* command; // "ToolButton13", "N1" or "N2"
    QString expectedFile; // "" when the page has nothing to read
    QByteArray expectedText; // cp1251, CR LF
};

// Each case serves a new page, opens it and runs one read command. It then checks either the saved
// file's name and bytes, or the message box and that nothing was saved.
TEST_F(NavigatorTest, ReadCommandsSaveWhatThePageShows)
{
    // The N2 cases show which text a fragment read takes: a text area's selected part, or its
    // whole text when nothing is selected; a focused field's value or element's text; a page
    // selection; the whole page when nothing is focused. An empty area or a password field gives
    // nothing. Missing or blank titles give noname.txt, and separators become blanks.
    const ReadCase cases[] = {
        {"no title", "<html><body>no title</body></html>", "N1", QStringLiteral("noname.txt"), "no title\r\n"},
        {"body written by the page's script",
         "<html><head><title>script</title></head><body><script>document.body.innerText = 'written';</script></body></html>",
         "ToolButton13", QStringLiteral("script.txt"), "written\r\n"},
        {"fragment with nothing selected: the focused element",
         "<title>focus</title><body><p>other</p><div id=d tabindex=0>focused text</div>"
         "<script>document.getElementById('d').focus();</script></body>",
         "N2", QStringLiteral("focus.txt"), "focused text\r\n"},
        {"fragment in a text area: its selected part",
         "<title>area</title><body><textarea id=t>hello world</textarea>"
         "<script>var t = document.getElementById('t'); t.focus(); t.setSelectionRange(6, 11);</script></body>",
         "N2", QStringLiteral("area.txt"), "world\r\n"},
        {"fragment in a text area with nothing selected: its whole text",
         "<title>area</title><body><p>other</p><textarea id=t>textarea content zeta\nsecond line</textarea>"
         "<script>var t = document.getElementById('t'); t.focus(); t.setSelectionRange(4, 4);</script></body>",
         "N2", QStringLiteral("area.txt"), "textarea content zeta\r\nsecond line\r\n"},
        {"fragment in a text field with nothing selected: its whole text",
         "<title>field</title><body><p>other</p><input id=i value=\"field content\">"
         "<script>document.getElementById('i').focus();</script></body>",
         "N2", QStringLiteral("field.txt"), "field content\r\n"},
        {"fragment of a selection",
         "<title>sel</title><body><p id=p>alpha beta gamma</p>"
         "<script>var r = document.createRange(); var n = document.getElementById('p').firstChild;"
         "r.setStart(n, 6); r.setEnd(n, 10); getSelection().addRange(r);</script></body>",
         "N2", QStringLiteral("sel.txt"), "beta\r\n"},
        {"fragment with nothing focused: the page's text", "<title>nothing</title><body>alpha <b>beta</b></body>", "N2",
         QStringLiteral("nothing.txt"), "alpha beta\r\n"},
        {"fragment of an empty page", "<html><head><title>empty</title></head><body></body></html>", "N2", {}, {}},
        {"whole text of an empty page", "<html><head><title>empty</title></head><body> </body></html>", "ToolButton13",
         {}, {}},
        {"fragment in an empty text area", "<title>empty area</title><body><p>other</p><textarea id=t></textarea>"
         "<script>document.getElementById('t').focus();</script></body>", "N2", {}, {}},
        {"fragment in a password field: no text of its own",
         "<title>password</title><body><p>other</p><input id=p type=password value=secret>"
         "<script>document.getElementById('p').focus();</script></body>", "N2", {}, {}},
        {"path climbing title", "<title>../../etc/passwd</title>x", "N1", QStringLiteral(".. .. etc passwd.txt"), "x\r\n"},
        {"separators in the title", "<title>a/b\\c</title>x", "N1", QStringLiteral("a b c.txt"), "x\r\n"},
        {"blank title", "<title>   </title>x", "N1", QStringLiteral("noname.txt"), "x\r\n"},
    };
    int number = 0;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QDir save(QString::fromUtf8(saveDir));
        // Files from the previous case are removed so each case sees only what it saved.
        for (const QString& f : savedFiles())
            QFile::remove(save.filePath(f));
        // Each case gets its own path, /page1.html, /page2.html and so on, so no two cases share a
        // page.
        const QString path = QStringLiteral("/page%1.html").arg(++number);
        server.addPage(path, c.html);
        const QString address = server.url(path);
        const bool nothingToRead = c.expectedFile.isEmpty();
        // boxes collects the texts of the message boxes shown while it lives.
        MessageBoxCloser boxes;
        const bool read = callNavigator([&](QWidget* window) {
            ASSERT_TRUE(openAddress(window, address));
            // The title is noted before the command so a refused read can be checked to leave the
            // page unchanged.
            const QString title = control<QWebEngineView>(window, "WebBrowser1")->title();
            // Commands named N… are triggered as actions; the others are buttons and are clicked.
            if (QByteArray(c.command).startsWith('N'))
                trigger(window, c.command);
            else
                click(window, c.command);
            // When a file is expected, the lambda stops here and the read ends the call.
            if (!nothingToRead)
                return;
            // Told so, the window stays open on its page.
            EXPECT_TRUE(waitFor([&] { return !boxes.texts.isEmpty(); }));
            QApplication::processEvents();
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(control<QWebEngineView>(window, "WebBrowser1")->title(), title);
            window->close();
        });
        // A refused read returns false, shows exactly one message, saves nothing and leaves
        // fileName as it was.
        if (nothingToRead) {
            EXPECT_FALSE(read);
            EXPECT_EQ(boxes.texts, QStringList {QString::fromUtf8("Нет текста для чтения!")});
            EXPECT_TRUE(savedFiles().isEmpty());
            EXPECT_STREQ(fileName, "111.txt");
            continue;
        }
        ASSERT_TRUE(read);
        EXPECT_TRUE(boxes.texts.isEmpty());
        EXPECT_EQ(savedFiles(), QStringList {c.expectedFile});
        EXPECT_EQ(QString::fromUtf8(fileName), savePath(c.expectedFile));
        EXPECT_EQ(readBytes(savePath(c.expectedFile)), c.expectedText);
    }
}

// Reading the same title twice overwrites Same.txt, leaving a single file with the second body.
TEST_F(NavigatorTest, ATitleReadTwiceReplacesTheFile)
{
    for (const char* body : {"first", "second"}) {
        server.addPage(QStringLiteral("/same.html"), QByteArray("<title>Same</title>") + body);
        const QString address = server.url(QStringLiteral("/same.html"));
        ASSERT_TRUE(callNavigator([&](QWidget* window) {
            ASSERT_TRUE(openAddress(window, address));
            click(window, "ToolButton13");
        }));
    }
    EXPECT_EQ(savedFiles(), QStringList {QStringLiteral("Same.txt")});
    EXPECT_EQ(readBytes(savePath(QStringLiteral("Same.txt"))), QByteArray("second\r\n"));
}

// The iframe's own load must not add its address to the address box, the history list,
// urlitems.txt or the reported url.
TEST_F(NavigatorTest, OnlyTheMainFramesAddressCounts)
{
    server.addPage(QStringLiteral("/frame.html"), "<title>inner</title>inner");
    server.addPage(QStringLiteral("/outer.html"),
                   "<title>outer</title><body>outer<iframe src=\"/frame.html\"></iframe></body>");
    const QString outer = server.url(QStringLiteral("/outer.html"));
    ASSERT_TRUE(callNavigator([&](QWidget* window) {
        ASSERT_TRUE(openAddress(window, outer));
        QApplication::processEvents();
        EXPECT_EQ(addressBox(window)->count(), 1);
        EXPECT_EQ(control<QListWidget>(window, "ListBox1")->count(), 1);
        click(window, "ToolButton13");
    }));
    EXPECT_EQ(QString::fromUtf8(url), outer);
    EXPECT_EQ(readBytes(QString::fromUtf8(dataDir) + QStringLiteral("/urlitems.txt")), (outer + QStringLiteral("\r\n")).toUtf8());
    EXPECT_EQ(savedFiles(), QStringList {QStringLiteral("outer.txt")});
}

TEST_F(NavigatorTest, FailedSavesKeepTheWindowOpenAndSaveNothing)
{
    server.addPage(QStringLiteral("/abc.html"), kAbcPage);
    const QString address = server.url(QStringLiteral("/abc.html"));
    // Each case pairs a change that breaks the save with one that undoes it, so the next case
    // starts from a working setup.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::function<void()> mend;
    };
    const QString temp = QString::fromUtf8(tempDir);
    // A folder in the target file's place, or a missing temporary folder, must each give the write
    // error and leave neither the saved file nor the temporary file.
    const Case cases[] = {
        {"a folder in the file's place", [&] { QDir().mkpath(savePath(QStringLiteral("A b c.txt"))); },
         [&] { QDir().rmdir(savePath(QStringLiteral("A b c.txt"))); }},
        {"missing temporary folder", [&] { QDir(temp).removeRecursively(); }, [&] { QDir().mkpath(temp); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        MessageBoxCloser boxes;
        bool stayedOpen = false;
        const bool read = callNavigator([&](QWidget* window) {
            ASSERT_TRUE(openAddress(window, address));
            click(window, "ToolButton13");
            EXPECT_TRUE(waitFor([&] { return !boxes.texts.isEmpty(); }));
            QApplication::processEvents();
            stayedOpen = window->isVisible();
            window->close();
        });
        EXPECT_FALSE(read);
        // The window stays open after the error, so the user can try again.
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(boxes.texts, QStringList {QString::fromUtf8("Ошибка записи файла!")});
        EXPECT_FALSE(QFileInfo(savePath(QStringLiteral("A b c.txt"))).isFile());
        EXPECT_FALSE(QFile::exists(temp + QStringLiteral("/~html_temp.txt")));
        EXPECT_STREQ(fileName, "111.txt");
        // Restoring before the next case keeps the failures independent.
        c.mend();
    }
}

// The page's response never ends. The window must keep answering, Stop must end the load so the
// shown part can be read, and closing must not wait for the load.
TEST_F(NavigatorTest, APageThatNeverFinishesCanBeStoppedReadOrLeft)
{
    server.addHeldPage(QStringLiteral("/held.html"), "<html><head><title>Held</title></head><body><p>shown part</p>");
    const QString address = server.url(QStringLiteral("/held.html"));
    const auto startLoading = [&](QWidget* window) {
        typeAddress(window, address);
        // The start of the page is shown while its end never comes.
        auto* browser = control<QWebEngineView>(window, "WebBrowser1");
        EXPECT_TRUE(waitFor([&] { return browser->title() == QLatin1String("Held"); }));
        // The window keeps answering while the page loads: a status text shows at once.
        QEvent enterEvent(QEvent::Enter);
        // Sending Enter to the stop button must update Panel5 at once, which shows the load does
        // not hold up the event loop.
        QApplication::sendEvent(control<QWidget>(window, "ToolButton5"), &enterEvent);
        EXPECT_EQ(control<QLabel>(window, "Panel5")->text(), QString::fromUtf8("Остановить загрузку страницы"));
    };
    ASSERT_TRUE(callNavigator([&](QWidget* window) {
        startLoading(window);
        click(window, "ToolButton5");
        // After Stop the status reads "Готово", and the read saves only the part that arrived.
        EXPECT_TRUE(waitFor([&] { return control<QLabel>(window, "Panel5")->text() == QString::fromUtf8("Готово"); }));
        click(window, "ToolButton13");
    }));
    EXPECT_EQ(readBytes(savePath(QStringLiteral("Held.txt"))), QByteArray("shown part\r\n"));
    EXPECT_EQ(QString::fromUtf8(url), address);

    QElapsedTimer closing;
    EXPECT_FALSE(callNavigator([&](QWidget* window) {
        startLoading(window);
        closing.start();
        window->close();
    }));
    // Closing during the endless load must finish within five seconds.
    EXPECT_LT(closing.elapsed(), 5000);
}

TEST_F(NavigatorTest, ATwentyMegabytePageReadsWhole)
{
    // Long paragraphs: the browser lays out 20 MB of them in seconds rather than minutes.
    const QByteArray paragraph = QByteArray("Строка текста для чтения. ").repeated(80);
    QByteArray body;
    int paragraphs = 0;
    // Paragraphs are added until the body reaches 20 MiB; each ends with its index, so the last
    // one can be found at the end of the saved text.
    while (body.size() < 20 * 1024 * 1024) {
        body += "<p>" + paragraph + QByteArray::number(paragraphs++) + "</p>";
    }
    server.addPage(QStringLiteral("/big.html"), "<html><head><title>big</title></head><body>" + body + "</body></html>");
    ASSERT_TRUE(callNavigator([&](QWidget* window) {
        // The waits are raised to 240 and 300 seconds for a page of this size.
        ASSERT_TRUE(openAddress(window, server.url(QStringLiteral("/big.html")), {}, 240000));
        click(window, "ToolButton13");
    }, {}, 300000));
    const QByteArray saved = readBytes(savePath(QStringLiteral("big.txt")));
    const QByteArray first = lintora::platform::cp1251("Строка текста для чтения. ");
    // Every repetition of the sentence must be saved: paragraphs times 80 occurrences in the
    // cp1251 text.
    EXPECT_EQ(saved.count(first), paragraphs * 80);
    EXPECT_TRUE(saved.startsWith(first));
    EXPECT_TRUE(saved.endsWith(QByteArray::number(paragraphs - 1) + "\r\n"));
}

// Ten megabytes of random bytes as urlitems.txt must still give a usable window. The noise fills
// the address box, a page still loads and is read, and its address is appended at the file's end.
TEST_F(NavigatorTest, BinaryAddressListDoesNoHarm)
{
    QByteArray noise(10 * 1024 * 1024, '\0');
    QRandomGenerator generator(23);
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    put(QString::fromUtf8(dataDir) + QStringLiteral("/urlitems.txt"), noise);
    server.addPage(QStringLiteral("/ok.html"), "<title>ok</title>ok");
    ASSERT_TRUE(callNavigator([&](QWidget* window) {
        // Random bytes contain many line ends, so the list splits into more than a thousand
        // entries.
        EXPECT_GT(addressBox(window)->count(), 1000);
        ASSERT_TRUE(openAddress(window, server.url(QStringLiteral("/ok.html"))));
        click(window, "ToolButton13");
    }));
    EXPECT_EQ(readBytes(savePath(QStringLiteral("ok.txt"))), QByteArray("ok\r\n"));
    EXPECT_TRUE(readBytes(QString::fromUtf8(dataDir) + QStringLiteral("/urlitems.txt"))
                    .endsWith((server.url(QStringLiteral("/ok.html")) + QStringLiteral("\r\n")).toUtf8()));
}

// The open button shows a modal file dialog. The timer is queued before the click so it can find
// that dialog and choose local.htm while the dialog runs.
TEST_F(NavigatorTest, OpenButtonLoadsALocalFile)
{
    const QString local = fixture(LINTORA_FIXTURES_DIR, QStringLiteral("local.htm"));
    ASSERT_TRUE(callNavigator([&](QWidget* window) {
        QTimer::singleShot(0, [local] {
            // Waits up to ten seconds for the modal dialog named OpenHTMLDialog.
            EXPECT_TRUE(waitFor([] { return QApplication::activeModalWidget()
                                         && QApplication::activeModalWidget()->objectName() == QLatin1String("OpenHTMLDialog"); }, 10000));
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                EXPECT_TRUE(waitFor([&] { return lintora::test::choosePathIn(*dialog, local); }, 30000));
            }
        });
        click(window, "SpeedButton4");
        // Once loaded, the history's current entry is the file URL of local.htm.
        EXPECT_TRUE(waitFor([&] { return currentHistoryEntry(window) == QUrl::fromLocalFile(local).toString(); }));
        click(window, "ToolButton13");
    }));
    EXPECT_EQ(QString::fromUtf8(url), QUrl::fromLocalFile(local).toString());
    // The page text is saved in cp1251 with CR LF.
    EXPECT_EQ(readBytes(savePath(QStringLiteral("Local.txt"))), lintora::platform::cp1251("Локальная страница\r\n"));
}

// Asking for a context menu on the page shows the navigator's PopupWB1 menu: two read commands, a
// separator and a close item. Its first item reads the whole page.
TEST_F(NavigatorTest, PageMenuReplacesTheBrowsersMenu)
{
    server.addPage(QStringLiteral("/abc.html"), kAbcPage);
    ASSERT_TRUE(callNavigator([&](QWidget* window) {
        ASSERT_TRUE(openAddress(window, server.url(QStringLiteral("/abc.html"))));
        QWidget* browser = control<QWidget>(window, "WebBrowser1");
        const QPoint point(browser->width() / 3, browser->height() / 3);
        // The signal is invoked directly, with a point a third of the way into the view.
        QMetaObject::invokeMethod(browser, "customContextMenuRequested", Q_ARG(QPoint, point));
        auto* menu = control<QMenu>(window, "PopupWB1");
        ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }, 5000));
        QStringList items;
        for (QAction* a : menu->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        EXPECT_EQ(items, (QStringList {QString::fromUtf8("Прочитать весь документ"),
                                       QString::fromUtf8("Прочитать активный (выделенный) фрагмент"),
                                       QStringLiteral("-"), QString::fromUtf8("Закрыть")}));
        waitFor([] { return false; }, 300);
        screenshot("navigator_page_menu.png");
        // Triggering the first item reads the whole page into "A b c.txt".
        menu->actions().constFirst()->trigger();
        menu->close();
    }));
    EXPECT_EQ(savedFiles(), QStringList {QStringLiteral("A b c.txt")});
}

// Moving over each tool button shows its command in Panel5; moving over the toolbar away from any
// button clears it.
TEST_F(NavigatorTest, TheStatusNamesTheCommandOfTheButtonUnderTheMouse)
{
    EXPECT_FALSE(callNavigator([&](QWidget* window) {
        // A move with no button held, as the mouse makes it: what the button leaves unhandled
        // goes on to the bars around it.
        const auto moveOver = [](QWidget* w, QPoint at) {
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(w, &enter);
            QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(w, &move);
        };
        auto* status = control<QLabel>(window, "Panel5");
        const std::pair<const char*, const char*> cases[] = {
            {"ToolButton1", "Назад"},
            {"ToolButton2", "Вперед"},
            {"ToolButton4", "Переход на страницу"},
            {"ToolButton5", "Остановить загрузку страницы"},
            {"ToolButton6", "Перезагрузить страницу"},
            {"ToolButton8", "Добавить ссылку"},
            {"ToolButton11", "Сохранить как..."},
            {"ToolButton13", "Читать текст программой Lintora"},
        };
        for (const auto& [name, text] : cases) {
            SCOPED_TRACE(name);
            auto* button = control<QWidget>(window, name);
            moveOver(button, button->rect().center());
            EXPECT_EQ(status->text(), QString::fromUtf8(text));
        }
        // Beside the buttons the status is empty.
        auto* bar = control<QWidget>(window, "ToolBar1");
        // Three pixels in from the bar's right edge, halfway down, is past the last button, which
        // the next line checks.
        const QPoint beside(bar->width() - 3, bar->height() / 2);
        ASSERT_EQ(bar->childAt(beside), nullptr);
        // The move reaches the bar itself, and the status must become empty.
        moveOver(bar, beside);
        EXPECT_TRUE(status->text().isEmpty());
        window->close();
    }));
}

// getTextClipMod writes the final address back into a length-prefixed buffer: byte 0 holds the
// length and up to capacity bytes follow. The address is cut to the capacity and to 255, the most
// one length byte can hold, so 300 gives 255.
TEST_F(NavigatorTest, ClipEntryCopiesBackAtMostItsCapacity)
{
    const QString longAddress = server.url(QStringLiteral("/")) + QString(300, QLatin1Char('p'));
    struct Case {
        int capacity;
        int expectedLength;
    };
    for (const Case c : {Case {10, 10}, Case {255, 255}, Case {300, 255}, Case {0, 0}}) {
        SCOPED_TRACE(c.capacity);
        // Sixteen guard bytes of 0xEE follow the capacity, so any write beyond it shows.
        std::vector<unsigned char> buffer(static_cast<std::size_t>(std::max(c.capacity, 0) + 1 + 16), 0xEE);
        const QByteArray start = "http://start/";
        buffer[0] = static_cast<unsigned char>(std::min<int>(start.size(), c.capacity));
        std::memcpy(buffer.data() + 1, start.constData(), buffer[0]);
        QString shownStart;
        const auto watch = whenNavigatorShown([&](QWidget* window) {
            shownStart = addressBox(window)->currentText();
            addressBox(window)->setEditText(longAddress);
            window->close();
        });
        EXPECT_FALSE(pageloom().getTextClipMod(nullptr, nullptr, buffer.data(), c.capacity));
        // The start is only compared when it fit whole: its 13 bytes need a capacity of at least
        // 13.
        if (c.capacity >= start.size()) {
            EXPECT_EQ(shownStart, QString::fromLatin1(start));
        }
        EXPECT_EQ(buffer[0], c.expectedLength);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer.data() + 1), buffer[0]), longAddress.toUtf8().left(c.expectedLength));
        EXPECT_EQ(buffer[static_cast<std::size_t>(c.capacity) + 1], 0xEE) << "nothing written past the capacity";
    }
}

// The older getText entry shows a non-modal window and returns true. While that window is open,
// getTextMod is refused and leaves its name pointer alone. After the window closes and frees
// itself, getText with a null folder fails.
TEST_F(NavigatorTest, OlderEntryShowsTheNavigatorWithoutWaitingAndOneAtATime)
{
    ASSERT_TRUE(pageloom().getText(saveDir.constData(), "x.txt", nullptr, nullptr, nullptr, 0));
    QPointer<QWidget> window;
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("TUHTML_1_"))
                window = w;
        return !window.isNull();
    }));
    EXPECT_FALSE(window->isModal());
    const char* name = "111.txt";
    const char* address = "";
    // A second call while the window is open is refused.
    EXPECT_FALSE(pageloom().getTextMod(dataDir.constData(), saveDir.constData(), libDir.constData(),
                                       tempDir.constData(), &name, nullptr, nullptr, &address));
    EXPECT_STREQ(name, "111.txt");
    window->close();
    // The QPointer turns null when the window deletes itself after closing.
    EXPECT_TRUE(waitFor([&] { return window.isNull(); }, 5000)) << "the window frees itself";
    EXPECT_FALSE(pageloom().getText(nullptr, "x.txt", nullptr, nullptr, nullptr, 0));
}

// The information pane's address is checked like every other: a page address loads, script and
// inline content never reach the pane, neither when the window shows nor on the next visit.
TEST_F(NavigatorTest, TheInformationPaneLoadsOnlyPageAddresses)
{
    server.addPage(QStringLiteral("/abc.html"), kAbcPage);
    const QString info = server.url(QStringLiteral("/info.html"));
    const struct {
        const char* what;
        QString address;
        QString loaded;
    } cases[] = {
        {"a page address", info, info},
        {"a script", QStringLiteral("javascript:document.body.innerHTML='script'"), QString()},
        {"inline content", QStringLiteral("data:text/html,<p>inline</p>"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // setDvzHtmlNR sets the address for WebBrowser2; the pane's requested URL is recorded when
        // the window shows and again after a page opens.
        pageloom().setDvzHtmlNR(c.address.toUtf8().constData());
        QStringList requested;
        callNavigator([&](QWidget* window) {
            auto* pane = control<QWebEngineView>(window, "WebBrowser2");
            requested << pane->page()->requestedUrl().toString();
            EXPECT_TRUE(openAddress(window, server.url(QStringLiteral("/abc.html"))));
            requested << pane->page()->requestedUrl().toString();
            window->close();
        });
        // A refused address leaves the pane's requested URL empty both times.
        EXPECT_EQ(requested, QStringList({c.loaded, c.loaded}));
    }
    // The page address is put back for the tests that follow.
    pageloom().setDvzHtmlNR(info.toUtf8().constData());
}
