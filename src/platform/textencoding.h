#pragma once

// How a plain text file is stored, told from its bytes, and its bytes turned into Windows-1251,
// both streamed: bytes are fed in order, block by block, and no state depends on where the blocks
// are cut. Qt Core only.

#include "platform/utf8sequence.h"

#include <QByteArrayView>

#include <array>

namespace lintora::platform {

enum class TextEncoding {
    Cp1251,  // Windows-1251 (and anything that is none of the others): kept as stored
    Cp866,   // the OEM code page
    Utf8,    // UTF-8, possibly with a few stray bytes
    Utf16Le, // UTF-16 with its byte-order mark FF FE
    Utf16Be, // UTF-16 with its byte-order mark FE FF
};

// The whole text's evidence, gathered block by block; encoding() is the verdict over what was fed:
// - UTF-16 when the text starts with a UTF-16 byte-order mark;
// - else UTF-8 when its valid multi-byte characters weigh more than twice its stray bytes (bytes
//   that start or continue no valid sequence, a sequence cut by the end of the text included). A
//   character weighs one when Windows-1251 and 866 texts seldom turn into it by chance: a letter
//   of Russian, Ukrainian, Belarusian or Bulgarian, Latin-1, punctuation and signs from U+2000 on,
//   emoji, the byte-order mark; a letter of another script (Latin Extended, Greek, Hebrew,
//   Arabic, ...) when it stands in a word of its script (two letters, or one beside an ASCII
//   letter or digit; three for CJK, Indic and other scripts farther off), a combining mark after
//   a Latin, Greek or Cyrillic letter. Nothing else weighs: such a letter alone (so `ЕЁ` in 1251,
//   which reads as one Ũ, stays 1251), a private-use or unassigned code point, a C1 control;
// - else Windows-1251 when all its bytes above 0x7F stand as UTF-8 sequences, some of them invalid
//   (an overlong form, a surrogate, beyond U+10FFFF): no 8-bit text is shaped so;
// - else 866 when its pairs of adjacent bytes above 0x7F fit Cyrillic words in 866 better than in
//   Windows-1251 (letterpairs.h): pairs of letters as often as they stand side by side in words of
//   those languages, a small letter never before a capital, against signs beside letters that
//   never touch them and signs that never meet; typography each page's texts hold (no-break
//   blanks, quotes, ellipses, «, №, ©, ...) fits its page, box drawing speaks for no page;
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
    // Whether the UTF-8 and the letter evidence can still change the verdict; whether the text is
    // UTF-8 whatever follows.
    bool m_utf8Open = true;
    bool m_lettersOpen = true;
    bool m_utf8Certain = false;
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
