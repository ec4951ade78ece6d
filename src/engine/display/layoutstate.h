#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <cstdint>

// The layout state of one reading display: the line table, the line being filled, the ring of
// recent words and the default script. The display owns one TLayoutState; the layout and drawing
// routines take the parts they use as arguments.

// One laid-out word or line: its measured size in pixels and its text, script tags kept.
struct TStroka {
    int32_t height = 0;
    int32_t width = 0;
    QByteArray text;
};

// The line table. Entries are numbered from 1 to Capacity.
//   mode 0:    the words of one unit, one entry each, then one closing entry; count includes it
//   modes 1-2: entries 1..300 hold the lines, newest first
//   mode 3:    the lines of the page; current is the page line being filled
//   mode 4:    the words of the running line, count of them
//   mode 5:    entry 20 holds the running line (height, width, each character with its tag)
struct Tstroki {
    static constexpr int Capacity = 500;
    int32_t count = 0;
    int32_t current = 0;
    std::array<TStroka, Capacity> lines;

    // Entry i (1-based). i must lie in 1..Capacity.
    TStroka& entry(int i)
    {
        Q_ASSERT(i >= 1 && i <= Capacity);
        return lines[static_cast<size_t>(i - 1)];
    }
    const TStroka& entry(int i) const
    {
        Q_ASSERT(i >= 1 && i <= Capacity);
        return lines[static_cast<size_t>(i - 1)];
    }
    // count limited to 0..Capacity: how many entries a reader may look at.
    int usedCount() const;
};

// The ring of recent words; index is the 1-based slot written next (0 counts as 1).
struct Tstek_slov {
    static constexpr int Capacity = 1000;
    std::array<QByteArray, Capacity> words;
    int32_t index = 0;
};

struct TLayoutState {
    Tstroki Lines;
    TStroka CurrentLine;
    Tstek_slov RecentWords;
    uint8_t DefaultCharset = 0;

    // Back to the start state: everything zero or empty.
    void reset();
};

// The entry of the line table that holds the running line of display mode 5.
constexpr int RunningCharsEntry = 20;
// The lines kept by the scrolling modes (1 and 2).
constexpr int ScrollLineCapacity = 300;

// Default script: the character set that untagged mode-5 text is tagged with.
void SetDefaultCharset(TLayoutState& State, uint8_t Charset);
uint8_t GetDefaultCharset(const TLayoutState& State);

// Every field of the table becomes 0 or empty.
void ClearLines(Tstroki& Lines);
// Entries 1..299 move to 2..300 (entry 300 is lost); entry 1 := Line.
void PushLine(Tstroki& Lines, const TStroka& Line);
// current := 1 when it is 0 or less; entry current's text := Word when it was empty, otherwise
// its text + one blank + Word; its height and width := those of Line. Nothing is written when
// current lies beyond the table.
void AppendToLine(Tstroki& Lines, const QByteArray& Word, const TStroka& Line);
// Moves to the next page line: current := 1 when it is 0 or less; when current < LineCount,
// current := current + 1 and the answer is False; otherwise the table is cleared, current := 1
// and the answer is True (a new page). Then AppendToLine (Word, Line). LineCount is limited to
// the table's size, so a page never runs past it.
bool NextPageLine(Tstroki& Lines, const QByteArray& Word, const TStroka& Line, int32_t LineCount);
// Appends an entry (Height, Width, Text): count := count + 1 (1 when it was 0 or less). When the
// table is full, its first entry is dropped to make room.
void AddLine(Tstroki& Lines, const QByteArray& Text, int32_t Width, int32_t Height);
// When count > 1: entries 2..count move to 1..count-1 and count := count - 1.
void DropFirstLine(Tstroki& Lines);
// The sum over entries 1..count of (width + Gap); 0 when count is 0.
int64_t TotalWidth(const Tstroki& Lines, int32_t Gap);

// The repeat term of the timing rule: splits Text at blanks (0x20) into words, counts c, the
// words found among the N ring slots before the index (an empty word counts as recent while some
// slot was never written), and k, the words taken; puts every non-empty word into the ring.
// Answers (c * Delay) div (k + 1), 0 for an empty Text. N above the ring's size counts as its size.
int32_t RepeatScore(Tstek_slov& Ring, const QByteArray& Text, int32_t N, int32_t Delay);

namespace lintora::engine {

// The pieces of RepeatScore.
// Drops the blanks at the front of Text; answers the word before the first blank and leaves the
// rest, from that blank on, in Text. Without a blank the word is the whole Text and Text stays.
QByteArray SplitFirstWord(QByteArray& Text);
// 1 when Word equals (case-sensitively) one of the N slots before the ring's index, else 0.
int IsRecentWord(const Tstek_slov& Ring, const QByteArray& Word, int32_t N);
// Writes Word into the slot at the index and advances the index (1 after the last slot).
void PushRecentWord(Tstek_slov& Ring, const QByteArray& Word);

}
