#pragma once

#include <QStringView>

#include <utility>
#include <vector>

namespace lintora::handoff {

// Places in a text counted the two ways that meet where the page is read: in characters (code
// points), as the accessibility bus counts them, and in 16-bit units, as QString counts them, one
// more for each character beyond U+FFFF. For a text without such characters both are the same
// and converting costs nothing.
class TextOffsets {
public:
    explicit TextOffsets(QStringView text);

    qsizetype characters() const { return m_units - qsizetype(m_astralUnits.size()); }
    // Where character `characters` starts; cut to the text (0 below it, its end beyond it).
    qsizetype toUnits(qsizetype characters) const;
    // The character that starts at unit `units`, or holds it when it is the second half of a
    // character beyond U+FFFF; cut to the text.
    qsizetype toCharacters(qsizetype units) const;
    // Where each character beyond U+FFFF starts, in units, in order.
    const std::vector<qsizetype>& astralUnits() const { return m_astralUnits; }

private:
    qsizetype m_units = 0;
    // Where each character beyond U+FFFF starts, in order: in units and in characters.
    std::vector<qsizetype> m_astralUnits;
    std::vector<qsizetype> m_astralCharacters;
};

// How an application departs from what AT-SPI prescribes in what crosses the bus. Offsets: AT-SPI
// counts characters of the object's text, and Firefox keeps that (Firefox puts U+FEFF after each
// character beyond U+FFFF in its texts, so that its characters there are the page's 16-bit units);
// Chromium departs in two places (seen up to Chromium 156).
struct BusCounting {
    // Hypertext.GetLinkIndex takes the offset in 16-bit units of the text.
    bool linkIndexInUnits = false;
    // Text.GetSelection gives its character offsets converted once more, as if they were 16-bit
    // units: the number of characters in the first `offset` units of the text. Where that second
    // conversion falls inside a character beyond U+FFFF the application gives (0, 0) instead: the
    // selection is lost there (it gives no selection at all for an object that holds none of it).
    bool selectionsConvertedTwice = false;
    // An object answers a method of an interface it lacks with UnknownMethod, as the bridge of
    // Chromium and Firefox does (Qt's answers that the object is unknown), so its text can be
    // asked for without asking for its interfaces first.
    bool unknownMethodWhereLacking = false;
    // Text that the page's style sheet adds (::before, ::after) carries the text attribute
    // "auto-generated" (Firefox).
    bool marksGeneratedText = false;

    // The ways of an application by the toolkit name its accessibility root gives.
    static BusCounting ofToolkit(QStringView toolkitName);
};

// The offset to ask Hypertext.GetLinkIndex for, for the embedded-object character at unit `unit`.
int linkIndexOffset(const TextOffsets& text, qsizetype unit, const BusCounting& counting);

// A selection [start, end) as Text.GetSelection gives it, in 16-bit units of the text; cut to the
// text, and empty (start == end) when it holds nothing of it.
std::pair<qsizetype, qsizetype> selectionInUnits(const TextOffsets& text, int start, int end, const BusCounting& counting);

// True when Text.GetSelection's answer (start, end) says the selection was lost (see
// BusCounting::selectionsConvertedTwice).
bool selectionLost(int start, int end, const BusCounting& counting);

// Where, in 16-bit units of the text, an end of a selection lies when its second conversion fell
// inside a character beyond U+FFFF, in order: the character offsets that name the second half of
// such a character when taken as units.
std::vector<qsizetype> lostSelectionPlaces(const TextOffsets& text);

}
