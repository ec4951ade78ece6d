/*
 * Checks writeFileAtomically and readWholeFile in a temporary folder. A rewrite replaces the whole
 * file, and bad paths fail. A write that fails keeps the old content and leaves no other file
 * behind.
 */
#include "platform/atomicfile.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


using namespace lintora::platform;

TEST(AtomicFile, ReplacesWholeOrLeavesOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.dat"));
    // The first content is longer than the second, so reading back exactly "new" shows that no
    // tail of the old bytes survives.
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("a longer old content")));
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("new")));
    EXPECT_EQ(lintora::test::readBytes(path), QByteArray("new"));
    EXPECT_EQ(readWholeFile(path).value_or(QByteArray("x")), QByteArray("new"));

    EXPECT_FALSE(writeFileAtomically(QString(), QByteArray("x")));
    EXPECT_FALSE(writeFileAtomically(dir.filePath(QStringLiteral("missing/f.dat")), QByteArray("x")));
    EXPECT_FALSE(readWholeFile(dir.filePath(QStringLiteral("missing"))).has_value());
    EXPECT_FALSE(readWholeFile(dir.path()).has_value());

    {
        lintora::test::FileSizeLimit limit(4);
        // Under the 4-byte limit this 28-byte write cannot finish, so it must report failure.
        EXPECT_FALSE(writeFileAtomically(path, QByteArray("a write that cannot complete")));
    }
    EXPECT_EQ(lintora::test::readBytes(path), QByteArray("new"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("f.dat")});
}
