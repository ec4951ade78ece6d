/*
 * Converts between Unicode and four 8-bit code pages through tables built lazily from Qt's system
 * codecs. decode reads a per-page table of the upper half. encode, encodeCharacter, encodeReadable
 * and the 866-to-1251 map all go through a reverse map and byteOf. Each page's table is built
 * once, on first use by any of these functions. encodeReadable adds composition, bullet
 * substitution and dropping of invisible characters on top of plain encoding.
 */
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
    // call_once makes concurrent first calls wait for a single build; later calls return the
    // finished table without building again.
    std::call_once(built[index], [&] {
        Table& t = tables[index];
        // Stateless means each byte is decoded alone, with nothing carried over from the byte
        // before.
        QStringDecoder decoder(codecName(page), QStringDecoder::Flag::Stateless);
        for (int b = 0x80; b < 0x100; ++b) {
            const char byte = static_cast<char>(b);
            QString s = decoder.isValid() ? decoder.decode(QByteArrayView(&byte, 1)) : QString();
            // A byte that decodes to anything other than one UTF-16 unit is stored as U+FFFD. An
            // invalid decoder gives U+FFFD for all 128 bytes, so such a page encodes only ASCII.
            const char16_t ch = s.size() == 1 ? s.at(0).unicode() : char16_t(0xFFFD);
            t.upper[b - 0x80] = ch;
            // Only the first byte found for a character enters the reverse map, so a character
            // shared by two bytes encodes to the lower one. Characters below 0x80 and U+FFFD are
            // never entered; byteOf handles ASCII itself.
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
    // Characters beyond U+FFFF have no slot in the map and always become '?', as does any zero
    // entry.
    const uchar b = ch <= 0xFFFF ? t.reverse[ch] : 0;
    return b ? static_cast<char>(b) : '?';
}

// The marks browsers give list items of the inner levels and of other list styles.
bool isListBullet(char32_t ch)
{
    switch (ch) {
    case 0x2023: // ‣
    case 0x2043: // ⁃
    case 0x2219: // ∙
    case 0x25A0: // ■
    case 0x25A1: // □
    case 0x25AA: // ▪
    case 0x25AB: // ▫
    case 0x25B8: // ▸
    case 0x25B9: // ▹
    case 0x25BE: // ▾
    case 0x25BF: // ▿
    case 0x25C6: // ◆
    case 0x25C7: // ◇
    case 0x25CB: // ○
    case 0x25CF: // ●
    case 0x25E6: // ◦
    case 0x25FB: // ◻
    case 0x25FC: // ◼
    case 0x25FD: // ◽
    case 0x25FE: // ◾
        return true;
    default:
        return false;
    }
}

}

QString decode(CodePage page, QByteArrayView bytes)
{
    const Table& t = table(page);
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uchar>(bytes[i]);
        // One QChar per byte, so the output is exactly as long as the input.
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

bool isInvisibleFiller(char32_t ch)
{
    // Unicode's Default_Ignorable_Code_Point property (DerivedCoreProperties.txt).
    if (ch < 0x00AD)
        return false;
    return ch == 0x00AD || ch == 0x034F || ch == 0x061C || (ch >= 0x115F && ch <= 0x1160)
        || (ch >= 0x17B4 && ch <= 0x17B5) || (ch >= 0x180B && ch <= 0x180F) || (ch >= 0x200B && ch <= 0x200F)
        || (ch >= 0x202A && ch <= 0x202E) || (ch >= 0x2060 && ch <= 0x206F) || ch == 0x3164
        || (ch >= 0xFE00 && ch <= 0xFE0F) || ch == 0xFEFF || ch == 0xFFA0 || (ch >= 0xFFF0 && ch <= 0xFFF8)
        || (ch >= 0x1BCA0 && ch <= 0x1BCA3) || (ch >= 0x1D173 && ch <= 0x1D17A) || (ch >= 0xE0000 && ch <= 0xE0FFF);
}

QByteArray encodeReadable(CodePage page, QStringView text)
{
    const Table& t = table(page);
    // Composing first lets 'e' followed by U+0301 become one é the page may have, rather than 'e'
    // plus '?'.
    const QString composed = text.toString().normalized(QString::NormalizationForm_C);
    // When the page lacks U+2022 this is '?', so list bullets then come out as '?' like any other
    // missing character.
    const char bullet = byteOf(t, 0x2022);
    QByteArray out;
    out.reserve(composed.size());
    for (qsizetype i = 0; i < composed.size(); ++i) {
        char32_t ch = composed[i].unicode();
        if (QChar::isHighSurrogate(ch) && i + 1 < composed.size() && composed[i + 1].isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(composed[i], composed[i + 1]);
            ++i;
        }
        const char b = byteOf(t, ch);
        // byteOf answers '?' both for a real question mark and for a missing character; the second
        // test keeps the real one. Example in 1251: U+25E6 becomes the page's bullet, while U+200B
        // becomes nothing.
        if (b != '?' || ch == U'?')
            out.append(b);
        else if (isListBullet(ch))
            out.append(bullet);
        else if (!isInvisibleFiller(ch))
            out.append('?');
    }
    return out;
}

const std::array<char, 256>& cp866To1251()
{
    // A static local is initialised once, on the first call, even when calls arrive concurrently.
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
    // Any decoding error sends the whole input to 1251, not just the bad bytes; pure ASCII reads
    // the same either way.
    if (utf8.hasError())
        return fromCp1251(bytes);
    return text;
}

}
