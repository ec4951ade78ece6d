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
// - else UTF-8 when its valid multi-byte characters outweigh twice its stray bytes (bytes that
//   start or continue no valid sequence, a sequence cut by the end of the text included). A
//   character weighs one when a Windows-1251 or 866 text turns into it only by chance (Cyrillic,
//   U+00A0..U+00FF, punctuation and signs from U+2000 on, emoji, the byte-order mark), one when
//   it is a letter of another script (Latin Extended, Greek, Hebrew, Arabic, CJK, ...) beside a
//   letter, and nothing otherwise: such a letter standing alone, a private-use or unassigned code
//   point, a C1 control (so `ЕЁ` in 1251, which reads as one Ũ, stays 1251);
// - else 866 when its pairs of adjacent bytes above 0x7F read more like Cyrillic words in 866 than
//   in Windows-1251: a pair counts for the page in which it is two letters of a word (a capital
//   before a small letter, never a small letter before a capital) while the other page reads it
//   as something no text of its own holds (a letter beside a sign that never touches one, signs
//   that never meet, a small letter before a capital), less for rare letters (Serbian in 1251,
//   Ukrainian in 866) and for dashes and box drawing beside letters; typography either page's
//   texts do hold (no-break blanks, quotes, the soft hyphen, «, №, ©, ...) counts for neither;
// - else Windows-1251, which a text without any such evidence is.
class TextEvidence {
public:
    // total: the text's size when known, so that evidence that can no longer change the verdict is
    // no longer gathered; -1 when unknown.
    explicit TextEvidence(qint64 total = -1);
    void feed(QByteArrayView bytes);
    TextEncoding encoding() const;

private:
    void feedUtf8(const uchar* p, qsizetype n);
    void lead(const uchar* p, qsizetype n, qsizetype at);
    void resumeCarry(const uchar* p, qsizetype n);
    void sequence(const uchar* bytes, int need, qint64 start, bool afterAlnum, const uchar* p, qsizetype n,
                  qsizetype next);
    void character(char32_t c, qint64 start, int length, bool afterAlnum, const uchar* p, qsizetype n,
                   qsizetype next);
    void countRun();
    void cyrillicLetters(quint64 mask, qint64 at);
    void feedLetters(const uchar* p, qsizetype n);
    void settle();
    qint64 stray() const { return m_high - m_validBytes; }

    qint64 m_total = -1;
    qint64 m_fed = 0;
    // Whether the UTF-8 and the letter evidence can still change the verdict.
    bool m_utf8Open = true;
    bool m_lettersOpen = true;
    std::array<uchar, 2> m_start{};
    // UTF-8: bytes above 0x7F, bytes in valid sequences, the characters' weight, bytes in sequences
    // shaped as UTF-8 (a lead byte and the continuation bytes it announces), such sequences that
    // are invalid; the start of a sequence cut by the block's end, where it started and whether an
    // ASCII letter or digit came before it; the last byte fed; the word of multi-byte letters last
    // seen: its script, where it ends, how many letters, whether an ASCII letter or digit came
    // before it, whether it counts; where an ASCII letter or digit would make it count.
    qint64 m_high = 0;
    qint64 m_validBytes = 0;
    qint64 m_weight = 0;
    qint64 m_shapedBytes = 0;
    qint64 m_misshapen = 0;
    std::array<uchar, 4> m_carry{};
    int m_carryLength = 0;
    qint64 m_carryStart = 0;
    bool m_carryAfterAlnum = false;
    uchar m_lastByte = 0;
    quint16 m_runScript = 0;
    qint64 m_runEnd = -2;
    int m_runLength = 0;
    bool m_runAfterAlnum = false;
    bool m_runCounted = false;
    qint64 m_asciiWanted = -1;
    // Letters: the byte before, and the pairs' sum (above 0: 866).
    uchar m_previous = 0;
    qint64 m_letters = 0;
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
