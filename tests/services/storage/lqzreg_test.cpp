/*
 * Writes values under kLintoraKey through a Registry and checks the lookups built on them: build
 * numbers read back from stored program paths, build setters that write paths under the "FilePath"
 * folder, and ReadBufferFile. The expectations show ReadBufferFile reads in 1000-byte blocks,
 * keeps each block only up to its first NUL, and gives an empty array for anything but an ordinary
 * file within kMaxHandedBytes.
 */
#include "platform/files/registry.h"
#include "services/storage/lqzreg.h"
#include "testutil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using lintora::platform::Registry;

namespace {
// Opens the key with creation allowed, so it works on a fresh store; an ASSERT failure here ends
// only this helper, and the calling test carries on.
void setValue(const char* name, const QString& value)
{
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(kLintoraKey), true));
    ASSERT_TRUE(reg.WriteString(QString::fromLatin1(name), value));
}
}

TEST(LqzReg, BuildTest)
{
    // Each stored path with the build number it must give: the name matches regardless of case,
    // with or without ".exe", and any other name, an empty value or a path ending in a separator
    // gives -1.
    struct Case {
        const char* value;
        int build;
    } cases[] = {
        {"C:\\Prog\\LINTORAP.exe", 2}, {"C:\\Prog\\lintorapx.exe", -1}, {"", -1},
        {"/home/u/.local/opt/Lintora/lintoras", 1}, {"/opt/x/LINTORA", 0}, {"D:lintora.exe", 0},
        {"/opt/x/lintora.sh", -1}, {"/opt/lintorap/", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The same table goes under both keys, so the IE and Word readers must follow one rule.
        setValue("FileLqzIEExe", QString::fromUtf8(c.value));
        EXPECT_EQ(GetIEProgramBuild(), c.build);
        setValue("FileLqzWExe", QString::fromUtf8(c.value));
        EXPECT_EQ(GetWordProgramBuild(), c.build);
    }
}

TEST(LqzReg, BuildWritersUseTheInstallFolder)
{
    setValue("FilePath", QStringLiteral("/opt/Lin tora"));
    // The folder comes back with a '/' added and its blank kept.
    EXPECT_EQ(GetInstallFolder(), QStringLiteral("/opt/Lin tora/"));
    EXPECT_TRUE(SetIEProgramBuild(1));
    EXPECT_EQ(GetIEProgramPath(), QStringLiteral("/opt/Lin tora/lintoras"));
    // Build 3 is outside the accepted values: the setter returns false and the stored path stays
    // the one build 1 wrote.
    EXPECT_FALSE(SetIEProgramBuild(3));
    EXPECT_EQ(GetIEProgramPath(), QStringLiteral("/opt/Lin tora/lintoras"));
    EXPECT_TRUE(SetWordProgramBuild(2));
    EXPECT_EQ(GetWordProgramBuild(), 2);

    setValue("FilePath", QString());
    EXPECT_EQ(GetInstallFolder(), QString());
    // With no install folder the path is the bare program name, with no separator.
    EXPECT_TRUE(SetWordProgramBuild(0));
    EXPECT_EQ(GetWordProgramPath(), QStringLiteral("lintora"));
}

TEST(LqzReg, AReadCreatesTheEmptyKey)
{
    Registry reg;
    // The test expects a store in which the key does not exist yet; a read through
    // GetBufferFilePath must create it empty.
    EXPECT_FALSE(reg.KeyExists(QString::fromLatin1(kLintoraKey)));
    EXPECT_EQ(GetBufferFilePath(), QString());
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("software\\tesmar\\lintora")));
}

TEST(LqzReg, ReadBufferFileJoinsBlocksCutAtTheirFirstNul)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bufer.dat"));
    setValue("FileLqzBufer", path);

    QByteArray data(2500, 'x');
    // Letters cycling a to z make any lost, doubled or reordered block show in the comparison.
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('a' + i % 26);
    ASSERT_TRUE(lintora::test::writeBytes(path, data));
    EXPECT_EQ(ReadBufferFile(), data);

    QByteArray cut = data;
    cut[10] = '\0';
    ASSERT_TRUE(lintora::test::writeBytes(path, cut));
    // The NUL at 10 cuts the first 1000-byte block to its first 10 bytes; the other blocks come
    // back whole, 10 + 1500 = 1510 bytes in all.
    EXPECT_EQ(ReadBufferFile(), data.left(10) + data.mid(1000));

    ASSERT_TRUE(lintora::test::writeBytes(path, QByteArray("a b.txt\r\n")));
    // Blanks and CR LF pass through untouched: nothing is trimmed or converted.
    EXPECT_EQ(ReadBufferFile(), QByteArray("a b.txt\r\n"));

    setValue("FileLqzBufer", dir.filePath(QStringLiteral("missing.dat")));
    EXPECT_EQ(ReadBufferFile(), QByteArray());
    setValue("FileLqzBufer", QString());
    EXPECT_EQ(ReadBufferFile(), QByteArray());
}

// A hand-over file that is not an ordinary file, or longer than a reading buffer can be, gives
// the empty string at once: nothing waits for a writer or reads a device without end.
TEST(LqzReg, ReadBufferFileReadsOnlyOrdinaryFilesOfAReadableSize)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.dat"));
    // A named pipe with no writer, where an ordinary open for reading would wait.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir.filePath(QStringLiteral("huge.dat"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kMaxHandedBytes + 1)); // sparse: no room is taken
    }
    struct Case {
        const char* name;
        QString path;
    } cases[] = {
        {"endless device", QStringLiteral("/dev/zero")},
        {"random device", QStringLiteral("/dev/urandom")},
        {"pipe without a writer", fifo},
        {"folder", dir.path()},
        {"longer than a reading buffer", huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setValue("FileLqzBufer", c.path);
        EXPECT_EQ(ReadBufferFile(), QByteArray());
    }
}
