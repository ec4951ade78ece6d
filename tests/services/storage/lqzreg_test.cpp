#include "platform/registry.h"
#include "services/storage/lqzreg.h"
#include "testutil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using lintora::platform::Registry;

namespace {
void setValue(const char* name, const QString& value)
{
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(kLintoraKey), true));
    ASSERT_TRUE(reg.WriteString(QString::fromLatin1(name), value));
}
}

TEST(LqzReg, BuildTest)
{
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
        setValue("FileLqzIEExe", QString::fromUtf8(c.value));
        EXPECT_EQ(GetIEProgramBuild(), c.build);
        setValue("FileLqzWExe", QString::fromUtf8(c.value));
        EXPECT_EQ(GetWordProgramBuild(), c.build);
    }
}

TEST(LqzReg, BuildWritersUseTheInstallFolder)
{
    setValue("FilePath", QStringLiteral("/opt/Lin tora"));
    EXPECT_EQ(GetInstallFolder(), QStringLiteral("/opt/Lin tora/"));
    EXPECT_TRUE(SetIEProgramBuild(1));
    EXPECT_EQ(GetIEProgramPath(), QStringLiteral("/opt/Lin tora/lintoras"));
    EXPECT_FALSE(SetIEProgramBuild(3));
    EXPECT_EQ(GetIEProgramPath(), QStringLiteral("/opt/Lin tora/lintoras"));
    EXPECT_TRUE(SetWordProgramBuild(2));
    EXPECT_EQ(GetWordProgramBuild(), 2);

    setValue("FilePath", QString());
    EXPECT_EQ(GetInstallFolder(), QString());
    EXPECT_TRUE(SetWordProgramBuild(0));
    EXPECT_EQ(GetWordProgramPath(), QStringLiteral("lintora"));
}

TEST(LqzReg, AReadCreatesTheEmptyKey)
{
    Registry reg;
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
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('a' + i % 26);
    ASSERT_TRUE(lintora::test::writeBytes(path, data));
    EXPECT_EQ(ReadBufferFile(), data);

    QByteArray cut = data;
    cut[10] = '\0';
    ASSERT_TRUE(lintora::test::writeBytes(path, cut));
    EXPECT_EQ(ReadBufferFile(), data.left(10) + data.mid(1000));

    ASSERT_TRUE(lintora::test::writeBytes(path, QByteArray("a b.txt\r\n")));
    EXPECT_EQ(ReadBufferFile(), QByteArray("a b.txt\r\n"));

    setValue("FileLqzBufer", dir.filePath(QStringLiteral("missing.dat")));
    EXPECT_EQ(ReadBufferFile(), QByteArray());
    setValue("FileLqzBufer", QString());
    EXPECT_EQ(ReadBufferFile(), QByteArray());
}
