/*
 * Checks the layout and drawing routines against a FakeDrawTarget, which records each measurement
 * (charset and text) and each draw (text, position, colour, charset, font); in the expected
 * numbers each byte measures 10 pixels wide and each text 20 high. LayoutWords splits a text into
 * words in a Tstroki table, and the Draw routines place the table's entries by the alignment, word
 * gap and line step they are given. A tag of "#&" and three digits switches the script for the
 * rest of a word: the cases expect 001 to give charset 0, 002 to give 204 and 003 to give 177,
 * while untagged parts take the settings font's charset. The fixture keeps the table inside a
 * TLayoutState, so the page helpers and the routines read and write the same entries.
 */
#include "engine/display/textlayout.h"
#include "display/fakedrawtarget.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using lintora::platform::cp1251;
using lintora::test::FakeDrawTarget;

namespace {

// The two colours differ so a test can tell the line drawn in ColorActiveLine from the others.
constexpr TColor Text = 0x000001;
constexpr TColor Active = 0x0000FF;

struct Layout : ::testing::Test {
    std::unique_ptr<TLayoutState> state = std::make_unique<TLayoutState>();
    // A reference into state, so CurrentLine and the lines written through it belong to one layout
    // state.
    Tstroki& lines = state->Lines;
    // Fields the constructor does not set keep the values from zeroDisplaySettings (alignment 0,
    // line count 0) unless a test sets them.
    TDisplaySettings settings = zeroDisplaySettings();
    FakeDrawTarget dc;

    Layout()
    {
        // The face name matters: with an empty one the drawn font becomes "System" (see
        // DrawUnitUsesTheWordsCharsets).
        std::strcpy(settings.Font.lfFaceName, "Serifa");
        settings.Font.lfHeight = -30;
        settings.ColorText = Text;
        settings.ColorActiveLine = Active;
    }
    void layOut(const QByteArray& text, int width = 200)
    {
        // The draw routines read lines.count, so the returned count must be stored. Clearing the
        // measurements afterwards leaves only what drawing measures, which BlankDrawsNothing
        // relies on.
        lines.count = LayoutWords(lines, text, dc, width, settings);
        dc.measured.clear();
    }
    void setLines(std::initializer_list<const char*> texts)
    {
        int i = 0;
        for (const char* t : texts) {
            ++i;
            // Entries are numbered from 1. The width counts every byte, tags included: "l1" gives
            // 20, but "#&002bbb" gives 80, which RunningWords overrides with 30.
            lines.entry(i) = TStroka{FakeDrawTarget::Height, int32_t(std::strlen(t)) * FakeDrawTarget::ByteWidth, t};
        }
        lines.count = i;
    }
};

struct Placed {
    QByteArray text;
    int x, y;
};

void expectDrawn(const FakeDrawTarget& dc, const std::vector<Placed>& expected)
{
    // ASSERT returns from the helper when the counts differ, so the loop never indexes past
    // dc.drawn.
    ASSERT_EQ(dc.drawn.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dc.drawn[i].text, expected[i].text);
        EXPECT_EQ(dc.drawn[i].x, expected[i].x);
        EXPECT_EQ(dc.drawn[i].y, expected[i].y);
    }
}

}

// Trace: blanks, doubled blanks and CR LF all separate words, giving four words plus a closing
// entry, hence 5. Inner is "сл" (20, in the settings charset 161) plus "ово" (30, in 204), so 50;
// mixed is "PDF-" (40, charset 0) plus "файл," (50), so 90. Tags are never measured.
TEST_F(Layout, LayoutWordsMeasuresEachPartOfAWordInItsScript)
{
    settings.Font.lfCharSet = 161;
    const QByteArray inner = cp1251("сл") + "#&002" + cp1251("ово");
    const QByteArray mixed = "#&001PDF-#&002" + cp1251("файл,");
    const int32_t count = LayoutWords(lines, "aa  #&002bbb\r\n" + inner + " " + mixed, dc, 200, settings);
    EXPECT_EQ(count, 5);
    // A word is as wide as its parts together, each measured without tags in its own script.
    struct Entry {
        int32_t width;
        QByteArray text;
    } entries[] = {{20, "aa"}, {30, "#&002bbb"}, {50, inner}, {90, mixed}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines.entry(i + 1).height, 20);
        EXPECT_EQ(lines.entry(i + 1).width, entries[i].width);
        EXPECT_EQ(lines.entry(i + 1).text, entries[i].text);
    }
    EXPECT_EQ(lines.entry(5).height, 20);
    const std::vector<std::pair<int, QByteArray>> measured = {
        {161, "aa"}, {204, "bbb"}, {161, cp1251("сл")}, {204, cp1251("ово")}, {0, "PDF-"}, {204, cp1251("файл,")}};
    ASSERT_EQ(dc.measured.size(), measured.size());
    for (size_t i = 0; i < measured.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dc.measured[i].charset, measured[i].first);
        EXPECT_EQ(dc.measured[i].text, measured[i].second);
    }

    // Blanks only: just the closing entry. Empty: the table is not touched.
    EXPECT_EQ(LayoutWords(lines, " \r\n ", dc, 200, settings), 1);
    EXPECT_EQ(LayoutWords(lines, "", dc, 200, settings), 0);
    EXPECT_EQ(lines.entry(2).text, "#&002bbb");
}

// With gap 10, "aa bbb" spans 20+10+30 = 60 pixels, so centring in 200 by 100 puts it at x 70, y
// 40. The low byte of Alignment moves lines vertically and the high byte horizontally. In the
// bottom-right case the 100-pixel word leaves x at -50, and the three lines (empty, the long word,
// "aa") take 80 of the 100 pixels, so y is 20, 50, 80.
TEST_F(Layout, DrawUnitPlacesLinesByAlignment)
{
    struct Case {
        const char* text;
        int width;
        uint16_t alignment;
        std::vector<Placed> drawn;
    } cases[] = {
        {"aa bbb", 200, 0x0000, {{"aa", 0, 0}, {"bbb", 30, 0}}},
        {"aa bbb", 200, 0x0101, {{"aa", 70, 40}, {"bbb", 100, 40}}},
        {"aa bbb", 200, 0x0202, {{"aa", 140, 80}, {"bbb", 170, 80}}},
        // Two lines, Step apart, the block centred both ways.
        {"aa bbb cccc", 70, 0x0101, {{"aa", 5, 25}, {"bbb", 35, 25}, {"cccc", 15, 55}}},
        // A first word wider than the display closes an empty first line.
        {"xxxxxxxxxx", 50, 0x0000, {{"xxxxxxxxxx", 0, 30}}},
        {"xxxxxxxxxx aa", 50, 0x0202, {{"xxxxxxxxxx", -50, 50}, {"aa", 30, 80}}},
        {"   ", 200, 0x0101, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " align " + std::to_string(c.alignment));
        // The table and the fake are reset for each case, so counts and recorded draws never carry
        // over.
        lines = Tstroki{};
        dc = FakeDrawTarget{};
        settings.Alignment = c.alignment;
        layOut(c.text, c.width);
        // The cases show 10 as the space between words on a line and 30 as the distance from one
        // line's top to the next.
        DrawUnit(lines, dc, c.width, 100, settings, 10, 30);
        expectDrawn(dc, c.drawn);
        for (const auto& d : dc.drawn)
            EXPECT_EQ(d.color, Text);
    }
}

// The untagged "ab" is drawn in the settings charset 7, not in the 204 of the word before, so a
// tag reaches only to the end of its word. The x values chain without gaps inside a word: "ab" at
// 20+10 = 30, "cd" at 30+20 = 50.
TEST_F(Layout, DrawUnitUsesTheWordsCharsets)
{
    settings.Font.lfCharSet = 7;
    const QByteArray inner = "ab#&003cd";
    layOut("#&002xy " + inner);
    DrawUnit(lines, dc, 200, 100, settings, 10, 30);
    // The inner tag's part stands right after the part before it, in its own script.
    expectDrawn(dc, {{"xy", 0, 0}, {"ab", 30, 0}, {"cd", 50, 0}});
    EXPECT_EQ(dc.drawn[0].charset, 204);
    EXPECT_EQ(dc.drawn[1].charset, 7);
    EXPECT_EQ(dc.drawn[2].charset, 177);
    EXPECT_EQ(std::strcmp(dc.drawn[0].font.lfFaceName, "Serifa"), 0);
    EXPECT_EQ(dc.drawn[0].font.lfHeight, -30);

    // Without a face name the working font is the 100-pixel "System" font.
    settings.Font.lfFaceName[0] = '\0';
    dc = FakeDrawTarget{};
    DrawUnit(lines, dc, 200, 100, settings, 10, 30);
    ASSERT_EQ(dc.drawn.size(), 3u);
    EXPECT_EQ(std::strcmp(dc.drawn[0].font.lfFaceName, "System"), 0);
    EXPECT_EQ(dc.drawn[0].font.lfHeight, 100);
    EXPECT_EQ(dc.drawn[0].font.lfOutPrecision, 1);
    EXPECT_EQ(dc.drawn[0].charset, 204);
    EXPECT_EQ(dc.drawn[1].charset, 7);
    EXPECT_EQ(dc.drawn[2].charset, 177);
    EXPECT_EQ(std::strcmp(dc.drawn[2].font.lfFaceName, "System"), 0);
}

TEST_F(Layout, LayoutWordsOfTooManyWordsStaysInTheTable)
{
    auto table = std::make_unique<Tstroki>(); // on the heap: a write past entry 500 is caught
    QByteArray text;
    for (int i = 0; i < 600; ++i)
        text += "w ";
    // 600 words overflow the table: the count still reports 600 words plus the closing entry, and
    // the last slot holds a word. Both draw routines then draw nothing.
    table->count = LayoutWords(*table, text, dc, 200, settings);
    EXPECT_EQ(table->count, 601);
    EXPECT_EQ(table->entry(Tstroki::Capacity).text, "w");
    DrawUnit(*table, dc, 200, 100, settings, 10, 30);
    DrawRunningWords(*table, dc, 200, 100, settings, 10, 30);
    EXPECT_TRUE(dc.drawn.empty());

    // 499 words and the closing entry still fit.
    text = text.left(2 * 499);
    // 499 "w " pairs make 499 words plus the closing entry, exactly Capacity, and the large
    // display shows each of the 499.
    table->count = LayoutWords(*table, text, dc, 200, settings);
    EXPECT_EQ(table->count, Tstroki::Capacity);
    DrawUnit(*table, dc, 2000, 1000, settings, 10, 30);
    EXPECT_EQ(dc.drawn.size(), 499u);
}

// Entry 1 is drawn lowest when scrolling up and highest when scrolling down. The block of three
// lines is 20+30+30 = 80 high, so centring in 200 gives y 60 to 120. Horizontally a 20-pixel line
// sits 3 pixels in from either edge (x 3 or 177), or at (200-20)/2 = 90 when centred.
TEST_F(Layout, ScrollingAndPageLines)
{
    using Routine = void (*)(const Tstroki&, TDrawTarget&, int32_t, int32_t, const TDisplaySettings&, int32_t, int32_t);
    struct Case {
        const char* name;
        Routine routine;
        uint16_t alignment;
        int current;
        int ys[3];
        int x;
        int active; // the line drawn in ColorActiveLine
    } cases[] = {
        {"up centred", DrawScrollUp, 0x0101, 0, {120, 90, 60}, 90, 1},
        {"up top left", DrawScrollUp, 0x0000, 0, {60, 30, 0}, 3, 1},
        {"up bottom right", DrawScrollUp, 0x0202, 0, {180, 150, 120}, 177, 1},
        {"down bottom right", DrawScrollDown, 0x0202, 0, {120, 150, 180}, 177, 1},
        {"down centred", DrawScrollDown, 0x0101, 0, {60, 90, 120}, 90, 1},
        {"page top left", DrawPage, 0x0000, 2, {0, 30, 60}, 3, 2},
        {"page bottom", DrawPage, 0x0002, 3, {120, 150, 180}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLines({"l1", "l2", "l3"});
        lines.current = c.current;
        settings.Alignment = c.alignment;
        settings.LineCount = 3;
        dc = FakeDrawTarget{};
        c.routine(lines, dc, 200, 200, settings, 10, 30);
        expectDrawn(dc, {{"l1", c.x, c.ys[0]}, {"l2", c.x, c.ys[1]}, {"l3", c.x, c.ys[2]}});
        // Bounded by dc.drawn.size() so that a short draw, already reported by expectDrawn, is not
        // indexed past its end.
        for (int i = 0; i < 3 && size_t(i) < dc.drawn.size(); ++i)
            EXPECT_EQ(dc.drawn[size_t(i)].color, i + 1 == c.active ? Active : Text) << i;
    }
}

// Trace with gap 7: "aa" at 3, "bbb" at 3+20+7 = 30, and the doubled blank adds one more gap, so
// "c" is at 30+30+7+7 = 74.
TEST_F(Layout, ScrollLinesSplitIntoWords)
{
    settings.LineCount = 1;
    settings.Font.lfCharSet = 3;
    // The width is that of the whole line as measured when it was built.
    lines.entry(1) = TStroka{20, 100, "aa #&002bbb  c"};
    DrawScrollDown(lines, dc, 200, 200, settings, 7, 30);
    expectDrawn(dc, {{"aa", 3, 0}, {"bbb", 30, 0}, {"c", 74, 0}});
    EXPECT_EQ(dc.drawn[0].charset, 3);
    EXPECT_EQ(dc.drawn[1].charset, 204);

    // No line count, no lines; a line count from a damaged file reads only the table.
    settings.LineCount = 0;
    dc = FakeDrawTarget{};
    DrawPage(lines, dc, 200, 200, settings, 7, 30);
    EXPECT_TRUE(dc.drawn.empty());
    settings.LineCount = INT32_MAX;
    lines.entry(Tstroki::Capacity) = TStroka{20, 10, "z"};
    // The four draws are the three words of entry 1 and the "z" at the last slot, so the routine
    // stops at Capacity and still draws with gap and step at INT32_MAX.
    DrawScrollUp(lines, dc, 200, 200, settings, INT32_MAX, INT32_MAX);
    ASSERT_EQ(dc.drawn.size(), 4u);
    EXPECT_EQ(dc.drawn.back().text, "z");
}

// Trace at width 50, limit 45: " one" measures 0+10+30 = 40 and joins the empty line. Each later
// word alone leads the next line: "two", "three", and then "four", a fourth line past LineCount 3.
// That starts a new page holding only "four", drawn as the active line.
TEST_F(Layout, PageStartsAfreshWithTheNewWord)
{
    // The page mode's fetch step: a word joins the current line while the line fits, otherwise
    // it begins the next page line.
    settings.LineCount = 3;
    settings.Alignment = 0x0000;
    const int width = 50;
    TStroka& current = state->CurrentLine;
    for (const char* w : {"one", "two", "three", "four"}) {
        const QByteArray word(w);
        const QByteArray joined = current.text + ' ' + word;
        QSize size;
        if (MeasureLine(dc, 10, joined, settings, size) < width - 5) {
            current = TStroka{size.height(), size.width(), joined};
            AppendToLine(lines, word, current);
        } else {
            MeasureLine(dc, 10, word, settings, size);
            current = TStroka{size.height(), size.width(), word};
            NextPageLine(lines, word, current, settings.LineCount);
        }
    }
    DrawPage(lines, dc, width, 200, settings, 10, 30);
    expectDrawn(dc, {{"four", 3, 0}});
    EXPECT_EQ(dc.drawn[0].color, Active);
}

// Each word is centred vertically by its own height: (101-20)/2 = 40 for "aa", (101-30)/2 = 35 for
// "c". The stored width 30, not the tagged bytes, advances x: 0, 0+20+5 = 25, 25+30+5 = 60.
TEST_F(Layout, RunningWords)
{
    setLines({"aa", "#&002bbb", "c"});
    lines.entry(2).width = 30;
    lines.entry(3).height = 30;
    settings.Alignment = 0x0202; // not used
    settings.Font.lfCharSet = 0;
    DrawRunningWords(lines, dc, 200, 101, settings, 5, 30);
    expectDrawn(dc, {{"aa", 0, 40}, {"bbb", 25, 40}, {"c", 60, 35}});
    EXPECT_EQ(dc.drawn[1].charset, 204);
}

// The characters start at x 5, and a space cell advances by its width plus the gap 7: "a" 5, " "
// 15, "b" 15+10+7 = 32. Only the low byte of Alignment changes y here: 0, 40 or 80.
TEST_F(Layout, RunningCharacters)
{
    struct Case {
        QByteArray text;
        uint16_t alignment;
        std::vector<Placed> drawn;
    } cases[] = {
        {"#&001a#&001 #&001b", 0x0000, {{"a", 5, 0}, {" ", 15, 0}, {"b", 32, 0}}},
        {"#&001a#&001 #&001b", 0x0201, {{"a", 5, 40}, {" ", 15, 40}, {"b", 32, 40}}},
        {"#&002x", 0x0002, {{"x", 5, 80}}},
        // A tag without its character ends the line; nothing is read past the text.
        {"#&001a#&001", 0x0000, {{"a", 5, 0}}},
        {"#&001a#&00", 0x0000, {{"a", 5, 0}}},
        {"#&002", 0x0000, {}},
        {"#&", 0x0000, {}},
        {"", 0x0000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        lines.entry(RunningCharsEntry) = TStroka{20, 0, c.text};
        settings.Alignment = c.alignment;
        dc = FakeDrawTarget{};
        DrawRunningChars(lines, dc, 200, 100, settings, 7);
        expectDrawn(dc, c.drawn);
    }
    lines.entry(RunningCharsEntry) = TStroka{20, 0, "#&002a#&003b#&001c"};
    dc = FakeDrawTarget{};
    DrawRunningChars(lines, dc, 200, 100, settings, 7);
    ASSERT_EQ(dc.drawn.size(), 3u);
    EXPECT_EQ(dc.drawn[0].charset, 204);
    EXPECT_EQ(dc.drawn[1].charset, 177);
    EXPECT_EQ(dc.drawn[2].charset, 0);
}

// In a tagged line a space counts 10 plus the gap 7. In an untagged line an empty word between
// doubled blanks adds only its gap. A tag cut short at the end adds nothing.
TEST_F(Layout, Measuring)
{
    settings.Font.lfCharSet = 9;
    struct Case {
        QByteArray text;
        bool tagged;
        int32_t width;
    } cases[] = {
        {"aa #&002bbb\x01 c", false, 20 + 7 + 30 + 7 + 10},
        {"aa  b", false, 20 + 7 + 0 + 7 + 10},
        {"word", false, 40},
        {"", false, 0},
        {"#&001a#&001 #&001b", true, 10 + 17 + 10},
        {"#&001a#&00", true, 10},
        {"", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        dc = FakeDrawTarget{};
        QSize size;
        const int32_t w = c.tagged ? MeasureTaggedLine(dc, 7, c.text, settings, size)
                                   : MeasureLine(dc, 7, c.text, settings, size);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(size, QSize(c.width, 20));
        // The line height comes from "абв" in the settings font's own character set.
        ASSERT_FALSE(dc.measured.empty());
        EXPECT_EQ(dc.measured.back().text, cp1251("абв"));
        EXPECT_EQ(dc.measured.back().charset, 9);
    }
    dc = FakeDrawTarget{};
    QSize size;
    // The three measurements are "x" in the settings charset, "y" in the charset of its tag, then
    // the height sample.
    MeasureLine(dc, 7, "x #&002y", settings, size);
    ASSERT_EQ(dc.measured.size(), 3u);
    EXPECT_EQ(dc.measured[0].charset, 9);
    EXPECT_EQ(dc.measured[1].charset, 204);
    EXPECT_EQ(dc.measured[1].text, "y");

    // With a gap of INT32_MAX the width comes back as exactly INT32_MAX rather than wrapping.
    EXPECT_EQ(MeasureLine(dc, INT32_MAX, "a b c", settings, size), INT32_MAX);
    EXPECT_EQ(TextHeight(dc, "anything", settings), 20);
}

TEST_F(Layout, AlignOffsetAndUnitHeight)
{
    // The expected values match (200-70+10)/2 = 70 for 1 and 200-70+10 = 140 for 2; every other
    // value gives 0.
    EXPECT_EQ(AlignOffset(200, 70, 10, 0), 0);
    EXPECT_EQ(AlignOffset(200, 70, 10, 1), 70);
    EXPECT_EQ(AlignOffset(200, 71, 10, 1), 69);
    EXPECT_EQ(AlignOffset(10, 71, 10, 1), -25); // truncates toward zero
    EXPECT_EQ(AlignOffset(200, 70, 10, 2), 140);
    EXPECT_EQ(AlignOffset(200, 70, 10, 3), 0);

    layOut("aa bbb cccc", 70);
    // At width 70 the words make two lines and give 60; at 1000 they make one line and give 30.
    EXPECT_EQ(UnitHeight(lines, 70, 10, 10), 60);
    EXPECT_EQ(UnitHeight(lines, 1000, 10, 10), 30);
    EXPECT_EQ(UnitHeight(lines, 1000, 10, -20), 0);
}

TEST_F(Layout, BlankDrawsNothing)
{
    layOut("aa bbb");
    DrawBlank(dc, 200, 100, settings, 10, 30);
    EXPECT_TRUE(dc.drawn.empty());
    EXPECT_TRUE(dc.measured.empty());
    EXPECT_EQ(dc.fills, 0);
}

// Words that mix scripts (Word and RTF documents tag each part) are drawn part by part in every
// display mode, each part in the script of its tag and right after the part before it.
TEST_F(Layout, EveryRoutineDrawsAMixedWordPartByPartInItsScripts)
{
    settings.Font.lfCharSet = 204;
    settings.Alignment = 0x0000;
    settings.LineCount = 1;
    const QByteArray mixed = "#&001PDF-#&002" + cp1251("файл,");
    const QByteArray line = "aa " + mixed;
    QSize size;
    ASSERT_EQ(MeasureLine(dc, 7, line, settings, size), 20 + 7 + 40 + 50);
    const TStroka measured{size.height(), size.width(), line};
    using Routine = void (*)(const Tstroki&, TDrawTarget&, int32_t, int32_t, const TDisplaySettings&, int32_t, int32_t);
    const struct {
        const char* name;
        std::function<void(Tstroki&)> fill;
        Routine routine;
        int x; // where "aa" is drawn
    } cases[] = {
        {"unit (mode 0 and every shown text)", [&](Tstroki& t) { t.count = LayoutWords(t, line, dc, 400, settings); },
         DrawUnit, 0},
        {"scrolling up (mode 1)", [&](Tstroki& t) { PushLine(t, measured); }, DrawScrollUp, 3},
        {"scrolling down (mode 2)", [&](Tstroki& t) { PushLine(t, measured); }, DrawScrollDown, 3},
        {"page (mode 3)", [&](Tstroki& t) { AppendToLine(t, line, measured); }, DrawPage, 3},
        {"running words (mode 4)",
         [&](Tstroki& t) {
             AddLine(t, "aa", 20, 20);
             AddLine(t, mixed, 90, 20);
         },
         DrawRunningWords, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each case so one routine's entries never show up in the next.
        ClearLines(lines);
        c.fill(lines);
        dc = FakeDrawTarget{};
        c.routine(lines, dc, 400, 20, settings, 7, 30);
        expectDrawn(dc, {{"aa", c.x, 0}, {"PDF-", c.x + 27, 0}, {cp1251("файл,"), c.x + 27 + 40, 0}});
        // Checked only when there are three draws, so indices 1 and 2 exist.
        if (dc.drawn.size() == 3) {
            EXPECT_EQ(dc.drawn[1].charset, 0);
            EXPECT_EQ(dc.drawn[2].charset, 204);
        }
    }
    dc = FakeDrawTarget{};
    // Inside one word the parts touch: "файл," begins at 5+40 = 45, with no gap added.
    DrawWord(dc, mixed, 5, 6, settings);
    expectDrawn(dc, {{"PDF-", 5, 6}, {cp1251("файл,"), 45, 6}});
}
