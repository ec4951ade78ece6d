#pragma once

// Compile-time conversion of UTF-8 literals into Windows-1251 bytes, so the language tables can be
// written as readable UTF-8 source and still live in the library as constant 8-bit data.

#include <cstddef>
#include <cstdint>

namespace lintora::lexikit {

// One converted literal: the 1251 bytes (NUL-terminated) and, for lookups, its key: the same bytes
// without any byte of 0x20 or below. N is the UTF-8 size, an upper bound for both.
template <std::size_t N>
struct Literal1251 {
    char bytes[N] {};
    std::uint16_t size = 0;
    char key[N] {};
    std::uint16_t keySize = 0;
};

namespace detail {

// Characters of the upper half of 1251, byte 0x80 upwards (0x98 is unassigned).
inline constexpr char32_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

// Not a constant expression: reaching it makes the literal that needs it fail to compile.
inline void characterOutsideCp1251() {}

consteval unsigned char toByte(char32_t c)
{
    if (c == U'\r')
        return 4; // line breaks of a target are stored shifted down by 9: CR LF -> 4 1
    if (c == U'\n')
        return 1;
    if (c < 0x20) {
        characterOutsideCp1251();
        return 0;
    }
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    if (c >= 0x0410 && c <= 0x044F)
        return static_cast<unsigned char>(0xC0 + (c - 0x0410));
    for (unsigned i = 0; i < 64; ++i)
        if (kUpperHalf[i] == c && c != 0)
            return static_cast<unsigned char>(0x80 + i);
    characterOutsideCp1251();
    return 0;
}

}

template <std::size_t N>
consteval Literal1251<N> cp1251Literal(const char8_t (&utf8)[N])
{
    static_assert(N <= 0xFFFF);
    Literal1251<N> out;
    std::size_t i = 0;
    while (i + 1 < N) {
        const unsigned lead = utf8[i];
        char32_t c = 0;
        std::size_t extra = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            c = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            c = lead & 0x0F;
            extra = 2;
        } else {
            c = lead & 0x07;
            extra = 3;
        }
        for (std::size_t k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned>(utf8[i + k]) & 0x3F);
        i += 1 + extra;
        const unsigned char b = detail::toByte(c);
        out.bytes[out.size++] = static_cast<char>(b);
        if (b > 0x20)
            out.key[out.keySize++] = static_cast<char>(b);
    }
    return out;
}

}
