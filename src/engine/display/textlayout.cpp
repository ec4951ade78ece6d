/*
 * Measures and draws the reading display's words for each display mode through a TDrawTarget.
 * Words carry script tags; ScriptRuns splits each word into runs, and every run is measured or
 * drawn in the working font switched to that run's character set. LayoutWords fills the line table
 * with one measured entry per word, BreakUnit wraps those entries into lines by width, and
 * DrawUnit places them. The scroll and page modes draw lines already stored in the table, and mode
 * 5 walks a line with one tag per character. Coordinates are computed in 64 bits and clamped
 * before they reach the target.
 */
#include "engine/display/textlayout.h"

#include "engine/taggedtext.h"
#include "platform/codepage.h"

#include <QList>

#include <algorithm>
#include <limits>

using lintora::engine::UnitLine;

namespace {

// Coordinates handed to the target stay far inside int, whatever the settings hold.
int px(int64_t v)
{
    constexpr int64_t Limit = int64_t(1) << 30;
    // Values beyond 2^30 either way are pinned to that bound before the narrowing cast.
    return static_cast<int>(std::clamp(v, -Limit, Limit));
}

int32_t saturated(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Alignment packs two codes: the low byte is vertical and the bits above it horizontal. In each, 1
// means centre, 2 means bottom or right, and any other value is treated as top or left.
int verticalAlignment(const TDisplaySettings& s) { return s.Alignment & 0xFF; }
int horizontalAlignment(const TDisplaySettings& s) { return s.Alignment >> 8; }

LOGFONTA inCharset(const LOGFONTA& working, uint8_t Charset)
{
    LOGFONTA font = working;
    font.lfCharSet = Charset;
    return font;
}

// A word is measured and drawn part by part, each part in the script of the tag in front of it
// (text before its first tag in the settings font's character set), its tags never shown.
std::vector<ScriptRun> wordRuns(const QByteArray& Word, const TDisplaySettings& Settings)
{
    return ScriptRuns(Word, Settings.Font.lfCharSet);
}

// Width of a word's parts put side by side; height of the tallest (of the font's cell when the
// word holds nothing but tags).
QSize measureWord(TDrawTarget& DC, const LOGFONTA& working, const QByteArray& Word, const TDisplaySettings& Settings)
{
    const std::vector<ScriptRun> runs = wordRuns(Word, Settings);
    if (runs.empty())
        return DC.measureText(inCharset(working, Settings.Font.lfCharSet), {});
    int64_t width = 0;
    int height = 0;
    for (const ScriptRun& run : runs) {
        const QSize size = DC.measureText(inCharset(working, run.charset), run.text);
        width += size.width();
        height = std::max(height, size.height());
    }
    return QSize(saturated(width), height);
}

int64_t wordWidth(TDrawTarget& DC, const LOGFONTA& working, const QByteArray& Word, const TDisplaySettings& Settings)
{
    return measureWord(DC, working, Word, Settings).width();
}

void drawTaggedWord(TDrawTarget& DC, const LOGFONTA& working, const QByteArray& Word, int64_t x, int64_t y,
                    TColor color, const TDisplaySettings& Settings)
{
    const std::vector<ScriptRun> runs = wordRuns(Word, Settings);
    for (size_t i = 0; i < runs.size(); ++i) {
        const LOGFONTA font = inCharset(working, runs[i].charset);
        DC.drawText(font, px(x), px(y), color, runs[i].text);
        // Each run starts where the previous run's measured width ends; the last run's width is
        // not needed.
        if (i + 1 < runs.size())
            x += DC.measureText(font, runs[i].text).width();
    }
}

// Walks the tagged characters of a mode-5 line: for each tag and the character after it, calls
// visit (font, character). Stops where the text has no character after a tag.
template <typename Visit>
void forEachTaggedChar(const QByteArray& Line, const LOGFONTA& working, const TDisplaySettings& Settings, Visit visit)
{
    constexpr qsizetype CharAt = 5; // the 6th byte, right after a leading tag
    QByteArray text = Line;
    // Each step consumes the first six bytes of what is left, so the line is read as
    // tag-and-character pairs from its front; the search only decides whether another tag remains.
    for (qsizetype at = text.indexOf("#&"); at >= 0; at = text.indexOf("#&")) {
        if (text.size() <= CharAt)
            break;
        QByteArray tag = text.mid(at, 5);
        const char c = text[CharAt];
        text.remove(0, CharAt + 1);
        LOGFONTA font = working;
        font.lfCharSet = ScriptTagCharset(tag, Settings.Font.lfCharSet);
        visit(font, c);
    }
}

int32_t measureLineHeight(TDrawTarget& DC, const TDisplaySettings& Settings)
{
    return TextHeight(DC, lintora::platform::cp1251("абв"), Settings);
}

enum class ScrollKind { Up, Down, Page };

void drawLines(ScrollKind kind, const Tstroki& Lines, TDrawTarget& DC, int32_t Width, int32_t Height,
               const TDisplaySettings& Settings, int32_t Gap, int32_t Step)
{
    // LineCount, limited to the table, decides how many entries are drawn, whatever count holds.
    const int n = std::clamp<int32_t>(Settings.LineCount, 0, Tstroki::Capacity);
    if (n == 0)
        return;
    const LOGFONTA working = WorkingFont(Settings);
    // Page mode highlights the line being filled; the scroll modes highlight entry 1, the newest.
    // Scrolling up draws entry 1 lowest, and scrolling down draws it highest.
    const int active = kind == ScrollKind::Page ? Lines.current : 1;
    for (int i = 1; i <= n; ++i) {
        const TStroka& line = Lines.entry(i);
        const int64_t h = line.height;
        const int64_t w = line.width;
        const int64_t base = kind == ScrollKind::Up ? int64_t(n - i) * Step : int64_t(i - 1) * Step;
        int64_t y = base;
        switch (verticalAlignment(Settings)) {
        // Centre alignment centres the block of n lines, Step apart, on the middle. With Height
        // 300, h 30, n 3 and Step 40, entry 1 scrolling down starts at 150 - 15 - 40 = 95.
        case 1: y = Height / 2 - h / 2 - (int64_t(n - 1) * Step) / 2 + base; break;
        // Bottom alignment puts the lowest line's top at Height - h.
        case 2: y = Height - h - int64_t(n - 1) * Step + base; break;
        default: break;
        }
        int64_t x0 = h / 6;
        switch (horizontalAlignment(Settings)) {
        case 1: x0 = (Width - w) / 2; break;
        case 2: x0 = Width - w - h / 6; break;
        default: break;
        }
        const TColor color = i == active ? Settings.ColorActiveLine : Settings.ColorText;
        int64_t dx = 0;
        // Words are placed by their own measured widths plus Gap, not by the stored line width.
        for (const QByteArray& word : line.text.split(' ')) {
            drawTaggedWord(DC, working, word, x0 + dx, y, color, Settings);
            dx += wordWidth(DC, working, word, Settings) + Gap;
        }
    }
}

}

LOGFONTA WorkingFont(const TDisplaySettings& Settings)
{
    return Settings.Font.lfFaceName[0] == '\0' ? systemWorkingFont() : Settings.Font;
}

int32_t LayoutWords(Tstroki& Lines, const QByteArray& Text, TDrawTarget& DC, int32_t /*Width*/,
                    const TDisplaySettings& Settings)
{
    if (Text.isEmpty())
        return 0;
    const LOGFONTA working = WorkingFont(Settings);
    int32_t i = 1;
    int32_t lastHeight = 0;
    QByteArray word;
    int pos = 1;
    // pos starts at 1 and is advanced by NextWord; empty words are skipped without taking an
    // entry.
    while (NextWord(Text, word, pos)) {
        if (word.isEmpty())
            continue;
        const QSize size = measureWord(DC, working, word, Settings);
        lastHeight = size.height();
        // Words past the table's end are measured and counted but not stored, so the answer may
        // exceed Capacity.
        if (i <= Tstroki::Capacity)
            Lines.entry(i) = TStroka{size.height(), size.width(), word};
        ++i;
    }
    // The closing entry has width 0 and the last word's height. For "a b" the entries are a, b and
    // the closing one, and the answer is 3.
    if (i <= Tstroki::Capacity)
        Lines.entry(i) = TStroka{lastHeight, 0, QByteArray()};
    return i;
}

namespace lintora::engine {

std::vector<UnitLine> BreakUnit(const Tstroki& Lines, int32_t Width, int32_t Gap)
{
    std::vector<UnitLine> result;
    const int count = Lines.usedCount();
    int64_t lw = 0;
    int s = 1;
    for (int j = 1; j <= count; ++j) {
        const TStroka& e = Lines.entry(j);
        // This is a greedy wrap: an entry that would push the running width past Width closes the
        // line before it, and the last entry always closes the final line. That entry's height
        // becomes the line's closingHeight. With widths 40, 40 and 40, a closing 0, Gap 10 and
        // Width 100, the lines are 1..2 of width 100 and 3..3 of width 50, each width carrying one
        // trailing Gap.
        if (lw + e.width > Width || j == count) {
            result.push_back(UnitLine{s, j - 1, lw, e.height});
            lw = int64_t(e.width) + Gap;
            s = j;
        } else {
            lw += int64_t(e.width) + Gap;
        }
    }
    return result;
}

}

int64_t UnitHeight(const Tstroki& Lines, int32_t Width, int32_t Gap, int64_t d)
{
    int64_t h = 0;
    for (const UnitLine& line : lintora::engine::BreakUnit(Lines, Width, Gap))
        h += line.closingHeight + d;
    return h;
}

int64_t AlignOffset(int64_t Available, int64_t Used, int64_t Extra, int Alignment)
{
    switch (Alignment) {
    // Used carries one trailing spacing and Extra gives it back. Available 300 and Used 100 with
    // Gap 10 give (300 - 100 + 10) / 2 = 105, which centres the 90 pixels actually drawn.
    case 1: return (Available - Used + Extra) / 2;
    case 2: return Available - Used + Extra;
    default: return 0;
    }
}

void DrawWord(TDrawTarget& DC, const QByteArray& Word, int64_t x, int64_t y, const TDisplaySettings& Settings)
{
    drawTaggedWord(DC, WorkingFont(Settings), Word, x, y, Settings.ColorText, Settings);
}

void DrawUnit(const Tstroki& Lines, TDrawTarget& DC, int32_t Width, int32_t Height,
              const TDisplaySettings& Settings, int32_t Gap, int32_t Step)
{
    if (Lines.count < 1 || Lines.count > Tstroki::Capacity)
        return;
    // d is the space between lines: Step less the height of the first word, so lines of that
    // height come out Step apart.
    const int64_t d = int64_t(Step) - Lines.entry(1).height;
    const std::vector<UnitLine> lines = lintora::engine::BreakUnit(Lines, Width, Gap);
    int64_t h = 0;
    for (const UnitLine& line : lines)
        h += line.closingHeight + d;
    // d is passed as Extra because the summed height ends with one d too many.
    int64_t y = AlignOffset(Height, h, d, verticalAlignment(Settings));
    for (const UnitLine& line : lines) {
        int64_t x = AlignOffset(Width, line.width, Gap, horizontalAlignment(Settings));
        for (int i = line.first; i <= line.last; ++i) {
            const TStroka& e = Lines.entry(i);
            DrawWord(DC, e.text, x, y, Settings);
            x += int64_t(e.width) + Gap;
        }
        y += line.closingHeight + d;
    }
}

void DrawBlank(TDrawTarget& /*DC*/, int32_t /*Width*/, int32_t /*Height*/, const TDisplaySettings& /*Settings*/,
               int32_t /*Gap*/, int32_t /*Step*/)
{
}

void DrawScrollUp(const Tstroki& Lines, TDrawTarget& DC, int32_t Width, int32_t Height,
                  const TDisplaySettings& Settings, int32_t Gap, int32_t Step)
{
    drawLines(ScrollKind::Up, Lines, DC, Width, Height, Settings, Gap, Step);
}

void DrawScrollDown(const Tstroki& Lines, TDrawTarget& DC, int32_t Width, int32_t Height,
                    const TDisplaySettings& Settings, int32_t Gap, int32_t Step)
{
    drawLines(ScrollKind::Down, Lines, DC, Width, Height, Settings, Gap, Step);
}

void DrawPage(const Tstroki& Lines, TDrawTarget& DC, int32_t Width, int32_t Height,
              const TDisplaySettings& Settings, int32_t Gap, int32_t Step)
{
    drawLines(ScrollKind::Page, Lines, DC, Width, Height, Settings, Gap, Step);
}

void DrawRunningWords(const Tstroki& Lines, TDrawTarget& DC, int32_t /*Width*/, int32_t Height,
                      const TDisplaySettings& Settings, int32_t Gap, int32_t /*Step*/)
{
    if (Lines.count > Tstroki::Capacity)
        return;
    // Words sit side by side from x 0, each centred vertically on its own height.
    int64_t x = 0;
    for (int i = 1; i <= Lines.usedCount(); ++i) {
        const TStroka& e = Lines.entry(i);
        DrawWord(DC, e.text, x, (int64_t(Height) - e.height) / 2, Settings);
        x += int64_t(e.width) + Gap;
    }
}

void DrawRunningChars(const Tstroki& Lines, TDrawTarget& DC, int32_t /*Width*/, int32_t Height,
                      const TDisplaySettings& Settings, int32_t Gap)
{
    // Mode 5 keeps its whole line in the single entry RunningCharsEntry.
    const TStroka& line = Lines.entry(RunningCharsEntry);
    const int64_t h = line.height;
    int64_t y = 0;
    switch (verticalAlignment(Settings)) {
    case 1: y = Height / 2 - h / 2; break;
    case 2: y = Height - h; break;
    default: break;
    }
    int64_t dx = 0;
    forEachTaggedChar(line.text, WorkingFont(Settings), Settings, [&](const LOGFONTA& font, char c) {
        const QByteArrayView ch(&c, 1);
        // The line starts 5 pixels in, and the character after each blank also moves on by Gap.
        DC.drawText(font, px(5 + dx), px(y), Settings.ColorText, ch);
        dx += DC.measureText(font, ch).width() + (c == ' ' ? Gap : 0);
    });
}

int32_t MeasureLine(TDrawTarget& DC, int32_t Gap, const QByteArray& Text, const TDisplaySettings& Settings,
                    QSize& Size)
{
    const LOGFONTA working = WorkingFont(Settings);
    int64_t total = 0;
    QByteArray rest = Text;
    // Each blank ends a word that adds its width and Gap; the part after the last blank adds only
    // its width. Two blanks in a row give an empty word that still adds Gap.
    for (qsizetype blank = rest.indexOf(' '); blank >= 0; blank = rest.indexOf(' ')) {
        const QByteArray word = RemoveControlChars(rest.left(blank));
        rest.remove(0, blank + 1);
        total += wordWidth(DC, working, word, Settings) + Gap;
    }
    total += wordWidth(DC, working, RemoveControlChars(rest), Settings);
    const int32_t width = saturated(total);
    // The height comes from a fixed sample text, not from the words, so every line under the same
    // settings reports the same height.
    Size = QSize(width, measureLineHeight(DC, Settings));
    return width;
}

int32_t MeasureTaggedLine(TDrawTarget& DC, int32_t Gap, const QByteArray& Text, const TDisplaySettings& Settings,
                          QSize& Size)
{
    int64_t total = 0;
    forEachTaggedChar(Text, WorkingFont(Settings), Settings, [&](const LOGFONTA& font, char c) {
        total += DC.measureText(font, QByteArrayView(&c, 1)).width() + (c == ' ' ? Gap : 0);
    });
    const int32_t width = saturated(total);
    Size = QSize(width, measureLineHeight(DC, Settings));
    return width;
}

int32_t TextHeight(TDrawTarget& DC, const QByteArray& Text, const TDisplaySettings& Settings)
{
    LOGFONTA font = WorkingFont(Settings);
    // The settings' charset replaces that of the working font, which may have come from
    // systemWorkingFont().
    font.lfCharSet = Settings.Font.lfCharSet;
    return DC.measureText(font, Text).height();
}
