// Handing out the text: blocks, word mode, character mode, the indicator and the events.
#include "textsource/textsource_testkit.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>

using lintora::platform::cp1251;
using namespace lintora::test;

namespace {

// A run of n 'x' bytes with no blank and no sentence end, so any block boundary inside it can only
// be a hard cut.
QByteArray xs(qsizetype n)
{
    return QByteArray(n, 'x');
}

// The reading buffer at the moment an empty word opens a block, paired with the position reached
// then; the defaulted == lets EXPECT_EQ compare whole vectors of blocks.
struct Block {
    QByteArray text;
    qint64 position;
    bool operator==(const Block&) const = default;
};

// gtest finds this by argument-dependent lookup and uses it to print a Block readably when a
// comparison fails.
void PrintTo(const Block& b, std::ostream* os)
{
    *os << "{\"" << b.text.toStdString() << "\", " << b.position << "}";
}

}

TEST(TextSourceReading, WordModeHandsOutWordsAndOneEmptyWordPerBlock)
{
    TextSourceHarness h;
    RecordingIndicator panel;
    h.source.SetPanelShowSpeed(&panel);
    h.open("Hello world. Next one.");

    std::vector<QByteArray> words;
    std::vector<qint64> indicator;
    // Starting from "stale" makes the check below prove that the final, failing call clears the
    // word.
    QByteArray word = "stale";
    while (h.source.GetNextWord(word)) {
        words.push_back(word);
        // Trace: "Hello" is taken when 0 bytes are out, so its entry is 0, and "world." then shows
        // 6; the trailing 22 is pushed after the loop, once the failing call has moved the volume
        // to the end.
        indicator.push_back(panel.value);
    }
    indicator.push_back(panel.value);
    EXPECT_TRUE(word.isEmpty());
    EXPECT_EQ(words, (std::vector<QByteArray>{"", "Hello", "world.", "", "Next", "one."}));
    EXPECT_EQ(h.log, (std::vector<std::string>{"read 0 22", "bufer Hello 6 22", "bufer world. 12 22", "read 12 22",
                                               "bufer Next 18 22", "bufer one. 22 22", "noread 22 22", "end"}));
    // The volume shown is the offset of the first byte not yet handed out, before each take.
    EXPECT_EQ(indicator, (std::vector<qint64>{0, 0, 6, 12, 12, 18, 22}));
    EXPECT_EQ(panel.valueMax, 22);
    // Reaching the end switches the panel's timer off.
    EXPECT_FALSE(panel.timerEnabled);
    EXPECT_EQ(h.source.PositionText(), 22);

    // Every further request at the end reports again.
    h.log.clear();
    // Position and length stay at 22, so the "noread" and "end" events repeat unchanged.
    EXPECT_FALSE(h.source.GetNextWord(word));
    EXPECT_EQ(h.log, (std::vector<std::string>{"noread 22 22", "end"}));
    EXPECT_TRUE(h.senderOk);
}

// At the end of a text the volume is all of it, also when line ends or blanks follow its last
// word (the sample text ends with CR LF), in word mode and in character mode alike.
TEST(TextSourceReading, TheVolumeAtTheEndIsTheWholeText)
{
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"CR LF after the last sentence", "First one. Last one.\r\n"},
        {"LF after the last sentence", "First one. Last one.\n"},
        {"blanks and line ends after the last word", "First one. Last one  \r\n\r\n  "},
        {"nothing after the last sentence", "First one. Last one."},
        {"the sample text", readBytes(QStringLiteral(LINTORA_SOURCE_DIR "/data/texts/sample.txt"))},
    };
    for (const auto& c : cases) {
        for (const bool words : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (words ? ", words" : ", characters"));
            ASSERT_FALSE(c.content.isEmpty());
            TextSourceHarness h;
            RecordingIndicator panel;
            h.source.SetPanelShowSpeed(&panel);
            h.open(c.content);
            // What the window shows with "Чтение текста окончено!": the volume when the end is told.
            qint64 atEnd = -1;
            // The block-read report comes with read false only when nothing is left, so atEnd
            // holds the volume at exactly that moment.
            h.source.OnReadTextFile = [&](QObject*, bool read, qint64, qint64) {
                if (!read)
                    atEnd = panel.value;
            };
            QByteArray text;
            int count = 1;
            // The guard stops a source that never ends after 10000 calls, and count is reset each
            // time because GetNextChars writes back how many characters it actually took.
            for (int guard = 0; guard < 10000 && (words ? h.source.GetNextWord(text) : h.source.GetNextChars(text, count));
                 ++guard)
                count = 1;
            EXPECT_EQ(atEnd, c.content.size());
            EXPECT_EQ(panel.value, c.content.size());
            EXPECT_EQ(panel.valueMax, c.content.size());
        }
    }
}

TEST(TextSourceReading, EmptyFileEndsAtOnce)
{
    TextSourceHarness h;
    RecordingIndicator panel;
    h.source.SetPanelShowSpeed(&panel);
    h.open("");
    panel.log.clear();
    QByteArray word;
    EXPECT_FALSE(h.source.GetNextWord(word));
    EXPECT_EQ(h.log, (std::vector<std::string>{"noread 0 0", "end"}));
    EXPECT_FALSE(panel.timerEnabled);
    EXPECT_EQ(panel.log, (std::vector<std::string>{"max 0", "value 0", "timer off"}));

    // Character mode at the end: no event, the time indicator is left alone.
    h.log.clear();
    // Preset to true so the check below can show character mode leaves the timer as it found it.
    panel.timerEnabled = true;
    int count = 1;
    QByteArray text;
    EXPECT_FALSE(h.source.GetNextChars(text, count));
    EXPECT_EQ(h.log, (std::vector<std::string>{"noread 0 0"}));
    EXPECT_TRUE(panel.timerEnabled);
}

TEST(TextSourceReading, BlocksEndAtSentencesAndAlwaysAdvance)
{
    struct Case {
        const char* name;
        QByteArray content;
        std::vector<Block> blocks;
    } cases[] = {
        {"the blank after a full stop starts the next block", "Abcdef. ghi", {{"Abcdef.", 7}, {" ghi", 11}}},
        {"a last block stops at the data end", "abc def", {{"abc def", 7}}},
        {"control bytes become blanks", QByteArray("line one\r\nline\0two.", 19),
         {{"line one  line two.", 19}}},
        {"without a sentence end: before the last blank", QByteArray("word ").repeated(300),
         {{QByteArray("word ").repeated(199) + "word", 999}, {QByteArray(" word").repeated(100) + " ", 1500}}},
        {"sentence end at the last byte searched", xs(998) + ". y", {{xs(998) + ".", 999}, {" y", 1001}}},
        {"999 bytes without a blank are cut hard", xs(3000), {{xs(999), 999}, {xs(999), 1998}, {xs(999), 2997}, {"xxx", 3000}}},
        {"a hard cut before a full stop", xs(999) + ". y", {{xs(999), 999}, {".", 1000}, {" y", 1002}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextSourceHarness h;
        h.open(c.content);
        std::vector<Block> blocks;
        QByteArray word;
        QByteArray words;
        int guard = 0;
        // The guard bounds the loop if a block ever fails to advance the position.
        while (h.source.GetNextWord(word) && ++guard < 10000) {
            ASSERT_LE(h.source.PositionText(), h.source.LengthText());
            // An empty word marks a new block: TextBufer then holds the whole block and
            // PositionText its end, e.g. {"Abcdef.", 7} for "Abcdef. ghi".
            if (word.isEmpty())
                blocks.push_back({h.source.TextBufer(), h.source.PositionText()});
            words += word;
        }
        EXPECT_EQ(blocks, c.blocks);
        EXPECT_EQ(h.source.PositionText(), c.content.size());
        // Nothing is handed out twice or lost.
        QByteArray expected = c.content;
        // Control bytes become blanks and blanks only separate words, so joining the words must
        // give the content without them; "line one\r\nline\0two." gives "lineonelinetwo.".
        expected.replace('\r', QByteArray()).replace('\n', QByteArray()).replace('\0', QByteArray());
        EXPECT_EQ(words, expected.replace(' ', QByteArray()));
    }
}

TEST(TextSourceReading, CharacterModeTagsEveryGroup)
{
    struct Case {
        const char* name;
        QByteArray content;
        int tagCharset;     // -1: not set
        int defaultCharset; // -1: no default source
        int count;
        std::vector<QByteArray> texts;
    } cases[] = {
        {"tagged Cyrillic", cp1251("#&002абв"), -1, -1, 1,
         {"", cp1251("#&002а"), cp1251("#&002б"), cp1251("#&002в")}},
        {"untagged text gets the default script", "ab", -1, -1, 1, {"", "#&001a", "#&001b"}},
        {"default script from the display", "ab", -1, 177, 1, {"", "#&003a", "#&003b"}},
        {"tag set by the display", "ab", 204, 0, 1, {"", "#&002a", "#&002b"}},
        {"a script without a tag", "ab", 5, 5, 1, {"", "a", "b"}},
        {"groups of three, the rest untagged", "abcdefg", -1, -1, 3, {"", "#&001abc", "#&001def", "g"}},
        {"a tag inside the next group", "x#&002y", -1, -1, 3, {"", "#&002xy"}},
        {"a literal #& is taken as a tag", "a#&xyzb", -1, -1, 1, {"", "#&001a", "#&xyzb"}},
        {"a tag cut off by the end of the text", "ab#&0", -1, -1, 1, {"", "#&001a", "#&001b"}},
        {"no count counts as one", "ab", -1, -1, 0, {"", "#&001a", "#&001b"}},
        {"one empty text per block", "Ab. Cd", -1, -1, 1,
         {"", "#&001A", "#&001b", "#&001.", "", "#&001 ", "#&001C", "#&001d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextSourceHarness h;
        // A negative field leaves the corresponding setting at what the source does by itself.
        if (c.tagCharset >= 0)
            h.source.SetTagCharset(quint8(c.tagCharset));
        if (c.defaultCharset >= 0)
            h.source.DefaultCharset = [d = quint8(c.defaultCharset)] { return d; };
        h.open(c.content);
        std::vector<QByteArray> texts;
        QByteArray text;
        int ends = 0;
        // Set after opening so it counts only reading; each empty text handed out must come with
        // exactly one end-of-buffer call.
        h.source.OnEndBufer = [&](QObject*) { ++ends; };
        int count = c.count;
        // The size cap keeps a runaway source from looping forever.
        while (h.source.GetNextChars(text, count) && texts.size() < 100) {
            texts.push_back(text);
            // Restored because the previous call may have lowered count to the size of a short
            // final group.
            count = c.count;
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(ends, std::count(c.texts.begin(), c.texts.end(), QByteArray()));
        EXPECT_EQ(h.source.PositionText(), c.content.size());
    }
}

TEST(TextSourceReading, CharacterModeReportsPositionsAndCount)
{
    TextSourceHarness h;
    h.open("abcdefg");
    QByteArray text;
    int count = 3;
    ASSERT_TRUE(h.source.GetNextChars(text, count));
    ASSERT_TRUE(h.source.GetNextChars(text, count));
    ASSERT_TRUE(h.source.GetNextChars(text, count));
    // Full groups report the 3 asked for; the last group has only "g" left, so count drops to 1
    // and that group carries no tag.
    EXPECT_EQ(count, 3);
    ASSERT_TRUE(h.source.GetNextChars(text, count));
    EXPECT_EQ(text, QByteArray("g"));
    EXPECT_EQ(count, 1);
    // Here "end" is logged right after the block read, together with the first, empty text, rather
    // than at the end of the text as in word mode.
    EXPECT_EQ(h.log, (std::vector<std::string>{"read 0 7", "end", "bufer #&001abc 3 7", "bufer #&001def 6 7", "bufer g 7 7"}));
}

TEST(TextSourceReading, HandlersMayCallBack)
{
    // Closing from inside the report of a block read.
    {
        TextSourceHarness h;
        h.open("One two. Three.");
        // Closing inside the report makes the first request fail at once, and every later request,
        // in either mode, fails as well without moving the position from 0.
        h.source.OnReadTextFile = [&](QObject*, bool, qint64, qint64) { h.source.CloseFile(); };
        QByteArray word;
        int count = 1;
        EXPECT_FALSE(h.source.GetNextWord(word));
        EXPECT_FALSE(h.source.GetNextWord(word));
        EXPECT_FALSE(h.source.GetNextChars(word, count));
        EXPECT_EQ(h.source.PositionText(), 0);
    }
    // Jumping back from inside the report of a handed-out word.
    {
        TextSourceHarness h;
        h.open("One two. Three.");
        bool jumped = false;
        h.source.OnReadBufer = [&](QObject*, const QByteArray& w, qint64, qint64) {
            // The flag allows one jump only; without it every "two." would send reading back to
            // the start forever.
            if (w == "two." && !jumped) {
                jumped = true;
                h.source.GoToIndex(-1);
            }
        };
        std::vector<QByteArray> words;
        QByteArray word;
        while (h.source.GetNextWord(word) && words.size() < 20)
            words.push_back(word);
        // The jump to -1 restarts from the text's beginning, so the first block is handed out
        // twice, each time opening with its empty word, before "Three." follows.
        EXPECT_EQ(words, (std::vector<QByteArray>{"", "One", "two.", "", "One", "two.", "", "Three."}));
    }
    // Unlinking the indicator at the end of the text.
    {
        TextSourceHarness h;
        RecordingIndicator panel;
        h.source.SetPanelShowSpeed(&panel);
        h.open("x");
        // Unlinked from inside the end-of-buffer call: the panel's timer stays on since the source
        // no longer drives it, and the source stops answering with the panel's state.
        h.source.OnEndBufer = [&](QObject*) { h.source.SetPanelShowSpeed(nullptr); };
        QByteArray word;
        while (h.source.GetNextWord(word)) {
        }
        EXPECT_TRUE(panel.timerEnabled);
        EXPECT_FALSE(h.source.TimerIndicatorEnabled());
    }
}

TEST(TextSourceReading, NothingIsReadWithoutAnOpenFile)
{
    TextSourceHarness h;
    h.open("Some text.");
    h.source.CloseFile();
    // A leftover buffer must not let words come out of a closed source.
    h.source.SetTRBufer("kept");
    QByteArray text;
    int count = 1;
    EXPECT_FALSE(h.source.GetNextWord(text));
    EXPECT_FALSE(h.source.GetNextChars(text, count));
    EXPECT_TRUE(h.log.empty());
}

TEST(TextSourceReading, IndicatorProperties)
{
    TextSourceHarness h;
    // Without a panel: the kept value, written only while a file is open; no reading time.
    h.source.SetTimerIndicatorEnabled(true);
    // Without a panel the value is kept only while a file is open, so this earlier write is lost.
    EXPECT_FALSE(h.source.TimerIndicatorEnabled());
    h.source.SetPeriodTime(0.5);
    // With no panel there is no reading time, whatever was set.
    EXPECT_EQ(h.source.PeriodTime(), 0.0);
    h.open("Text.");
    h.source.SetTimerIndicatorEnabled(true);
    EXPECT_TRUE(h.source.TimerIndicatorEnabled());

    // With a panel: its values, both ways.
    RecordingIndicator panel;
    // Preset so the reads below can only come from the panel, not from the source's kept values.
    panel.timerEnabled = false;
    panel.period = 0.125;
    h.source.SetPanelShowSpeed(&panel);
    EXPECT_FALSE(h.source.TimerIndicatorEnabled());
    EXPECT_EQ(h.source.PeriodTime(), 0.125);
    h.source.SetTimerIndicatorEnabled(true);
    h.source.SetPeriodTime(0.25);
    EXPECT_TRUE(panel.timerEnabled);
    EXPECT_EQ(panel.period, 0.25);
    h.source.CloseFile();
    // After closing, the write no longer reaches the panel, whose timer stays on.
    h.source.SetTimerIndicatorEnabled(false);
    EXPECT_TRUE(panel.timerEnabled);
}
