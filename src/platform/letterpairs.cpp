#include "platform/letterpairs.h"

#include "platform/codepage.h"

#include <QString>
#include <QStringView>

#include <algorithm>

namespace lintora::platform {

namespace {

#include "platform/letterpairs.inc"

// What a character of the upper half of a page is, beside others.
enum class Kind : uchar {
    Letter,
    Nbsp,
    Shy,        // the soft hyphen
    QuoteOpen,  // « ‹: before a word, or a no-break blank inside French quotes
    QuoteLow,   // „ ‚: before a word only
    QuoteClose, // » › ”
    QuoteBoth,  // “ ‘: before a word in English, after one in Russian and German
    Apostrophe, // ’: after a word, and within one
    Dash,
    Ellipsis,
    Mark,       // signs English and Russian texts hold: © ® ™ § № ° ± • € † ‡
    MarkRare,   // ¤ ¦ ¬ µ ¶ · ‰ ∙ √
    Box,        // box drawing, shades and blocks
    Control,    // a C1 control: what 1251 gives its one unassigned byte
};

struct Reading {
    Kind kind = Kind::Control;
    bool upper = false;
    // The letter's place in kLetterPairLetters; -1 for a letter our readers seldom read in that
    // page (Serbian and Macedonian ones in 1251), whose pairs all count as rare.
    int letter = -1;
    bool belarusian = false; // 1251's ў, Ў
};

constexpr int kBelarusianU = 37;
static_assert(kLetterPairLetters[kBelarusianU] == u'ў');

Kind kindOf(char16_t c)
{
    switch (c) {
    case 0x00A0: return Kind::Nbsp;
    case 0x00AD: return Kind::Shy;
    case 0x00AB: case 0x2039: return Kind::QuoteOpen;
    case 0x201E: case 0x201A: return Kind::QuoteLow;
    case 0x00BB: case 0x203A: case 0x201D: return Kind::QuoteClose;
    case 0x2018: case 0x201C: return Kind::QuoteBoth;
    case 0x2019: return Kind::Apostrophe;
    case 0x2013: case 0x2014: return Kind::Dash;
    case 0x2026: return Kind::Ellipsis;
    case 0x00A4: case 0x00A6: case 0x00AC: case 0x00B5: case 0x00B6: case 0x00B7: case 0x2030: case 0x2219:
    case 0x221A: return Kind::MarkRare;
    default: break;
    }
    if (c < 0xA0)
        return Kind::Control;
    if (c >= 0x2500 && c < 0x2600)
        return Kind::Box;
    return Kind::Mark;
}

std::array<Reading, 128> readings(CodePage page)
{
    std::array<Reading, 128> r{};
    const QStringView letters(kLetterPairLetters);
    for (int b = 0x80; b < 0x100; ++b) {
        const char byte = static_cast<char>(b);
        const QString s = decode(page, QByteArrayView(&byte, 1));
        const QChar c = s.isEmpty() ? QChar(0xFFFD) : s.front();
        Reading& x = r[size_t(b - 0x80)];
        if (c.isLetter()) {
            x.kind = Kind::Letter;
            x.upper = c.isUpper();
            x.letter = int(letters.indexOf(c.toLower()));
            x.belarusian = page == CodePage::Cp1251 && x.letter == kBelarusianU;
        } else {
            x.kind = kindOf(c.unicode());
        }
    }
    return r;
}

// How well a pair of adjacent characters fits a text of the page: pairs of letters as common in
// words (a small letter never before a capital), and typography its texts hold, fit well; pairs
// of letters seldom seen and dashes beside letters fit less; the rest not at all.
enum Fit : int { None = 0, Rare = 2, Good = 3 };

Fit lettersFit(const Reading& a, const Reading& b)
{
    if (a.letter < 0 || b.letter < 0)
        return Rare;
    if (!a.upper && b.upper)
        return None;
    const char common = kLetterPairRows[a.letter][b.letter];
    if (common == 'b')
        return a.belarusian || b.belarusian ? Good : None;
    return common == '2' ? Good : common == '1' ? Rare : None;
}

// A no-break blank and a soft hyphen stand beside letters far less often than letters do; a rare
// letter beside a sign is rare.
Fit letterBeside(const Reading& letter, Kind sign, bool signAfter)
{
    Fit f = None;
    switch (sign) {
    case Kind::Shy: f = letter.upper ? None : Rare; break;
    case Kind::Nbsp:
    case Kind::Dash: f = Rare; break;
    case Kind::Ellipsis:
    case Kind::QuoteBoth:
    case Kind::Apostrophe: f = Good; break;
    case Kind::QuoteOpen:
    case Kind::QuoteLow: f = signAfter ? None : Good; break;
    case Kind::QuoteClose: f = signAfter ? Good : None; break;
    default: break;
    }
    return letter.letter < 0 ? std::min(f, Rare) : f;
}

bool opens(Kind k)
{
    return k == Kind::QuoteOpen || k == Kind::QuoteLow || k == Kind::QuoteBoth;
}

bool closes(Kind k)
{
    return k == Kind::QuoteClose || k == Kind::Apostrophe || k == Kind::Ellipsis;
}

Fit signsFit(Kind a, Kind b, bool same)
{
    if (a == Kind::Control || b == Kind::Control || a == Kind::Shy || b == Kind::Shy)
        return None;
    // A sign said again: a rule, an ellipsis, a row of stars.
    if (same)
        return Good;
    if (a == Kind::Nbsp || b == Kind::Nbsp) {
        const Kind other = a == Kind::Nbsp ? b : a;
        if (other == Kind::QuoteLow && b == Kind::Nbsp)
            return None;
        return other == Kind::MarkRare ? Rare : Good;
    }
    // Quotes within quotes, an ellipsis before a closing quote.
    if ((closes(a) && closes(b)) || (opens(a) && opens(b)))
        return Good;
    if (a == Kind::Box && b == Kind::Box)
        return Good;
    if (a == Kind::Box || b == Kind::Box)
        return a == Kind::Mark || b == Kind::Mark || a == Kind::MarkRare || b == Kind::MarkRare ? Good : None;
    if (a == Kind::Dash || b == Kind::Dash)
        return a == Kind::Mark || b == Kind::Mark || a == Kind::MarkRare || b == Kind::MarkRare ? None : Rare;
    // Signs side by side (©®), a sign in quotes.
    if (a == Kind::Mark && b == Kind::Mark)
        return Good;
    return a == Kind::Mark || b == Kind::Mark ? Rare : None;
}

Fit fit(const Reading& a, const Reading& b, bool same)
{
    const bool letterA = a.kind == Kind::Letter;
    const bool letterB = b.kind == Kind::Letter;
    if (letterA && letterB)
        return lettersFit(a, b);
    if (letterA)
        return letterBeside(a, b.kind, true);
    if (letterB)
        return letterBeside(b, a.kind, false);
    return signsFit(a.kind, b.kind, same);
}

static_assert(Good == kMostForALetterPair);

}

const std::array<signed char, 0x10000>& letterPairScores()
{
    static const std::array<signed char, 0x10000> table = [] {
        std::array<signed char, 0x10000> t{};
        const std::array<Reading, 128> oem = readings(CodePage::Cp866);
        const std::array<Reading, 128> ansi = readings(CodePage::Cp1251);
        for (int first = 0x80; first < 0x100; ++first) {
            for (int second = 0x80; second < 0x100; ++second) {
                const Reading& oa = oem[size_t(first - 0x80)];
                const Reading& ob = oem[size_t(second - 0x80)];
                const Reading& aa = ansi[size_t(first - 0x80)];
                const Reading& ab = ansi[size_t(second - 0x80)];
                const bool oemLetter = oa.kind == Kind::Letter || ob.kind == Kind::Letter;
                const bool ansiLetter = aa.kind == Kind::Letter || ab.kind == Kind::Letter;
                int oemFit = fit(oa, ob, first == second);
                // Only letters speak for a page: signs and box drawing (what UTF-8 Cyrillic is in
                // 866) never for 866, and never as well as letters 1251 reads well, a rule of box
                // drawing excepted; letters 866 reads badly do speak against it.
                if (!oemLetter)
                    oemFit = first == second ? fit(aa, ab, true) : std::min<int>(oemFit, Rare);
                const int score = oemFit - fit(aa, ab, first == second);
                t[size_t(first | (second << 8))] = static_cast<signed char>(
                    oemLetter ? score : ansiLetter ? std::min(score, 0) : 0);
            }
        }
        return t;
    }();
    return table;
}

}
