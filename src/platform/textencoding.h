#pragma once

// How a plain text file is stored, told from its bytes, and its bytes turned into Windows-1251,
// both streamed: bytes are fed in order, block by block, and no state depends on where the blocks
// are cut. Qt Core only.

#include <QByteArrayView>

#include <array>

namespace lintora::platform {

// A UTF-8 sequence in progress (textencoding.cpp steps it byte by byte).
struct Utf8Sequence {
    int need = 0;       // continuation bytes still to come
    int seen = 0;       // bytes of it so far
    char32_t ch = 0;
    uchar low = 0x80;   // the range the next byte must be in
    uchar high = 0xBF;
};

enum class TextEncoding {
    Cp1251,  // Windows-1251 (and anything that is none of the others): kept as stored
    Cp866,   // the OEM code page
    Utf8,    // UTF-8, possibly with a few stray bytes
    Utf16Le, // UTF-16 with its byte-order mark FF FE
    Utf16Be, // UTF-16 with its byte-order mark FE FF
};

// The whole text's evidence, gathered block by block; encoding() is the verdict over what was fed:
// - UTF-16 when the text starts with a UTF-16 byte-order mark;
// - else UTF-8 when it decodes to at least one character no Windows-1251 text turns into by
//   chance (a Cyrillic letter, a character of U+00A0..U+00FF, anything from U+0800 on) and its
//   stray bytes (bytes that start or continue no valid sequence, a sequence cut by the end of the
//   text included) are at most a quarter of its valid multi-byte sequences;
// - else 866 when more of its bytes read as Cyrillic words in 866 than in Windows-1251: a byte
//   counts for a page when it is a lower-case letter there that no Windows-1251 text uses as a
//   sign (866's б в г д е ж к м п; 1251's р to я), follows a letter of that page and differs
//   from it;
// - else Windows-1251, which a text without any such evidence is.
class TextEvidence {
public:
    // total: the text's size when known, so that evidence that can no longer change the verdict is
    // no longer gathered; -1 when unknown.
    explicit TextEvidence(qint64 total = -1);
    void feed(QByteArrayView bytes);
    TextEncoding encoding() const;

private:
    void settle();

    qint64 m_total = -1;
    qint64 m_fed = 0;
    // Whether the UTF-8 and the letter evidence can still change the verdict.
    bool m_utf8Open = true;
    bool m_lettersOpen = true;
    std::array<uchar, 2> m_start{};
    // UTF-8: the sequence in progress, valid multi-byte sequences, stray bytes, telling characters.
    Utf8Sequence m_utf8;
    qint64 m_sequences = 0;
    qint64 m_stray = 0;
    qint64 m_telling = 0;
    // Letters: the byte before, and the bytes that count for each page.
    uchar m_previous = 0;
    qint64 m_oemLetters = 0;
    qint64 m_ansiLetters = 0;
};

// Turns a text's bytes in one encoding into Windows-1251, '?' for a character the page lacks. Each
// byte of 866 gives its byte of 1251 (a character 1251 lacks, such as box drawing, gives '?'), so
// every position stays; Windows-1251 is handed on as it is. UTF-8: each stray byte gives one '?';
// a byte-order mark at the start is dropped. UTF-16: the byte-order mark is dropped, a character
// outside the BMP gives one '?', a lone surrogate one '?', an odd last byte nothing.
class To1251 {
public:
    explicit To1251(TextEncoding encoding);
    // Writes what the bytes give to out, which has room for bytes.size() + 4; returns how many.
    // A sequence cut by the end of bytes is finished by the next call.
    qsizetype decode(QByteArrayView bytes, char* out);
    // The end of the text: what a sequence left unfinished gives (at most 3 bytes).
    qsizetype finish(char* out);

private:
    qsizetype utf8(QByteArrayView bytes, char* out);
    qsizetype utf16(QByteArrayView bytes, char* out);

    TextEncoding m_encoding;
    bool m_started = false;
    Utf8Sequence m_utf8;
    // UTF-16: a first byte waiting for its second, a high surrogate waiting for its low one.
    int m_oddByte = -1;
    char16_t m_high16 = 0;
};

}
