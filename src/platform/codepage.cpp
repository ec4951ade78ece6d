#include "platform/codepage.h"

#include <QStringDecoder>

#include <array>
#include <mutex>

namespace lintora::platform {

namespace {

const char* codecName(CodePage page)
{
    switch (page) {
    case CodePage::Cp1251: return "windows-1251";
    case CodePage::Cp1252: return "windows-1252";
    case CodePage::Cp1255: return "windows-1255";
    case CodePage::Cp866: return "IBM866";
    }
    return "windows-1251";
}

// Decoding table of the upper half plus the reverse map over the whole BMP (0: not in the page),
// built once per page from the system codec. Encoding goes through the reverse map ourselves
// because the codec writes 0x1A for characters it cannot map.
struct Table {
    std::array<char16_t, 128> upper{};
    std::array<uchar, 0x10000> reverse{};
};

const Table& table(CodePage page)
{
    static std::array<Table, 4> tables;
    static std::array<std::once_flag, 4> built;
    const auto index = static_cast<size_t>(page);
    std::call_once(built[index], [&] {
        Table& t = tables[index];
        QStringDecoder decoder(codecName(page), QStringDecoder::Flag::Stateless);
        for (int b = 0x80; b < 0x100; ++b) {
            const char byte = static_cast<char>(b);
            QString s = decoder.isValid() ? decoder.decode(QByteArrayView(&byte, 1)) : QString();
            const char16_t ch = s.size() == 1 ? s.at(0).unicode() : char16_t(0xFFFD);
            t.upper[b - 0x80] = ch;
            if (ch >= 0x80 && ch != 0xFFFD && t.reverse[ch] == 0)
                t.reverse[ch] = static_cast<uchar>(b);
        }
    });
    return tables[index];
}

// The byte of one character in the page's table: ASCII as itself, '?' for a character it lacks.
char byteOf(const Table& t, char32_t ch)
{
    if (ch < 0x80)
        return static_cast<char>(ch);
    const uchar b = ch <= 0xFFFF ? t.reverse[ch] : 0;
    return b ? static_cast<char>(b) : '?';
}

}

QString decode(CodePage page, QByteArrayView bytes)
{
    const Table& t = table(page);
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uchar>(bytes[i]);
        dst[i] = b < 0x80 ? QChar(char16_t(b)) : QChar(t.upper[b - 0x80]);
    }
    return out;
}

QByteArray encode(CodePage page, QStringView text)
{
    const Table& t = table(page);
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        // A character outside the BMP is one unmappable character, not two.
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out.append(byteOf(t, ch));
    }
    return out;
}

char encodeCharacter(CodePage page, char32_t ch)
{
    return byteOf(table(page), ch);
}

const std::array<char, 256>& cp866To1251()
{
    static const std::array<char, 256> map = [] {
        std::array<char, 256> m{};
        const Table& oem = table(CodePage::Cp866);
        const Table& ansi = table(CodePage::Cp1251);
        for (int b = 0; b < 0x100; ++b)
            m[size_t(b)] = b < 0x80 ? static_cast<char>(b) : byteOf(ansi, oem.upper[size_t(b - 0x80)]);
        return m;
    }();
    return map;
}

CodePage codePageForCharset(int lfCharSet)
{
    if (lfCharSet == 0)
        return CodePage::Cp1252;
    if (lfCharSet == 177)
        return CodePage::Cp1255;
    return CodePage::Cp1251;
}

QString fromUtf8OrCp1251(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return fromCp1251(bytes);
    return text;
}

}
