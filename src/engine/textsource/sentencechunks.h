#pragma once

#include <QIODevice>
#include <QtGlobal>

#include <cstdint>
#include <memory>

namespace lintora::engine {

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

// Splits a file into sentence chunks, reading it sequentially in pieces that stay in the cache.
// A chunk ends right after the first ".", "!" or "?" that is followed by a byte of 0x20 or below,
// or by the end of the data; it is at most kSentenceChunkLimit bytes long; the last chunk ends at
// the data end.
class SentenceChunkReader {
public:
    // Reads `file` (positioned by the reader itself) from offset `from` up to offset `size`.
    // The device must outlive the reader.
    SentenceChunkReader(QIODevice& file, qint64 from, qint64 size);

    // The next chunk; false at the end of the data or when a read failed (failed() then says so;
    // the chunks handed out before are valid).
    bool next(SentenceChunk& chunk);
    bool failed() const { return m_failed; }

private:
    bool refill();
    void computeMasks();

    QIODevice& m_file;
    qint64 m_size;
    qint64 m_bufferPos;      // file offset of m_buffer[0]
    qsizetype m_length = 0;  // valid bytes in m_buffer
    qsizetype m_start = 0;   // start of the next chunk in m_buffer
    qsizetype m_lowAtStart = 0;  // bits of m_low and m_high before m_start
    qsizetype m_highAtStart = 0;
    bool m_atEnd = false;    // m_buffer reaches the end of the data
    bool m_failed = false;
    // Left uninitialised: each refill writes what the scan reads.
    qsizetype m_capacity;    // bytes of data m_buffer takes (its padding comes after them)
    std::unique_ptr<uchar[]> m_buffer;
    std::unique_ptr<uint64_t[]> m_ends;  // bit i: a chunk may end before byte i (sentence end)
    std::unique_ptr<uint64_t[]> m_low;   // bit i: byte i is 0x20 or below
    std::unique_ptr<uint64_t[]> m_high;  // bit i: byte i is 0xC8 or above
    std::unique_ptr<qsizetype[]> m_lowBefore;  // set bits of m_low in the words before word w
    std::unique_ptr<qsizetype[]> m_highBefore;
};

}
