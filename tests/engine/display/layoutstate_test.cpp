#include "engine/display/layoutstate.h"

#include <gtest/gtest.h>

#include <memory>

using namespace lintora::engine;

namespace {

// Heap-allocated, so that a write past the table's last entry is caught by AddressSanitizer.
std::unique_ptr<Tstroki> makeTable() { return std::make_unique<Tstroki>(); }

QByteArray num(int i) { return QByteArray::number(i); }

}

TEST(WordRing, RepeatScoreOnAFreshRing)
{
    struct Case {
        QByteArray text;
        int32_t delay;
        int32_t score;
    } cases[] = {
        {"w w", 300, 100},   // second word found: c 1, k 2
        {"a b", 300, 0},
        {"a ", 300, 100},    // a mode-0 unit: the trailing empty word counts as recent
        {"  ", 300, 150},    // only an empty word: c 1, k 1
        {"x", 300, 0},
        {"", 300, 0},
        {"w w w", 400, 200}, // c 2, k 3
        {"w w", -300, -100},
        {"w w", INT32_MAX, INT32_MAX / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        auto ring = std::make_unique<Tstek_slov>();
        EXPECT_EQ(RepeatScore(*ring, c.text, 1000, c.delay), c.score);
    }
}

TEST(WordRing, WordsAreFoundAcrossCallsAndTheRingWraps)
{
    auto ring = std::make_unique<Tstek_slov>();
    EXPECT_EQ(RepeatScore(*ring, "alpha beta", 1000, 300), 0);
    EXPECT_EQ(ring->index, 3);
    // Exact, case-sensitive comparison.
    EXPECT_EQ(RepeatScore(*ring, "Alpha", 1000, 300), 0);
    EXPECT_EQ(RepeatScore(*ring, "beta", 1000, 300), 150);

    ring = std::make_unique<Tstek_slov>();
    for (int i = 0; i < Tstek_slov::Capacity; ++i)
        PushRecentWord(*ring, "w" + num(i));
    EXPECT_EQ(ring->index, 1);
    // Every slot was written: the empty word is no longer recent.
    EXPECT_EQ(IsRecentWord(*ring, "", 1000), 0);
    // The walk goes back from the index and wraps from slot 1 to slot 1000.
    EXPECT_EQ(IsRecentWord(*ring, "w999", 1), 1);
    EXPECT_EQ(IsRecentWord(*ring, "w998", 1), 0);
    EXPECT_EQ(IsRecentWord(*ring, "w998", 2), 1);
    EXPECT_EQ(IsRecentWord(*ring, "w0", 1000), 1);
    EXPECT_EQ(IsRecentWord(*ring, "w0", 5000), 1);
    PushRecentWord(*ring, "new");
    EXPECT_EQ(IsRecentWord(*ring, "w0", 1000), 0);
    EXPECT_EQ(IsRecentWord(*ring, "new", 1), 1);

    // An index outside the ring counts as 1.
    ring->index = 5000;
    PushRecentWord(*ring, "x");
    EXPECT_EQ(ring->words[0], "x");
    EXPECT_EQ(ring->index, 2);
}

TEST(WordRing, SplitFirstWord)
{
    struct Case {
        QByteArray text, word, rest;
    } cases[] = {
        {"  ab cd", "ab", " cd"},
        {"ab", "ab", "ab"},
        {"ab ", "ab", " "},
        {"   ", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QByteArray text = c.text;
        EXPECT_EQ(SplitFirstWord(text), c.word);
        EXPECT_EQ(text, c.rest);
    }
}

TEST(LineTable, PushLineKeepsThreeHundredNewestFirst)
{
    auto t = makeTable();
    t->entry(301) = TStroka{1, 1, "outside"};
    for (int i = 1; i <= 305; ++i)
        PushLine(*t, TStroka{i, i * 10, "line" + num(i)});
    EXPECT_EQ(t->entry(1).text, "line305");
    EXPECT_EQ(t->entry(1).width, 3050);
    EXPECT_EQ(t->entry(300).text, "line6");
    EXPECT_EQ(t->entry(301).text, "outside");
    EXPECT_EQ(t->count, 0);
}

TEST(LineTable, PagesFillLineByLineAndStartAfresh)
{
    auto t = makeTable();
    // The first word of a page goes through AppendToLine with current 0.
    AppendToLine(*t, "one", TStroka{20, 30, "one"});
    EXPECT_EQ(t->current, 1);
    AppendToLine(*t, "two", TStroka{20, 70, "one two"});
    EXPECT_EQ(t->entry(1).text, "one two");
    EXPECT_EQ(t->entry(1).width, 70);

    EXPECT_FALSE(NextPageLine(*t, "three", TStroka{21, 50, "three"}, 3));
    EXPECT_EQ(t->current, 2);
    EXPECT_EQ(t->entry(2).text, "three");
    EXPECT_EQ(t->entry(2).height, 21);
    EXPECT_FALSE(NextPageLine(*t, "four", TStroka{20, 40, "four"}, 3));
    EXPECT_EQ(t->current, 3);

    EXPECT_TRUE(NextPageLine(*t, "five", TStroka{20, 40, "five"}, 3));
    EXPECT_EQ(t->current, 1);
    EXPECT_EQ(t->entry(1).text, "five");
    EXPECT_TRUE(t->entry(2).text.isEmpty());
    EXPECT_TRUE(t->entry(3).text.isEmpty());
}

TEST(LineTable, PagesNeverRunPastTheTable)
{
    auto t = makeTable();
    // A line count from a damaged settings file: the page ends with the table.
    int newPages = 0;
    for (int i = 0; i < 1200; ++i) {
        newPages += NextPageLine(*t, "w", TStroka{20, 10, "w"}, 100000) ? 1 : 0;
        ASSERT_LE(t->current, Tstroki::Capacity);
    }
    EXPECT_EQ(newPages, 2);

    t->current = Tstroki::Capacity + 1;
    AppendToLine(*t, "x", TStroka{20, 10, "x"});
    EXPECT_EQ(t->current, Tstroki::Capacity + 1);
}

TEST(LineTable, RunningWordsStayWithinTheTable)
{
    auto t = makeTable();
    t->count = -3;
    AddLine(*t, "first", 50, 20);
    EXPECT_EQ(t->count, 1);
    EXPECT_EQ(t->entry(1).text, "first");
    EXPECT_EQ(t->entry(1).width, 50);
    EXPECT_EQ(t->entry(1).height, 20);

    // Empty units measure 0 and, with no gap, never make the line overflow: they pile up.
    for (int i = 2; i <= 700; ++i)
        AddLine(*t, num(i), 0, 20);
    EXPECT_EQ(t->count, Tstroki::Capacity);
    EXPECT_EQ(t->entry(1).text, num(201));
    EXPECT_EQ(t->entry(Tstroki::Capacity).text, num(700));
    EXPECT_EQ(TotalWidth(*t, 2), 1000);

    // A count beyond the table (a too long unit laid out in mode 0) is read as the table.
    t->count = 600;
    EXPECT_EQ(TotalWidth(*t, 1), 500);
    DropFirstLine(*t);
    EXPECT_EQ(t->count, 499);
    EXPECT_EQ(t->entry(1).text, num(202));
    t->count = 600;
    AddLine(*t, "last", 5, 20);
    EXPECT_EQ(t->count, Tstroki::Capacity);
    EXPECT_EQ(t->entry(Tstroki::Capacity).text, "last");
}

TEST(LineTable, DropFirstLineAndTotalWidth)
{
    auto t = makeTable();
    EXPECT_EQ(TotalWidth(*t, 10), 0);
    AddLine(*t, "a", 10, 20);
    DropFirstLine(*t); // a single entry stays
    EXPECT_EQ(t->count, 1);
    AddLine(*t, "bb", 20, 20);
    AddLine(*t, "ccc", 30, 20);
    EXPECT_EQ(TotalWidth(*t, 5), 75);
    DropFirstLine(*t);
    EXPECT_EQ(t->count, 2);
    EXPECT_EQ(t->entry(1).text, "bb");
    EXPECT_EQ(t->entry(2).text, "ccc");
    EXPECT_EQ(TotalWidth(*t, INT32_MAX), 50 + 2 * int64_t(INT32_MAX));

    ClearLines(*t);
    EXPECT_EQ(t->count, 0);
    EXPECT_EQ(t->current, 0);
    EXPECT_TRUE(t->entry(1).text.isEmpty());
}

TEST(LayoutState, ResetAndDefaultScript)
{
    auto s = std::make_unique<TLayoutState>();
    SetDefaultCharset(*s, 177);
    EXPECT_EQ(GetDefaultCharset(*s), 177);
    AddLine(s->Lines, "x", 1, 1);
    s->CurrentLine = TStroka{1, 2, "cur"};
    RepeatScore(s->RecentWords, "a b", 1000, 1);
    s->reset();
    EXPECT_EQ(GetDefaultCharset(*s), 0);
    EXPECT_EQ(s->Lines.count, 0);
    EXPECT_TRUE(s->Lines.entry(1).text.isEmpty());
    EXPECT_TRUE(s->CurrentLine.text.isEmpty());
    EXPECT_EQ(s->RecentWords.index, 0);
    EXPECT_EQ(RepeatScore(s->RecentWords, "a", 1000, 300), 0);
}
