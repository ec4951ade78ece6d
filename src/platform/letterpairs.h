#pragma once

// How a pair of adjacent bytes above 0x7F reads as Cyrillic words in 866 against Windows-1251.

#include <array>

namespace lintora::platform {

// For each pair of bytes (the first in the low byte of the index): how much better it fits an 866
// text than a Windows-1251 one, -kMostForALetterPair to kMostForALetterPair, never above 0 when
// 866 reads no letter in it; 0 when neither page reads a letter, and when either byte is ASCII.
// Built on first use.
const std::array<signed char, 0x10000>& letterPairScores();

inline constexpr int kMostForALetterPair = 3;

}
