#include "platform/textencoding.h"

#include "platform/codepage.h"

#include <QChar>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace lintora::platform {

namespace {

// The sequence a lead byte starts: how many bytes follow, the range of the first of them (no
// overlong forms, no surrogates, nothing above U+10FFFF); need 0 for a byte that starts none.
Utf8Sequence sequenceOf(uchar b)
{
    Utf8Sequence s;
    if (b >= 0xC2 && b <= 0xDF) {
        s.need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        s.need = 2;
        s.low = b == 0xE0 ? 0xA0 : 0x80;
        s.high = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        s.need = 3;
        s.low = b == 0xF0 ? 0x90 : 0x80;
        s.high = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return s;
    }
    s.seen = 1;
    s.ch = b & (0x7F >> (s.need + 1));
    return s;
}

// Takes continuation bytes from p[i] on until the sequence is whole or the block ends (need then
// tells which); returns the index after the bytes taken, -1 when a byte breaks the sequence.
qsizetype takeContinuations(Utf8Sequence& s, const uchar* p, qsizetype i, qsizetype n)
{
    for (; s.need > 0 && i < n; ++i) {
        if (p[i] < s.low || p[i] > s.high)
            return -1;
        s.ch = (s.ch << 6) | (p[i] & 0x3F);
        ++s.seen;
        s.low = 0x80;
        s.high = 0xBF;
        --s.need;
    }
    return i;
}

// Steps the sequence in progress by one byte: out.ascii(b) for a byte below 0x80,
// out.character(c) for a complete multi-byte sequence, out.stray(n) for n bytes that start or
// continue no valid sequence. A byte that breaks a sequence ends it as stray bytes and is then
// taken on its own, so each stray byte is told once.
template <class Out>
void stepUtf8(Utf8Sequence& s, uchar b, Out& out)
{
    if (s.need > 0) {
        if (takeContinuations(s, &b, 0, 1) == 1) {
            if (s.need == 0) {
                const char32_t c = s.ch;
                s = Utf8Sequence{};
                out.character(c);
            }
            return;
        }
        out.stray(s.seen);
        s = Utf8Sequence{};
    }
    if (b < 0x80) {
        out.ascii(b);
        return;
    }
    s = sequenceOf(b);
    if (s.need == 0)
        out.stray(1);
}

template <class Out>
void finishUtf8(Utf8Sequence& s, Out& out)
{
    if (s.need > 0)
        out.stray(s.seen);
    s = Utf8Sequence{};
}

// --- Cyrillic words in 866 and in Windows-1251 ---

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

constexpr int kMostForAPair = Good;

// For each pair of bytes (the first in the low byte of the index): how much better it fits an 866
// text than a Windows-1251 one, -3 to 3, never above 0 when 866 reads no letter in it; 0 when
// neither page reads a letter, and when either byte is ASCII.
const std::array<signed char, 0x10000>& letterPairs()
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

// --- UTF-8 ---

enum class Weight : uchar {
    Nothing, // never counts
    Always,  // counts wherever it stands
    Letter,  // counts within a word of its script: two letters, or one beside an ASCII letter or digit
             // for Latin; three letters for scripts beyond Latin, Greek, Cyrillic, Armenian, Hebrew
             // and Arabic
    Mark,    // a combining or modifier mark: counts after a Latin, Greek or Cyrillic letter
};

// Scripts the letters of a word keep to; others are told apart by their block.
enum Script : quint16 { NoScript, Latin, Greek, Cyrillic, Armenian, Hebrew, Arabic, Han, Hangul, ByBlock = 0x100 };

struct CharClass {
    Weight weight;
    quint16 script = NoScript; // Always with a script: a letter that also makes its word count
};

bool isReadersCyrillic(char32_t c)
{
    switch (c) {
    case 0x401: case 0x404: case 0x406: case 0x407: case 0x40E: // Ё Є І Ї Ў
    case 0x451: case 0x454: case 0x456: case 0x457: case 0x45E: // ё є і ї ў
    case 0x490: case 0x491: return true;                        // Ґ ґ
    default: return c >= 0x410 && c < 0x450;
    }
}

// What a character of a valid multi-byte sequence says for UTF-8. Windows-1251 texts give
// U+0080..U+07FF from a capital before a sign or a rare letter, and 866 texts U+0800..U+FFFF from a
// small letter before two more letters: a letter of some script now and then, seldom words of one
// script, seldom the letters of Russian, Ukrainian, Belarusian or Bulgarian, punctuation, signs or
// emoji.
CharClass classOf(char32_t c)
{
    if (c < 0xA0)
        return {Weight::Nothing};
    if (c == 0xAA || c == 0xB2 || c == 0xB3 || c == 0xB9 || c == 0xBA)
        return {Weight::Letter, Latin}; // ª ² ³ ¹ º: what 1251's В before І і № Є є gives
    if (c < 0xC0 || c == 0xD7 || c == 0xF7)
        return {Weight::Always};
    if (c < 0x100)
        return {Weight::Always, Latin};
    if (c < 0x2B0 || (c >= 0x1D00 && c < 0x1DC0) || (c >= 0x1E00 && c < 0x1F00))
        return {Weight::Letter, Latin};
    if (c < 0x370 || (c >= 0x1DC0 && c < 0x1E00))
        return {Weight::Mark};
    if (c < 0x400 || (c >= 0x1F00 && c < 0x2000))
        return {Weight::Letter, Greek};
    if (c < 0x530)
        return {isReadersCyrillic(c) ? Weight::Always : Weight::Letter, Cyrillic};
    if (c < 0x590)
        return {Weight::Letter, Armenian};
    if (c < 0x600)
        return {Weight::Letter, Hebrew};
    if (c < 0x700 || (c >= 0x750 && c < 0x780) || (c >= 0x8A0 && c < 0x900))
        return {Weight::Letter, Arabic};
    if ((c >= 0x1100 && c < 0x1200) || (c >= 0x3130 && c < 0x3190) || (c >= 0xAC00 && c < 0xD7B0))
        return {Weight::Letter, Hangul};
    if (c < 0x2000)
        return {Weight::Letter, quint16(ByBlock + (c >> 7))};
    if (c < 0x2800 || (c >= 0x2E00 && c < 0x2E80) || (c >= 0x3000 && c < 0x3040))
        return {Weight::Always}; // punctuation, currency, letterlike, arrows, mathematics, shapes
    if ((c >= 0x2E80 && c < 0xA000) || (c >= 0xF900 && c < 0xFB00) || (c >= 0xFE30 && c < 0xFE50)
        || (c >= 0xFF00 && c < 0xFFF0) || (c >= 0x20000 && c < 0x40000))
        return {Weight::Letter, Han};
    if (c < 0xE000)
        return {Weight::Letter, quint16(ByBlock + (c >> 7))};
    if (c < 0xF900)
        return {Weight::Nothing}; // private use
    if (c < 0xFB07)
        return {Weight::Letter, Latin};
    if (c < 0xFB1D)
        return {Weight::Letter, Armenian};
    if (c < 0xFB50)
        return {Weight::Letter, Hebrew};
    if (c < 0xFE00 || (c >= 0xFE70 && c < 0xFEFF))
        return {Weight::Letter, Arabic};
    if (c == 0xFEFF || c == 0xFFFD || (c >= 0x1F000 && c < 0x1FB00))
        return {Weight::Always}; // the byte-order mark, the replacement character, emoji
    if (c >= 0x10000 && c < 0x1F000)
        return {Weight::Letter, quint16(ByBlock + (c >> 7))};
    return {Weight::Nothing};
}

// How many continuation bytes a byte announces as a lead byte, whether or not what it starts can
// be valid: 1 for C0..DF, 2 for E0..EF, 3 for F0..F7; 0 for any other byte.
int announced(uchar b)
{
    return b < 0xC0 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : b < 0xF8 ? 3 : 0;
}

bool isContinuation(uchar b)
{
    return (b & 0xC0) == 0x80;
}

bool isAsciiAlnum(uchar b)
{
    return uchar((b | 0x20) - 'a') < 26 || uchar(b - '0') < 10;
}

constexpr quint64 kHighBits = 0x8080808080808080ULL;

quint64 load64(const uchar* p)
{
    quint64 w;
    std::memcpy(&w, p, sizeof w);
    return qFromLittleEndian(w);
}

constexpr quint64 kLowBits = 0x0101010101010101ULL;

// How many bytes of a word have their top bit set: the bits moved down and summed by a multiply.
int highBytes(quint64 w)
{
    return int((((w >> 7) & kLowBits) * kLowBits) >> 56);
}

// The top bit of each byte of w that equals b.
quint64 bytesEqual(quint64 w, uchar b)
{
    const quint64 x = w ^ (b * kLowBits);
    return ~(((x & ~kHighBits) + ~kHighBits) | x) & kHighBits;
}

// The top bit of each byte of w that starts a letter of Russian, Ukrainian, Belarusian or
// Bulgarian in UTF-8 with the byte of next below it: D0 90..BF (А to п), D1 80..8F (р to я).
quint64 readersCyrillic(quint64 w, quint64 next)
{
    const quint64 middle = next & (0x30 * kLowBits); // 90..BF rather than 80..8F
    const quint64 upper = ((middle + ~kHighBits) | middle) & kHighBits;
    return (bytesEqual(w, 0xD0) & upper) | (bytesEqual(w, 0xD1) & ~upper);
}

qint64 countHigh(const uchar* p, qsizetype n)
{
    qint64 count = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8)
        count += highBytes(load64(p + i));
    for (; i < n; ++i)
        count += p[i] >> 7;
    return count;
}

bool allAscii(const uchar* p)
{
    return ((load64(p) | load64(p + 8) | load64(p + 16) | load64(p + 24)) & kHighBits) == 0;
}

// The entries of the pairs that end in the 8 bytes from p: the 16-bit parts of the word from p[-1].
int pairsOf8(const signed char* pairs, const uchar* p)
{
    const quint64 w = load64(p - 1);
    const int a = pairs[w & 0xFFFF] + pairs[(w >> 16) & 0xFFFF] + pairs[(w >> 32) & 0xFFFF]
        + pairs[(w >> 48) & 0xFFFF];
    const int b = pairs[(w >> 8) & 0xFFFF] + pairs[(w >> 24) & 0xFFFF] + pairs[(w >> 40) & 0xFFFF]
        + pairs[(w >> 56) | (quint64(p[7]) << 8)];
    return a + b;
}

}

TextEvidence::TextEvidence(qint64 total)
    : m_total(total)
{
}

void TextEvidence::feed(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n && m_fed + i < 2; ++i)
        m_start[size_t(m_fed + i)] = p[i];
    if (n > 0) {
        if (m_utf8Open)
            feedUtf8(p, n);
        if (m_lettersOpen)
            feedLetters(p, n);
    }
    m_fed += n;
    settle();
}

// Valid sequences are told apart from stray bytes by their lead bytes alone: a lead byte starts a
// valid sequence when the right continuation bytes follow it, and every byte above 0x7F that is
// in no valid sequence is a stray byte. So the bytes above 0x7F are counted word by word and only
// the lead bytes followed by a continuation byte are looked at one by one.
void TextEvidence::feedUtf8(const uchar* p, qsizetype n)
{
    m_high += countHigh(p, n);
    // A Latin letter at the end of the block before counts when an ASCII letter or digit follows.
    if (m_asciiWanted == m_fed && m_runEnd == m_fed - 1 && !m_runCounted && isAsciiAlnum(p[0]))
        countRun();
    m_asciiWanted = -1;
    if (m_carryLength > 0)
        resumeCarry(p, n);
    qsizetype i = 0;
    for (; i + 9 <= n; i += 8) {
        const quint64 w = load64(p + i);
        const quint64 leads = w & (w << 1) & kHighBits;
        if (!leads)
            continue;
        const quint64 next = load64(p + i + 1);
        quint64 candidates = leads & next & ~(next << 1);
        if (!candidates)
            continue;
        const quint64 cyrillic = readersCyrillic(w, next) & candidates;
        if (cyrillic && cyrillic == candidates) {
            cyrillicLetters(cyrillic, m_fed + i);
            continue;
        }
        while (candidates) {
            lead(p, n, i + std::countr_zero(candidates) / 8);
            candidates &= candidates - 1;
        }
    }
    for (; i < n; ++i) {
        if (p[i] >= 0xC0)
            lead(p, n, i);
    }
    m_lastByte = p[n - 1];
}

void TextEvidence::lead(const uchar* p, qsizetype n, qsizetype at)
{
    const int need = announced(p[at]);
    if (need == 0)
        return;
    const bool afterAlnum = at > 0 ? isAsciiAlnum(p[at - 1]) : m_fed > 0 && isAsciiAlnum(m_lastByte);
    qsizetype i = at + 1;
    for (; i < n && i <= at + need; ++i) {
        if (!isContinuation(p[i]))
            return;
    }
    if (i <= at + need) {
        // Cut by the block's end: the next block finishes it.
        m_carryLength = int(n - at);
        std::copy(p + at, p + n, m_carry.begin());
        m_carryStart = m_fed + at;
        m_carryAfterAlnum = afterAlnum;
        return;
    }
    sequence(p + at, need, m_fed + at, afterAlnum, p, n, i);
}

void TextEvidence::resumeCarry(const uchar* p, qsizetype n)
{
    const int need = announced(m_carry[0]);
    qsizetype i = 0;
    for (; i < n && m_carryLength <= need; ++i) {
        if (!isContinuation(p[i])) {
            m_carryLength = 0;
            return;
        }
        m_carry[size_t(m_carryLength++)] = p[i];
    }
    if (m_carryLength <= need)
        return;
    m_carryLength = 0;
    sequence(m_carry.data(), need, m_carryStart, m_carryAfterAlnum, p, n, i);
}

// A lead byte and the continuation bytes it announces, from start: a valid character, or a
// sequence only shaped as one (an overlong form, a surrogate, beyond U+10FFFF).
void TextEvidence::sequence(const uchar* bytes, int need, qint64 start, bool afterAlnum, const uchar* p, qsizetype n,
                            qsizetype next)
{
    m_shapedBytes += need + 1;
    Utf8Sequence s = sequenceOf(bytes[0]);
    if (s.need != need || takeContinuations(s, bytes, 1, need + 1) < 0) {
        ++m_misshapen;
        return;
    }
    character(s.ch, start, need + 1, afterAlnum, p, n, next);
}

// The letters of a UTF-8 word of Russian, Ukrainian, Belarusian or Bulgarian (mask: the top bit
// of each lead byte among the 8 bytes from at) and nothing else that needs looking at: each counts
// and makes the word it stands in count.
void TextEvidence::cyrillicLetters(quint64 mask, qint64 at)
{
    const int count = highBytes(mask);
    const qint64 first = at + std::countr_zero(mask) / 8;
    if (!m_runCounted && m_runEnd == first - 1 && m_runScript == Cyrillic)
        m_weight += m_runLength;
    m_weight += count;
    m_validBytes += 2 * count;
    m_shapedBytes += 2 * count;
    m_runScript = Cyrillic;
    m_runCounted = true;
    m_runEnd = at + (63 - std::countl_zero(mask)) / 8 + 1;
}

// A valid character from start; next: the index in p of the byte after it.
void TextEvidence::character(char32_t c, qint64 start, int length, bool afterAlnum, const uchar* p, qsizetype n,
                             qsizetype next)
{
    m_validBytes += length;
    const CharClass cls = classOf(c);
    const qint64 end = start + length - 1;
    if (cls.weight == Weight::Nothing)
        return;
    if (cls.script == NoScript && cls.weight == Weight::Always) {
        ++m_weight;
        return;
    }
    if (cls.weight == Weight::Mark) {
        const bool afterRun = m_runEnd == start - 1 && m_runScript >= Latin && m_runScript <= Cyrillic;
        if (afterRun || afterAlnum)
            ++m_weight;
        if (afterRun)
            m_runEnd = end;
        return;
    }
    if (m_runEnd != start - 1 || m_runScript != cls.script) {
        m_runScript = cls.script;
        m_runLength = 0;
        m_runCounted = false;
        m_runAfterAlnum = afterAlnum && cls.script == Latin;
    }
    ++m_runLength;
    m_runEnd = end;
    if (m_runCounted) {
        ++m_weight;
        return;
    }
    const int needed = cls.script <= Arabic ? 2 : 3;
    if (cls.weight == Weight::Always || m_runLength + m_runAfterAlnum >= needed) {
        countRun();
    } else if (cls.script == Latin) {
        if (next == n)
            m_asciiWanted = m_fed + n;
        else if (isAsciiAlnum(p[next]))
            countRun();
    }
}

// The word of the letter just seen counts: its letters so far, and each one after it.
void TextEvidence::countRun()
{
    m_weight += m_runLength;
    m_runCounted = true;
}

// Each pair of adjacent bytes adds its entry of the table, pairs with an ASCII byte nothing, so
// runs of ASCII are passed over 32 bytes at a time.
void TextEvidence::feedLetters(const uchar* p, qsizetype n)
{
    const signed char* pairs = letterPairs().data();
    qint64 sum = pairs[m_previous | (p[0] << 8)];
    qsizetype i = 1;
    for (; i + 32 <= n; i += 32) {
        if (allAscii(p + i))
            continue;
        for (int j = 0; j < 32; j += 8)
            sum += pairsOf8(pairs, p + i + j);
    }
    for (; i < n; ++i)
        sum += pairs[p[i - 1] | (p[i] << 8)];
    m_letters += sum;
    m_previous = p[n - 1];
}

// Evidence that what is left of the text cannot turn is gathered no further: the rest can add at
// most one character of weight one for every two bytes (and a character cut by the block's end
// and the two letters of a word not yet counted) but takes no stray byte away beyond the cut
// character's, and it adds at most one pair for every byte.
void TextEvidence::settle()
{
    if (m_total < 0)
        return;
    const qint64 left = std::max<qint64>(0, m_total - m_fed);
    const TextEncoding now = encoding();
    if (now == TextEncoding::Utf16Le || now == TextEncoding::Utf16Be) {
        m_utf8Open = m_lettersOpen = false;
        return;
    }
    const bool unshaped = m_high - m_shapedBytes - m_carryLength > 0;
    if (m_utf8Open && unshaped && 2 * (stray() - m_carryLength) >= m_weight + left / 2 + 4) {
        m_utf8Open = false;
        m_carryLength = 0;
    }
    if (m_lettersOpen && std::abs(m_letters) > kMostForAPair * (left + 1))
        m_lettersOpen = false;
}

TextEncoding TextEvidence::encoding() const
{
    if (m_fed >= 2 && m_start[0] == 0xFF && m_start[1] == 0xFE)
        return TextEncoding::Utf16Le;
    if (m_fed >= 2 && m_start[0] == 0xFE && m_start[1] == 0xFF)
        return TextEncoding::Utf16Be;
    // A sequence cut by the end of what was fed counts as its stray bytes.
    if (m_utf8Open && m_weight > 2 * stray())
        return TextEncoding::Utf8;
    // Bytes that all stand as UTF-8 sequences, some of them invalid, come from no 8-bit text.
    if (m_utf8Open && m_misshapen > 0 && m_shapedBytes == m_high)
        return TextEncoding::Cp1251;
    if (m_letters > 0)
        return TextEncoding::Cp866;
    return TextEncoding::Cp1251;
}

namespace {

struct Utf8Writer {
    char*& p;
    bool& started;
    void ascii(uchar b)
    {
        *p++ = static_cast<char>(b);
        started = true;
    }
    void character(char32_t c)
    {
        // A byte-order mark at the start only says how the file is stored.
        if (started || c != 0xFEFF)
            *p++ = encodeCharacter(CodePage::Cp1251, c);
        started = true;
    }
    void stray(int n)
    {
        for (int i = 0; i < n; ++i)
            *p++ = '?';
        started = true;
    }
};

}

To1251::To1251(TextEncoding encoding)
    : m_encoding(encoding)
{
}

qsizetype To1251::decode(QByteArrayView bytes, char* out)
{
    switch (m_encoding) {
    case TextEncoding::Cp1251:
        std::copy(bytes.begin(), bytes.end(), out);
        return bytes.size();
    case TextEncoding::Cp866: {
        const std::array<char, 256>& map = cp866To1251();
        for (qsizetype i = 0; i < bytes.size(); ++i)
            out[i] = map[static_cast<uchar>(bytes[i])];
        return bytes.size();
    }
    case TextEncoding::Utf8: return utf8(bytes, out);
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: return utf16(bytes, out);
    }
    return 0;
}

qsizetype To1251::utf8(QByteArrayView bytes, char* out)
{
    char* p = out;
    Utf8Writer writer{p, m_started};
    for (const char c : bytes) {
        const auto b = static_cast<uchar>(c);
        if (b < 0x80 && m_utf8.need == 0) {
            *p++ = c;
            m_started = true;
        } else {
            stepUtf8(m_utf8, b, writer);
        }
    }
    return p - out;
}

qsizetype To1251::utf16(QByteArrayView bytes, char* out)
{
    char* p = out;
    const bool little = m_encoding == TextEncoding::Utf16Le;
    for (const char c : bytes) {
        const auto b = static_cast<uchar>(c);
        if (m_oddByte < 0) {
            m_oddByte = b;
            continue;
        }
        const auto unit = static_cast<char16_t>(little ? (m_oddByte | (b << 8)) : ((m_oddByte << 8) | b));
        m_oddByte = -1;
        const bool first = !m_started;
        m_started = true;
        if (first && unit == 0xFEFF)
            continue;
        if (QChar::isLowSurrogate(unit) && m_high16) {
            // A pair: one character outside the page.
            m_high16 = 0;
            *p++ = '?';
            continue;
        }
        if (m_high16)
            *p++ = '?';
        m_high16 = 0;
        if (QChar::isHighSurrogate(unit))
            m_high16 = unit;
        else
            *p++ = encodeCharacter(CodePage::Cp1251, unit);
    }
    return p - out;
}

qsizetype To1251::finish(char* out)
{
    char* p = out;
    if (m_encoding == TextEncoding::Utf8) {
        Utf8Writer writer{p, m_started};
        finishUtf8(m_utf8, writer);
    } else if (m_high16) {
        *p++ = '?';
        m_high16 = 0;
    }
    m_oddByte = -1;
    return p - out;
}

}
