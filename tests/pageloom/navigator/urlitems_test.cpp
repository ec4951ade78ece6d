/*
 * Checks the plain-text address list: addressListBytes writes each entry as UTF-8 followed by
 * CRLF, and readAddressList reads it back. The reader accepts any bytes, including LF-only line
 * ends, blank lines, random binary data, a missing file or a folder, and never returns an empty
 * entry. It keeps only the first of entries that differ just in case, and containsAddress also
 * ignores case.
 */
#include "pageloom/navigator/urlitems.h"

#include "testutil.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lintora::pageloom;

TEST(AddressList, ReadsWhatItWritesByteForByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("urlitems.txt"));
    const QStringList list {QStringLiteral("http://a/1"), QStringLiteral("file:///home/u/книга.htm")};
    const QByteArray bytes = addressListBytes(list);
    // The CRLF comes after every entry, including the last, and the non-ASCII path is written as
    // its UTF-8 bytes.
    EXPECT_EQ(bytes, QByteArray("http://a/1\r\nfile:///home/u/\xd0\xba\xd0\xbd\xd0\xb8\xd0\xb3\xd0\xb0.htm\r\n"));
    lintora::test::put(path, bytes);
    EXPECT_EQ(readAddressList(path), list);
    // An empty list gives no bytes at all, not a lone line end.
    EXPECT_EQ(addressListBytes({}), QByteArray());
}

TEST(AddressList, AnyContentLoads)
{
    struct Case {
        const char* name;
        QByteArray content;
        QStringList expected;
    };
    const Case cases[] = {
        {"LF only and no final line end", "u1\nu2", {QStringLiteral("u1"), QStringLiteral("u2")}},
        {"empty lines skipped", "\r\n\r\nu1\r\n\r\n", {QStringLiteral("u1")}},
        {"case twins once", "http://A/\r\nhttp://a/\r\n", {QStringLiteral("http://A/")}},
        {"empty file", "", {}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file in the same folder, so a case never sees an earlier
        // case's content.
        const QString path = lintora::test::put(dir.filePath(QStringLiteral("urlitems.txt")), c.content);
        EXPECT_EQ(readAddressList(path), c.expected);
    }
    // A path that does not exist reads as an empty list rather than failing.
    EXPECT_TRUE(readAddressList(dir.filePath(QStringLiteral("missing.txt"))).isEmpty());
    // A folder in place of a file also reads as an empty list.
    EXPECT_TRUE(readAddressList(dir.path()).isEmpty());
}

TEST(AddressList, TenMegabytesOfBinaryLoadWithoutHarm)
{
    QTemporaryDir dir;
    QByteArray noise(10 * 1024 * 1024, '\0');
    // A fixed seed makes the 10 MiB of noise the same on every run.
    QRandomGenerator generator(23);
    // The buffer size divides by 4, so the 2,621,440 quint32 words fill it exactly.
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QString path = lintora::test::put(dir.filePath(QStringLiteral("urlitems.txt")), noise);
    const QStringList list = readAddressList(path);
    // With one '\n' byte in 256, about 41,000 line breaks are expected in 10 MiB, so more than
    // 1000 entries is a loose floor even after blank lines and case twins are dropped.
    EXPECT_GT(list.size(), 1000);
    for (const QString& address : list)
        ASSERT_FALSE(address.isEmpty());
    EXPECT_FALSE(addressListBytes(list).isEmpty());
}

TEST(AddressList, ContainsIgnoresCase)
{
    const QStringList list {QStringLiteral("http://h/Page1")};
    // The scheme and the path differ only in case, and the entry still matches.
    EXPECT_TRUE(containsAddress(list, QStringLiteral("HTTP://H/page1")));
    EXPECT_FALSE(containsAddress(list, QStringLiteral("http://h/Page2")));
}
