/*
 * Tests the TZakladki bookmark panel against a TZakladkiTextFile kept in a temporary folder. They
 * cover adding, deleting and selecting tabs, comments, the choose event with its one-second start
 * timer, the close button, and failed saves or unreadable files. SetUp wires the panel to the
 * list. Every OnViborZakl call is recorded in chosen and every OnStartTime call is counted in
 * started. Members are destroyed in reverse order, so panel goes before list and dir.
 */
#include "engine/controls/panelcontrol.h"
#include "engine/bookmarks/zakladki.h"
#include "platform/codepage.h"
#include "guitestutil.h"
#include "testutil.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

using lintora::platform::cp1251;
using lintora::test::leftClick;
using lintora::test::readBytes;

namespace {

// Fixed time on the given January 2024 day at 12:30; tests pass 1, 2 and 3, so each bookmark gets
// a distinct date.
TDateTime when(int day)
{
    return lintora::platform::encodeDateTime(2024, 1, day, 12, 30);
}

// One recorded OnViborZakl call with all of its arguments.
struct Chosen {
    QObject* sender;
    QByteArray caption, text, comment;
    TDateTime when;
    int pos;
};

class BookmarkPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.SetFileName(dir.filePath(QStringLiteral("zakladki.txt")));
        panel.SetZakladkiTextFile(&list);
        panel.resize(400, 150);
        panel.OnViborZakl = [this](QObject* sender, const QByteArray& c, const QByteArray& t, const QByteArray& m,
                                   TDateTime w, int p) { chosen.push_back({sender, c, t, m, w, p}); };
        panel.OnStartTime = [this](QObject* sender) {
            EXPECT_EQ(sender, &panel);
            ++started;
        };
    }
    // Adds Глава-1 to Глава-3 with texts "text 0" to "text 2" at positions 0, 10 and 20. An ASSERT
    // inside this void helper ends only the helper, not the test.
    void addThree()
    {
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(panel.AddBookmark(cp1251("Глава-") + QByteArray::number(i + 1), "text " + QByteArray::number(i),
                                          10 * i, when(i + 1), ""));
    }

    QTemporaryDir dir;
    TZakladkiTextFile list;
    TZakladki panel;
    std::vector<Chosen> chosen;
    int started = 0;
};

}

TEST_F(BookmarkPanel, AddShowsTheNewLastTab)
{
    addThree();
    EXPECT_EQ(panel.tabSet()->count(), 3);
    EXPECT_EQ(panel.Count(), 3);
    // The last bookmark added is the one selected: index 2, shown as Глава-3 at position 20.
    EXPECT_EQ(panel.SelectItemIndex(), 2);
    EXPECT_EQ(panel.view()->ZCaption(), cp1251("Глава-3"));
    EXPECT_EQ(panel.view()->ZText(), QByteArray("text 2"));
    EXPECT_EQ(panel.view()->ZPosition(), 20);
    EXPECT_EQ(panel.view()->datePanel()->GetCaption(), DateTimeToStr(when(3)));
    EXPECT_EQ(panel.tabSet()->tabText(0), QString::fromUtf8("Глава-1"));
    // One line per bookmark is in the file, and GetLastName drops the dash and number from
    // Глава-3.
    EXPECT_EQ(readBytes(list.FileName()).count('\n'), 3);
    EXPECT_EQ(panel.GetLastName(), cp1251("Глава"));
    EXPECT_EQ(panel.CountByName(cp1251("Глава")), 3);
}

// The date panel keeps its 120 pixels whatever its font makes of the date and time.
TEST_F(BookmarkPanel, DatePanelIsAlways120Wide)
{
    addThree();
    for (int pixels : {8, 11, 30}) {
        SCOPED_TRACE(pixels);
        QFont font = panel.view()->datePanel()->font();
        font.setPixelSize(pixels);
        panel.view()->datePanel()->setFont(font);
        // pixels % 3 selects tab 2, 2 and 0 for 8, 11 and 30. Each round deletes one bookmark and
        // adds one, so three tabs remain throughout.
        panel.SetSelectItemIndex(pixels % 3);
        EXPECT_FALSE(panel.view()->datePanel()->GetCaption().isEmpty());
        EXPECT_EQ(panel.view()->datePanel()->width(), 120);
        ASSERT_TRUE(panel.DeleteBookmark(0));
        EXPECT_EQ(panel.view()->datePanel()->width(), 120);
        ASSERT_TRUE(panel.AddBookmark("again", "text", 1, when(9), ""));
    }
}

TEST_F(BookmarkPanel, DeletingSelectsANeighbourOrEmptiesTheView)
{
    addThree();
    // Deleting the selected last tab moves the selection to the tab before it.
    panel.SetSelectItemIndex(2);
    ASSERT_TRUE(panel.DeleteBookmark(2));
    EXPECT_EQ(panel.tabSet()->count(), 2);
    EXPECT_EQ(panel.SelectItemIndex(), 1);
    EXPECT_EQ(panel.view()->ZCaption(), cp1251("Глава-2"));

    // Deleting the first of two shows the one that moved into its place.
    ASSERT_TRUE(panel.DeleteBookmark(0));
    EXPECT_EQ(panel.tabSet()->count(), 1);
    EXPECT_EQ(panel.SelectItemIndex(), 0);
    EXPECT_EQ(panel.view()->ZCaption(), cp1251("Глава-2"));

    ASSERT_TRUE(panel.DeleteBookmark(0));
    EXPECT_EQ(panel.tabSet()->count(), 0);
    // With no tabs left, the view is cleared: position -1, empty text and an empty date.
    EXPECT_EQ(panel.view()->ZPosition(), -1);
    EXPECT_TRUE(panel.view()->ZText().isEmpty());
    EXPECT_TRUE(panel.view()->datePanel()->GetCaption().isEmpty());
    // The deleted bookmark stays in the file, marked, until the next save.
    EXPECT_TRUE(readBytes(list.FileName()).startsWith("del=-1\t"));
    EXPECT_EQ(list.Count(), 0);

    // A click into the empty view chooses nothing.
    leftClick(panel.view()->textLabel());
    EXPECT_TRUE(chosen.empty());
    // A click on an empty view must not start the reading timer either.
    EXPECT_FALSE(panel.timer()->isEnabled());
}

TEST_F(BookmarkPanel, SelectItemIndexIsClampedToTheTabs)
{
    panel.SetSelectItemIndex(1); // no tabs: nothing happens
    EXPECT_EQ(panel.SelectItemIndex(), -1);
    addThree();
    struct Case {
        int set, selected;
    } cases[] = {{10, 2}, {-5, 0}, {1, 1}, {2, 2}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        panel.SetSelectItemIndex(c.set);
        EXPECT_EQ(panel.SelectItemIndex(), c.selected);
        EXPECT_EQ(panel.view()->ZPosition(), 10 * c.selected);
    }
}

TEST_F(BookmarkPanel, CommentsShowInTheHintAndTravelInStoredForm)
{
    addThree();
    panel.SetSelectItemIndex(1);
    // GetComment and the view's tooltip give the comment with CR LF. ZComment and the choose event
    // carry it stored, with CR LF as the bytes 03 01.
    ASSERT_TRUE(panel.SetComment("one\r\ntwo", 1));
    EXPECT_EQ(panel.SelectItemIndex(), 1);
    EXPECT_EQ(panel.GetComment(1), QByteArray("one\r\ntwo"));
    EXPECT_EQ(panel.view()->toolTip(), QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(panel.view()->ZComment(), QByteArray("one\x03\x01two"));

    // A click on the text label chooses the selected bookmark, index 1, and the panel is the
    // sender.
    leftClick(panel.view()->textLabel());
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].sender, &panel);
    EXPECT_EQ(chosen[0].caption, cp1251("Глава-2"));
    EXPECT_EQ(chosen[0].text, QByteArray("text 1"));
    EXPECT_EQ(chosen[0].comment, QByteArray("one\x03\x01two"));
    EXPECT_DOUBLE_EQ(chosen[0].when, when(2));
    EXPECT_EQ(chosen[0].pos, 10);
}

TEST_F(BookmarkPanel, ChoosingStartsReadingOnceASecondLater)
{
    addThree();
    // Without a selection change, the last bookmark added (position 20) is the one chosen.
    leftClick(panel.view()->textLabel());
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].pos, 20);
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(panel.timer()->isEnabled());
    EXPECT_EQ(panel.timer()->interval(), 1000);

    // A second click within the second chooses again; the running timer is left as it is.
    leftClick(panel.view()->textLabel());
    EXPECT_EQ(chosen.size(), 2u);
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(panel.timer()->isEnabled());

    // TimerTick stands in for the timer's timeout so the test need not wait a second. It fires
    // OnStartTime once and stops the timer.
    panel.TimerTick();
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(panel.timer()->isEnabled());

    // A handler that clears the bookmarks from inside the event leaves the panel working.
    panel.OnViborZakl = [this](QObject*, const QByteArray&, const QByteArray&, const QByteArray&, TDateTime, int) {
        panel.ClearBookmarks();
    };
    // Selects a tab so that the click has a bookmark to choose before the handler clears them all.
    panel.SetSelectItemIndex(0);
    leftClick(panel.view()->textLabel());
    EXPECT_EQ(panel.tabSet()->count(), 0);
    // The timer still starts even though the handler emptied the list during the event.
    EXPECT_TRUE(panel.timer()->isEnabled());
    panel.TimerTick();
    EXPECT_EQ(started, 2);
}

TEST_F(BookmarkPanel, CloseButtonAndHint)
{
    int closed = 0;
    panel.OnCloseButtonClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &panel);
        ++closed;
    };
    // Both the hint and the caption X belong to the view's close button. click() runs the click
    // handler before it returns.
    panel.SetHintClose(QStringLiteral("Закрыть"));
    EXPECT_EQ(panel.view()->closeButton()->toolTip(), QStringLiteral("Закрыть"));
    EXPECT_EQ(panel.view()->closeButton()->text(), QStringLiteral("X"));
    panel.view()->closeButton()->click();
    EXPECT_EQ(closed, 1);
}

TEST_F(BookmarkPanel, FailedSaveKeepsTheFileAndTheTabsShowIt)
{
    addThree();
    const QByteArray old = readBytes(list.FileName());
    {
        // Inside this block no file can grow past 50 bytes, so the add and the delete both report
        // that they could not save.
        lintora::test::FileSizeLimit limit(50);
        EXPECT_FALSE(panel.AddBookmark(cp1251("Глава-4"), QByteArray(100, 'x'), 40, when(4), ""));
        EXPECT_FALSE(panel.DeleteBookmark(0));
    }
    // Once the limit is lifted, the file is byte for byte as before and the panel still shows
    // three tabs, with the view on Глава-1.
    EXPECT_EQ(readBytes(list.FileName()), old);
    EXPECT_EQ(panel.tabSet()->count(), 3);
    EXPECT_EQ(panel.view()->ZCaption(), cp1251("Глава-1"));
}

TEST_F(BookmarkPanel, FileThatCannotBeReadShowsNoTabsAndIsKept)
{
    // A named pipe at the list's path cannot be read as a file. Reload shows no tabs and
    // AddBookmark refuses to save, so the pipe is still there afterwards.
    ASSERT_EQ(::mkfifo(QFile::encodeName(list.FileName()).constData(), 0600), 0);
    panel.Reload();
    EXPECT_EQ(panel.tabSet()->count(), 0);
    EXPECT_FALSE(panel.AddBookmark("A-1", "t", 1, when(1), ""));
    EXPECT_EQ(panel.tabSet()->count(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(list.FileName()).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(BookmarkPanel, WithoutAListNothingHappens)
{
    TZakladki alone;
    // With no list, adds and deletes change nothing yet report success, and GetComment gives an
    // empty array.
    EXPECT_TRUE(alone.AddBookmark("A-1", "t", 1, when(1), ""));
    EXPECT_TRUE(alone.DeleteBookmark(0));
    EXPECT_EQ(alone.Count(), 0);
    EXPECT_EQ(alone.tabSet()->count(), 0);
    EXPECT_EQ(alone.GetComment(0), QByteArray());

    // A list destroyed before the panel is forgotten.
    auto* shortLived = new TZakladkiTextFile;
    alone.SetZakladkiTextFile(shortLived);
    delete shortLived;
    EXPECT_EQ(alone.ZakladkiTextFile(), nullptr);
    // Reload runs with the forgotten list, so the panel again has no list.
    alone.Reload();
}

TEST_F(BookmarkPanel, FirstShowFillsTheTabsAndSelectsTheFirst)
{
    addThree();
    // A second panel on the same file stays empty until it is shown. The first show loads the file
    // and selects tab 0.
    TZakladki other;
    TZakladkiTextFile sameFile;
    sameFile.SetFileName(list.FileName());
    other.SetZakladkiTextFile(&sameFile);
    EXPECT_EQ(other.tabSet()->count(), 0);
    other.show();
    EXPECT_EQ(other.tabSet()->count(), 3);
    EXPECT_EQ(other.SelectItemIndex(), 0);
    EXPECT_EQ(other.view()->ZCaption(), cp1251("Глава-1"));
}
