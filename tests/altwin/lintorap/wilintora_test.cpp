// lintorap's window in the test process: the deferred close and its fade, the close that comes
// with a new text, the roads into its two buffers, the keys, and the window profile.
#include "apptestkit.h"
#include "readingtestkit.h"
#include "testutil.h"
#include "../../engine/display/videopanel_testkit.h"

#include "altwin/lintorap/wilintora.h"
#include "app/start/startword.h"
#include "engine/display/videopanel.h"
#include "platform/codepage.h"
#include "services/conversion/documentroads.h"
#include "services/conversion/loadhtml.h"
#include "services/conversion/textfiles.h"
#include "services/storage/fontpack.h"
#include "services/storage/readsys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace lintora::app;
using namespace lintora::test;

namespace {

// "Тест." in Windows-1251, as the hand-over programs write it.
const QByteArray kTest("\xD2\xE5\xF1\xF2.\r\n");
// The page road is linked into this test rather than loaded from a program folder.
[[maybe_unused]] const bool kRoadLinked = (lintora::services::setHtmlRoad(&HtmlToTextFile), true);
// Offset of profile 2 in the settings record.
constexpr int kProfile2 = 28448;

// Fixture for one test run: each instance owns a fresh data folder, a hand-over file path inside
// it that setHandOverFile makes the window read from, and a catcher that collects every message
// box raised while it lives, so tests can count refusals.
struct LintoraP {
    OwnDataFolder data;
    QString handOver;
    MessageBoxCatcher boxes;

    LintoraP()
    {
        // Only the path is set here and nothing is written, so a test can leave the hand-over file
        // missing, put a folder or a FIFO at that path, or fill it with handOverBytes.
        handOver = QDir(data.root()).filePath(QStringLiteral("handover.txt"));
        setHandOverFile(handOver);
    }
    // Overwrites the whole hand-over file; the window reads it only when it starts or when a
    // hand-over message arrives, so a new text must be written before that message is sent.
    void handOverBytes(const QByteArray& bytes) const { writeBytes(handOver, bytes); }
    // Reads a file of the data folder by its bare name; exists is used to prove files that this
    // window must never write.
    QByteArray file(const char* name) const { return readBytes(data.file(QString::fromLatin1(name))); }
    bool exists(const char* name) const { return QFileInfo::exists(data.file(QString::fromLatin1(name))); }

    // A window shown with a start document; its close is counted. beforeShow runs on the window
    // made but not yet shown.
    std::unique_ptr<TWILintora> show(const QString& start, int* closes = nullptr,
                                     const std::function<void(TWILintora&)>& beforeShow = {}) const
    {
        // The order matters: the start document and the close counter are set before show, so a
        // close that comes while the first text loads (a short text ending at once) is still
        // counted, and beforeShow can replace controller hooks before reading begins.
        auto w = std::make_unique<TWILintora>();
        w->SetStartDocument(start);
        if (closes)
            w->OnClosed = [closes] { ++*closes; };
        if (beforeShow)
            beforeShow(*w);
        w->show();
        return w;
    }
};

// 400 lines of the form "Sentence number 0 of a long text.\r\n", long enough that reading does not
// reach the end during a test and so never arms the end-of-text close by itself.
QByteArray longText()
{
    QByteArray text;
    for (int i = 0; i < 400; ++i)
        text += "Sentence number " + QByteArray::number(i) + " of a long text.\r\n";
    return text;
}

// sendEvent delivers both events synchronously, so any change of speed, position or window state
// is visible right after the call, with no event loop run.
void pressKey(QWidget* w, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

}

TEST(LintoraPClose, TheCloseWaitsForTheTimerAndFadesWithinOneTick)
{
    // A long text is used so that only the explicit close below, not the end of the text, can
    // start the close timer.
    LintoraP p;
    p.handOverBytes(longText());
    int closes = 0;
    auto w = p.show(QString::fromLatin1(kHandedTextDocument), &closes);
    ASSERT_TRUE(waitUntil([&] { return w->IsReady(); }));
    EXPECT_DOUBLE_EQ(w->windowOpacity(), 1.0);

    // close() is expected only to arm TimerClose; the window stays up until the timer's tick runs
    // the fade and the real close.
    w->close();
    // The close event only starts TimerClose.
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->TimerCloseEnabled());
    // Waiting spins the event loop, which lets the TimerClose tick fire and finish the close; the
    // count of 1 shows OnClosed ran once.
    ASSERT_TRUE(waitUntil([&] { return closes > 0; }));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(closes, 1);
    // The expected fade goes from 250 down to 0 in steps of 5: 250, 245, ..., 5, 0, which makes 51
    // opacity steps, all recorded by FadeSteps.
    QList<int> steps;
    for (int a = 250; a >= 0; a -= 5)
        steps << a;
    EXPECT_EQ(w->FadeSteps(), steps);
    EXPECT_DOUBLE_EQ(w->windowOpacity(), 0.0);
    // FormClose stored profile 2 and the record once, and nothing of a list of texts or bookmarks.
    const QByteArray settings = p.file("ssread.dat");
    // The settings record has a fixed size of 56704 bytes; the 4 bytes at offset 188 hold the
    // profile number, which a close in this window sets to 2.
    ASSERT_EQ(settings.size(), 56704);
    EXPECT_EQ(intAt(settings, 188, 4), 2);
    // The stored top and left come from the frame, while width and height come from the client
    // area, so a restore puts back the same inside size whatever the frame adds.
    const QRect frame = w->frameGeometry();
    EXPECT_EQ(intAt(settings, kProfile2, 4), frame.top());
    EXPECT_EQ(intAt(settings, kProfile2 + 4, 4), frame.left());
    // The size inside the frame, as it is restored.
    EXPECT_EQ(intAt(settings, kProfile2 + 8, 4), w->width());
    EXPECT_EQ(intAt(settings, kProfile2 + 12, 4), w->height());
    // These files belong to other windows of the program; their absence shows that closing writes
    // only the settings record.
    for (const char* never : {"PropertyText.dat", "zakladki", "sresult.dat"})
        EXPECT_FALSE(p.exists(never)) << never;
}

TEST(LintoraPClose, TheApplicationWindowsCloseEndsAtOnceWithoutTheFade)
{
    // CloseNow skips TimerClose: closes is already 1 right after the call, with no waiting, and
    // FadeSteps stays empty, yet the settings record is still written in full.
    LintoraP p;
    p.handOverBytes(longText());
    int closes = 0;
    auto w = p.show(QString::fromLatin1(kHandedTextDocument), &closes);
    ASSERT_TRUE(waitUntil([&] { return w->IsReady(); }));
    w->CloseNow();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->FadeSteps().isEmpty());
    EXPECT_EQ(p.file("ssread.dat").size(), 56704);
}

TEST(LintoraPClose, TheEndOfTheTextClosesTheWindowAfterShowingItsMessage)
{
    // Each kind of hand-over ends reading almost at once: a short text, an empty file, or a path
    // that yields no bytes. For every kind but Bytes, handed is empty, so the expected buffer is
    // just CR LF.
    enum class HandOver { Bytes, Missing, Folder, Fifo };
    struct Case {
        const char* name;
        HandOver kind;
        QByteArray handed; // what the buffer gets before its CR LF
    };
    const Case cases[] = {
        {"a short text", HandOver::Bytes, kTest},
        {"an empty hand-over file", HandOver::Bytes, QByteArray()},
        {"a missing hand-over file", HandOver::Missing, QByteArray()},
        {"a folder for the hand-over file", HandOver::Folder, QByteArray()},
        // Read without waiting for a writer that never comes.
        {"a FIFO for the hand-over file", HandOver::Fifo, QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LintoraP p;
        switch (c.kind) {
        case HandOver::Bytes: p.handOverBytes(c.handed); break;
        case HandOver::Missing: break;
        // A folder standing at the hand-over path must be read as no text, not raise an error box.
        case HandOver::Folder: ASSERT_TRUE(QDir().mkpath(p.handOver)); break;
        // The FIFO is made with mode 0600 and no writer is ever opened; the test passes only if
        // reading it does not block the window.
        case HandOver::Fifo: ASSERT_EQ(::mkfifo(QFile::encodeName(p.handOver).constData(), 0600), 0); break;
        }
        int closes = 0;
        // When the end arms the close, the display shows the end message and stands still.
        int ends = 0;
        bool endShown = false;
        // The hook wraps OnTextEnded: it keeps the original callback, which arms the close,
        // records what the display shows at that moment, and then calls the original so the close
        // still happens.
        auto w = p.show(QString::fromLatin1(kHandedTextDocument), &closes, [&](TWILintora& window) {
            ReadingController& controller = window.Controller();
            const auto armClose = controller.OnTextEnded;
            controller.OnTextEnded = [&, armClose] {
                TVideoPanel& video = *controller.Widgets().VideoPanel1;
                ++ends;
                // endShown is true only if the panel is showing text and its timer is already
                // stopped when the end fires, that is, the end message stands still on screen.
                endShown = TVideoPanelProbe::showingText(video) && !video.TimeTest();
                armClose();
            };
        });
        // The long timeout covers the end message, the close timer and the fade, which all come
        // before OnClosed.
        ASSERT_TRUE(waitUntil([&] { return closes > 0; }, 20000));
        EXPECT_EQ(ends, 1);
        EXPECT_TRUE(endShown);
        // rbufer.txt gets the handed bytes followed by one CR LF; for kTest that is its bytes plus
        // a second CR LF, and for the other cases only CR LF.
        EXPECT_EQ(p.file("rbufer.txt"), c.handed + "\r\n");
        // The last fade step must be 0, so the window faded fully before closing even when the
        // text ended by itself.
        EXPECT_EQ(w->FadeSteps().last(), 0);
        // On failure the joined box texts are printed, so an unexpected message shows up in the
        // test output.
        EXPECT_TRUE(p.boxes.boxes().isEmpty()) << p.boxes.boxes().join(QLatin1Char('|')).toStdString();
    }
}

TEST(LintoraPClose, ATextHandedOverAfterTheEndCallsTheCloseOff)
{
    LintoraP p;
    p.handOverBytes(kTest);
    int closes = 0;
    auto w = p.show(QString::fromLatin1(kHandedTextDocument), &closes);
    // The end armed the close; the next text comes before the tick.
    ASSERT_TRUE(waitUntil([&] { return w->TimerCloseEnabled(); }, 20000));
    p.handOverBytes(longText());
    // A return of 0 means the message was taken. Taking a new text must disarm the close, bring
    // the opacity back to 1, and load the buffer again.
    EXPECT_EQ(w->handleMessage(WM_SELECTTEXTINCLIPBOARD, kHandOverWParam, 0), 0);
    EXPECT_FALSE(w->TimerCloseEnabled());
    EXPECT_DOUBLE_EQ(w->windowOpacity(), 1.0);
    EXPECT_EQ(p.file("rbufer.txt"), longText() + "\r\n");
    EXPECT_TRUE(w->Controller().ReadTextFile1().OpenedFile());
    // The predicate is never true, so this simply runs the event loop for 400 ms; a close tick
    // still pending would fire here and raise closes.
    waitUntil([] { return false; }, 400);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(w->isVisible());
}

TEST(LintoraPClose, ATextHandedOverWhileAskedToCloseIsRefusedAndLeftToTheSender)
{
    LintoraP p;
    p.handOverBytes(longText());
    // No close counter is needed; the test looks only at the state left after a refused hand-over.
    auto w = p.show(QString::fromLatin1(kHandedTextDocument));
    ASSERT_TRUE(waitUntil([&] { return w->IsReady(); }));
    // After close() the window is already committed to closing, so a later hand-over must not
    // revive it.
    w->close();
    p.handOverBytes(kTest);
    // Both hand-over messages must be refused with a nonzero return while the close is pending;
    // the buffer keeps the old text and TimerClose stays armed.
    for (quint32 msg : {WM_SELECTTEXTINCLIPBOARD, WM_FILENAMEINCLIPBOARD})
        EXPECT_NE(w->handleMessage(msg, kHandOverWParam, 0), 0) << msg;
    EXPECT_EQ(p.file("rbufer.txt"), longText() + "\r\n");
    EXPECT_TRUE(w->TimerCloseEnabled());
}

TEST(LintoraPRoads, EachRoadFillsItsOwnBufferAndARefusedDocumentLeavesTheTextBeingRead)
{
    LintoraP p;
    p.handOverBytes(longText());
    auto w = p.show(QString::fromLatin1(kHandedTextDocument));
    ASSERT_TRUE(waitUntil([&] { return w->IsReady(); }));
    // source is the text reader the controller holds; FileNameDoc is the document the user sees,
    // while FileName is the buffer file actually read.
    TReadTextFile& source = w->Controller().ReadTextFile1();
    const QString folder = p.data.root();

    // A .txt the user opens goes through rbuferp.txt, cleaned.
    const QString txt = put(QDir(folder).filePath(QStringLiteral("doc.txt")), QByteArray("One.\r\n\r\n\r\nTwo.\r\n"));
    // SetChosenFileForTests stands in for the user's file choice, so LqButton_1Click opens that
    // path without a dialog.
    w->SetChosenFileForTests(txt);
    w->LqButton_1Click();
    EXPECT_EQ(source.FileNameDoc(), txt);
    EXPECT_TRUE(source.FileName().endsWith(QStringLiteral("/rbuferp.txt")));
    const QByteArray cleaned = p.file("rbuferp.txt");
    // Only the presence of both sentences is checked; the blank lines between them are not
    // asserted.
    EXPECT_TRUE(cleaned.contains("One.") && cleaned.contains("Two.")) << cleaned.toStdString();

    // HTML by any case of its extension.
    for (const char* name : {"page.php", "page.Htm"}) {
        const QString html = put(QDir(folder).filePath(QString::fromLatin1(name)),
                                 QByteArray("<html><body><p>Html words.</p></body></html>"));
        w->SetChosenFileForTests(html);
        w->LqButton_1Click();
        EXPECT_EQ(source.FileNameDoc(), html) << name;
        EXPECT_TRUE(p.file("rbuferp.txt").contains("Html words.")) << name;
        EXPECT_FALSE(p.file("rbuferp.txt").contains("<p>")) << name;
    }

    // A kind no road converts, and a missing document: refused before anything closes.
    const QByteArray before = p.file("rbuferp.txt");
    const QString docBefore = source.FileNameDoc();
    // The first path is an existing file of an unknown kind, the second was never created; each
    // must be refused with one message box while the long text keeps playing.
    for (const QString& refused : {put(QDir(folder).filePath(QStringLiteral("data.DAT")), QByteArray("x")),
                                   QDir(folder).filePath(QStringLiteral("missing.txt"))}) {
        w->SetChosenFileForTests(refused);
        w->LqButton_1Click();
        EXPECT_EQ(source.FileNameDoc(), docBefore) << refused.toStdString();
        EXPECT_TRUE(source.OpenedFile());
    }
    EXPECT_EQ(p.file("rbuferp.txt"), before);
    // Two boxes, one for each refused document.
    EXPECT_EQ(p.boxes.boxes().size(), 2);

    // A document another program names goes through rbufer.txt; a folder or a missing one is
    // refused with a message.
    p.handOverBytes(txt.toUtf8());
    EXPECT_EQ(w->handleMessage(WM_FILENAMEINCLIPBOARD, kHandOverWParam, 0), 0);
    EXPECT_EQ(source.FileNameDoc(), txt);
    EXPECT_TRUE(source.FileName().endsWith(QStringLiteral("/rbufer.txt")));
    EXPECT_EQ(w->StartDocument(), txt);
    // A folder and a file that does not exist are refused, each with one box, bringing the total
    // to four, and the reader stays on the document opened before.
    for (const QString& bad : {folder, QDir(folder).filePath(QStringLiteral("gone.txt"))}) {
        p.handOverBytes(bad.toUtf8());
        EXPECT_EQ(w->handleMessage(WM_FILENAMEINCLIPBOARD, kHandOverWParam, 0), 0);
        EXPECT_EQ(source.FileNameDoc(), txt) << bad.toStdString();
    }
    EXPECT_EQ(p.boxes.boxes().size(), 4);
    w->CloseNow();
    for (const char* never : {"PropertyText.dat", "zakladki", "sresult.dat"})
        EXPECT_FALSE(p.exists(never)) << never;
}

TEST(LintoraPRoads, ThePreparedBufferOpensUnchangedUnderItsMarker)
{
    LintoraP p;
    const QByteArray prepared("Prepared words.\r\n");
    // The buffer is written directly before the window opens, so nothing is handed over.
    writeBytes(p.data.file(QStringLiteral("rbufer.txt")), prepared);
    auto w = p.show(QString::fromLatin1(kTempTextDocument));
    ASSERT_TRUE(waitUntil([&] { return w->IsReady(); }));
    EXPECT_EQ(w->Controller().ReadTextFile1().FileNameDoc(), QString::fromLatin1(kTempTextDocument));
    EXPECT_TRUE(w->Controller().ReadTextFile1().OpenedFile());
    // Opening under this marker must leave the buffer's bytes as they were, with no CR LF added as
    // on the hand-over road.
    EXPECT_EQ(p.file("rbufer.txt"), prepared);
    w->CloseNow();
}

TEST(LintoraPKeys, SpeedKeysStayWithinTheirRangeAndJumpsWithinTheText)
{
    struct Case {
        const char* name;
        int delay;
        int key;
        int presses;
        int expected;
    };
    // Minus raises the delay from 0 and stops at 121, and does nothing to a delay already above
    // 121; Equal lowers it by 1 (200 to 199) and stops at 0, so 3 presses from 1 end at 0.
    const Case cases[] = {
        {"slower stops at 121", 0, Qt::Key_Minus, 130, 121},
        {"slower does nothing above 121", 200, Qt::Key_Minus, 1, 200},
        {"faster lowers above 121", 200, Qt::Key_Equal, 1, 199},
        {"faster stops at 0", 1, Qt::Key_Equal, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LintoraP p;
        p.handOverBytes(longText());
        auto w = p.show(QString::fromLatin1(kHandedTextDocument));
        ASSERT_TRUE(waitUntil([&] { return w->IsReady(); }));
        // The delay is set on the display's live settings after loading, so the keys start from
        // the case's value and not from the record's.
        w->Controller().Widgets().VideoPanel1->Settings().Delay = c.delay;
        for (int i = 0; i < c.presses; ++i)
            pressKey(w.get(), c.key);
        w->CloseNow();
        // CloseNow writes the record; the delay is read back from the 4 bytes at offset 100.
        EXPECT_EQ(intAt(p.file("ssread.dat"), 100, 4), c.expected);
    }

    LintoraP p;
    p.handOverBytes(longText());
    auto w = p.show(QString::fromLatin1(kHandedTextDocument));
    ASSERT_TRUE(waitUntil([&] { return w->IsReady(); }));
    TReadTextFile& source = w->Controller().ReadTextFile1();
    // Left at index 0 and Right at IndexCount must both stay put, so the jumps never leave the
    // text.
    source.GoToIndex(0);
    pressKey(w.get(), Qt::Key_Left);
    EXPECT_EQ(source.GetTextIndex(), 0);
    source.GoToIndex(source.IndexCount());
    pressKey(w.get(), Qt::Key_Right);
    EXPECT_EQ(source.GetTextIndex(), source.IndexCount());
    // The panel is started first so that Escape is seen to stop it as well as minimise the window.
    w->Controller().Widgets().VideoPanel1->Start();
    pressKey(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->Controller().Widgets().VideoPanel1->TimeTest());
    EXPECT_TRUE(w->isMinimized());
    w->CloseNow();
}

TEST(LintoraPProfile, TheWindowOpensWhereItCanBeSeenWhateverTheRecordSays)
{
    enum class Record { None, Bytes, Profile, GarbageProfile };
    struct Case {
        const char* name;
        Record record;
        int fileSize; // Record::Bytes: a file of that many zero bytes
        qint32 top, left, width, height;
        // Three kinds of expectation: a positive width means an exact frame place and client size;
        // a left of 0 means the origin with the default size of 370 by 190; a left of -1 means
        // only that the window stays on screen at no less than that size.
        QRect expected; // the frame's place and the size inside it; a null size: the minimum; empty: only kept visible
        bool toolBar;
    };
    const Case cases[] = {
        {"no settings file", Record::None, 0, 0, 0, 0, 0, QRect(0, 0, 0, 0), false},
        {"an empty settings file", Record::Bytes, 0, 0, 0, 0, 0, QRect(0, 0, 0, 0), false},
        {"a file one byte too long", Record::Bytes, 56705, 0, 0, 0, 0, QRect(0, 0, 0, 0), false},
        {"a stored place", Record::Profile, 0, 40, 30, 500, 300, QRect(30, 40, 500, 300), false},
        {"garbage bounds", Record::Profile, 0, -2000000000, 2000000000, -5, 2147483647, QRect(-1, -1, 0, 0), false},
        // Every byte of the profile 0xFF: state -1 keeps the design state, StayOnTop 255 is not 1,
        // ShowToolBar 255 is true.
        {"a profile of 0xFF bytes", Record::GarbageProfile, 0, 0, 0, 0, 0, QRect(-1, -1, 0, 0), true},
    };
    // A file of lintora's that this window never writes.
    const QByteArray history("lintora's list of read texts");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LintoraP p;
        const QString path = p.data.file(QStringLiteral("ssread.dat"));
        put(p.data.file(QStringLiteral("PropertyText.dat")), history);
        TDisplaySettings s = zeroSettings();
        s.Delay = 7;
        // The profile is first cleared, or filled with 0xFF for the garbage case; the bounds are
        // then set from the case, and for the garbage case set to -1 again, which in 32 bits is
        // all 0xFF bytes too.
        std::memset(&s.Profiles[wpMini], c.record == Record::GarbageProfile ? 0xFF : 0, sizeof s.Profiles[wpMini]);
        s.Profiles[wpMini].Top = c.top;
        s.Profiles[wpMini].Left = c.left;
        s.Profiles[wpMini].Width = c.width;
        s.Profiles[wpMini].Height = c.height;
        if (c.record == Record::GarbageProfile) {
            TWindowProfile& g = s.Profiles[wpMini];
            g.Top = g.Left = g.Width = g.Height = g.WindowState = -1;
        }
        // stored is the full record as it would be written, kept for comparing the bytes after the
        // run.
        const QByteArray stored = settingsBytes(s);
        // The Bytes cases write a file of zero bytes of the given size in place of a record; an
        // empty file and one of 56705 bytes must both be treated like a missing one.
        if (c.record == Record::Bytes)
            writeBytes(path, QByteArray(c.fileSize, '\0'));
        else if (c.record != Record::None)
            writeBytes(path, stored);
        auto w = p.show(QString());
        ASSERT_TRUE(waitUntil([&] { return w->IsReady(); }));
        const QRect g = w->frameGeometry();
        // Exact place and size only for a usable stored profile; the other two branches check the
        // default and the visible minimum.
        if (c.expected.width() > 0) {
            EXPECT_EQ(QRect(g.topLeft(), w->size()), c.expected);
        } else if (c.expected.left() == 0) {
            EXPECT_EQ(g.topLeft(), QPoint(0, 0));
            EXPECT_EQ(w->size(), QSize(370, 190));
        } else {
            EXPECT_GE(g.width(), 370);
            EXPECT_GE(g.height(), 190);
            EXPECT_GE(g.left(), 0);
            EXPECT_GE(g.top(), 0);
        }
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->isMinimized());
        EXPECT_EQ(w->ToolBarPanel()->isHidden(), !c.toolBar);
        EXPECT_TRUE(w->StatusBar()->isHidden());
        // A StayOnTop byte of 255 must not set the stay-on-top flag, since only 1 turns it on.
        EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        w->CloseNow();
        // A good record keeps every byte but those the run writes: the status bar's flag, the
        // profile number (2) and profile 2's bounds and state.
        const QByteArray saved = p.file("ssread.dat");
        ASSERT_EQ(saved.size(), 56704);
        EXPECT_EQ(intAt(saved, 188, 4), 2);
        if (c.record == Record::Profile || c.record == Record::GarbageProfile) {
            // kept drops the bytes this run writes: byte 2 (the status bar flag), bytes 188 to 191
            // (the profile number) and the 20 bytes from kProfile2, that is, 16 of bounds and 4 of
            // state, ending at 28468.
            const auto kept = [](const QByteArray& b) {
                return b.left(2) + b.mid(3, 188 - 3) + b.mid(192, kProfile2 - 192) + b.mid(kProfile2 + 20);
            };
            EXPECT_TRUE(kept(saved) == kept(stored));
        }
        EXPECT_EQ(p.file("PropertyText.dat"), history);
    }
}

// The tool bar's and the popup menu's commands on a window reading a long text.
struct LintoraPCommandsWindow {
    // Each command test owns its own fixture and window; the constructor does not wait for
    // loading, so each test waits for IsReady itself.
    LintoraP p;
    std::unique_ptr<TWILintora> w;

    LintoraPCommandsWindow()
    {
        p.handOverBytes(longText());
        w = p.show(QString::fromLatin1(kHandedTextDocument));
    }
    // A reference to the display's live settings, so changes made by a test are what the commands
    // see.
    TDisplaySettings& settings() { return w->Controller().Widgets().VideoPanel1->Settings(); }
    // Finds a popup menu action by its object name.
    QAction* item(const char* name) const { return w->PopupVideoPanel()->findChild<QAction*>(QString::fromLatin1(name)); }
    // Clicks a tool button found by its name.
    void click(const char* button) const { w->Button(button)->click(); }
};

TEST(LintoraPCommands, TheFontCommandsWriteTheRecordsFontAndColourOnlyOnOk)
{
    struct Case {
        const char* name;
        std::function<void(LintoraPCommandsWindow&)> run;
    };
    const Case cases[] = {
        {"the tool button", [](LintoraPCommandsWindow& t) { t.click("LqButton_7"); }},
        {"the popup item", [](LintoraPCommandsWindow& t) { t.item("N3")->trigger(); }},
    };
    for (const Case& c : cases) {
        for (const bool ok : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (ok ? ", OK" : ", cancelled"));
            LintoraPCommandsWindow t;
            ASSERT_TRUE(waitUntil([&] { return t.w->IsReady(); }));
            TDisplaySettings& s = t.settings();
            // Distinct colour and height values, so the test can check that the dialog is offered
            // the current font.
            s.ColorText = 0x123456;
            s.Font.lfHeight = -20;
            const QByteArray before = settingsBytes(s);
            TFontSpec offered;
            int calls = 0;
            // The fake dialog counts its calls, checks that the window owns it, keeps the spec it
            // was offered, changes it with chooseTestFont and returns the case's answer.
            t.w->Controller().Launchers().fontDialog = [&](QWidget* owner, TFontSpec& font) {
                ++calls;
                EXPECT_EQ(owner, t.w.get());
                offered = font;
                chooseTestFont(font);
                return ok;
            };
            c.run(t);
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(offered.color, TColor(0x123456));
            EXPECT_EQ(offered.height, -20);
            const QByteArray after = settingsBytes(s);
            if (!ok) {
                // On cancel the record must be unchanged byte for byte.
                EXPECT_TRUE(after == before);
                continue;
            }
            // The values chooseTestFont set are expected in the settings only after OK.
            EXPECT_EQ(s.Font.lfHeight, -30);
            EXPECT_EQ(s.Font.lfCharSet, 177);
            EXPECT_STREQ(s.Font.lfFaceName, "DejaVu Serif");
            EXPECT_EQ(s.ColorText, TColor(0x00FF00));
            // Only the 60-byte font and the colour after it change.
            EXPECT_TRUE(after.left(32) + after.mid(96) == before.left(32) + before.mid(96));
        }
    }
}

TEST(LintoraPCommands, TheSettingsCommandsShowTheToolBarAsProfile2Says)
{
    struct Case {
        const char* name;
        const char* control; // a tool button, or else the popup item N1
        bool ok;
        uint8_t showToolBar;
        bool shownBefore;
        bool shown;
    };
    // After OK the tool bar follows ShowToolBar of profile wpMini whatever it was before; after a
    // cancel it keeps its earlier state, here shown.
    const Case cases[] = {
        {"the tool button, OK with the tool bar on", "LqButton_8", true, 1, false, true},
        {"the popup item, OK with the tool bar on", nullptr, true, 1, false, true},
        {"the popup item, OK with the tool bar off", nullptr, true, 0, true, false},
        {"the tool button, cancelled", "LqButton_8", false, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LintoraPCommandsWindow t;
        ASSERT_TRUE(waitUntil([&] { return t.w->IsReady(); }));
        // The earlier state is set opposite to the expected one in the OK cases, so a change is
        // seen in either direction.
        t.w->ToolBarPanel()->setVisible(c.shownBefore);
        QWidget* readingPanel = nullptr;
        TVideoPanel* display = nullptr;
        // The fake dialog records the panels it is given, edits the settings and posts the two
        // messages whatever it returns, so the status bar check holds for the cancelled case too.
        t.w->Controller().Launchers().settingsDialog = [&](QWidget*, QWidget* panel, TVideoPanel* video) {
            readingPanel = panel;
            display = video;
            video->Settings().Profiles[wpMini].ShowToolBar = c.showToolBar;
            // What the dialog posts when its "Индикаторы в строке состояния" changes.
            video->Settings().StatusIndicators = 1;
            lintora::platform::postWindowMessage(t.w.get(), WM_APPLYSPEEDINDICATOR, 0, 0);
            lintora::platform::postWindowMessage(t.w.get(), WM_APPLYSTATUSBAR, 0, 0);
            return c.ok;
        };
        if (c.control)
            t.click(c.control);
        else
            t.item("N1")->trigger();
        EXPECT_EQ(display, t.w->Controller().Widgets().VideoPanel1);
        // The display is passed both as the reading panel and as the video panel.
        EXPECT_EQ(readingPanel, t.w->Controller().Widgets().VideoPanel1);
        EXPECT_EQ(t.w->ToolBarPanel()->isHidden(), !c.shown);
        // 0x403 shows the (empty) status bar at once; 0x402 does nothing here.
        ASSERT_TRUE(waitUntil([&] { return !t.w->StatusBar()->isHidden(); }));
        t.w->CloseNow();
    }
}

TEST(LintoraPFrame, TheStatusBarShowsItsThreePanelsWhileNothingIsWrittenInThem)
{
    LintoraP p;
    TDisplaySettings s = zeroSettings();
    // The indicators are turned on and profile 2 is made 600 wide, so the bar is shown and has
    // room for panels of 300, 100 and 100.
    s.StatusIndicators = 1;
    s.Profiles[wpMini].Width = 600;
    s.Profiles[wpMini].Height = 300;
    put(p.data.file(QStringLiteral("ssread.dat")), settingsBytes(s));
    auto w = p.show(QString());
    settle();
    QStatusBar* bar = w->StatusBar();
    ASSERT_TRUE(bar->isVisible());
    // The bar is captured as an image once, and each panel's edge pixel is compared with its
    // middle pixel below.
    const QImage shot = bar->grab().toImage();
    QList<QLabel*> panels = bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    // Direct child labels are sorted by x to give the panels in order from left to right.
    std::sort(panels.begin(), panels.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
    const struct {
        int width;
        bool right;
    } expected[] = {{300, false}, {100, true}, {100, true}};
    ASSERT_EQ(panels.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QLabel* panel = panels[i];
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(panel->text().isEmpty());
        EXPECT_EQ(panel->width(), expected[i].width);
        // The first panel is left-aligned and the other two right-aligned.
        EXPECT_EQ(bool(panel->alignment() & Qt::AlignRight), expected[i].right);
        // An empty panel is seen by its edge, which stands out from its inside.
        const int y = panel->y() + panel->height() / 2;
        EXPECT_NE(shot.pixelColor(panel->x(), y), shot.pixelColor(panel->x() + panel->width() / 2, y));
    }
    w->CloseNow();
}

TEST(LintoraPCommands, TheAlignmentItemsSetTheirByteOnly)
{
    const struct {
        const char* item;
        uint16_t expected;
    } cases[] = {{"N7", 0x0011}, {"N8", 0x0111}, {"N9", 0x0211}, {"N10", 0x1100}, {"N11", 0x1101}, {"N12", 0x1102}};
    LintoraPCommandsWindow t;
    ASSERT_TRUE(waitUntil([&] { return t.w->IsReady(); }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Reset before every item, so each case starts from 0x1111 and the kept byte can be seen.
        t.settings().Alignment = 0x1111;
        t.item(c.item)->trigger();
        EXPECT_EQ(t.settings().Alignment, c.expected);
    }
    t.w->CloseNow();
    // The last item, N12, left 0x1102, which the record keeps in its first 2 bytes.
    EXPECT_EQ(intAt(t.p.file("ssread.dat"), 0, 2), 0x1102);
}

TEST(LintoraPCommands, ThePauseButtonStopsAndStartsAndItsTimerFollows)
{
    LintoraPCommandsWindow t;
    ASSERT_TRUE(waitUntil([&] { return t.w->IsReady(); }));
    TVideoPanel* video = t.w->Controller().Widgets().VideoPanel1;
    QToolButton* pause = t.w->Button("ToolButtonSS");
    // The reader's indicator timer runs while reading and must stop together with the display when
    // paused.
    ASSERT_TRUE(t.w->Controller().ReadTextFile1().TimerIndicatorEnabled());
    // TimerSSTimer is called directly, so the button's text and icon update without waiting for
    // the timer.
    t.w->TimerSSTimer();
    EXPECT_EQ(pause->text(), QString::fromUtf8("Пауза"));
    const qint64 pauseImage = pause->icon().cacheKey();

    t.click("ToolButtonSS");
    EXPECT_FALSE(video->TimeTest());
    EXPECT_FALSE(t.w->Controller().ReadTextFile1().TimerIndicatorEnabled());
    t.w->TimerSSTimer();
    EXPECT_EQ(pause->text(), QString::fromUtf8("Читать"));
    // The icon's cache key differs, showing that the image changed along with the text.
    EXPECT_NE(pause->icon().cacheKey(), pauseImage);

    t.click("ToolButtonSS");
    EXPECT_TRUE(video->TimeTest());
    // The timer runs by itself every 500 ms.
    EXPECT_TRUE(waitUntil([&] { return pause->text() == QString::fromUtf8("Пауза"); }));
    t.w->CloseNow();
}

TEST(LintoraPBadInput, AHandOverNamingNoOrdinaryFileIsRefusedWithAMessage)
{
    enum class Named { Missing, Folder, Fifo };
    const struct {
        const char* name;
        Named kind;
    } cases[] = {{"a missing file", Named::Missing}, {"a folder", Named::Folder}, {"a FIFO", Named::Fifo}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LintoraP p;
        // The named path starts missing; for the other cases a folder or a FIFO is put there, so
        // none of them is an ordinary file.
        const QString named = QDir(p.data.root()).filePath(QStringLiteral("named.txt"));
        if (c.kind == Named::Folder) {
            ASSERT_TRUE(QDir().mkpath(named));
        } else if (c.kind == Named::Fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(named).constData(), 0600), 0);
        }
        p.handOverBytes(named.toUtf8());
        // As the program body starts it for "FileNameInClipboard".
        int closes = 0;
        // ReadHandedFileName gives the start document from the path in the hand-over file, which
        // the window must refuse with exactly one box, opening nothing and writing no rbufer.txt.
        auto w = p.show(ReadHandedFileName(), &closes);
        ASSERT_TRUE(waitUntil([&] { return w->IsReady(); }));
        EXPECT_EQ(p.boxes.boxes().size(), 1);
        EXPECT_FALSE(w->Controller().ReadTextFile1().OpenedFile());
        EXPECT_FALSE(p.exists("rbufer.txt"));
        // Unlike the end of a text, a refused start does not arm the close, so the window stays
        // open for the next hand-over.
        EXPECT_FALSE(w->TimerCloseEnabled());

        // While a text is read, message 0x466 naming it: refused, the text stays.
        p.handOverBytes(longText());
        EXPECT_EQ(w->handleMessage(WM_SELECTTEXTINCLIPBOARD, kHandOverWParam, 0), 0);
        p.handOverBytes(named.toUtf8());
        EXPECT_EQ(w->handleMessage(WM_FILENAMEINCLIPBOARD, kHandOverWParam, 0), 0);
        EXPECT_EQ(p.boxes.boxes().size(), 2);
        EXPECT_EQ(w->Controller().ReadTextFile1().FileNameDoc(), GetClipboardDocName());
        EXPECT_TRUE(w->Controller().ReadTextFile1().OpenedFile());
        EXPECT_EQ(p.file("rbufer.txt"), longText() + "\r\n");
        w->CloseNow();
        // A single close proves the refused start did not close the window before CloseNow.
        EXPECT_EQ(closes, 1);
    }
}

// A data folder setup never prepared: the display takes the default file's font with its Cyrillic
// character set (a zero one would draw "да" as "äà"); the rest of the record stays zero.
TEST(LintoraPFrame, WithoutASettingsFileARussianTextIsDrawnInCyrillic)
{
    LintoraP p;
    // The test depends on there being no settings file, so the window must fall back to its
    // defaults.
    ASSERT_FALSE(p.exists("ssread.dat"));
    // The handed text is the Windows-1251 bytes of the two-letter word and a space, repeated 400
    // times, so reading is still running when the settings are checked.
    p.handOverBytes(lintora::platform::cp1251("да ").repeated(400) + "\r\n");
    auto w = p.show(QStringLiteral("SelectTextInClipboard"));
    settle();
    const TDisplaySettings& s = w->Controller().Widgets().VideoPanel1->Settings();
    // Character set 204 comes with the default font; the profile width stays 0, yet the window
    // uses the default size of 370 by 190.
    EXPECT_EQ(s.Font.lfCharSet, 204);
    EXPECT_EQ(s.Profiles[wpMini].Width, 0);
    EXPECT_EQ(w->size(), QSize(370, 190));
    EXPECT_EQ(std::string(s.Font.lfFaceName), std::string("DejaVu Sans"));
    w->CloseNow();
}
