#include "engine/textsource/sentencechunks.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
// Where the processor has AVX2 (chosen once at run time), the bytes are classified 32 at a time.
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LINTORA_AVX2_SCAN 1
#endif

// The scan counts bits a few times per sentence: where the processor has a POPCNT instruction, a
// second copy of the hot routines uses it (chosen once at load time).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__POPCNT__)
#define LINTORA_POPCNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define LINTORA_POPCNT_CLONES
#endif

namespace lintora::engine {

namespace {

// Small enough that the bytes and their masks stay in the processor's cache between the read and
// the scan, large enough that the reads cost little.
constexpr qint64 kBufferBytes = qint64(64) << 10;
// Zero bytes kept after the data: whole 64-byte groups can be classified, and past the end of the
// data they read as the zero bytes a sentence end may be followed by.
constexpr qsizetype kPadding = 128;

struct ByteClasses {
    uint64_t low;   // 0x20 or below
    uint64_t punct; // ".", "!", "?"
    uint64_t high;  // 0xC8 or above
};

#ifdef __SSE2__
inline uint64_t mask16(__m128i m)
{
    return static_cast<uint32_t>(_mm_movemask_epi8(m));
}

[[gnu::always_inline]] inline ByteClasses classify64(const uchar* p)
{
    const __m128i blank = _mm_set1_epi8(0x20);
    const __m128i c8 = _mm_set1_epi8(static_cast<char>(0xC8));
    const __m128i dot = _mm_set1_epi8('.');
    const __m128i bang = _mm_set1_epi8('!');
    const __m128i query = _mm_set1_epi8('?');
    ByteClasses c{0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const int shift = 16 * k;
        c.low |= mask16(_mm_cmpeq_epi8(_mm_min_epu8(x, blank), x)) << shift;
        c.high |= mask16(_mm_cmpeq_epi8(_mm_max_epu8(x, c8), x)) << shift;
        const __m128i pu = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, dot), _mm_cmpeq_epi8(x, bang)),
                                        _mm_cmpeq_epi8(x, query));
        c.punct |= mask16(pu) << shift;
    }
    return c;
}
#else
[[gnu::always_inline]] inline ByteClasses classify64(const uchar* p)
{
    ByteClasses c{0, 0, 0};
    for (int i = 0; i < 64; ++i) {
        const uchar b = p[i];
        const uint64_t bit = uint64_t(1) << i;
        if (b <= 0x20)
            c.low |= bit;
        if (b >= 0xC8)
            c.high |= bit;
        if (b == '.' || b == '!' || b == '?')
            c.punct |= bit;
    }
    return c;
}
#endif

#ifdef LINTORA_AVX2_SCAN
[[gnu::target("avx2")]] inline uint64_t mask32(__m256i m)
{
    return static_cast<uint32_t>(_mm256_movemask_epi8(m));
}

[[gnu::target("avx2")]] inline ByteClasses classify64Avx2(const uchar* p)
{
    const __m256i blank = _mm256_set1_epi8(0x20);
    const __m256i c8 = _mm256_set1_epi8(static_cast<char>(0xC8));
    const __m256i dot = _mm256_set1_epi8('.');
    const __m256i bang = _mm256_set1_epi8('!');
    const __m256i query = _mm256_set1_epi8('?');
    ByteClasses c{0, 0, 0};
    for (int k = 0; k < 2; ++k) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
        const int shift = 32 * k;
        c.low |= mask32(_mm256_cmpeq_epi8(_mm256_min_epu8(x, blank), x)) << shift;
        c.high |= mask32(_mm256_cmpeq_epi8(_mm256_max_epu8(x, c8), x)) << shift;
        const __m256i pu = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, dot), _mm256_cmpeq_epi8(x, bang)),
                                           _mm256_cmpeq_epi8(x, query));
        c.punct |= mask32(pu) << shift;
    }
    return c;
}
#endif

struct Masks {
    uint64_t* low;
    uint64_t* high;
    uint64_t* ends;
    qsizetype* lowBefore;
    qsizetype* highBefore;
};

// The masks of `words` 64-byte groups of `bytes`.
template <ByteClasses (*Classify)(const uchar*)>
inline void fillMasks(const uchar* bytes, qsizetype words, const Masks& m)
{
    uint64_t prevPunct = 0;
    qsizetype lowBefore = 0;
    qsizetype highBefore = 0;
    for (qsizetype w = 0; w < words; ++w) {
        const ByteClasses c = Classify(bytes + 64 * w);
        m.low[w] = c.low;
        m.high[w] = c.high;
        m.ends[w] = ((c.punct << 1) | (prevPunct >> 63)) & c.low;
        m.lowBefore[w] = lowBefore;
        m.highBefore[w] = highBefore;
        lowBefore += std::popcount(c.low);
        highBefore += std::popcount(c.high);
        prevPunct = c.punct;
    }
}

LINTORA_POPCNT_CLONES void fillMasksPlain(const uchar* bytes, qsizetype words, const Masks& m)
{
    fillMasks<classify64>(bytes, words, m);
}

#ifdef LINTORA_AVX2_SCAN
[[gnu::target("avx2,popcnt"), gnu::flatten]] void fillMasksAvx2(const uchar* bytes, qsizetype words, const Masks& m)
{
    fillMasks<classify64Avx2>(bytes, words, m);
}
#endif

// Set bits of `words` before bit position i, with `before` holding the counts of whole words.
inline qsizetype bitsBefore(const uint64_t* words, const qsizetype* before, qsizetype i)
{
    const auto w = size_t(i / 64);
    return before[w] + std::popcount(words[w] & ((uint64_t(1) << (i % 64)) - 1));
}

// First set bit of `words` in [from, to), or `to`.
inline qsizetype firstSetBit(const uint64_t* words, qsizetype from, qsizetype to)
{
    qsizetype w = from / 64;
    uint64_t word = words[size_t(w)] & (~uint64_t(0) << (from % 64));
    while (word == 0) {
        ++w;
        if (w * 64 >= to)
            return to;
        word = words[size_t(w)];
    }
    return std::min<qsizetype>(w * 64 + std::countr_zero(word), to);
}

}

SentenceChunkReader::SentenceChunkReader(QIODevice& file, qint64 from, qint64 size)
    : m_file(file)
    , m_size(size)
    , m_bufferPos(std::max<qint64>(from, 0))
    , m_capacity(static_cast<qsizetype>(std::clamp<qint64>(size - m_bufferPos, 0, kBufferBytes)))
    , m_buffer(new uchar[size_t(m_capacity + kPadding)])
{
    const size_t words = static_cast<size_t>((m_capacity + kPadding) / 64 + 1);
    m_ends.reset(new uint64_t[words]);
    m_low.reset(new uint64_t[words]);
    m_high.reset(new uint64_t[words]);
    m_lowBefore.reset(new qsizetype[words]);
    m_highBefore.reset(new qsizetype[words]);
}

void SentenceChunkReader::computeMasks()
{
    // One word more than the data needs: a sentence end may sit right at the data end.
    const qsizetype words = m_length / 64 + 1;
    const Masks masks{m_low.get(), m_high.get(), m_ends.get(), m_lowBefore.get(), m_highBefore.get()};
#ifdef LINTORA_AVX2_SCAN
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    if (avx2) {
        fillMasksAvx2(m_buffer.get(), words, masks);
        return;
    }
#endif
    fillMasksPlain(m_buffer.get(), words, masks);
}

bool SentenceChunkReader::refill()
{
    const qsizetype keep = m_length - m_start;
    std::memmove(m_buffer.get(), m_buffer.get() + m_start, static_cast<size_t>(keep));
    m_bufferPos += m_start;
    m_start = 0;
    m_lowAtStart = 0;
    m_highAtStart = 0;
    m_length = keep;

    const qint64 want = std::min<qint64>(m_capacity - keep, m_size - (m_bufferPos + keep));
    if (!m_file.seek(m_bufferPos + keep)) {
        m_failed = true;
        return false;
    }
    qint64 got = 0;
    while (got < want) {
        const qint64 n = m_file.read(reinterpret_cast<char*>(m_buffer.get()) + keep + got, want - got);
        if (n <= 0)
            break;
        got += n;
    }
    if (got < want) {
        m_failed = true;
        return false;
    }
    m_length = keep + static_cast<qsizetype>(got);
    m_atEnd = m_bufferPos + m_length >= m_size;
    std::memset(m_buffer.get() + m_length, 0, kPadding);
    computeMasks();
    return true;
}

LINTORA_POPCNT_CLONES bool SentenceChunkReader::next(SentenceChunk& chunk)
{
    if (m_failed || m_bufferPos + m_start >= m_size)
        return false;
    // Deciding a chunk needs its 1001 bytes and the byte after them.
    if (!m_atEnd && m_start + kSentenceChunkLimit + 1 > m_length && !refill())
        return false;

    const qsizetype s = m_start;
    qsizetype to = s + kSentenceChunkLimit;
    if (m_atEnd)
        to = std::min<qsizetype>(to, m_length + 1);
    qsizetype e = firstSetBit(m_ends.get(), s + 1, to);
    if (m_atEnd)
        e = std::min(e, m_length);

    // Counts before the chunk start are carried from the previous chunk.
    const qsizetype lowAtEnd = bitsBefore(m_low.get(), m_lowBefore.get(), e);
    const qsizetype highAtEnd = bitsBefore(m_high.get(), m_highBefore.get(), e);
    chunk.begin = m_bufferPos + s;
    chunk.end = m_bufferPos + e;
    chunk.bytes = m_buffer.get() + s;
    chunk.above20 = (e - s) - (lowAtEnd - m_lowAtStart);
    chunk.atLeastC8 = highAtEnd - m_highAtStart;
    m_start = e;
    m_lowAtStart = lowAtEnd;
    m_highAtStart = highAtEnd;
    return true;
}

}
