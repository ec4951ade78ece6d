#include "platform/textencoding.h"

#include "platform/codepage.h"
#include "platform/utf8sequence.h"

#include <QChar>

#include <algorithm>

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
