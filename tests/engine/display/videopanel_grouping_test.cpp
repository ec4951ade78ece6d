// Grouping words into units, stepped tick by tick with the timers held.
#include "display/videopanel_testkit.h"

#include "engine/taggedtext.h"

#include <gtest/gtest.h>

#include <string>

using lintora::test::cp;
using lintora::test::PanelHarness;
using P = TVideoPanelProbe;

namespace {

struct GroupingCase {
    const char* name;
    int mode;
    int rule;
    const char* text;
    std::vector<QByteArray> units;
};

class Grouping : public ::testing::TestWithParam<GroupingCase> {};

TEST_P(Grouping, UnitsFromTheStartOfTheText)
{
    const GroupingCase& c = GetParam();
    PanelHarness h;
    h.panel->Settings().DisplayMode = c.mode;
    h.panel->Settings().GroupingRule = c.rule;
    h.open(QByteArray(c.text));
    EXPECT_EQ(h.units(c.units.size() + 3), c.units);
}

INSTANTIATE_TEST_SUITE_P(
    Panel, Grouping,
    ::testing::Values(
        // The empty word of the first block read takes the counter's first place; the end of the
        // text completes the last unit with one more blank.
        GroupingCase{"TwoWords", 0, 1, "w1 w2 w3 w4 w5", {" w1 w2 ", "w3 w4 ", "w5  "}},
        GroupingCase{"OneWord", 0, 0, "w1 w2 w3", {" w1 ", "w2 ", "w3 "}},
        GroupingCase{"ThreeWords", 0, 2, "w1 w2 w3 w4 w5", {" w1 w2 w3 ", "w4 w5  "}},
        GroupingCase{"Phrase", 0, 3, "a b, c d; e", {" a b, ", "c d; ", "e  "}},
        // "?" and a blank end a block.
        GroupingCase{"Sentence", 0, 4, "a b, c? d e", {" a b, c? ", " d e  "}},
        // A block ends after "two."; the empty word of the next block is a unit of one blank.
        GroupingCase{"BlockBoundaryRule0", 0, 0, "One two. Three.", {" One ", "two. ", " ", "Three. "}},
        GroupingCase{"BlockBoundaryRule1", 0, 1, "One two. Three four.", {" One two. ", " Three ", "four.  "}},
        GroupingCase{"ModeOneWordPerUnit", 1, 0, "w1 w2 w3", {"w1", "w2", "w3"}},
        GroupingCase{"ModeEmptyUnitAtBlock", 4, 0, "One two. Three.", {"One", "two.", "", "Three."}},
        // Values outside their ranges act as mode 0 and rule 0.
        GroupingCase{"ModeOutOfRange", 9, 0, "w1 w2", {" w1 ", "w2 "}},
        GroupingCase{"RuleOutOfRange", 0, 77, "w1 w2", {" w1 ", "w2 "}},
        GroupingCase{"RuleNegative", 0, -3, "w1 w2", {" w1 ", "w2 "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Panel, CharacterModeHandsOutTaggedCharacters)
{
    PanelHarness h;
    h.panel->Settings().DisplayMode = dmRunningChars;
    h.open(cp("#&002абв"));
    EXPECT_EQ(h.units(3), (std::vector<QByteArray>{cp("#&002а"), cp("#&002б"), cp("#&002в")}));
}

// Rules 3 and 4 on long stretches without punctuation: a unit is completed before a word would
// take it past 1005 bytes, and that word begins the next unit, so no word is lost.
TEST(Panel, LongUnitsKeepEveryWord)
{
    for (int rule : {grPhrase, grSentence}) {
        SCOPED_TRACE(rule);
        QByteArray text;
        QList<QByteArray> words;
        for (int i = 0; i < 700; ++i) {
            QByteArray w = "word" + QByteArray::number(i);
            if (i % 233 == 232)
                w += '.';
            words.append(w);
            text += w + ' ';
        }
        PanelHarness h;
        h.panel->Settings().GroupingRule = rule;
        h.open(text);
        const std::vector<QByteArray> units = h.units(1000);
        QList<QByteArray> seen;
        for (const QByteArray& u : units) {
            EXPECT_LE(u.size(), 1005);
            QByteArray w;
            int pos = 1;
            QList<QByteArray> inUnit;
            while (NextWord(u, w, pos)) {
                if (!w.isEmpty())
                    inUnit.append(w);
            }
            // A word that ends a sentence ends its unit, also when it had to begin a new one.
            for (qsizetype i = 0; i + 1 < inUnit.size(); ++i)
                EXPECT_FALSE(inUnit[i].endsWith('.')) << u.constData();
            seen += inUnit;
        }
        EXPECT_EQ(seen, words);
    }
}

// A word that would take a unit past 1005 bytes begins the next unit; when it ends a sentence it
// is a unit of its own.
TEST(Panel, AWordThatOverflowsAUnitBeginsTheNext)
{
    PanelHarness h;
    h.panel->Settings().GroupingRule = grSentence;
    h.open("tail");
    const QByteArray word(99, 'x');
    QByteArray ten;
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(h.panel->GroupWord(word, false));
        ten += word + ' ';
    }
    EXPECT_TRUE(h.panel->GroupWord(word + "yy.", false));
    EXPECT_EQ(P::pending(*h.panel), ten);
    EXPECT_EQ(P::inProgress(*h.panel), word + "yy. ");

    h.panel->ShowTick();
    h.panel->FetchTick();
    EXPECT_EQ(P::pending(*h.panel), word + "yy. ");
    EXPECT_EQ(h.source.PositionText(), 0) << "nothing was fetched for it";
    EXPECT_EQ(h.units(2), (std::vector<QByteArray>{" tail  "}));
}

// The word that begins a unit because the previous one was full is that unit's first word, so
// rules 0 to 2 still give units of 1, 2 or 3 words.
TEST(Panel, AWordCarriedOverIsTheFirstWordOfItsUnit)
{
    const QByteArray x(600, 'x');
    const QByteArray y(600, 'y');
    struct Case {
        const char* name;
        int rule;
        std::vector<QByteArray> units;
    } cases[] = {
        {"two words", grTwoWords, {x + ' ', y + " d "}},
        {"three words", grThreeWords, {x + ' ', y + " d e "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelHarness h;
        h.panel->Settings().GroupingRule = c.rule;
        h.open("tail");
        std::vector<QByteArray> units;
        for (const QByteArray& w : {x, y, QByteArray("d"), QByteArray("e"), QByteArray("f"), QByteArray("g")}) {
            if (h.panel->GroupWord(w, false))
                units.push_back(P::pending(*h.panel));
            if (units.size() == c.units.size())
                break;
        }
        EXPECT_EQ(units, c.units);
    }

    // The same on a text read from the start: the block boundary before the y's adds an empty word.
    PanelHarness h;
    h.panel->Settings().GroupingRule = grThreeWords;
    h.open("a b c " + x + ' ' + y + " d e f g h i");
    EXPECT_EQ(h.units(6), (std::vector<QByteArray>{" a b c ", x + "  ", y + " d e ", "f g h ", "i  "}));
}

struct RepeatCase {
    int mode;
    const char* text;
    int units;
};

// Identical consecutive units are each drawn, and outside mode 0 each moves the picture on.
TEST(Panel, RepeatedUnitsAreEachDrawn)
{
    for (const RepeatCase& c : {RepeatCase{dmAppearCentre, "да да да да", 4}, RepeatCase{dmMoveUp, "да да да да", 4},
                                RepeatCase{dmRunningWords, "да да да да", 4}, RepeatCase{dmRunningChars, "ааааа", 5}}) {
        SCOPED_TRACE(c.mode);
        PanelHarness h;
        h.panel->Settings().DisplayMode = c.mode;
        h.open(cp(c.text));
        int draws = 0;
        int changes = 0;
        QImage before = P::image(*h.panel).copy();
        for (int i = 0; i < 40; ++i) {
            h.panel->FetchTick();
            const uint64_t drawn = P::drawnSerial(*h.panel);
            h.panel->ShowTick();
            if (P::drawnSerial(*h.panel) != drawn) {
                ++draws;
                if (P::image(*h.panel) != before)
                    ++changes;
                before = P::image(*h.panel).copy();
            }
        }
        EXPECT_EQ(draws, c.units);
        if (c.mode != dmAppearCentre) {
            EXPECT_EQ(changes, draws);
        }
    }
}

// Words gathered before a jump begin the next unit; the display itself is cleared.
TEST(Panel, ClearDisplayThenJumpKeepsTheUnitInProgress)
{
    PanelHarness h;
    h.panel->Settings().GroupingRule = grThreeWords;
    h.open("a1 a2 a3 a4. b1 b2 b3. c1 c2 c3.");
    ASSERT_EQ(h.units(1), std::vector<QByteArray>{" a1 a2 a3 "});
    h.step();
    ASSERT_EQ(P::inProgress(*h.panel), "a4. ");

    h.panel->ClearDisplay();
    EXPECT_TRUE(lintora::test::isUniform(P::image(*h.panel)));
    EXPECT_TRUE(P::pending(*h.panel).isEmpty());
    h.source.GoToIndex(1);
    EXPECT_EQ(h.units(1), std::vector<QByteArray>{"a4.  c1 "});
}

// Values that size loops and tables are limited where they are used.
TEST(Panel, OutOfRangeCountsAreLimited)
{
    QByteArray text;
    for (int i = 0; i < 400; ++i)
        text += "w" + QByteArray::number(i) + (i % 7 == 6 ? ". " : " ");

    {
        SCOPED_TRACE("CharsPerStep");
        PanelHarness h;
        h.panel->Settings().DisplayMode = dmRunningChars;
        h.panel->Settings().CharsPerStep = 1000000;
        h.open(text);
        for (int i = 0; i < 10; ++i) {
            const size_t before = P::running(*h.panel).size();
            h.step();
            EXPECT_LE(P::running(*h.panel).size(), before + 20);
        }
        EXPECT_GT(P::running(*h.panel).size(), 20u);
    }
    for (int32_t lineCount : {1000000, -5, 0}) {
        SCOPED_TRACE(lineCount);
        PanelHarness h(QSize(120, 400));
        h.panel->Settings().DisplayMode = dmPages;
        h.panel->Settings().LineCount = lineCount;
        h.open(text);
        for (int i = 0; i < 600; ++i) {
            h.step();
            EXPECT_LE(P::layout(*h.panel).Lines.current, 100);
        }
        h.panel->Redraw();
    }
}

}
