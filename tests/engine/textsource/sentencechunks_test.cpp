// The sentence chunk reader against a plain byte-by-byte reading of the same rule.
#include "engine/textsource/sentencechunks.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <random>
#include <vector>

using lintora::engine::SentenceChunk;
using lintora::engine::SentenceChunkReader;

namespace {

struct Chunk {
    qint64 begin, end, above20, atLeastC8;
    bool operator==(const Chunk&) const = default;
};

void PrintTo(const Chunk& c, std::ostream* os)
{
    *os << "{" << c.begin << ", " << c.end << ", " << c.above20 << ", " << c.atLeastC8 << "}";
}

// The rule read one byte at a time: the chunk ends at the first i >= 1 whose byte i-1 is ".", "!"
// or "?" and whose byte i is 0x20 or below (zero past the data), or at 1001; never past the data.
std::vector<Chunk> referenceChunks(const QByteArray& data, qint64 from)
{
    std::vector<Chunk> out;
    const auto at = [&](qint64 i) { return i < data.size() ? static_cast<uchar>(data[i]) : uchar(0); };
    qint64 p = from;
    while (p < data.size()) {
        qint64 i = 1;
        for (; i < 1001; ++i) {
            const uchar prev = at(p + i - 1);
            if ((prev == '.' || prev == '!' || prev == '?') && at(p + i) <= 0x20)
                break;
        }
        const qint64 end = std::min<qint64>(p + i, data.size());
        Chunk c{p, end, 0, 0};
        for (qint64 k = p; k < end; ++k) {
            c.above20 += at(k) > 0x20;
            c.atLeastC8 += at(k) >= 0xC8;
        }
        out.push_back(c);
        p = end;
    }
    return out;
}

std::vector<Chunk> readerChunks(QByteArray data, qint64 from)
{
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    SentenceChunkReader reader(buffer, from, data.size());
    std::vector<Chunk> out;
    SentenceChunk c;
    while (reader.next(c)) {
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(c.bytes), c.end - c.begin), data.mid(c.begin, c.end - c.begin));
        out.push_back({c.begin, c.end, c.above20, c.atLeastC8});
    }
    EXPECT_FALSE(reader.failed());
    return out;
}

// Text over a small alphabet rich in sentence ends, with long stretches without any.
QByteArray randomText(qint64 size, unsigned seed)
{
    std::mt19937 rng(seed);
    const char alphabet[] = "ab .!?\r\n\t\0\xC7\xC8\xFF\x20\x21";
    QByteArray out;
    out.reserve(size);
    while (out.size() < size) {
        if (rng() % 50 == 0) {
            out.append(QByteArray(qsizetype(rng() % 3000), static_cast<char>('a' + rng() % 3)));
            continue;
        }
        out.append(alphabet[rng() % (sizeof alphabet - 1)]);
    }
    out.truncate(size);
    return out;
}

}

TEST(SentenceChunks, MatchTheByteByByteRule)
{
    struct Case {
        const char* name;
        QByteArray data;
        qint64 from;
    } cases[] = {
        {"empty", QByteArray(), 0},
        {"start past the end", "a. b.", 9},
        {"full stop as the last byte", "ab.", 0},
        {"a stretch without sentence ends", QByteArray(5000, 'z'), 0},
        {"over several read pieces", randomText(3 * 1024 * 1024 + 77, 1), 0},
        {"from the middle", randomText(2 * 1024 * 1024 + 5, 2), 1024 * 1024 - 3},
        {"every byte a sentence end", QByteArray(". ").repeated(700 * 1024), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readerChunks(c.data, c.from), referenceChunks(c.data, c.from));
    }
}

TEST(SentenceChunks, ReportsAFailedRead)
{
    QByteArray data(3000, 'a');
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The device holds less than the size the reader was promised.
    SentenceChunkReader reader(buffer, 0, 5000);
    SentenceChunk c;
    int chunks = 0;
    while (reader.next(c))
        ++chunks;
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(chunks, 0);
}
