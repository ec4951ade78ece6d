/*
 * Checks that Registry finds keys and value names regardless of case, also across processes, and
 * keeps DWORD and string values apart. It also covers default values, subkeys and deletion, a
 * machine hive that refuses writes, recovery from a store file that is not JSON, and concurrent
 * writers. The cross-process cases start the separate tool at REGISTRY_TOOL through runTool. For
 * get, that tool prints the value as "sz:" or "dword:" followed by the value, with no newline.
 */
#include "platform/registry.h"
#include "platform/shellfolders.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using lintora::platform::Registry;

namespace {
// Starts the tool with args and waits up to 30 seconds. When exitCode is given, it receives the
// tool's exit code. The result is all of the tool's standard output, decoded as UTF-8.
QString runTool(const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(QString::fromUtf8(REGISTRY_TOOL), args);
    p.waitForFinished(30000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}
}

// The writer and the reader spell the key path and the value name in different case, so both
// directions pass only if lookups ignore case. The first OpenKey passes false, so the key must
// already exist from the tool's write.
TEST(Registry, ValueWrittenByOneProcessIsReadByAnother)
{
    // Starts at -1 so that the assertion fails unless the tool really reported 0.
    int code = -1;
    runTool({QStringLiteral("set-sz"), QStringLiteral("Software\\tesmar\\LINTORA"), QStringLiteral("FilePath"),
             QStringLiteral("/opt/lintora/")}, &code);
    ASSERT_EQ(code, 0);

    Registry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Tesmar\\Lintora"), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("filepath")).value_or(QString()), QStringLiteral("/opt/lintora/"));

    ASSERT_TRUE(reg.WriteInteger(QStringLiteral("Count"), 17));
    // The tool prints "dword:17" with no line end, so an exact comparison works.
    EXPECT_EQ(runTool({QStringLiteral("get"), QStringLiteral("software\\TESMAR\\lintora"), QStringLiteral("count")}),
              QStringLiteral("dword:17"));
}

// The stored type decides which reader answers. ReadString on a DWORD and ReadInteger on a string
// both give empty optionals rather than a conversion. GetDataType gives None for a name that does
// not exist.
TEST(Registry, DwordAndStringAreKeptApart)
{
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Test"), true));
    ASSERT_TRUE(reg.WriteInteger(QStringLiteral("N"), 17));
    ASSERT_TRUE(reg.WriteString(QStringLiteral("S"), QStringLiteral("17")));
    EXPECT_EQ(reg.GetDataType(QStringLiteral("N")), Registry::DWord);
    EXPECT_EQ(reg.GetDataType(QStringLiteral("s")), Registry::String);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("N")), std::optional<uint32_t>(17));
    EXPECT_FALSE(reg.ReadString(QStringLiteral("N")).has_value());
    EXPECT_FALSE(reg.ReadInteger(QStringLiteral("S")).has_value());
    EXPECT_EQ(reg.GetDataType(QStringLiteral("missing")), Registry::None);
}

TEST(Registry, DefaultValueSubkeysAndDeletion)
{
    Registry reg;
    // A leading backslash is accepted; the same key is deleted below under a path without it.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Classes\\menuvane.Application"), true));
    // A null name addresses the key's default value.
    ASSERT_TRUE(reg.WriteString(QString(), QStringLiteral("Hand-over server")));
    EXPECT_EQ(reg.ReadString(QString()).value_or(QString()), QStringLiteral("Hand-over server"));

    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Classes\\a"), true));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Classes\\B"), true));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Classes"), false));
    // Subkeys come back in creation order and in the case they were created with. Sorted order
    // would put "B" or "a" first.
    EXPECT_EQ(reg.GetKeyNames(), (QStringList{QStringLiteral("menuvane.Application"), QStringLiteral("a"), QStringLiteral("B")}));

    // DeleteKey matches without regard to case and leaves sibling keys alone. For a key that does
    // not exist it returns false, and OpenKey without create fails the same way.
    EXPECT_TRUE(reg.DeleteKey(QStringLiteral("software\\classes\\MENUVANE.application")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("Software\\Classes\\menuvane.Application")));
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("Software\\Classes\\a")));
    EXPECT_FALSE(reg.DeleteKey(QStringLiteral("Software\\Classes\\nothing")));
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("Software\\Nothing"), false));

    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Classes\\a"), false));
    ASSERT_TRUE(reg.WriteString(QStringLiteral("v"), QStringLiteral("1")));
    EXPECT_EQ(reg.GetValueNames(), QStringList{QStringLiteral("v")});
    // DeleteValue also ignores case: "V" removes "v".
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("V")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("v")));
}

// The LocalMachine hive gives ProgramFilesDir as the same folder that programFilesDir() returns,
// which lies under .local/opt. It refuses both value writes and key creation.
TEST(Registry, MachineHiveIsReadOnlyWithProgramFilesDir)
{
    Registry hklm(Registry::LocalMachine);
    ASSERT_TRUE(hklm.OpenKey(QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion"), false));
    EXPECT_EQ(hklm.ReadString(QStringLiteral("ProgramFilesDir")).value_or(QString()),
              lintora::platform::programFilesDir());
    EXPECT_TRUE(lintora::platform::programFilesDir().endsWith(QStringLiteral("/.local/opt")));
    EXPECT_FALSE(hklm.WriteString(QStringLiteral("x"), QStringLiteral("y")));
    EXPECT_FALSE(hklm.OpenKey(QStringLiteral("SOFTWARE\\New"), true));
}

TEST(Registry, CorruptStoreReadsEmptyAndIsKeptAside)
{
    // hiveFile names the file behind the CurrentUser hive. The inner block creates a key and
    // destroys its Registry before the file is overwritten with text that is not valid JSON.
    const QString hive = Registry::hiveFile(Registry::CurrentUser);
    {
        Registry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\X"), true));
    }
    QFile f(hive);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{ not json");
    f.close();

    // A Registry opened on the corrupt file sees none of the earlier keys. Its first write moves
    // the bad file aside under a ".bad" suffix, and the new key is then found.
    Registry reg;
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("Software\\X")));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Y"), true));
    EXPECT_TRUE(QFile::exists(hive + QStringLiteral(".bad")));
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("Software\\Y")));
}

// Eight tool processes at once each add a differently named value to the same key. All eight names
// must be present afterwards, so no writer may save a copy of the store that lacks another
// writer's value.
TEST(Registry, ManyWritersFromSeveralProcessesLoseNothing)
{
    QList<QProcess*> procs;
    for (int i = 0; i < 8; ++i) {
        auto* p = new QProcess;
        p->start(QString::fromUtf8(REGISTRY_TOOL),
                 {QStringLiteral("set-dword"), QStringLiteral("Software\\Race"), QStringLiteral("v%1").arg(i), QString::number(i)});
        procs << p;
    }
    for (QProcess* p : procs) {
        p->waitForFinished(30000);
        EXPECT_EQ(p->exitCode(), 0);
        delete p;
    }
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Race"), false));
    EXPECT_EQ(reg.GetValueNames().size(), 8);
}
