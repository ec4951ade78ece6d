// Offsets where they cross the accessibility bus, with the numbers Chromium 156 and Firefox ESR
// 153 give for the same pages: the bus counts characters, a QString 16-bit units, one more for
// each character beyond U+FFFF; Firefox puts U+FEFF after each such character and counts
// characters of that text; Chromium takes link offsets in units and gives selections converted
// twice.
#include "handoff/brozpick/busoffsets.h"

#include <QString>

#include <gtest/gtest.h>

using lintora::handoff::BusCounting;
using lintora::handoff::linkIndexOffset;
using lintora::handoff::lostSelectionPlaces;
using lintora::handoff::selectionInUnits;
using lintora::handoff::TextOffsets;

namespace {

// '*' stands for the embedded-object character.
QString text(const char* utf8)
{
    // The replacement runs after UTF-8 decoding and is applied to the texts and to the expected
    // selections alike, so a '*' in either compares as the same U+FFFC unit.
    return QString::fromUtf8(utf8).replace(QLatin1Char('*'), QChar(0xFFFC));
}

// The two countings are built from the toolkit names the browsers report; the last test pins which
// ways each name turns on.
const BusCounting kFirefox = BusCounting::ofToolkit(u"Gecko");
const BusCounting kChromium = BusCounting::ofToolkit(u"Chromium");

}

// Each pair is checked both ways. In "a😀b" the emoji takes two 16-bit units, so character 2 ('b')
// is unit 3 and the end, character 3, is unit 4.
TEST(BusOffsets, CharactersAndUnitsOfTextsWithNoneOneAndSeveralCharactersBeyondU_FFFF)
{
    const struct {
        const char* text;
        std::vector<std::pair<qsizetype, qsizetype>> charactersToUnits;
    } cases[] = {
        {"plain", {{0, 0}, {3, 3}, {5, 5}}},
        {"a😀b", {{0, 0}, {1, 1}, {2, 3}, {3, 4}}},
        {"😀😀😀 x", {{0, 0}, {1, 2}, {2, 4}, {3, 6}, {4, 7}, {5, 8}}},
        {"ab😀cd😀😀efgh", {{2, 2}, {3, 4}, {5, 6}, {6, 8}, {7, 10}, {11, 14}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TextOffsets offsets(QString::fromUtf8(c.text));
        for (const auto& [characters, units] : c.charactersToUnits) {
            EXPECT_EQ(offsets.toUnits(characters), units) << characters;
            EXPECT_EQ(offsets.toCharacters(units), characters) << units;
        }
    }
    const TextOffsets offsets(QString::fromUtf8("a😀b"));
    EXPECT_EQ(offsets.characters(), 3);
    EXPECT_EQ(offsets.toCharacters(2), 1) << "inside the pair: the character that holds it";
    // Offsets outside the text clamp to its ends: -4 to 0, and 99 to the 4 units or the 3
    // characters of "a😀b".
    EXPECT_EQ(offsets.toUnits(-4), 0);
    EXPECT_EQ(offsets.toUnits(99), 4);
    EXPECT_EQ(offsets.toCharacters(99), 3);
}

TEST(BusOffsets, LinkLookupAsksEachBrowserInItsOwnCount)
{
    const struct {
        const char* what;
        BusCounting counting;
        const char* text;
        std::vector<int> asked; // for each '*', in order
    } cases[] = {
        {"Firefox, none before", kFirefox, "Smileys * and *.", {8, 14}},
        {"Firefox, one before", kFirefox, "😀\xEF\xBB\xBF one * two.", {7}},
        {"Firefox, several before", kFirefox,
         "😀\xEF\xBB\xBF😀\xEF\xBB\xBF😀\xEF\xBB\xBF Smileys first, then * and text, then * and paragraph end.", {27, 44}},
        {"Chromium, none before", kChromium, "Smileys * and *.", {8, 14}},
        {"Chromium, one and then three before", kChromium, "😀 one * 😀😀 two * end.", {7, 18}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString t = text(c.text);
        const TextOffsets offsets(t);
        std::vector<int> asked;
        // Starting each search at at + 1 steps past the '*' just found, so each embedded-object
        // character is asked once, in text order.
        for (qsizetype at = t.indexOf(QChar(0xFFFC)); at >= 0; at = t.indexOf(QChar(0xFFFC), at + 1))
            asked.push_back(linkIndexOffset(offsets, at, c.counting));
        EXPECT_EQ(asked, c.asked);
    }
}

TEST(BusOffsets, SelectionRangesAndFieldRangesComeInUnits)
{
    const struct {
        const char* what;
        BusCounting counting;
        const char* text;
        int start, end;      // as the browser reports them
        const char* selected; // text[start, end) in units
    } cases[] = {
        {"none beyond U+FFFF", kChromium, "Alpha Second Gamma", 6, 12, "Second"},
        {"Firefox: one before, filler after it", kFirefox, "a😀\xEF\xBB\xBF bc", 3, 5, " b"},
        {"Firefox: a drag after three", kFirefox,
         "😀\xEF\xBB\xBF😀\xEF\xBB\xBF😀\xEF\xBB\xBF Smileys first, then * and text, then * and paragraph end.", 18, 37,
         "st, then * and text"},
        {"Firefox: a paragraph by triple click", kFirefox,
         "Math 𝐀\xEF\xBB\xBF𝐁\xEF\xBB\xBF𝐂\xEF\xBB\xBF and a link * after it. Last words here.", 0, 51,
         "Math 𝐀\xEF\xBB\xBF𝐁\xEF\xBB\xBF𝐂\xEF\xBB\xBF and a link * after it. Last words here."},
        {"Firefox: inside a field, several inside", kFirefox, "ab😀\xEF\xBB\xBF" "cd😀\xEF\xBB\xBF😀\xEF\xBB\xBF" "efgh", 2, 8,
         "😀\xEF\xBB\xBF" "cd😀\xEF\xBB\xBF"},
        {"Chromium: one before", kChromium, "a😀 bcdef", 3, 5, "cd"},
        {"Chromium: a drag after three", kChromium, "😀😀😀 Smileys first, then * and text, then * and paragraph end.", 12, 31,
         "st, then * and text"},
        {"Chromium: a paragraph by triple click, three inside", kChromium,
         "Math 𝐀𝐁𝐂 and a link * after it. Last words here.", 0, 45, "Math 𝐀𝐁𝐂 and a link * after it. Last words here."},
        {"Chromium: inside a field, several inside", kChromium, "ab😀cd😀😀efgh", 2, 5, "😀cd😀"},
        {"Chromium: a whole field", kChromium, "ab😀cd😀😀efgh", 0, 8, "ab😀cd😀😀efgh"},
        {"a selection at the end holds nothing", kFirefox, "First paragraph alpha beta gamma.", 33, 33, ""},
        {"cut to the text", kFirefox, "a😀\xEF\xBB\xBF" "b", -3, 40, "a😀\xEF\xBB\xBF" "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString t = text(c.text);
        const auto [from, to] = selectionInUnits(TextOffsets(t), c.start, c.end, c.counting);
        EXPECT_EQ(t.mid(from, to - from), text(c.selected));
    }
}

// A place is listed, in units, when its offset in characters, read again as units, lands on the
// second half of a surrogate pair. In "😀😀😀 x" unit 2 is character 1, and unit 1 is the second half
// of the first emoji; unit 4 is character 2, the start of the second emoji, so it is not listed.
TEST(BusOffsets, ChromiumLosesASelectionWhoseEndTakenAsUnitsFallsInsideACharacterBeyondU_FFFF)
{
    // Chromium's (0, 0) is a lost selection, Firefox's an empty one at the start.
    EXPECT_TRUE(lintora::handoff::selectionLost(0, 0, kChromium));
    EXPECT_FALSE(lintora::handoff::selectionLost(0, 0, kFirefox));
    // A Chromium selection that is not (0, 0) is not lost by its numbers alone.
    EXPECT_FALSE(lintora::handoff::selectionLost(0, 24, kChromium));
    const struct {
        const char* text;
        std::vector<qsizetype> places; // in units
    } cases[] = {
        {"Alpha one two three four", {}},
        {"Bravo five six seven 🙂", {23}},         // its end: a triple click on it is lost
        {"Charlie eight nine ten 𝒜𝒞", {25}},       // between the letters; its end converts to 24
        {"😀😀😀 x", {2, 6, 8}},                     // after the first, after the third, the end
        {"a😀b😀", {3}},                             // after the first only: the end converts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lostSelectionPlaces(TextOffsets(QString::fromUtf8(c.text))), c.places);
    }
}

// Names are matched without regard to case ("chromium" as "Chromium"); "Qt" and the empty name
// turn every way off.
TEST(BusOffsets, EachBrowsersWaysByItsToolkitName)
{
    const struct {
        const char* toolkit;
        bool linkInUnits, twice, unknownMethod, generated;
    } cases[] = {
        {"Chromium", true, true, true, false},
        {"chromium", true, true, true, false},
        {"Gecko", false, false, true, true},
        {"Qt", false, false, false, false},
        {"", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toolkit);
        const BusCounting counting = BusCounting::ofToolkit(QString::fromUtf8(c.toolkit));
        EXPECT_EQ(counting.linkIndexInUnits, c.linkInUnits);
        EXPECT_EQ(counting.selectionsConvertedTwice, c.twice);
        EXPECT_EQ(counting.unknownMethodWhereLacking, c.unknownMethod);
        EXPECT_EQ(counting.marksGeneratedText, c.generated);
    }
}
