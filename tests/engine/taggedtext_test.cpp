/*
 * Checks the byte-level text helpers, mostly around script tags: '#' and '&' followed by three
 * bytes, where 001, 002 and 003 map to charsets 0, 204 and 177. The tests cover reading and
 * stripping leading tags, splitting a word into runs with one charset each, removing tags,
 * building a tag from a charset, trimming and stripping blank and control bytes, splitting words
 * with NextWord, the overflow rule of AppendRunningText, the position of a capital letter, and the
 * version string.
 */
#include "engine/taggedtext.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <vector>

using lintora::platform::cp1251;

namespace {

// Space-separated hex makes traces and comparisons show raw bytes whatever their encoding.
std::string hex(const QByteArray& b) { return b.toHex(' ').toStdString(); }

}

TEST(TaggedText, LeadingTagsDecideTheCharsetAndAreRemoved)
{
    // A word whose first byte is not a tag stays untouched with the default charset; otherwise the
    // last leading tag decides, so 001 then 002 gives 204, and every tag is removed.
    struct Case {
        QByteArray word;
        uint8_t defaultCharset;
        uint8_t charset;
        QByteArray rest;
    } cases[] = {
        {"#&002" + cp1251("слово"), 0, 204, cp1251("слово")},
        {cp1251("сл") + "#&002" + cp1251("ово"), 7, 7, cp1251("сл") + "#&002" + cp1251("ово")},
        {"#&001#&002x", 0, 204, "x"},
        {"#&002#&001x", 0, 0, "x"},
        {"#&003ab", 204, 177, "ab"},
        // Only tags standing at the front count; inner ones are removed all the same.
        {"#&003w#&002z", 0, 177, "wz"},
        {"#&001", 204, 0, ""},
        // Unknown tags, and tags cut short at the end of the word.
        {"#&9xyz", 5, 5, "z"},
        {"#&", 5, 5, ""},
        {"#&0", 5, 5, ""},
        {"#&00", 5, 5, ""},
        {"#&002a#&", 0, 204, "a"},
        {"ab#&", 3, 3, "ab#&"},
        {"", 3, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.word));
        QByteArray word = c.word;
        // ScriptTagCharset rewrites word in place, so the remaining bytes are checked after the
        // call.
        EXPECT_EQ(ScriptTagCharset(word, c.defaultCharset), c.charset);
        EXPECT_EQ(word, c.rest);
    }
}

// Every part of a word is in the script of the tag in front of it: a word that mixes Latin and
// Cyrillic, as Word and RTF documents give them, keeps both.
TEST(TaggedText, ScriptRunsGiveEachPartTheScriptOfItsTag)
{
    struct Run {
        uint8_t charset;
        QByteArray text;
    };
    struct Case {
        const char* name;
        QByteArray text;
        uint8_t defaultCharset;
        std::vector<Run> runs;
    } cases[] = {
        {"a Latin word with a Cyrillic ending", "#&001PDF-#&002" + cp1251("файл,"), 204,
         {{0, "PDF-"}, {204, cp1251("файл,")}}},
        {"a tag repeated after a blank", "#&001#&001e-mail-#&002" + cp1251("адрес."), 204,
         {{0, "e-mail-"}, {204, cp1251("адрес.")}}},
        {"a sign before the first letters", "#&001\\#&002" + cp1251("превышено"), 204,
         {{0, "\\"}, {204, cp1251("превышено")}}},
        {"text before the first tag", cp1251("сл") + "#&002" + cp1251("ово"), 161,
         {{161, cp1251("сл")}, {204, cp1251("ово")}}},
        {"three scripts", "#&003w#&002z#&001q", 7, {{177, "w"}, {204, "z"}, {0, "q"}}},
        {"one script in two pieces joins", "#&002a#&002b", 0, {{204, "ab"}}},
        {"an untagged word", cp1251("слово"), 204, {{204, cp1251("слово")}}},
        {"an unknown tag keeps the script", "#&002a#&999b", 0, {{204, "ab"}}},
        {"an unknown tag first", "#&999a", 5, {{5, "a"}}},
        {"a tag cut short at the end", "a#&00", 5, {{5, "a"}}},
        {"a '#' left before a tag starts the next", "a##&001&b", 5, {{5, "a"}}},
        {"a tag inside a tag", "#&#&001x", 5, {{5, "01x"}}},
        {"tags only", "#&002#&001", 5, {}},
        {"empty", "", 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Text with no tag takes the default charset; a tag switches the charset from there on;
        // neighbouring runs of one charset join, and empty runs are dropped.
        const std::vector<ScriptRun> runs = ScriptRuns(c.text, c.defaultCharset);
        ASSERT_EQ(runs.size(), c.runs.size());
        QByteArray joined;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].charset, c.runs[i].charset) << i;
            EXPECT_EQ(hex(runs[i].text), hex(c.runs[i].text)) << i;
            joined += runs[i].text;
        }
        // The runs' bytes joined must equal RemoveScriptTags of the same text, so splitting loses
        // and adds nothing.
        EXPECT_EQ(hex(joined), hex(RemoveScriptTags(c.text)));
    }
}

// Each '#','&' pair goes with up to three following bytes; in "#&#&001x" the second pair lies
// inside the first tag's three bytes, leaving "01x".
TEST(TaggedText, RemoveScriptTagsDropsEveryHashAmpersandAndThreeBytes)
{
    struct Case {
        QByteArray text;
        QByteArray expected;
    } cases[] = {
        {"a#&002b#&001c", "abc"},
        {"#&#&001x", "01x"},
        {"abc#&", "abc"},
        {"abc#&0", "abc"},
        {"#", "#"},
        {"&#", "&#"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.text));
        EXPECT_EQ(RemoveScriptTags(c.text), c.expected);
    }
}

TEST(TaggedText, CharsetTagsRoundTrip)
{
    for (int charset : {0, 204, 177}) {
        SCOPED_TRACE(charset);
        QByteArray tagged = CharsetScriptTag(charset) + "x";
        // A tag is five bytes, so tag plus "x" is six.
        EXPECT_EQ(tagged.size(), 6);
        EXPECT_EQ(ScriptTagCharset(tagged, 99), charset);
        EXPECT_EQ(tagged, "x");
    }
    EXPECT_EQ(CharsetScriptTag(0), "#&001");
    EXPECT_EQ(CharsetScriptTag(204), "#&002");
    EXPECT_EQ(CharsetScriptTag(177), "#&003");
    // Only 0, 204 and 177 have tags; 460 is not taken modulo 256.
    for (int other : {1, 161, 238, 255, -1, 204 + 256})
        EXPECT_TRUE(CharsetScriptTag(other).isEmpty()) << other;
}

TEST(TaggedText, BlankAndControlBytes)
{
    // The length 14 includes the literal's closing zero byte, so a NUL ends the input too.
    const QByteArray text("\x01\t a\x1f" "b\xa0 c\x7f \r\n", 14);
    // Bytes below 0x20 count as blanks, while \x7f and \xa0 do not, so they stay.
    EXPECT_EQ(TrimText(text), QByteArray("a\x1f" "b\xa0 c\x7f"));
    EXPECT_EQ(RemoveBlanks(text), QByteArray("ab\xa0" "c\x7f"));
    // Control bytes are dropped here but spaces are kept.
    EXPECT_EQ(RemoveControlChars(text), QByteArray(" ab\xa0 c\x7f "));
    EXPECT_EQ(TrimText(" \x01 "), QByteArray());
    EXPECT_EQ(TrimText(""), QByteArray());
}

TEST(TaggedText, NextWordGivesRunsAndEmptyWordsForExtraBlanks)
{
    struct Case {
        QByteArray text;
        std::vector<QByteArray> words;
    } cases[] = {
        {"aa  bb", {"aa", "", "bb"}},
        {"aa bb ", {"aa", "bb", ""}},
        {" a", {"a"}},
        {"\x01\x02", {"", ""}},
        {"word", {"word"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.text));
        std::vector<QByteArray> words;
        QByteArray word;
        // NextWord positions start at 1.
        int pos = 1;
        // The cap of 100 words ends the loop even if NextWord never returned false.
        while (NextWord(c.text, word, pos) && words.size() < 100)
            words.push_back(word);
        EXPECT_EQ(words, c.words);
    }
    // A position below 1 counts as 1; one past the end gives no word.
    QByteArray word;
    int pos = 0;
    // Position 0 is read as 1, and after "xy" the position is 3, the blank in "xy z".
    ASSERT_TRUE(NextWord("xy z", word, pos));
    EXPECT_EQ(word, "xy");
    EXPECT_EQ(pos, 3);
    pos = 5;
    // Position 5 is one past the end of the four bytes, so there is no word.
    EXPECT_FALSE(NextWord("xy z", word, pos));
}

TEST(TaggedText, AppendRunningTextDropsAsManyBytesAsItAddsOnOverflow)
{
    struct Case {
        QByteArray pending, running;
        bool overflow;
        QByteArray expected;
    } cases[] = {
        {"", "abc", true, "abc"},
        {"#&001d", "#&001a#&001b", false, "#&001a#&001b#&001d"},
        {"#&001d", "#&001a#&001b", true, "#&001b#&001d"},
        {"#&001d", "ab", true, "#&001d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.pending) + " / " + hex(c.running));
        QByteArray running = c.running;
        AppendRunningText(c.pending, running, c.overflow);
        EXPECT_EQ(running, c.expected);
    }
}

TEST(TaggedText, CapitalLetterPos)
{
    struct Case {
        const char* utf8;
        int pos;
    } cases[] = {
        {"привет Мир", 8},
        {"Абв", 1},
        {"ябЯ", 3},
        {"Ёлка ёж", 0}, // Ё lies outside А..Я
        {"abc", 0},
        {"aBc", 2},
        {"xyZ", 3},
        // Cyrillic capitals are tried first, Latin ones after: the last one found wins.
        {"Я z Z", 5},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(CapitalLetterPos(cp1251(c.utf8)), c.pos);
    }
}

TEST(TaggedText, VersionText)
{
    // The version text is compared exactly.
    EXPECT_EQ(GetVersionText(), QStringLiteral("7.2.5"));
}
