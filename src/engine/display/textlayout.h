#pragma once

#include "engine/displaysettings.h"
#include "engine/drawtarget.h"
#include "engine/display/layoutstate.h"

#include <QByteArray>
#include <QSize>

#include <cstdint>
#include <vector>

// Measuring, laying out and drawing the reading display. Every routine draws on DC with the
// display's Width and Height in pixels, reads Settings only, and takes the word gap (Gap, the
// panel's Hhag) and the line step (Step, the panel's Vhag) where it uses them. Text is tagged
// Windows-1251 text (see taggedtext.h): every part of a word is measured and drawn in the script
// of the tag in front of it (ScriptRuns), a part before any tag in Settings.Font.lfCharSet, and
// the parts of a word stand side by side, so a word is as wide as its parts together.
// Alignment: low byte vertical (0 top, 1 centre, 2 bottom), high byte horizontal (0 left,
// 1 centre, 2 right); other values place like 0. Arithmetic is done in 64 bits, so values read
// from the settings file cannot overflow it.

// The font every routine starts from: the settings font, or systemWorkingFont() when its face
// name is empty. The routines set lfCharSet per word or character.
LOGFONTA WorkingFont(const TDisplaySettings& Settings);

// Lays out the words of Text (runs of bytes above 0x20) one entry each: entry i := (height, width
// of the word's parts in their scripts, the word with its tags), followed by one closing entry holding the last measured height. Answers the number
// of words + 1, which the caller stores as Lines.count; 0 for an empty Text, which leaves the
// table untouched. Entries past the table's 500 are not stored (the answer still counts them, and
// DrawUnit draws nothing for such a unit). Width is not used.
int32_t LayoutWords(Tstroki& Lines, const QByteArray& Text, TDrawTarget& DC, int32_t Width,
                    const TDisplaySettings& Settings);

namespace lintora::engine {

// One line of a laid-out unit: entries [first, last] (1-based, empty when last < first), the
// width walked for it (each entry's width + Gap), and the height of the entry that closed it.
struct UnitLine {
    int first;
    int last;
    int64_t width;
    int32_t closingHeight;
};

// Breaks the laid-out unit (entries 1..count) into lines of at most Width pixels. An entry that
// would overflow the line closes it (a first word wider than Width closes an empty first line);
// the closing entry ends the last line and is never part of one. count is limited to the table.
std::vector<UnitLine> BreakUnit(const Tstroki& Lines, int32_t Width, int32_t Gap);

}

// The height of the laid-out unit: over its lines, the sum of (height of the closing entry + d).
int64_t UnitHeight(const Tstroki& Lines, int32_t Width, int32_t Gap, int64_t d);

// Offset of a block of Used pixels in Available: Alignment 0 -> 0, 1 -> (Available - Used +
// Extra) div 2, 2 -> Available - Used + Extra, anything else 0.
int64_t AlignOffset(int64_t Available, int64_t Used, int64_t Extra, int Alignment);

// Draws Word at (x, y) in ColorText, part by part in the scripts of its tags (which are not drawn).
void DrawWord(TDrawTarget& DC, const QByteArray& Word, int64_t x, int64_t y, const TDisplaySettings& Settings);

// Display mode 0: draws the laid-out unit wrapped into lines and placed by Alignment; lines of
// equal height are Step pixels apart. Draws nothing when count lies outside 1..500.
void DrawUnit(const Tstroki& Lines, TDrawTarget& DC, int32_t Width, int32_t Height,
              const TDisplaySettings& Settings, int32_t Gap, int32_t Step);

// The empty display between units: draws nothing.
void DrawBlank(TDrawTarget& DC, int32_t Width, int32_t Height, const TDisplaySettings& Settings,
               int32_t Gap, int32_t Step);

// Display modes 1, 2 and 3: draw entries 1..LineCount (LineCount limited to 0..500), Step pixels
// apart. DrawScrollUp puts line 1 lowest, DrawScrollDown and DrawPage on top. The active line
// (line 1, or Lines.current for DrawPage) is drawn in ColorActiveLine, the others in ColorText.
void DrawScrollUp(const Tstroki& Lines, TDrawTarget& DC, int32_t Width, int32_t Height,
                  const TDisplaySettings& Settings, int32_t Gap, int32_t Step);
void DrawScrollDown(const Tstroki& Lines, TDrawTarget& DC, int32_t Width, int32_t Height,
                    const TDisplaySettings& Settings, int32_t Gap, int32_t Step);
void DrawPage(const Tstroki& Lines, TDrawTarget& DC, int32_t Width, int32_t Height,
              const TDisplaySettings& Settings, int32_t Gap, int32_t Step);

// Display mode 4: entries 1..count side by side from x = 0, each centred vertically; nothing when
// count exceeds 500. Alignment is not used.
void DrawRunningWords(const Tstroki& Lines, TDrawTarget& DC, int32_t Width, int32_t Height,
                      const TDisplaySettings& Settings, int32_t Gap, int32_t Step);

// Display mode 5: the tagged characters of entry 20 from x = 5, each in the character set of its
// tag, a blank followed by Gap extra pixels; placed vertically by Alignment with the height of
// entry 20. Stops where a tag has no character after it.
void DrawRunningChars(const Tstroki& Lines, TDrawTarget& DC, int32_t Width, int32_t Height,
                      const TDisplaySettings& Settings, int32_t Gap);

// Width of a line of words (split at blanks, each as wide as its parts in their scripts, Gap after
// every word but the last). Size := (that width, TextHeight of
// "абв"). Answers the width (at most INT32_MAX).
int32_t MeasureLine(TDrawTarget& DC, int32_t Gap, const QByteArray& Text, const TDisplaySettings& Settings,
                    QSize& Size);

// Width of a line of tagged characters, each measured in the character set of its tag, a blank
// followed by Gap. Size := (that width, TextHeight of "абв"). Answers the width.
int32_t MeasureTaggedLine(TDrawTarget& DC, int32_t Gap, const QByteArray& Text,
                          const TDisplaySettings& Settings, QSize& Size);

// Height of Text in the working font with the settings font's own character set.
int32_t TextHeight(TDrawTarget& DC, const QByteArray& Text, const TDisplaySettings& Settings);
