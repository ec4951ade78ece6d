/*
 * Holds the line table, the ring of recent words and the default script that the display's layout
 * routines share. The table is filled in three ways: PushLine shifts a fixed window of scroll
 * lines down, AddLine appends and drops the oldest entry when full, and NextPageLine with
 * AppendToLine grows page lines word by word and wraps to a fresh page. RepeatScore passes each
 * word of a text through the ring, so its answer depends on every earlier call made with the same
 * ring.
 */
#include "engine/display/layoutstate.h"

#include <algorithm>

int Tstroki::usedCount() const
{
    // A negative count reads as 0 and a count past the table reads as Capacity, so loops over
    // 1..usedCount() stay inside the array.
    return std::clamp<int32_t>(count, 0, Capacity);
}

void TLayoutState::reset()
{
    ClearLines(Lines);
    CurrentLine = TStroka{};
    RecentWords.words.fill(QByteArray());
    RecentWords.index = 0;
    DefaultCharset = 0;
}

void SetDefaultCharset(TLayoutState& State, uint8_t Charset)
{
    State.DefaultCharset = Charset;
}

uint8_t GetDefaultCharset(const TLayoutState& State)
{
    return State.DefaultCharset;
}

void ClearLines(Tstroki& Lines)
{
    Lines.count = 0;
    Lines.current = 0;
    Lines.lines.fill(TStroka{});
}

void PushLine(Tstroki& Lines, const TStroka& Line)
{
    auto first = Lines.lines.begin();
    std::move_backward(first, first + ScrollLineCapacity - 1, first + ScrollLineCapacity);
    Lines.entry(1) = Line;
}

void AppendToLine(Tstroki& Lines, const QByteArray& Word, const TStroka& Line)
{
    if (Lines.current <= 0)
        Lines.current = 1;
    if (Lines.current > Tstroki::Capacity)
        return;
    TStroka& e = Lines.entry(Lines.current);
    if (e.text.isEmpty())
        e.text = Word;
    else
        e.text += ' ' + Word;
    e.height = Line.height;
    e.width = Line.width;
}

bool NextPageLine(Tstroki& Lines, const QByteArray& Word, const TStroka& Line, int32_t LineCount)
{
    const int32_t pageLines = std::min<int32_t>(LineCount, Tstroki::Capacity);
    if (Lines.current <= 0)
        Lines.current = 1;
    bool newPage = false;
    if (Lines.current < pageLines) {
        ++Lines.current;
    } else {
        ClearLines(Lines);
        Lines.current = 1;
        newPage = true;
    }
    AppendToLine(Lines, Word, Line);
    return newPage;
}

void AddLine(Tstroki& Lines, const QByteArray& Text, int32_t Width, int32_t Height)
{
    // When the table is full, dropping the first entry leaves count at Capacity - 1, so the
    // increment below writes entry Capacity again: 500 becomes 499, then 500.
    if (Lines.count <= 0) {
        Lines.count = 0;
    } else if (Lines.count >= Tstroki::Capacity) {
        Lines.count = Tstroki::Capacity;
        DropFirstLine(Lines);
    }
    ++Lines.count;
    Lines.entry(Lines.count) = TStroka{Height, Width, Text};
}

void DropFirstLine(Tstroki& Lines)
{
    const int n = Lines.usedCount();
    if (Lines.count <= 1)
        return;
    auto first = Lines.lines.begin();
    std::move(first + 1, first + n, first);
    Lines.entry(n) = TStroka{};
    Lines.count = n - 1;
}

int64_t TotalWidth(const Tstroki& Lines, int32_t Gap)
{
    int64_t total = 0;
    for (int i = 1; i <= Lines.usedCount(); ++i)
        total += int64_t(Lines.entry(i).width) + Gap;
    return total;
}

namespace lintora::engine {

namespace {
int ringIndex(const Tstek_slov& Ring)
{
    // An index outside 1..Capacity, 0 included, is read as slot 1.
    return Ring.index < 1 || Ring.index > Tstek_slov::Capacity ? 1 : Ring.index;
}
}

QByteArray SplitFirstWord(QByteArray& Text)
{
    qsizetype start = 0;
    while (start < Text.size() && Text[start] == ' ')
        ++start;
    Text.remove(0, start);
    if (Text.isEmpty())
        return {};
    const qsizetype blank = Text.indexOf(' ');
    if (blank < 0)
        return Text;
    QByteArray word = Text.left(blank);
    Text.remove(0, blank);
    return word;
}

int IsRecentWord(const Tstek_slov& Ring, const QByteArray& Word, int32_t N)
{
    const int depth = std::clamp<int32_t>(N, 0, Tstek_slov::Capacity);
    int slot = ringIndex(Ring);
    for (int i = 0; i < depth; ++i) {
        // The loop steps back before it tests, so the slot about to be written is never checked.
        // From index 1 with N 2, the slots tested are 1000 and then 999.
        slot = slot == 1 ? Tstek_slov::Capacity : slot - 1;
        if (Ring.words[static_cast<size_t>(slot - 1)] == Word)
            return 1;
    }
    return 0;
}

void PushRecentWord(Tstek_slov& Ring, const QByteArray& Word)
{
    const int slot = ringIndex(Ring);
    Ring.words[static_cast<size_t>(slot - 1)] = Word;
    Ring.index = slot == Tstek_slov::Capacity ? 1 : slot + 1;
}

}

int32_t RepeatScore(Tstek_slov& Ring, const QByteArray& Text, int32_t N, int32_t Delay)
{
    using namespace lintora::engine;
    if (Text.isEmpty())
        return 0;
    if (Ring.index == 0)
        Ring.index = 1;
    QByteArray rest = Text;
    int64_t c = 0;
    int64_t k = 0;
    QByteArray word;
    // SplitFirstWord returns the whole remainder unchanged when no blank is left, and an empty
    // word once only blanks remain, so word equals rest exactly on the last pass. Take Text "a b
    // a" with an empty ring, N 10 and Delay 300: the words a, b and a give c 1 and k 3, so the
    // answer is 300 / 4 = 75.
    do {
        word = SplitFirstWord(rest);
        c += IsRecentWord(Ring, word, N);
        ++k;
        if (!word.isEmpty())
            PushRecentWord(Ring, word);
    } while (word != rest);
    return static_cast<int32_t>(c * Delay / (k + 1));
}
