// lintorap's window in the test process: the deferred close and its fade, the close that comes
// with a new text, the roads into its two buffers, the keys, and the window profile.
#include "apptestkit.h"
#include "readingtestkit.h"
#include "testutil.h"

#include "altwin/wilintora.h"
#include "app/startword.h"
#include "engine/display/videopanel.h"
#include "platform/codepage.h"
#include "services/conversion/documentroads.h"
#include "services/conversion/loadhtml.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStatusBar>

#include <gtest/gtest.h>

using namespace lintora::app;
using namespace lintora::test;

namespace {

// "Тест." in Windows-1251, as the hand-over programs write it.
const QByteArray kTest("\xD2\xE5\xF1\xF2.\r\n");
// The page road is linked into this test rather than loaded from a program folder.
[[maybe_unused]] const bool kRoadLinked = (lintora::services::setHtmlRoad(&HtmlToTextFile), true);
// Offset of profile 2 in the settings record.
constexpr int kProfile2 = 28448;

// Everything one lintorap window test needs. Members are built in declaration order, a private
// data folder, then the hand-over path, then the box catcher, so the catcher answers boxes before
// any window exists.
struct LintoraP {
    OwnDataFolder data;
    QString handOver;
    MessageBoxCatcher boxes;

    LintoraP()
    {
        // The hand-over file lives in the test's own data folder and is registered at once; only
        // handOverBytes writes it.
        handOver = QDir(data.root()).filePath(QStringLiteral("handover.txt"));
        setHandOverFile(handOver);
    }
    void handOverBytes(const QByteArray& bytes) const { writeBytes(handOver, bytes); }
    // Reads a named file of the data folder; exists tells an absent file from an empty one.
    QByteArray file(const char* name) const { return readBytes(data.file(QString::fromLatin1(name))); }
    bool exists(const char* name) const { return QFileInfo::exists(data.file(QString::fromLatin1(name))); }

    // A window shown with a start document; its close is counted.
    std::unique_ptr<TWILintora> show(const QString& start, int* closes = nullptr) const
    {
        auto w = std::make_unique<TWILintora>();
        // The start document is set before the window is shown.
        w->SetStartDocument(start);
        if (closes)
            w->OnClosed = [closes] { ++*closes; };
        w->show();
        return w;
    }
};

// 400 CRLF lines, enough that the window is still reading when a test closes it or hands over
// more.
QByteArray longText()
{
    QByteArray text;
    for (int i = 0; i < 400; ++i)
        text += "Sentence number " + QByteArray::number(i) + " of a long text.\r\n";
    return text;
}

// Both events go straight to the widget through sendEvent, so they arrive even when the window is
// not active or focused.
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
    LintoraP p;
    p.handOverBytes(longText());
    int closes = 0;
    auto w = p.show(QString::fromLatin1(kHandedTextDocument), &closes);
    ASSERT_TRUE(waitUntil([&] { return w->IsReady(); }));
    // Full opacity while the text is being read.
    EXPECT_DOUBLE_EQ(w->windowOpacity(), 1.0);

    w->close();
    // The close event only starts TimerClose.
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->TimerCloseEnabled());
    // Waits until the close is counted after TimerClose has fired and the fade has run.
    ASSERT_TRUE(waitUntil([&] { return closes > 0; }));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(closes, 1);
    // The fade runs from 250 down to 0 in steps of 5: 250, 245, …, 5, 0, which is 51 values.
    QList<int> steps;
    for (int a = 250; a >= 0; a -= 5)
        steps << a;
    EXPECT_EQ(w->FadeSteps(), steps);
    EXPECT_DOUBLE_EQ(w->windowOpacity(), 0.0);
    // FormClose stored profile 2 and the record once, and nothing of a list of texts or bookmarks.
    const QByteArray settings = p.file("ssread.dat");
    // 56704 bytes is the full settings record. Offset 188 holds the profile number, here 2, and
    // kProfile2 starts four little-endian 32-bit values: top, left, width and height of the outer
    // frame.
    ASSERT_EQ(settings.size(), 56704);
    EXPECT_EQ(intAt(settings, 188, 4), 2);
    const QRect frame = w->frameGeometry();
    EXPECT_EQ(intAt(settings, kProfile2, 4), frame.top());
    EXPECT_EQ(intAt(settings, kProfile2 + 4, 4), frame.left());
    EXPECT_EQ(intAt(settings, kProfile2 + 8, 4), frame.width());
    EXPECT_EQ(intAt(settings, kProfile2 + 12, 4), frame.height());
    for (const char* never : {"PropertyText.dat", "zakladki", "sresult.dat"})
        EXPECT_FALSE(p.exists(never)) << never;
}

TEST(LintoraPClose, TheApplicationWindowsCloseEndsAtOnceWithoutTheFade)
{
    LintoraP p;
    p.handOverBytes(longText());
    int closes = 0;
    auto w = p.show(QString::fromLatin1(kHandedTextDocument), &closes);
    ASSERT_TRUE(waitUntil([&] { return w->IsReady(); }));
    // CloseNow ends at once: the close is counted before it returns, no fade step is recorded, and
    // the settings record is still written in full.
    w->CloseNow();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->FadeSteps().isEmpty());
    EXPECT_EQ(p.file("ssread.dat").size(), 56704);
}

TEST(LintoraPClose, TheEndOfTheTextClosesTheWindowAfterShowingItsMessage)
{
    struct Case {
        const char* name;
        QByteArray handed;
    };
    // Both cases reach the end of the text. An empty hand-over still ends, and rbufer.txt then
    // holds only the CRLF that is appended, "\r\n".
    const Case cases[] = {
        {"a short text", kTest},
        {"an empty hand-over file", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LintoraP p;
        p.handOverBytes(c.handed);
        int closes = 0;
        auto w = p.show(QString::fromLatin1(kHandedTextDocument), &closes);
        // Up to 20 s for reading to the end, the end message and the fade.
        ASSERT_TRUE(waitUntil([&] { return closes > 0; }, 20000));
        EXPECT_EQ(p.file("rbufer.txt"), c.handed + "\r\n");
        // The fade ran down to opacity 0 before the window closed.
        EXPECT_EQ(w->FadeSteps().last(), 0);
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
    // A hand-over message answers 0 when the text is taken; taking it switches TimerClose off and
    // puts the opacity back to full.
    EXPECT_EQ(w->handleMessage(WM_SELECTTEXTINCLIPBOARD, kHandOverWParam, 0), 0);
    EXPECT_FALSE(w->TimerCloseEnabled());
    EXPECT_DOUBLE_EQ(w->windowOpacity(), 1.0);
    EXPECT_EQ(p.file("rbufer.txt"), longText() + "\r\n");
    EXPECT_TRUE(w->Controller().ReadTextFile1().OpenedFile());
    // Waits 400 ms on a condition that never holds, so a close timer that had stayed on would have
    // had time to fire.
    waitUntil([] { return false; }, 400);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(w->isVisible());
}

TEST(LintoraPClose, ATextHandedOverWhileAskedToCloseIsRefusedAndLeftToTheSender)
{
    LintoraP p;
    p.handOverBytes(longText());
    auto w = p.show(QString::fromLatin1(kHandedTextDocument));
    ASSERT_TRUE(waitUntil([&] { return w->IsReady(); }));
    w->close();
    p.handOverBytes(kTest);
    // While a close is pending, both hand-over messages answer nonzero, so the sender keeps its
    // text; rbufer.txt still holds the long text and TimerClose stays on.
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
    // FileNameDoc is the document the user or a program named, FileName the buffer actually read.
    TReadTextFile& source = w->Controller().ReadTextFile1();
    const QString folder = p.data.root();

    // A .txt the user opens goes through rbuferp.txt, cleaned.
    const QString txt = put(QDir(folder).filePath(QStringLiteral("doc.txt")), QByteArray("One.\r\n\r\n\r\nTwo.\r\n"));
    // LqButton_1Click opens the path set by SetChosenFileForTests.
    w->SetChosenFileForTests(txt);
    w->LqButton_1Click();
    EXPECT_EQ(source.FileNameDoc(), txt);
    EXPECT_TRUE(source.FileName().endsWith(QStringLiteral("/rbuferp.txt")));
    const QByteArray cleaned = p.file("rbuferp.txt");
    // Only that both lines survive is checked, not how the empty lines between them were handled.
    EXPECT_TRUE(cleaned.contains("One.") && cleaned.contains("Two.")) << cleaned.toStdString();

    // HTML by any case of its extension.
    for (const char* name : {"page.php", "page.Htm"}) {
        const QString html = put(QDir(folder).filePath(QString::fromLatin1(name)),
                                 QByteArray("<html><body><p>Html words.</p></body></html>"));
        w->SetChosenFileForTests(html);
        w->LqButton_1Click();
        EXPECT_EQ(source.FileNameDoc(), html) << name;
        EXPECT_TRUE(p.file("rbuferp.txt").contains("Html words.")) << name;
        // The tags are stripped: the buffer holds the paragraph's words but no <p>.
        EXPECT_FALSE(p.file("rbuferp.txt").contains("<p>")) << name;
    }

    // A kind no road converts, and a missing document: refused before anything closes.
    const QByteArray before = p.file("rbuferp.txt");
    const QString docBefore = source.FileNameDoc();
    for (const QString& refused : {put(QDir(folder).filePath(QStringLiteral("data.DAT")), QByteArray("x")),
                                   QDir(folder).filePath(QStringLiteral("missing.txt"))}) {
        w->SetChosenFileForTests(refused);
        w->LqButton_1Click();
        EXPECT_EQ(source.FileNameDoc(), docBefore) << refused.toStdString();
        EXPECT_TRUE(source.OpenedFile());
    }
    EXPECT_EQ(p.file("rbuferp.txt"), before);
    // Each refusal showed one message box, two so far.
    EXPECT_EQ(p.boxes.boxes().size(), 2);

    // A document another program names goes through rbufer.txt; a folder or a missing one is
    // refused with a message.
    p.handOverBytes(txt.toUtf8());
    EXPECT_EQ(w->handleMessage(WM_FILENAMEINCLIPBOARD, kHandOverWParam, 0), 0);
    EXPECT_EQ(source.FileNameDoc(), txt);
    EXPECT_TRUE(source.FileName().endsWith(QStringLiteral("/rbufer.txt")));
    // A document named by another program also becomes the start document.
    EXPECT_EQ(w->StartDocument(), txt);
    for (const QString& bad : {folder, QDir(folder).filePath(QStringLiteral("gone.txt"))}) {
        p.handOverBytes(bad.toUtf8());
        EXPECT_EQ(w->handleMessage(WM_FILENAMEINCLIPBOARD, kHandOverWParam, 0), 0);
        EXPECT_EQ(source.FileNameDoc(), txt) << bad.toStdString();
    }
    // Two more boxes, for the folder and for the missing file, four in all.
    EXPECT_EQ(p.boxes.boxes().size(), 4);
    w->CloseNow();
    // Even after the window is closed, lintorap has kept no history, bookmarks or results.
    for (const char* never : {"PropertyText.dat", "zakladki", "sresult.dat"})
        EXPECT_FALSE(p.exists(never)) << never;
}

TEST(LintoraPRoads, ThePreparedBufferOpensUnchangedUnderItsMarker)
{
    LintoraP p;
    const QByteArray prepared("Prepared words.\r\n");
    // The buffer is written before the window is shown, and kTempTextDocument has the window read
    // it as it stands.
    writeBytes(p.data.file(QStringLiteral("rbufer.txt")), prepared);
    auto w = p.show(QString::fromLatin1(kTempTextDocument));
    ASSERT_TRUE(waitUntil([&] { return w->IsReady(); }));
    EXPECT_EQ(w->Controller().ReadTextFile1().FileNameDoc(), QString::fromLatin1(kTempTextDocument));
    EXPECT_TRUE(w->Controller().ReadTextFile1().OpenedFile());
    // The file is neither rewritten nor cleaned.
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
    // Delay is stored at offset 100 of the saved record. Minus raises it one by one up to 121 and
    // does nothing above that: 130 presses from 0 give 121, one press at 200 leaves 200. Equal
    // lowers it by one and stops at 0: 200 gives 199, three presses from 1 give 0.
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
        // Set directly on the video panel's settings, so each case starts from its own delay.
        w->Controller().Widgets().VideoPanel1->Settings().Delay = c.delay;
        for (int i = 0; i < c.presses; ++i)
            pressKey(w.get(), c.key);
        w->CloseNow();
        // CloseNow writes the record, so offset 100 shows the delay left after the keys.
        EXPECT_EQ(intAt(p.file("ssread.dat"), 100, 4), c.expected);
    }

    LintoraP p;
    p.handOverBytes(longText());
    auto w = p.show(QString::fromLatin1(kHandedTextDocument));
    ASSERT_TRUE(waitUntil([&] { return w->IsReady(); }));
    TReadTextFile& source = w->Controller().ReadTextFile1();
    // Left at index 0 and Right at IndexCount must not move the index past either end.
    source.GoToIndex(0);
    pressKey(w.get(), Qt::Key_Left);
    EXPECT_EQ(source.GetTextIndex(), 0);
    source.GoToIndex(source.IndexCount());
    pressKey(w.get(), Qt::Key_Right);
    EXPECT_EQ(source.GetTextIndex(), source.IndexCount());
    // Escape stops the running test of the panel and minimises the window.
    w->Controller().Widgets().VideoPanel1->Start();
    pressKey(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->Controller().Widgets().VideoPanel1->TimeTest());
    EXPECT_TRUE(w->isMinimized());
    w->CloseNow();
}

TEST(LintoraPProfile, TheWindowOpensWhereItCanBeSeenWhateverTheRecordSays)
{
    struct Case {
        const char* name;
        int fileSize; // -1: a record with the profile below
        qint32 top, left, width, height;
        QRect expected; // the outer bounds; a null size: the minimum; empty: only kept visible
    };
    const Case cases[] = {
        {"no settings file", 0, 0, 0, 0, 0, QRect(0, 0, 0, 0)},
        {"a file one byte too long", 56705, 0, 0, 0, 0, QRect(0, 0, 0, 0)},
        {"a stored place", -1, 40, 30, 500, 300, QRect(30, 40, 500, 300)},
        {"garbage", -1, -2000000000, 2000000000, -5, 2147483647, QRect(-1, -1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LintoraP p;
        const QString path = p.data.file(QStringLiteral("ssread.dat"));
        // A positive size writes that many zero bytes, 0 writes no file at all, and -1 writes a
        // full record with the profile of this case.
        if (c.fileSize > 0) {
            writeBytes(path, QByteArray(c.fileSize, '\0'));
        } else if (c.fileSize < 0) {
            TDisplaySettings s = zeroSettings();
            // Only wpMini is cleared and then filled with the four values of the case.
            s.Profiles[wpMini] = {};
            s.Profiles[wpMini].Top = c.top;
            s.Profiles[wpMini].Left = c.left;
            s.Profiles[wpMini].Width = c.width;
            s.Profiles[wpMini].Height = c.height;
            writeBytes(path, settingsBytes(s));
        }
        // An empty start document, since only the placement and the panels are checked.
        auto w = p.show(QString());
        ASSERT_TRUE(waitUntil([&] { return w->IsReady(); }));
        const QRect g = w->frameGeometry();
        // A positive expected width compares the whole frame. An expected left of 0 wants the
        // minimum of 370 by 190 at the origin. The garbage case, with top -2000000000 and width
        // -5, only needs a window at least that large with its top-left corner at or right of and
        // below the origin.
        if (c.expected.width() > 0) {
            EXPECT_EQ(g, c.expected);
        } else if (c.expected.left() == 0) {
            EXPECT_EQ(g.topLeft(), QPoint(0, 0));
            EXPECT_EQ(w->size(), QSize(370, 190));
        } else {
            EXPECT_GE(g.width(), 370);
            EXPECT_GE(g.height(), 190);
            EXPECT_GE(g.left(), 0);
            EXPECT_GE(g.top(), 0);
        }
        // Whatever the record holds, the toolbar and status bar stay hidden and the window is not
        // kept on top.
        EXPECT_TRUE(w->ToolBarPanel()->isHidden());
        EXPECT_TRUE(w->StatusBar()->isHidden());
        EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        w->CloseNow();
    }
}
