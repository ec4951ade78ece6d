#pragma once

// Bytes read and tested 8 at a time: a word's bytes in memory order, the lowest byte first; a
// test's answer is the top bit of each byte it holds for.

#include <QtEndian>

#include <cstring>

namespace lintora::platform {

inline constexpr quint64 kHighBits = 0x8080808080808080ULL;
inline constexpr quint64 kLowBits = 0x0101010101010101ULL;

// The 8 bytes from p as a word.
inline quint64 load64(const void* p)
{
    quint64 w;
    std::memcpy(&w, p, sizeof w);
    return qFromLittleEndian(w);
}

inline void store64(void* p, quint64 w)
{
    w = qToLittleEndian(w);
    std::memcpy(p, &w, sizeof w);
}

// How many bytes of a word have their top bit set: the bits moved down and summed by a multiply.
inline int highBytes(quint64 w)
{
    return int((((w >> 7) & kLowBits) * kLowBits) >> 56);
}

// The top bit of each byte of w that equals b.
inline quint64 bytesEqual(quint64 w, uchar b)
{
    const quint64 x = w ^ (b * kLowBits);
    return ~(((x & ~kHighBits) + ~kHighBits) | x) & kHighBits;
}

}
