#include "platform/textencoding.h"

#include "platform/bytewords.h"
#include "platform/letterpairs.h"
#include "platform/utf8sequence.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace lintora::platform {

namespace {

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

bool isAsciiAlnum(uchar b)
{
    return uchar((b | 0x20) - 'a') < 26 || uchar(b - '0') < 10;
}

// The top bit of each byte of w that starts a letter of Russian, Ukrainian, Belarusian or
// Bulgarian in UTF-8 with the byte of next below it: D0 90..BF (А to п), D1 80..8F (р to я).
quint64 readersCyrillic(quint64 w, quint64 next)
{
    const quint64 middle = next & (0x30 * kLowBits);
    const quint64 above8F = ((middle + ~kHighBits) | middle) & kHighBits;
    return (bytesEqual(w, 0xD0) & above8F) | (bytesEqual(w, 0xD1) & ~above8F);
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
    if (n > 0 && !m_utf8Certain) {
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
    // A Latin letter at the end of the block before counts when an ASCII letter or digit follows.
    if (m_asciiWanted == m_fed && m_runEnd == m_fed - 1 && !m_runCounted && isAsciiAlnum(p[0]))
        countRun();
    m_asciiWanted = -1;
    if (m_carryLength > 0)
        resumeCarry(p, n);
    qint64 high = 0;
    qsizetype i = 0;
    for (; i + 9 <= n; i += 8) {
        const quint64 w = load64(p + i);
        high += highBytes(w);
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
        high += p[i] >> 7;
        if (p[i] >= 0xC0)
            lead(p, n, i);
    }
    m_high += high;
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
    const signed char* pairs = letterPairScores().data();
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
    if (m_lettersOpen && std::abs(m_letters) > kMostForALetterPair * (left + 1))
        m_lettersOpen = false;
    // UTF-8 for good, even if all the rest were stray bytes: nothing else is asked.
    if (m_utf8Open && m_weight > 2 * (stray() + left))
        m_utf8Certain = true;
}

TextEncoding TextEvidence::encoding() const
{
    if (m_fed >= 2 && m_start[0] == 0xFF && m_start[1] == 0xFE)
        return TextEncoding::Utf16Le;
    if (m_fed >= 2 && m_start[0] == 0xFE && m_start[1] == 0xFF)
        return TextEncoding::Utf16Be;
    // A sequence cut by the end of what was fed counts as its stray bytes.
    if (m_utf8Certain || (m_utf8Open && m_weight > 2 * stray()))
        return TextEncoding::Utf8;
    // Bytes that all stand as UTF-8 sequences, some of them invalid, come from no 8-bit text.
    if (m_utf8Open && m_misshapen > 0 && m_shapedBytes == m_high)
        return TextEncoding::Cp1251;
    if (m_letters > 0)
        return TextEncoding::Cp866;
    return TextEncoding::Cp1251;
}

}
