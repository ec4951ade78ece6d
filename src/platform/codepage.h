#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>

namespace lintora::platform {

// The 8-bit code pages our texts are stored in.
enum class CodePage { Cp1251, Cp1252, Cp1255, Cp866 };

// Decodes 8-bit bytes. Every byte of 1251, 1252 and 866 maps to a character; bytes that 1255
// leaves undefined decode to U+FFFD.
QString decode(CodePage page, QByteArrayView bytes);

// Encodes text; a character the page lacks becomes '?' (never dropped, never 0x1A).
QByteArray encode(CodePage page, QStringView text);

// The byte of one character in the page: ASCII as itself, '?' for a character the page lacks.
char encodeCharacter(CodePage page, char32_t ch);

// Text from outside (a browser's page or selection) for a reader, in the page: put into Unicode
// normal form C first (a letter and its combining mark written apart become the one letter the
// page has), then encoded as `encode` does, except that a character the page lacks which shows
// nothing (isInvisibleFiller) is left out and a list bullet the page lacks (◦, ▪, ■, ...) becomes
// the bullet "•" when the page has that. Any other character the page lacks is one '?', one
// beyond U+FFFF too.
QByteArray encodeReadable(CodePage page, QStringView text);

// Characters that show nothing and say nothing to a reader: Unicode's default-ignorable ones
// (zero-width space and joiners, U+FEFF, direction marks and embeddings, variation selectors,
// the soft hyphen and the like), such as browsers put beside the characters beyond U+FFFF.
bool isInvisibleFiller(char32_t ch);

// Each byte of 866 as the byte of its character in 1251 ('?' for one 1251 lacks, such as box
// drawing); bytes below 0x80 as themselves.
const std::array<char, 256>& cp866To1251();

// The code page that draws text of a font character set: 0 -> 1252, 177 -> 1255, otherwise 1251.
CodePage codePageForCharset(int lfCharSet);

inline QString fromCp1251(QByteArrayView bytes) { return decode(CodePage::Cp1251, bytes); }
inline QByteArray toCp1251(QStringView text) { return encode(CodePage::Cp1251, text); }

// Russian literals in our sources are UTF-8; this gives their 1251 bytes.
inline QByteArray cp1251(const char* utf8) { return toCp1251(QString::fromUtf8(utf8)); }

// Names from outside: bytes that are valid UTF-8 read as UTF-8, any others as Windows-1251.
QString fromUtf8OrCp1251(QByteArrayView bytes);

}
