// The commands of the main window: bookmarks, the popups' enabling, the list of read texts,
// copying into the personal folder, help and home page, and every control and menu item with the
// command it runs.
#include "lintorasrun.h"
#include "readingtestkit.h"
#include "testutil.h"
#include "ui_tmflintora.h"

#include "engine/bookmarks/zakladki.h"
#include "handoff/handover.h"
#include "engine/controls/screene.h"
#include "engine/controls/valuespeed.h"
#include "engine/display/videopanel.h"
#include "engine/indicators/panelshowspeed.h"
#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/files/registry.h"
#include "services/fileops/copyfolder.h"
#include "services/storage/lqzreg.h"
#include "services/storage/readsys.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using namespace lintora::test;

namespace {

// Documents are written to a temporary folder of their own, apart from the data folder the fixture
// also owns.
class CommandsTest : public ::testing::Test {
protected:
    // portionsText(n) gives a text read one portion per index, numbered from 0. Five portions
    // therefore give indexes 0 to 4.
    QString document(const char* name, int portions)
    {
        return put(docs.filePath(QString::fromLatin1(name)), portionsText(portions));
    }
    QByteArray bookmarkFile(const QString& doc) const { return readBytes(GetBookmarkFilePath(doc)); }

    OwnDataFolder data;
    QTemporaryDir docs;
};

// Every launcher of the window replaced by one that records its name (and answers cancel).
QStringList* recordLaunchers(TMFLintora& w)
{
    // The list is deleted when the window is destroyed, so the returned pointer is valid only
    // while the window lives.
    auto* calls = new QStringList;
    QObject::connect(&w, &QObject::destroyed, [calls] { delete calls; });
    lintora::app::ReadingLaunchers& l = w.Controller().Launchers();
    // Each launcher records its name and answers as a cancel would. The settings, browse, font and
    // folder dialogs return false, the name and comment inputs return 2, the list sets position
    // -1, and the copy returns 0. Only the wizard returns true.
    l.settingsDialog = [calls](QWidget*, QWidget*, TVideoPanel*) { *calls << QStringLiteral("settings"); return false; };
    l.openingWizard = [calls](QWidget*, TReadTextFile*, TVideoPanel*, const TOpenDocumentProc&) {
        *calls << QStringLiteral("wizard");
        return true;
    };
    l.statistics = [calls](int32_t) { *calls << QStringLiteral("statistics"); };
    l.findDialog = [calls](QWidget*, TReadTextFile*, bool&) { *calls << QStringLiteral("find"); };
    l.openedTextsList = [calls](TPropertyTextFile*, int& position, TTime&, QString&, QWidget*) {
        *calls << QStringLiteral("list");
        position = -1;
    };
    l.browseFile = [calls](const QString&, const QString& folder, QString&) {
        *calls << QStringLiteral("browse ") + folder;
        return false;
    };
    l.inputLine = [calls](const QString&, QString&, int) { *calls << QStringLiteral("name"); return 2; };
    l.editComment = [calls](QString&) { *calls << QStringLiteral("comment"); return 2; };
    l.splash = [calls](int seconds, bool autoClose) {
        *calls << QStringLiteral("splash %1 %2").arg(seconds).arg(autoClose);
    };
    l.fontDialog = [calls](QWidget*, TFontSpec&) { *calls << QStringLiteral("font"); return false; };
    l.folderDialog = [calls](QWidget*, const QString&, const QString&, QString&) {
        *calls << QStringLiteral("folder");
        return false;
    };
    l.copyFiles = [calls](QWidget*, const TAOS&, const QString&) { *calls << QStringLiteral("copy"); return 0; };
    // The home page address is fixed, so tests can look for it in what openUrl records.
    l.homePageAddress = [] { return QStringLiteral("https://lintora.example/"); };
    l.openUrl = [calls](const QUrl& url) { *calls << QStringLiteral("open ") + url.toString(); };
    l.trainer = [calls] { *calls << QStringLiteral("trainer"); };
    return calls;
}

TEST_F(CommandsTest, BookmarksWithoutANameCountUpFromA1InTheTextsOwnFile)
{
    const QString doc = document("book.txt", 5);
    TMFLintora w(true);
    ASSERT_TRUE(w.Controller().OpenDocument(doc));
    QStringList offered;
    // inputLine records its caption, the name it proposes and the length limit, then answers OK
    // (1) with an empty name.
    w.Controller().Launchers().inputLine = [&](const QString& caption, QString& text, int max) {
        offered << caption + QLatin1Char('|') + text + QLatin1Char('|') + QString::number(max);
        text.clear();
        return 1;
    };
    TReadTextFile& source = w.Controller().ReadTextFile1();
    source.GoToIndex(1);
    // The first bookmark is added by the command and the second, at portion 3, through the menu
    // item. Both reach the same command.
    w.Controller().NAddZakladkuClick();
    source.GoToIndex(3);
    w.menuItem("NAddZakladku")->trigger();
    // The first offer is empty. The second proposes "A", the series that the first empty name
    // started.
    EXPECT_EQ(offered, QStringList({QString::fromUtf8("Введите имя закладки (до 20 символов)||20"),
                                    QString::fromUtf8("Введите имя закладки (до 20 символов)|A|20")}));
    // Split on \n, two CRLF lines leave a third, empty piece, and each line keeps its \r.
    const QList<QByteArray> lines = bookmarkFile(doc).split('\n');
    ASSERT_EQ(lines.size(), 3);
    // An unnamed bookmark is named A-1, A-2 by series and count. Its line stores the portion's
    // index and text, tab-separated.
    EXPECT_TRUE(lines[0].startsWith("del=0\tposition=1\tcaption=A-1\ttext=Portion 1 of the text.\tcomment=\tdatetime="))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("del=0\tposition=3\tcaption=A-2\t")) << lines[1].toStdString();
    EXPECT_TRUE(lines[0].endsWith('\r') && lines[1].endsWith('\r'));
    // Adding a bookmark leaves the display running.
    EXPECT_TRUE(w.form().VideoPanel1->TimeTest());
    EXPECT_EQ(w.form().Zakladki1->tabSet()->count(), 2);

    // A Cyrillic name goes in as Windows-1251 and continues its own series.
    w.Controller().Launchers().inputLine = [](const QString&, QString& text, int) {
        // Two bookmarks named "Глава" are added. The second is numbered 2 within its own series,
        // apart from the A series.
        text = QString::fromUtf8("Глава");
        return 1;
    };
    w.Controller().NAddZakladkuClick();
    w.Controller().NAddZakladkuClick();
    // The bookmark file is in Windows-1251, so the expected text is converted before the search.
    EXPECT_TRUE(bookmarkFile(doc).contains(lintora::platform::toCp1251(QString::fromUtf8("caption=Глава-2\t"))));
}

TEST_F(CommandsTest, ACancelledNameChangesNothingButShowsThePanelAndReadsOn)
{
    const QString doc = document("book.txt", 5);
    TMFLintora w(true);
    ASSERT_TRUE(w.Controller().OpenDocument(doc));
    w.Controller().Launchers().inputLine = [](const QString&, QString& text, int) {
        text = QStringLiteral("X");
        return 1;
    };
    w.Controller().NAddZakladkuClick();
    // The file after one saved bookmark, against which the cancelled add is compared.
    const QByteArray before = bookmarkFile(doc);
    ASSERT_FALSE(before.isEmpty());
    // The panel is hidden and LqButton6 stops the display (it stops a running display in the
    // control table). The cancel can then be seen to show the panel and set reading going again.
    w.Controller().SetBookmarkPanelVisible(false);
    w.Controller().LqButton6Click();
    // 2 is the cancel answer, and the changed name that comes with it must be ignored.
    w.Controller().Launchers().inputLine = [](const QString&, QString& text, int) {
        text = QStringLiteral("changed");
        return 2;
    };
    w.Controller().NAddZakladkuClick();
    EXPECT_EQ(bookmarkFile(doc), before);
    EXPECT_TRUE(w.Controller().BookmarkPanelVisible());
    EXPECT_TRUE(w.form().VideoPanel1->TimeTest());
}

TEST_F(CommandsTest, ABookmarkAtTheFirstPortionShowsItThenReadsFromByteZero)
{
    const QString doc = document("book.txt", 5);
    TMFLintora w(true);
    ASSERT_TRUE(w.Controller().OpenDocument(doc));
    w.Controller().Launchers().inputLine = [](const QString&, QString&, int) { return 1; };
    TReadTextFile& source = w.Controller().ReadTextFile1();
    w.Controller().LqButton6Click();
    // Index -1 stands before the first portion, yet the bookmark is stored at position 0.
    source.GoToIndex(-1);
    w.Controller().NAddZakladkuClick();
    ASSERT_TRUE(bookmarkFile(doc).startsWith("del=0\tposition=0\t"));

    source.GoToIndex(3);
    TZakladki* panel = w.form().Zakladki1;
    QByteArray shown;
    // OnTextIndex is replaced to catch the text that the panel has shown when a bookmark is
    // chosen.
    source.OnTextIndex = [&shown](QObject*, int, const QByteArray& text) { shown = text; };
    // Choosing the bookmark shows its portion at once and starts a 1000 ms timer. The tick, called
    // here directly, moves reading to byte 0 of the text.
    panel->ViewViborZakl("A-1", "Portion 0 of the text.", {}, 0, 0);
    EXPECT_EQ(shown, QByteArray("Portion 0 of the text."));
    EXPECT_EQ(source.GetTextIndex(), 0);
    EXPECT_TRUE(panel->timer()->isEnabled());
    EXPECT_EQ(panel->timer()->interval(), 1000);
    panel->TimerTick();
    EXPECT_EQ(source.PositionText(), 0);
    EXPECT_TRUE(w.form().VideoPanel1->TimeTest());
}

TEST_F(CommandsTest, PositionsAreKeptWithinTheTextWhenSetAndWhenChosen)
{
    const QString doc = document("book.txt", 5);
    TMFLintora w(true);
    ASSERT_TRUE(w.Controller().OpenDocument(doc));
    w.Controller().Launchers().inputLine = [](const QString&, QString&, int) { return 1; };
    TReadTextFile& source = w.Controller().ReadTextFile1();
    QByteArray word;
    // Reads every word to the end. The bookmark then falls on the last portion, index 4, not past
    // it.
    while (source.GetNextWord(word)) {
    }
    w.Controller().NAddZakladkuClick();
    EXPECT_TRUE(bookmarkFile(doc).startsWith("del=0\tposition=4\t")) << bookmarkFile(doc).toStdString();

    // Hand-edited positions, and lines that are no bookmarks at all.
    put(GetBookmarkFilePath(doc), "del=0\tposition=999999\tcaption=far-1\ttext=x\tcomment=\tdatetime=\r\n"
                                  "garbage without tabs\r\n\t\t\t\r\n"
                                  "del=0\tposition=-7\tcaption=before-1\ttext=y\tcomment=\tdatetime=\r\n"
                                  "del=0\tposition=abc\tcaption=\xff\xfe\tdatetime=99999999999\r\n");
    // Opening the document again reads the edited file. Lines without fields, or with a position
    // that is not a number, must not stop the two good lines from loading.
    ASSERT_TRUE(w.Controller().OpenDocument(doc));
    TZakladki* panel = w.form().Zakladki1;
    ASSERT_GE(panel->Count(), 2);
    source.GoToIndex(2);
    // Chosen positions are kept within the text: 999999 goes to the last portion, 4, and -7 goes
    // to the first, 0.
    panel->ViewViborZakl("far-1", "x", {}, 0, 999999);
    EXPECT_EQ(source.GetTextIndex(), 4);
    panel->ViewViborZakl("before-1", "y", {}, 0, -7);
    EXPECT_EQ(source.GetTextIndex(), 0);
    // Selecting every loaded tab, the broken ones included, must not fail.
    for (int i = 0; i < panel->Count(); ++i)
        panel->SetSelectItemIndex(i);
}

TEST_F(CommandsTest, ClearingAsksNothingAndDeletingTakesTheSelectedTab)
{
    const QString doc = document("book.txt", 5);
    TMFLintora w(true);
    ASSERT_TRUE(w.Controller().OpenDocument(doc));
    int n = 0;
    w.Controller().Launchers().inputLine = [&n](const QString&, QString& text, int) {
        // The bookmarks are named B0, B1 and B2.
        text = QStringLiteral("B%1").arg(n++);
        return 1;
    };
    for (int i = 0; i < 3; ++i)
        w.Controller().NAddZakladkuClick();
    TZakladki* panel = w.form().Zakladki1;
    // Tab 1 (B1) is selected. Deleting marks only its line with del=-1 and keeps the line in the
    // file.
    panel->SetSelectItemIndex(1);
    w.menuItem("NDelZakladku")->trigger();
    EXPECT_EQ(panel->Count(), 2);
    for (const QByteArray& line : bookmarkFile(doc).split('\n'))
        EXPECT_EQ(line.startsWith("del=-1"), line.contains("caption=B1-1\t")) << line.toStdString();
    w.Controller().Launchers().editComment = [](QString& text) {
        // The comment's CR LF is stored as bytes 3 and 1, so the record stays on one line of
        // tab-separated fields.
        text = QStringLiteral("line one\r\nline two");
        return 1;
    };
    panel->SetSelectItemIndex(0);
    w.menuItem("NKommZakladku")->trigger();
    EXPECT_TRUE(bookmarkFile(doc).contains("comment=line one\x03\x01line two\t"));

    // Clearing asks nothing, so no box appears, and every tab goes.
    MessageCatcher catcher;
    w.menuItem("NClearlZakladki")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(catcher.texts().isEmpty());
    EXPECT_EQ(panel->Count(), 0);
}

TEST_F(CommandsTest, ABookmarkThatCannotBeSavedIsReportedAndTheFileKeepsItsContent)
{
    const QString doc = document("book.txt", 5);
    TMFLintora w(true);
    ASSERT_TRUE(w.Controller().OpenDocument(doc));
    w.Controller().Launchers().inputLine = [](const QString&, QString&, int) { return 1; };
    w.Controller().NAddZakladkuClick();
    const QString folder = QFileInfo(GetBookmarkFilePath(doc)).absolutePath();
    const QByteArray before = bookmarkFile(doc);
    // The same lock as a read-only folder, applied by hand to the folder of the bookmark file.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
    QStringList presented;
    // The error presenter is swapped so the write error is collected instead of shown.
    lintora::platform::LintoraApplication::setErrorPresenter([&](const QString& m) { presented << m; });
    {
        MessageCatcher catcher;
        w.Controller().NAddZakladkuClick();
        w.Controller().NClearlZakladkiClick();
        QApplication::processEvents();
        // As root without the immutable flag the write still succeeds, so the checks run only when
        // the folder is really locked. Both the add and the clear run, yet only one box and one
        // presented write error are expected.
        if (immutable || getuid() != 0) {
            EXPECT_EQ(catcher.texts(), QStringList(QString::fromUtf8("Ошибка при попытке добавить закладку!")));
            for (const SeenBox& box : catcher.boxes())
                EXPECT_EQ(box.caption, QString::fromUtf8("Внимание!"));
            ASSERT_EQ(presented.size(), 1);
            EXPECT_TRUE(presented[0].startsWith(QString::fromUtf8("Ошибка записи файла!")));
        }
    }
    // The presenter is reset before the folder is unlocked.
    lintora::platform::LintoraApplication::setErrorPresenter({});
    if (immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The skip comes after the folder is restored, so the folder is never left locked.
    if (!immutable && getuid() == 0)
        GTEST_SKIP() << "no way to make a folder read-only for this user";
    // The file keeps its one bookmark, although both an add and a clear were attempted.
    EXPECT_EQ(bookmarkFile(doc), before);
    EXPECT_TRUE(w.form().VideoPanel1->TimeTest());
}

TEST_F(CommandsTest, PopupItemsAreEnabledByTheTextThePanelAndTheClipboardRule)
{
    enum State { NoText, AText, PanelShown, ClipboardText };
    // NZakladki is enabled with any text and checked with the panel shown. Add and comment need
    // the panel on a file's text. Delete and clear need the panel, a clipboard text included. The
    // text popup's items need any text.
    const struct {
        const char* what;
        State state;
        bool zakladki, zakladkiChecked, add, comment, del, text;
    } cases[] = {
        {"no text", NoText, false, false, false, false, false, false},
        {"a text", AText, true, false, false, false, false, true},
        {"the panel shown", PanelShown, true, true, true, true, true, true},
        {"a clipboard text", ClipboardText, true, true, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMFLintora w(true);
        if (c.state != NoText) {
            ASSERT_TRUE(w.Controller().OpenDocument(document("book.txt", 5)));
        }
        if (c.state == PanelShown || c.state == ClipboardText)
            w.Controller().SetBookmarkPanelVisible(true);
        if (c.state == ClipboardText) {
            QGuiApplication::clipboard()->setText(QStringLiteral("From the clipboard. Two."));
            w.Controller().ReadClipboardText();
        }
        // The handler that runs as the popup opens sets its items' state, so it is called directly
        // before the items are read.
        w.PopupVideoPanelPopup();
        EXPECT_EQ(w.menuItem("NZakladki")->isEnabled(), c.zakladki);
        EXPECT_EQ(w.menuItem("NZakladki")->isChecked(), c.zakladkiChecked);
        EXPECT_EQ(w.menuItem("NAddZakladku")->isEnabled(), c.add);
        EXPECT_EQ(w.menuItem("NKommZakladku")->isEnabled(), c.comment);
        EXPECT_EQ(w.menuItem("NDelZakladku")->isEnabled(), c.del);
        EXPECT_EQ(w.menuItem("NClearlZakladki")->isEnabled(), c.del);
        // The font item and the alignment items are enabled in every state.
        for (const char* always : {"N3", "N7", "N12"})
            EXPECT_TRUE(w.menuItem(always)->isEnabled());
        w.PopupTextPopup();
        for (const char* item : {"NPopupTextZakl", "NPopupTextFind", "NPopupTextIzbr"}) {
            EXPECT_EQ(w.menuItem(item)->isEnabled(), c.text) << item;
        }
        EXPECT_EQ(w.menuItem("NPopupTextZakl")->isChecked(), c.zakladkiChecked);
    }
    // An empty text has no portion to mark.
    TMFLintora w(true);
    // An empty file still opens, but add stays disabled with the panel shown.
    ASSERT_TRUE(w.Controller().OpenDocument(put(docs.filePath(QStringLiteral("empty.txt")), QByteArray())));
    w.Controller().SetBookmarkPanelVisible(true);
    w.PopupVideoPanelPopup();
    EXPECT_FALSE(w.menuItem("NAddZakladku")->isEnabled());
}

TEST_F(CommandsTest, TheClipboardTextNeitherAddsToNorChoosesThePreviousDocumentsBookmarks)
{
    const QString doc = document("book.txt", 5);
    TMFLintora w(true);
    ASSERT_TRUE(w.Controller().OpenDocument(doc));
    w.Controller().Launchers().inputLine = [](const QString&, QString&, int) { return 1; };
    w.Controller().NAddZakladkuClick();
    const QByteArray before = bookmarkFile(doc);
    QGuiApplication::clipboard()->setText(QStringLiteral("From the clipboard. Two. Three."));
    // The clipboard text replaces the document. The document's bookmark file must not get the new
    // bookmark, and choosing its old A-1 must not move reading.
    w.Controller().ReadClipboardText();
    TReadTextFile& source = w.Controller().ReadTextFile1();
    source.GoToIndex(2);
    w.Controller().NAddZakladkuClick();
    w.form().Zakladki1->ViewViborZakl("A-1", "x", {}, 0, 0);
    EXPECT_EQ(bookmarkFile(doc), before);
    EXPECT_EQ(source.GetTextIndex(), 2);
}

TEST_F(CommandsTest, ContinuingRestoresPositionAndReadingTimeAndAnEmptyHistoryDoesNothing)
{
    const QString doc = document("book.txt", 5);
    // 95 seconds as a fraction of a day, the unit PeriodTime is compared in here (86400 seconds to
    // a day).
    const double duration = 95.0 / 86400.0;
    {
        // Position 30 lies in portion 1; 999999 beyond the text.
        for (qint32 position : {30, 999999}) {
            SCOPED_TRACE(position);
            put(GetPropertyTextPath(), historyBytes(historyEntry(doc, 110, position, 45000.0, duration)));
            TMFLintora w(true);
            w.Controller().N24Click();
            TReadTextFile& source = w.Controller().ReadTextFile1();
            EXPECT_EQ(source.FileNameDoc(), doc);
            // Continuing at position 30 lands in portion 1, and 999999 is clamped to the last
            // portion, 4.
            EXPECT_EQ(source.GetTextIndex(), position == 30 ? 1 : 4);
            // The reading time is restored within 2 seconds.
            EXPECT_NEAR(source.PeriodTime(), duration, 2.0 / 86400.0);
            // The pointer is hidden until the mouse moves.
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BlankCursor);
            // One mouse move over the window removes the blank override cursor.
            QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&w, &move);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
    }
    {
        put(GetPropertyTextPath(), historyBytes(historyEntry(doc, 110, 30, 45000.0, duration)));
        TMFLintora w(true);
        w.menuItem("N25")->trigger();
        EXPECT_EQ(w.Controller().ReadTextFile1().FileNameDoc(), doc);
        // N25 opens the text again from its start: index 0 or before.
        EXPECT_LE(w.Controller().ReadTextFile1().GetTextIndex(), 0);
    }
    {
        // Without a history file, both commands do nothing and show no message.
        QFile::remove(GetPropertyTextPath());
        TMFLintora w(true);
        MessageCatcher catcher;
        w.Controller().N24Click();
        w.Controller().N25Click();
        QApplication::processEvents();
        EXPECT_TRUE(catcher.texts().isEmpty());
        EXPECT_FALSE(w.Controller().TextOpened());
    }
}

TEST_F(CommandsTest, TheListOfReadTextsOpensContinuesOrDoesNothing)
{
    const QString doc = document("book.txt", 5);
    const struct {
        const char* what;
        int position;
        bool named;
        bool opens;
        int index;
    } cases[] = {
        {"cancelled", -1, true, false, 0},
        {"no name", 30, false, false, 0},
        {"open again", 0, true, true, 0},
        {"continue", 30, true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMFLintora w(true);
        w.Controller().Launchers().openedTextsList = [&](TPropertyTextFile*, int& position, TTime& duration,
                                                          QString& fileName, QWidget*) {
            position = c.position;
            duration = 10.0 / 86400.0;
            fileName = c.named ? doc : QString();
        };
        w.menuItem("N29")->trigger();
        TReadTextFile& source = w.Controller().ReadTextFile1();
        EXPECT_EQ(source.OpenedFile(), c.opens);
        // Index and time are checked only when the text is continued.
        if (c.opens && c.position > 0) {
            EXPECT_EQ(source.GetTextIndex(), c.index);
            EXPECT_NEAR(source.PeriodTime(), 10.0 / 86400.0, 2.0 / 86400.0);
        }
    }
}

TEST_F(CommandsTest, HistoryEntriesNamingMissingFilesAreRefusedWithAMessage)
{
    put(GetPropertyTextPath(), historyBytes(historyEntry(docs.filePath(QStringLiteral("gone.txt")), 10, 5, 1, 1)));
    TMFLintora w(true);
    MessageCatcher catcher;
    w.Controller().N24Click();
    w.Controller().N25Click();
    QApplication::processEvents();
    // One message for each command, and no text is left open.
    EXPECT_EQ(catcher.texts().size(), 2);
    EXPECT_FALSE(w.Controller().TextOpened());
}

TEST_F(CommandsTest, CopyingTheDocumentTwiceLeavesTwoFilesAndAHandedTextCannotBeCopied)
{
    const QString doc = document("book.txt", 5);
    TMFLintora w(true);
    ASSERT_TRUE(w.Controller().OpenDocument(doc));
    const QString personal = GetPersonalFolder();
    const QString target = personal + QStringLiteral("/copies");
    QDir().mkpath(target);
    const QString caption = QString::fromUtf8("Выберите папку, в которую следует скопировать файлы");
    const SeenBox openFolder{QString::fromUtf8("Внимание!"),
                             QString::fromUtf8("Открыть папку, в которую были скопированы файлы?"), QMessageBox::Question,
                             QMessageBox::Yes | QMessageBox::No};
    // Cleared so the first copy starts from the personal folder itself.
    LastCopyFolder.clear();
    {
        // The program's own chooser, opened on the personal folder; the copies folder typed in.
        MessageCatcher catcher(QMessageBox::No);
        catcher.folderToChoose = target;
        w.menuItem("NPopupTextIzbr")->trigger();
        QApplication::processEvents();
        EXPECT_EQ(catcher.choosers, QStringList(caption + QLatin1Char('|') + QDir(personal).absolutePath()));
        EXPECT_EQ(catcher.boxes(), std::vector<SeenBox>{openFolder});
    }
    // The chosen folder is kept for the next copy.
    EXPECT_EQ(LastCopyFolder, target);
    // The next copy asks for the same caption under the same root and starts where the last ended.
    QStringList asked;
    // From here the folder dialog is replaced. It is offered the same caption, the personal folder
    // as root and the last folder as its start.
    w.Controller().Launchers().folderDialog = [&](QWidget*, const QString& caption, const QString& root,
                                                  QString& folder) {
        asked << caption + QLatin1Char('|') + root + QLatin1Char('|') + folder;
        return true;
    };
    {
        MessageCatcher catcher(QMessageBox::No);
        w.Controller().NPopupTextIzbrClick();
        QApplication::processEvents();
        EXPECT_EQ(catcher.boxes(), std::vector<SeenBox>{openFolder});
    }
    EXPECT_EQ(asked, QStringList(caption + QLatin1Char('|') + personal + QLatin1Char('|') + target));
    const QStringList copies = QDir(target).entryList(QDir::Files);
    // Copying the same document twice keeps both files, named apart, and each holds the whole
    // text.
    EXPECT_EQ(copies.size(), 2) << copies.join(QLatin1Char(' ')).toStdString();
    for (const QString& name : copies)
        EXPECT_EQ(readBytes(target + QLatin1Char('/') + name), portionsText(5));

    // Yes opens the browser on the personal folder; its choice is opened.
    const QString other = document("other.txt", 3);
    QString browsedRoot;
    w.Controller().Launchers().browseFile = [&](const QString&, const QString& root, QString& file) {
        browsedRoot = root;
        file = other;
        return true;
    };
    {
        // Yes opens the personal folder in the file browser, and the file chosen there becomes the
        // open document.
        MessageCatcher catcher(QMessageBox::Yes);
        w.Controller().NPopupTextIzbrClick();
        EXPECT_EQ(catcher.boxes(), std::vector<SeenBox>{openFolder});
    }
    EXPECT_EQ(browsedRoot, personal);
    EXPECT_EQ(w.Controller().ReadTextFile1().FileNameDoc(), other);

    // A handed-over text has no document file to copy. The result is one error box with only OK,
    // and no new file.
    put(GetReadBufferPath(QString()), "handed over.");
    w.Controller().ReadHandedText();
    const int before = QDir(target).entryList(QDir::Files).size();
    {
        MessageCatcher catcher;
        w.Controller().NPopupTextIzbrClick();
        QApplication::processEvents();
        ASSERT_EQ(catcher.boxes().size(), 1u);
        const SeenBox& failed = catcher.boxes().front();
        EXPECT_EQ(failed.caption, QString::fromUtf8("Внимание!"));
        EXPECT_EQ(failed.text, QString::fromUtf8("Ошибка при копировании файла!"));
        EXPECT_EQ(failed.buttons, QMessageBox::Ok);
    }
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), before);
}

TEST_F(CommandsTest, TheBrowserCommandsOpenTheChosenFileAndACancelLeavesTheDisplayAsItWas)
{
    const QString doc = document("book.txt", 5);
    const QString other = document("other.txt", 3);
    TMFLintora w(true);
    ASSERT_TRUE(w.Controller().OpenDocument(doc));
    TVideoPanel* video = w.form().VideoPanel1;
    ASSERT_TRUE(video->TimeTest());
    QStringList roots;
    // Records whether the display ran while the browser was open.
    QList<bool> runningWhileBrowsing;
    QString answer;
    w.Controller().Launchers().browseFile = [&](const QString&, const QString& root, QString& file) {
        roots << root;
        runningWhileBrowsing << video->TimeTest();
        if (answer.isEmpty())
            return false;
        file = answer;
        return true;
    };
    // The personal folder stops the display while it is open; a cancel lets it run or rest as before.
    w.Controller().N17Click();
    EXPECT_TRUE(video->TimeTest());
    video->Stop();
    w.Controller().N17Click();
    EXPECT_FALSE(video->TimeTest());
    EXPECT_EQ(w.Controller().ReadTextFile1().FileNameDoc(), doc);
    // The Internet texts' browser leaves the display running.
    video->SetTimeTest(true);
    answer = other;
    w.Controller().N19Click();
    EXPECT_EQ(w.Controller().ReadTextFile1().FileNameDoc(), other);
    EXPECT_TRUE(video->TimeTest());
    EXPECT_EQ(roots, QStringList({GetPersonalFolder(), GetPersonalFolder(), GetInternetFolder()}));
    EXPECT_EQ(runningWhileBrowsing, QList<bool>({false, false, true}));
}

// An opener on PATH that records what it was handed and ends with exitStatus.
class RecordingOpener {
public:
    // Puts a shell script named xdg-open at the front of PATH. Each argument it receives is
    // appended as a line to the file "opened", and the script exits with exitStatus. BROWSER is
    // unset for the object's lifetime.
    explicit RecordingOpener(int exitStatus = 0)
    {
        const QString script = m_dir.filePath(QStringLiteral("xdg-open"));
        put(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + m_dir.filePath(QStringLiteral("opened")).toUtf8()
                        + "\"\nexit " + QByteArray::number(exitStatus) + "\n");
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_path = qgetenv("PATH");
        qputenv("PATH", m_dir.path().toUtf8() + ':' + m_path);
        m_browser = qgetenv("BROWSER");
        qunsetenv("BROWSER");
    }
    ~RecordingOpener()
    {
        // PATH is always restored. BROWSER is set again only if it had a non-empty value.
        qputenv("PATH", m_path);
        if (!m_browser.isEmpty())
            qputenv("BROWSER", m_browser);
    }
    QByteArray opened() const { return readBytes(m_dir.filePath(QStringLiteral("opened"))); }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
    QByteArray m_browser;
};

TEST_F(CommandsTest, HelpAndHomePageGoToTheDesktopsOpenerOnlyAsFileAndWebAddresses)
{
    RecordingOpener opener;
    TMFLintora w(true);
    w.menuItem("N30")->trigger();
    const QByteArray help = QUrl::fromLocalFile(GetHelpFolder() + QStringLiteral("/lintora.html")).toEncoded();
    // Help goes to the opener as a file: URL of lintora.html in the help folder. The opener runs
    // as a separate process, so the test waits for its line.
    ASSERT_TRUE(waitUntil([&] { return opener.opened().contains(help); }));
    w.Controller().N26Click();
    ASSERT_TRUE(waitUntil([&] { return opener.opened().contains("https://lintora.example/"); }));

    // None of these addresses is handed on: a local file, a script, ftp, a scheme alone, a bare
    // host and an empty string.
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "ftp://lintora.example/", "https://",
                                "lintora.example", ""}) {
        w.Controller().Launchers().homePageAddress = [address] { return QString::fromLatin1(address); };
        w.Controller().N26Click();
    }
    w.Controller().Launchers().homePageAddress = [] { return QStringLiteral("http://last.example/"); };
    w.Controller().N26Click();
    ASSERT_TRUE(waitUntil([&] { return opener.opened().contains("http://last.example/"); }));
    const QList<QByteArray> lines = opener.opened().trimmed().split('\n');
    // Exactly three lines, so none of the refused addresses produced a line between them.
    EXPECT_EQ(lines, QList<QByteArray>({help, "https://lintora.example/", "http://last.example/"}));
}

// An opener that refuses (the browser will not start as root: xdg-open exits 4), or none at all,
// and a help folder that is gone: one message for each command names the page, so the user can
// open it by hand.
TEST_F(CommandsTest, WhenTheOpenerFailsAMessageNamesThePage)
{
    // The help folder is removed, so the help page no longer exists either.
    QDir(GetHelpFolder()).removeRecursively();
    const QString help = GetHelpFolder() + QStringLiteral("/lintora.html");
    for (const bool hasOpener : {true, false}) {
        SCOPED_TRACE(hasOpener ? "the opener exits 4" : "no opener on PATH");
        // The opener exits 4. In the second pass PATH holds only the documents folder, where there
        // is no opener.
        RecordingOpener opener(4);
        const QByteArray path = qgetenv("PATH");
        if (!hasOpener)
            qputenv("PATH", docs.path().toUtf8());
        {
            TMFLintora w(true);
            MessageCatcher catcher;
            w.menuItem("N30")->trigger();
            // Each command gives one box once the opener has failed, and its text names the page's
            // path or address.
            EXPECT_TRUE(waitUntil([&] { return catcher.boxes().size() == 1; }));
            w.Controller().N26Click();
            EXPECT_TRUE(waitUntil([&] { return catcher.boxes().size() == 2; }));
            settle();
            const QStringList texts = catcher.texts();
            ASSERT_EQ(texts.size(), 2) << texts.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(texts[0], QStringLiteral("Не удалось открыть страницу. Откройте её сами:\n") + help);
            EXPECT_EQ(texts[1], QStringLiteral("Не удалось открыть страницу. Откройте её сами:\nhttps://lintora.example/"));
            // When an opener is present it was still handed the help page's URL, even though the
            // page is gone.
            if (hasOpener) {
                EXPECT_TRUE(opener.opened().contains(QUrl::fromLocalFile(help).toEncoded()));
            }
        }
        qputenv("PATH", path);
    }
}

// Controls (false) and menu items (true) apart, so the two halves run side by side.
class ControlTableTest : public CommandsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ControlTableTest, EveryControlAndMenuItemRunsItsCommand)
{
    const QString doc = document("book.txt", 5);
    const QByteArray history = historyBytes(historyEntry(doc, 110, 30, 45000.0, 0.001));
    using Act = std::function<void(TMFLintora&)>;
    using Check = std::function<bool(TMFLintora&, const QStringList&)>;
    // Passes if the launcher with that name was recorded.
    const auto called = [](const QString& name) -> Check {
        return [name](TMFLintora&, const QStringList& calls) { return calls.contains(name); };
    };
    const auto menuShown = [](const char* menu) -> Check {
        return [menu](TMFLintora& w, const QStringList&) { return w.popup(menu)->isVisible(); };
    };
    // lq and tool take a pointer to a member of the form, so one Act works with each window built
    // in the loop.
    const auto lq = [](TLqButton* Ui::TMFLintora::*b) -> Act {
        return [b](TMFLintora& w) { (w.form().*b)->OnClick(w.form().*b); };
    };
    const auto tool = [](QToolButton* Ui::TMFLintora::*b) -> Act {
        return [b](TMFLintora& w) { (w.form().*b)->click(); };
    };
    const auto item = [](const char* name) -> Act { return [name](TMFLintora& w) { w.menuItem(name)->trigger(); }; };
    const auto reading = [](bool on) -> Check {
        return [on](TMFLintora& w, const QStringList&) { return w.form().VideoPanel1->TimeTest() == on; };
    };
    QStringList modals;
    // Opens any modal under a catcher and keeps the names the catcher reports as other windows
    // afterwards, such as OpenDialog1.
    const auto modal = [&modals](Act act) -> Act {
        return [&modals, act](TMFLintora& w) {
            MessageCatcher closer;
            act(w);
            modals = closer.otherWindows();
        };
    };
    const auto modalSeen = [&modals](const char* name) -> Check {
        return [&modals, name](TMFLintora&, const QStringList&) { return modals.contains(QString::fromLatin1(name)); };
    };
    const Check closed = [](TMFLintora& w, const QStringList&) { return !w.isVisible(); };
    // The history's text (position 30, in portion 1; 0.001 days read) continued where it was left,
    // with its reading time, or opened anew from its start.
    const auto lastText = [doc](bool continued) -> Check {
        return [doc, continued](TMFLintora& w, const QStringList&) {
            const TReadTextFile& source = w.Controller().ReadTextFile1();
            // PeriodTime in days times 86400 gives seconds. 0.001 days is 86.4 s, accepted within
            // 30 s, and a fresh opening must stay under 30 s.
            const double readSeconds = source.PeriodTime() * 86400;
            return source.FileNameDoc() == doc
                && (continued ? source.GetTextIndex() == 1 && std::abs(readSeconds - 86.4) < 30
                              : source.GetTextIndex() <= 0 && readSeconds < 30);
        };
    };
    // Start, stop and the toggle apart: each control is used twice, from running for the stop and
    // the toggle, from stopped for the start; only the toggle changes the state both times.
    const auto twice = [](Act act, bool runningBefore) -> Act {
        return [act, runningBefore](TMFLintora& w) {
            w.form().VideoPanel1->SetTimeTest(runningBefore);
            act(w);
            act(w);
        };
    };
    bool stoppedBetween = false;
    // Records whether the first use stopped the display. The toggled check then wants it stopped
    // after one use and running after the second.
    const auto toggledTwice = [&stoppedBetween](Act act) -> Act {
        return [&stoppedBetween, act](TMFLintora& w) {
            w.form().VideoPanel1->SetTimeTest(true);
            act(w);
            stoppedBetween = !w.form().VideoPanel1->TimeTest();
            act(w);
        };
    };
    const Check toggled = [&stoppedBetween](TMFLintora& w, const QStringList&) {
        return stoppedBetween && w.form().VideoPanel1->TimeTest();
    };
    const Check panelShown = [](TMFLintora& w, const QStringList&) { return w.Controller().BookmarkPanelVisible(); };
    const QString help = QStringLiteral("open ") + QUrl::fromLocalFile(GetHelpFolder() + QStringLiteral("/lintora.html")).toString();
    const QString home = QStringLiteral("open https://lintora.example/");
    const auto alignment = [](uint16_t value) -> Check {
        return [value](TMFLintora& w, const QStringList&) { return w.form().VideoPanel1->Settings().Alignment == value; };
    };
    const auto delay = [](int value) -> Check {
        return [value](TMFLintora& w, const QStringList&) { return w.form().VideoPanel1->Settings().Delay == value; };
    };

    const struct Row {
        const char* control;
        Act act;
        Check check;
        // Rows marked fresh open no document first, so the history's text is the only one
        // involved.
        bool fresh = false; // nothing opened before
    } rows[] = {
        {"LqButton2", lq(&Ui::TMFLintora::LqButton2), menuShown("PopupFile")},
        {"LqButton3", lq(&Ui::TMFLintora::LqButton3), menuShown("PopupText")},
        {"LqButton4", lq(&Ui::TMFLintora::LqButton4), menuShown("PopupTunes")},
        {"SpeedButton1", tool(&Ui::TMFLintora::SpeedButton1), closed},
        {"SpeedButton2", tool(&Ui::TMFLintora::SpeedButton2),
         [](TMFLintora& w, const QStringList&) { return w.isMinimized() && !w.form().VideoPanel1->TimeTest(); }},
        {"SpeedButton3", tool(&Ui::TMFLintora::SpeedButton3), menuShown("PopupVopros")},
        {"LqButton5", twice(lq(&Ui::TMFLintora::LqButton5), false), reading(true)},
        {"LqButton6", twice(lq(&Ui::TMFLintora::LqButton6), true), reading(false)},
        {"SpeedButton4", tool(&Ui::TMFLintora::SpeedButton4), delay(101)},
        {"ValueSpeed1",
         [](TMFLintora& w) {
             auto* scale = w.findChild<TValueSpeed*>(QStringLiteral("ValueSpeed1"));
             // A click at the scale's left end sets the delay to 401, from 100 before.
             clickAt(scale->screene(), QPoint(0, scale->height() / 2));
         },
         delay(401)},
        {"SpeedButton6", tool(&Ui::TMFLintora::SpeedButton6), delay(99)},
        {"Panel14", [](TMFLintora& w) { clickAt(w.form().Panel14, QPoint(1, 1)); },
         [](TMFLintora& w, const QStringList&) { return w.form().LoPanel->isHidden(); }},
        {"SpeedButton5",
         [](TMFLintora& w) {
             // SpeedButton5 lives inside the indicator panel, not in the form.
             w.Controller().Widgets().PanelShowSpeed1->findChild<QToolButton*>(QStringLiteral("SpeedButton5"))->click();
         },
         [](TMFLintora& w, const QStringList&) { return w.Controller().Widgets().PanelShowSpeed1->isHidden(); }},
        {"LqButton_1", modal(lq(&Ui::TMFLintora::LqButton_1)), modalSeen("OpenDialog1")},
        {"SpeedButton8", modal(tool(&Ui::TMFLintora::SpeedButton8)), modalSeen("OpenDialog1")},
        {"N14", modal(item("N14")), modalSeen("OpenDialog1")},
        {"LqButton_2",
         [](TMFLintora& w) {
             QGuiApplication::clipboard()->setText(QStringLiteral("Clip. Board."));
             w.form().LqButton_2->OnClick(nullptr);
         },
         [](TMFLintora& w, const QStringList&) { return w.Controller().ReadsClipboardText(); }},
        {"LqButton_4", lq(&Ui::TMFLintora::LqButton_4), called(QStringLiteral("wizard"))},
        {"LqButton_5", lq(&Ui::TMFLintora::LqButton_5), closed},
        {"LqButton_6", lq(&Ui::TMFLintora::LqButton_6), called(QStringLiteral("find"))},
        {"LqButton_7", lq(&Ui::TMFLintora::LqButton_7), called(QStringLiteral("font"))},
        {"LqButton_8", lq(&Ui::TMFLintora::LqButton_8), called(QStringLiteral("settings"))},
        {"LqButton_9", lq(&Ui::TMFLintora::LqButton_9), called(QStringLiteral("trainer"))},
        {"LqButton_10", lq(&Ui::TMFLintora::LqButton_10), called(QStringLiteral("statistics"))},
        {"VideoPanel1", toggledTwice([](TMFLintora& w) { w.form().VideoPanel1->OnClick(nullptr); }), toggled},
        {"Panel12", toggledTwice([](TMFLintora& w) { clickAt(w.form().Panel12, QPoint(1, 1)); }), toggled},
        {"SpeedButton10", tool(&Ui::TMFLintora::SpeedButton10), called(QStringLiteral("wizard"))},
        {"SpeedButton11", tool(&Ui::TMFLintora::SpeedButton11), called(help)},
        {"SpeedButton12", tool(&Ui::TMFLintora::SpeedButton12),
         [](TMFLintora& w, const QStringList&) { return w.form().Panel16->isHidden(); }},
        {"SpeedButton7", tool(&Ui::TMFLintora::SpeedButton7), menuShown("PopupOpenOld")},
        {"Memo2",
         [](TMFLintora& w) {
             QWidget* view = w.form().Memo2->viewport();
             QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(view->mapToGlobal(QPoint(5, 5))),
                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(view, &dbl);
         },
         lastText(true), true},
        {"Label1", [](TMFLintora& w) { clickAt(w.form().Label1, QPoint(1, 1)); }, called(home)},
        {"N15",
         [](TMFLintora& w) {
             QGuiApplication::clipboard()->setText(QStringLiteral("Clip. Board."));
             w.menuItem("N15")->trigger();
         },
         [](TMFLintora& w, const QStringList&) { return w.Controller().ReadsClipboardText(); }},
        {"N29", item("N29"), called(QStringLiteral("list"))},
        {"N22", item("N22"), closed},
        {"NPopupTextFind", item("NPopupTextFind"), called(QStringLiteral("find"))},
        {"NPopupTextZakl", item("NPopupTextZakl"), panelShown},
        {"NPopupTextIzbr", item("NPopupTextIzbr"), called(QStringLiteral("folder"))},
        {"N1", item("N1"), called(QStringLiteral("font"))},
        {"N2", item("N2"), called(QStringLiteral("settings"))},
        {"N3", item("N3"), called(QStringLiteral("font"))},
        {"N7", item("N7"), alignment(0x0011)},
        {"N8", item("N8"), alignment(0x0111)},
        {"N9", item("N9"), alignment(0x0211)},
        {"N10", item("N10"), alignment(0x1100)},
        {"N11", item("N11"), alignment(0x1101)},
        {"N12", item("N12"), alignment(0x1102)},
        {"NZakladki", item("NZakladki"), panelShown},
        {"NAddZakladku", item("NAddZakladku"), called(QStringLiteral("name"))},
        {"NKommZakladku", item("NKommZakladku"), called(QStringLiteral("comment"))},
        {"NDelZakladku", item("NDelZakladku"),
         [](TMFLintora& w, const QStringList&) { return w.form().Zakladki1->Count() == 1; }},
        {"NClearlZakladki", item("NClearlZakladki"),
         [](TMFLintora& w, const QStringList&) { return w.form().Zakladki1->Count() == 0; }},
        {"CHShowSpeed", item("CHShowSpeed"),
         [](TMFLintora& w, const QStringList&) { return !w.Controller().Widgets().PanelShowSpeed1->isHidden(); }},
        {"CHLoPanel", item("CHLoPanel"), [](TMFLintora& w, const QStringList&) { return !w.form().LoPanel->isHidden(); }},
        {"N24", item("N24"), lastText(true), true},
        {"N25", item("N25"), lastText(false), true},
        {"N26", item("N26"), called(home)},
        {"N30", item("N30"), called(help)},
        {"N19", item("N19"), called(QStringLiteral("browse ") + GetInternetFolder())},
        {"N17", item("N17"), called(QStringLiteral("browse ") + GetPersonalFolder())},
        {"N28", item("N28"), called(QStringLiteral("splash 2 0"))},
    };
    const QByteArray twoBookmarks = "del=0\tposition=1\tcaption=a-1\ttext=t\tcomment=\tdatetime=\r\n"
                                    "del=0\tposition=2\tcaption=b-1\ttext=t\tcomment=\tdatetime=\r\n";
    const QString other = document("other.txt", 5);
    for (const Row& row : rows) {
        const QByteArray name(row.control);
        // Names starting with N or CH are menu items. The parameter picks which half of the table
        // this run takes.
        if ((name.startsWith('N') || name.startsWith("CH")) != GetParam())
            continue;
        SCOPED_TRACE(row.control);
        // Each row gets the two-bookmark file and the history again, because earlier rows delete
        // bookmarks or move on in the history.
        put(GetBookmarkFilePath(other), twoBookmarks);
        put(GetPropertyTextPath(), history);
        TMFLintora w(true);
        const QStringList* calls = recordLaunchers(w);
        w.show();
        QApplication::processEvents();
        if (!row.fresh) {
            ASSERT_TRUE(w.Controller().OpenDocument(other));
        }
        // The known state each row starts from: delay 100, alignment 0x1111, scale 301, bookmark
        // panel shown, indicator panel hidden, status labels shown. A command that changes one of
        // them then shows.
        w.form().VideoPanel1->Settings().Delay = 100;
        w.form().VideoPanel1->Settings().Alignment = 0x1111;
        w.findChild<TValueSpeed*>(QStringLiteral("ValueSpeed1"))->SetValue(301);
        w.Controller().SetBookmarkPanelVisible(true);
        w.Controller().Widgets().PanelShowSpeed1->hide();
        w.form().LoPanel->show();
        row.act(w);
        QApplication::processEvents();
        EXPECT_TRUE(row.check(w, *calls)) << calls->join(QLatin1Char(',')).toStdString();
        for (QMenu* menu : w.findChildren<QMenu*>())
            menu->hide();
    }
}

// Two runs: controls with false, menu items with true.
INSTANTIATE_TEST_SUITE_P(ControlsThenMenuItems, ControlTableTest, ::testing::Values(false, true));

TEST_F(CommandsTest, PopupsAtButtonsOpenUnderTheButton)
{
    TMFLintora w(true);
    w.show();
    QApplication::processEvents();
    const struct {
        TLqButton* button;
        const char* menu;
    } cases[] = {{w.form().LqButton2, "PopupFile"}, {w.form().LqButton3, "PopupText"}, {w.form().LqButton4, "PopupTunes"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        c.button->OnClick(c.button);
        QMenu* menu = w.popup(c.menu);
        ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
        // The menu's top left sits at the button's bottom left, in screen coordinates.
        EXPECT_EQ(menu->pos(), c.button->mapToGlobal(QPoint(0, c.button->height())));
        menu->hide();
    }
}

}

// The programs share one reading buffer for handed-over texts: while lintora reads a document
// another program named at its start (FileNameInClipboard), menuvane's hand-over gives lintorap
// (a real process) another text, which lintorap puts into that buffer. A bookmark lintora adds
// then still holds lintora's own text.
TEST_F(CommandsTest, ABookmarkAfterAnotherProgramReplacedTheReadingBufferHoldsTheTextBeingRead)
{
    const QString doc = document("book.txt", 5);
    // The hand-over file is set to a file in the documents folder.
    ASSERT_TRUE(setHandOverFile(docs.filePath(QStringLiteral("handover.txt"))));
    TMFLintora w(true);
    // The start document is read through the shared buffer, not from its own file.
    w.Controller().OpenStartDocument(doc);
    const QString buffer = GetReadBufferPath(QString());
    TReadTextFile& source = w.Controller().ReadTextFile1();
    ASSERT_EQ(source.FileName(), buffer);
    ASSERT_TRUE(source.OpenedFile());
    ASSERT_EQ(source.IndexCount(), 4);

    lintora::platform::Registry reg;
    ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(kLintoraKey), true));
    // The key points the hand-over at the lintorap built beside the tests.
    ASSERT_TRUE(reg.WriteString(QStringLiteral("FileLqzIEExe"), QStringLiteral(LINTORA_PROGRAM_DIR "/lintorap")));
    const QByteArray other = "Bravo1 bbbb banana1 brow.\r\nBravo2 bbbb banana2 brow.\r\nBravo3 bbbb banana3.";
    QString reason;
    EXPECT_EQ(HandOverTextAndWait(other, std::chrono::seconds(30), &reason), HandOverEnd::Done)
        << reason.toStdString();
    // lintorap writes the text followed by two CRLFs into the buffer. The wait is up to 30 s,
    // after which lintorap is closed if found.
    EXPECT_TRUE(waitUntil([&] { return readBytes(buffer) == other + "\r\n\r\n"; }, 30000)) << readBytes(buffer).constData();
    if (const auto lintorap = waitForLintoraP(0, 30000))
        closeThroughChannel(*lintorap);

    w.Controller().Launchers().inputLine = [](const QString&, QString& text, int) {
        text = QStringLiteral("After");
        return 1;
    };
    // The bookmark at portion 2 must take its text from lintora's own reading, not from the buffer
    // that now holds the other text.
    source.GoToIndex(2);
    w.Controller().NAddZakladkuClick();
    const QByteArray saved = bookmarkFile(doc);
    EXPECT_TRUE(saved.contains("\ttext=Portion 2 of the text.\t")) << saved.constData();
    EXPECT_FALSE(saved.contains("Bravo")) << saved.constData();
}
