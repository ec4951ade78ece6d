// Search in the open text.
#include "textsource/textsource_testkit.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <QFile>

using lintora::platform::CodePage;
using lintora::platform::cp1251;
using lintora::platform::encode;
using namespace lintora::test;

namespace {

// Portions: 0 "Alpha beta." (ends 11), 1 " Gamma delta." (24), 2 " Epsilon zeta." (38), 3 " Eta theta." (49).
const char kText[] = "Alpha beta. Gamma delta. Epsilon zeta. Eta theta.";

// The outcome of one FindText call: the portion it returned, the end flag it set, and the value it
// left in the newSearch flag it was given.
struct Found {
    int portion;
    bool endReached;
    bool newSearch;
    bool operator==(const Found&) const = default;
};

// Lets gtest print a Found as {portion, endReached, newSearch} when an expectation fails.
void PrintTo(const Found& f, std::ostream* os)
{
    *os << "{" << f.portion << ", " << f.endReached << ", " << f.newSearch << "}";
}

// newSearch is a copy that FindText rewrites. The Found holds the rewritten value, so a test can
// pass f.newSearch straight into the next search.
Found find(TReadTextFile& source, const QByteArray& text, bool newSearch)
{
    bool endReached = false;
    // endReached starts false, so a true here was set by FindText.
    const int portion = source.FindText(text, newSearch, endReached);
    return {portion, endReached, newSearch};
}

}

// A cycle: first hit, then the end of the text, then the same hit again.
TEST(TextSourceSearch, OneHitThenTheEndThenTheHitAgain)
{
    TextSourceHarness h;
    h.open(kText);
    Found f = find(h.source, "Gamma", true);
    // A new search finds "Gamma" in portion 1 and clears newSearch, so the next call continues
    // after this hit.
    EXPECT_EQ(f, (Found{1, false, false}));
    h.source.GoToIndex(f.portion);

    f = find(h.source, "Gamma", f.newSearch);
    // Nothing follows portion 1. The search reports the last portion, 3, sets endReached and sets
    // newSearch again.
    EXPECT_EQ(f, (Found{3, true, true}));
    h.source.GoToIndex(f.portion);

    f = find(h.source, "Gamma", f.newSearch);
    // Because newSearch came back true, this search starts over from the beginning and finds
    // portion 1 again.
    EXPECT_EQ(f, (Found{1, false, false}));
}

TEST(TextSourceSearch, WhatIsFound)
{
    struct Case {
        const char* name;
        QByteArray content;
        QByteArray query;
        // When nothing is found the result is the last portion with both flags true. For "line
        // one\r\nline two. next", the first chunk ends after "two.", so "two. next" spans two
        // chunks and yields {1, true, true}. "one  line" matches because CR and LF each count as a
        // blank.
        Found found;
    } cases[] = {
        {"a hit in the last chunk reaches the end", kText, "theta", {3, true, true}},
        {"nothing found gives the last portion", kText, "Omega", {3, true, true}},
        {"case matters", kText, "gamma", {3, true, true}},
        {"an empty text finds nothing", kText, "", {3, true, true}},
        {"line ends are blanks", "line one\r\nline two. next", "one  line", {0, false, false}},
        {"a hit across two chunks is not found", "line one\r\nline two. next", "two. next", {1, true, true}},
        {"script tags are searched", "#&002x. #&001y.", "#&001y", {1, true, true}},
        {"nothing in an empty text", "", "a", {0, true, true}},
    };
    // Each case gets a fresh harness, so one case's search state and code-page score cannot reach
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextSourceHarness h;
        h.open(c.content);
        EXPECT_EQ(find(h.source, c.query, true), c.found);
    }
}

TEST(TextSourceSearch, StartsAtTheReadPositionAndLeavesReadingAlone)
{
    // A second source reads the same file without searching and gives the words expected once the
    // searches are done.
    TextSourceHarness reference;
    reference.open(kText);
    TextSourceHarness h;
    h.open(kText);
    QByteArray word;
    QByteArray expected;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(h.source.GetNextWord(word));
        ASSERT_TRUE(reference.source.GetNextWord(expected));
    }
    ASSERT_EQ(word, QByteArray("delta."));
    // Saved to show that the searches below do not move the read position.
    const qint64 position = h.source.PositionText();

    // The read position is past "Gamma": a continued search misses it, a new one finds it.
    EXPECT_EQ(find(h.source, "Gamma", false), (Found{3, true, true}));
    EXPECT_EQ(find(h.source, "Alpha", true), (Found{0, false, false}));
    // A continued search goes on from the "Alpha" hit and finds "Epsilon" in portion 2.
    EXPECT_EQ(find(h.source, "Epsilon", false), (Found{2, false, false}));
    EXPECT_EQ(h.source.PositionText(), position);
    // Reading resumes word for word where the reference reader is.
    while (reference.source.GetNextWord(expected)) {
        ASSERT_TRUE(h.source.GetNextWord(word));
        EXPECT_EQ(word, expected);
    }
    // Both readers must reach the end at the same point.
    EXPECT_FALSE(h.source.GetNextWord(word));
}

TEST(TextSourceSearch, OemTextIsFoundWithAnAnsiQuery)
{
    const QString text = QString::fromUtf8("Привет, мир. Как дела? Хорошо.");
    const QByteArray oem = encode(CodePage::Cp866, text);
    const QByteArray ansi = cp1251("Привет, мир. Как дела? Хорошо.");
    // The two encodings must differ, or the OEM cases would prove nothing.
    ASSERT_NE(oem, ansi);
    // Many chunks of Cyrillic Windows-1251 text push the score to 50: OEM text is then taken as it is.
    const QByteArray warmUp = cp1251(" Съешь же ещё этих мягких булок.").repeated(60);
    // before is opened first, in the same source, so the score it builds carries over into the
    // search of content.
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray content;
        QByteArray query;
        Found found;
    } cases[] = {
        {"OEM text", {}, oem, cp1251("мир"), {0, false, false}},
        {"OEM text, last portion", {}, oem, cp1251("Хорошо"), {2, true, true}},
        {"Windows-1251 text", {}, ansi, cp1251("мир"), {0, false, false}},
        {"OEM text after much Windows-1251 text", warmUp, oem, cp1251("мир"), {2, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextSourceHarness h;
        if (!c.before.isEmpty())
            h.open(c.before);
        h.open(c.content);
        EXPECT_EQ(find(h.source, c.query, true), c.found);
    }
}

// A file that disappears after opening and a source with no open file.
TEST(TextSourceSearch, VanishedFileKeepsTheCurrentPortion)
{
    TextSourceHarness h;
    h.open(kText);
    h.source.GoToIndex(2);
    QFile::remove(h.path());
    bool newSearch = false;
    bool endReached = true;
    // The current portion, 2, comes back rather than -1. Both flags keep the values they came in
    // with.
    EXPECT_EQ(h.source.FindText("Alpha", newSearch, endReached), 2);
    EXPECT_FALSE(newSearch);
    EXPECT_TRUE(endReached);

    // Without an open file nothing is searched either.
    h.open(kText);
    h.source.CloseFile();
    newSearch = true;
    // With no file open the result is -1, and newSearch stays true.
    EXPECT_EQ(h.source.FindText("Alpha", newSearch, endReached), -1);
    EXPECT_TRUE(newSearch);
}

// A search walks its chunks through the code-page detector whether or not it can find anything:
// an empty text moves the score like a text that is not there.
TEST(TextSourceSearch, EveryFruitlessSearchMovesTheCodePageScore)
{
    // Five chunks of Latin text: each lowers the score by one.
    const QByteArray text = QByteArray("Alpha beta. ").repeated(5).chopped(1);
    // An empty query and an absent word must move the score alike.
    struct Case {
        const char* name;
        QByteArray query;
    } cases[] = {
        {"empty text", ""},
        {"text not there", "Omega"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextSourceHarness h;
        h.open(text);
        // The score is read through the probe before the search, so the expected score afterwards
        // is exact.
        const int before = TReadTextFileProbe::score(h.source);
        // Five chunks make portions 0 to 4. A fruitless search ends on portion 4.
        EXPECT_EQ(find(h.source, c.query, true), (Found{4, true, true}));
        // One step down for each of the five chunks searched.
        EXPECT_EQ(TReadTextFileProbe::score(h.source), before - 5);
    }
}
