// The portion table through every way it grows: ordinary pages, the space set aside for the whole
// table, and past that space when the expected size was too small.
#include "engine/textsource/portiontable.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cstring>

using lintora::engine::PortionTable;

namespace {

// Entry i of a table filled by fill(); distinct and growing, as portion ends are.
qint32 entryOf(qsizetype i)
{
    return qint32(3 * i + 1);
}

void fill(PortionTable& table, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        table.append(entryOf(i));
}

// Every entry read back through at(), lowerBound() and the bytes of "index.dat".
void expectEntries(const PortionTable& table, qsizetype count)
{
    ASSERT_EQ(table.size(), count);
    const QByteArrayView bytes = table.bytes();
    ASSERT_EQ(bytes.size(), 4 * count);
    qsizetype wrong = 0;
    for (qsizetype i = 0; i < count; ++i) {
        qint32 stored = 0;
        std::memcpy(&stored, bytes.data() + 4 * i, 4);
        wrong += table.at(i) != entryOf(i) || qFromLittleEndian(stored) != entryOf(i);
    }
    EXPECT_EQ(wrong, 0);
    for (const qsizetype i : {qsizetype(0), count / 3, count - 1}) {
        EXPECT_EQ(table.lowerBound(entryOf(i)), i);
        EXPECT_EQ(table.lowerBound(entryOf(i) - 1), i);
    }
    EXPECT_EQ(table.lowerBound(entryOf(count - 1) + 1), count);
}

}

TEST(PortionTable, KeepsEveryEntryWhicheverWayItGrows)
{
    struct Case {
        const char* name;
        qsizetype expected; // what the table was told to expect
        qsizetype count;    // what is appended
    } cases[] = {
        {"a few entries", 1000, 3},
        {"just past the ordinary pages", 1 << 20, (32 * 1024) + 1},
        {"across many large pages, as expected", 3'000'000, 2'500'000},
        {"far past a small expectation", 40'000, 3'000'000},
        {"nothing expected", 0, 1'200'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortionTable table;
        table.expect(c.expected);
        fill(table, c.count);
        expectEntries(table, c.count);
    }
}

TEST(PortionTable, RefillsAfterClearWithTheSameOrAMoreEntries)
{
    PortionTable table;
    table.expect(100'000);
    fill(table, 90'000);
    table.clear();
    EXPECT_TRUE(table.isEmpty());
    // A larger text next: more than the first expectation.
    table.expect(900'000);
    fill(table, 800'000);
    expectEntries(table, 800'000);
    table.clear();
    fill(table, 5);
    expectEntries(table, 5);
}
