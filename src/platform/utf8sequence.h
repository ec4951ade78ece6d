#pragma once

// A UTF-8 sequence, as the evidence of how a text is stored and its conversion into Windows-1251
// both read it: what a lead byte announces, which continuation bytes make it valid.

#include <QtGlobal>

namespace lintora::platform {

// A UTF-8 sequence in progress.
struct Utf8Sequence {
    int need = 0;       // continuation bytes still to come
    int seen = 0;       // bytes of it so far
    char32_t ch = 0;
    uchar low = 0x80;   // the range the next byte must be in
    uchar high = 0xBF;
};

// The sequence a lead byte starts: how many bytes follow, the range of the first of them (no
// overlong forms, no surrogates, nothing above U+10FFFF); need 0 for a byte that starts none.
inline Utf8Sequence sequenceOf(uchar b)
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
inline qsizetype takeContinuations(Utf8Sequence& s, const uchar* p, qsizetype i, qsizetype n)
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

// How many continuation bytes a byte announces as a lead byte, whether or not what it starts can
// be valid: 1 for C0..DF, 2 for E0..EF, 3 for F0..F7; 0 for any other byte.
inline int announced(uchar b)
{
    return b < 0xC0 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : b < 0xF8 ? 3 : 0;
}

inline bool isContinuation(uchar b)
{
    return (b & 0xC0) == 0x80;
}

}
