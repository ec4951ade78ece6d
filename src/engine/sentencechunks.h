#pragma once

#include <QIODevice>
#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace lintora::engine {

// Set bits of a word. Without a POPCNT target the library routine is a call; this stays inline.
inline qsizetype bitCount(uint64_t x)
{
#ifdef __POPCNT__
    return std::popcount(x);
#else
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return qsizetype((x * 0x0101010101010101ULL) >> 56);
#endif
}

// Longest sentence chunk in bytes.
inline constexpr qint64 kSentenceChunkLimit = 1001;

// One sentence chunk: file bytes [begin, end) and what the code-page detector counts in them.
struct SentenceChunk {
    qint64 begin = 0;
    qint64 end = 0;
    const uchar* bytes = nullptr; // the chunk's bytes as stored; valid until the next call of next()
    qint64 above20 = 0;           // bytes above 0x20
    qint64 atLeastC8 = 0;         // bytes of 0xC8 and above
};

// Splits a file into sentence chunks, reading it sequentially in large pieces. A chunk ends right
// after the first ".", "!" or "?" that is followed by a byte of 0x20 or below, or by the end of
// the data; it is at most kSentenceChunkLimit bytes long; the last chunk ends at the data end.
class SentenceChunkReader {
public:
    // Reads `file` (positioned by the reader itself) from offset `from` up to offset `size`.
    // The device must outlive the reader.
    SentenceChunkReader(QIODevice& file, qint64 from, qint64 size);

    // The next chunk; false at the end of the data or when a read failed (failed() then says so;
    // the chunks handed out before are valid).
    inline bool next(SentenceChunk& chunk);
    bool failed() const { return m_failed; }

private:
    bool refill();
    void computeMasks();
    qsizetype firstEnd(qsizetype from, qsizetype to) const;
    // Set bits of a class before position i of the buffer.
    static qsizetype bitsBefore(const std::vector<uint64_t>& words, const std::vector<qsizetype>& before, qsizetype i)
    {
        const qsizetype w = i / 64;
        return before[size_t(w)] + bitCount(words[size_t(w)] & ((uint64_t(1) << (i % 64)) - 1));
    }

    QIODevice& m_file;
    qint64 m_size;
    qint64 m_bufferPos;      // file offset of m_buffer[0]
    qsizetype m_length = 0;  // valid bytes in m_buffer
    qsizetype m_start = 0;   // start of the next chunk in m_buffer
    qsizetype m_lowAtStart = 0;  // bits of m_low and m_high before m_start
    qsizetype m_highAtStart = 0;
    bool m_atEnd = false;    // m_buffer reaches the end of the data
    bool m_failed = false;
    std::vector<uchar> m_buffer;
    std::vector<uint64_t> m_ends;  // bit i: a chunk may end before byte i (sentence end)
    std::vector<uint64_t> m_low;   // bit i: byte i is 0x20 or below
    std::vector<uint64_t> m_high;  // bit i: byte i is 0xC8 or above
    std::vector<qsizetype> m_lowBefore;  // set bits of m_low in the words before word w
    std::vector<qsizetype> m_highBefore;
};

// Kept inline: the index build calls it for every sentence of the text.
bool SentenceChunkReader::next(SentenceChunk& chunk)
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
    qsizetype e = firstEnd(s + 1, to);
    if (m_atEnd)
        e = std::min(e, m_length);

    chunk.begin = m_bufferPos + s;
    chunk.end = m_bufferPos + e;
    chunk.bytes = m_buffer.data() + s;
    const qsizetype lowAtEnd = bitsBefore(m_low, m_lowBefore, e);
    const qsizetype highAtEnd = bitsBefore(m_high, m_highBefore, e);
    chunk.above20 = (e - s) - (lowAtEnd - m_lowAtStart);
    chunk.atLeastC8 = highAtEnd - m_highAtStart;
    m_start = e;
    m_lowAtStart = lowAtEnd;
    m_highAtStart = highAtEnd;
    return true;
}

// First sentence end in [from, to), or `to`.
inline qsizetype SentenceChunkReader::firstEnd(qsizetype from, qsizetype to) const
{
    qsizetype w = from / 64;
    uint64_t word = m_ends[size_t(w)] & (~uint64_t(0) << (from % 64));
    while (word == 0) {
        ++w;
        if (w * 64 >= to)
            return to;
        word = m_ends[size_t(w)];
    }
    return std::min<qsizetype>(w * 64 + std::countr_zero(word), to);
}

}
