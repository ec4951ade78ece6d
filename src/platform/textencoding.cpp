#include "platform/textencoding.h"

#include "platform/codepage.h"

#include <QChar>

#include <algorithm>
#include <cstdlib>

namespace lintora::platform {

namespace {

// Steps the sequence in progress by one byte: out.ascii(b) for a byte below 0x80,
// out.character(c) for a complete multi-byte sequence, out.stray(n) for n bytes that start or
// continue no valid sequence. A byte that breaks a sequence ends it as stray bytes and is then
// taken on its own, so each stray byte is told once.
template <class Out>
void stepUtf8(Utf8Sequence& s, uchar b, Out& out)
{
    if (s.need > 0) {
        if (b >= s.low && b <= s.high) {
            s.ch = (s.ch << 6) | (b & 0x3F);
            ++s.seen;
            s.low = 0x80;
            s.high = 0xBF;
            if (--s.need == 0) {
                s.seen = 0;
                out.character(s.ch);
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
    // No overlong forms, no surrogates, nothing above U+10FFFF.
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
        out.stray(1);
        return;
    }
    s.seen = 1;
    s.ch = b & (0x7F >> (s.need + 1));
}

template <class Out>
void finishUtf8(Utf8Sequence& s, Out& out)
{
    if (s.need > 0)
        out.stray(s.seen);
    s = Utf8Sequence{};
}

// Characters that a Windows-1251 text read as UTF-8 gives only by chance: its letters А to Я
// followed by a sign give U+0100..U+07FF apart from U+0400..U+04FF.
bool isTelling(char32_t c)
{
    return (c >= 0xA0 && c <= 0xFF) || (c >= 0x400 && c <= 0x4FF) || c >= 0x800;
}

enum : uchar {
    OemLetter = 1,
    OemTelling = 2,  // 866's б в г д е ж к м п: in 1251 Ў ў Ј ¤ Ґ ¦ Є ¬ Ї, never signs of its texts
    AnsiLetter = 4,
    AnsiTelling = 8, // 1251's р to я: in 866 Ё ё Є є Ї ї Ў ў and signs
};

constexpr std::array<uchar, 256> letterClasses()
{
    std::array<uchar, 256> c{};
    for (int b = 0x80; b <= 0xAF; ++b)
        c[b] |= OemLetter;
    for (int b = 0xE0; b <= 0xF1; ++b)
        c[b] |= OemLetter;
    for (const int b : {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xAA, 0xAC, 0xAF})
        c[b] |= OemTelling;
    for (int b = 0xC0; b <= 0xFF; ++b)
        c[b] |= AnsiLetter;
    c[0xA8] |= AnsiLetter;
    c[0xB8] |= AnsiLetter;
    for (int b = 0xF0; b <= 0xFF; ++b)
        c[b] |= AnsiTelling;
    return c;
}

constexpr std::array<uchar, 256> kLetterClasses = letterClasses();

struct Utf8Counts {
    qint64& sequences;
    qint64& strayBytes;
    qint64& telling;
    void ascii(uchar) {}
    void character(char32_t c)
    {
        ++sequences;
        telling += isTelling(c);
    }
    void stray(int n) { strayBytes += n; }
};

}

TextEvidence::TextEvidence(qint64 total)
    : m_total(total)
{
}

void TextEvidence::feed(QByteArrayView bytes)
{
    if (m_fed < 2) {
        for (qsizetype i = 0; i < bytes.size() && m_fed + i < 2; ++i)
            m_start[size_t(m_fed + i)] = static_cast<uchar>(bytes[i]);
    }
    if (!m_utf8Open && !m_lettersOpen) {
        m_fed += bytes.size();
        return;
    }
    Utf8Counts counts{m_sequences, m_stray, m_telling};
    uchar previous = m_previous;
    for (const char c : bytes) {
        const auto b = static_cast<uchar>(c);
        if (b < 0x80 && m_utf8.need == 0) {
            previous = b;
            continue;
        }
        if (m_utf8Open)
            stepUtf8(m_utf8, b, counts);
        if (b != previous) {
            const uchar now = kLetterClasses[b];
            const uchar before = kLetterClasses[previous];
            m_oemLetters += (now & OemTelling) && (before & OemLetter);
            m_ansiLetters += (now & AnsiTelling) && (before & AnsiLetter);
        }
        previous = b;
    }
    m_previous = previous;
    m_fed += bytes.size();
    settle();
}

// Evidence that what is left of the text cannot turn is gathered no further: the rest can add at
// most one valid sequence for every two bytes, and one counted letter for every byte.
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
    if (m_utf8Open && m_stray * 4 > m_sequences + left / 2 + 1) {
        m_utf8Open = false;
        m_utf8 = Utf8Sequence{};
    }
    if (m_lettersOpen && std::abs(m_oemLetters - m_ansiLetters) > left + 1)
        m_lettersOpen = false;
}

TextEncoding TextEvidence::encoding() const
{
    if (m_fed >= 2 && m_start[0] == 0xFF && m_start[1] == 0xFE)
        return TextEncoding::Utf16Le;
    if (m_fed >= 2 && m_start[0] == 0xFE && m_start[1] == 0xFF)
        return TextEncoding::Utf16Be;
    // A sequence cut by the end of what was fed counts as its stray bytes.
    const qint64 stray = m_stray + (m_utf8.need > 0 ? m_utf8.seen : 0);
    if (m_telling > 0 && stray * 4 <= m_sequences)
        return TextEncoding::Utf8;
    if (m_oemLetters > m_ansiLetters)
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
