/*
 * Exercises the Registry store within one process and, through the REGISTRY_TOOL helper started
 * with QProcess or ToolProcess, across processes. All tests share the current-user store file. The
 * helpers here plant values, read one back through a fresh Registry, list stray files in the
 * store's folder and overwrite the store with raw bytes. Together the tests check case-insensitive
 * key and value names, value types that are kept apart, and a read-only machine hive. They also
 * check that unreadable stores are moved aside to numbered .bad copies, that failed writes leave
 * the store byte for byte, and that writers lock each other out.
 */
#include "platform/files/registry.h"
#include "platform/files/shellfolders.h"
#include "testutil.h"
#include "toolprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using lintora::platform::Registry;
using lintora::test::readBytes;
using lintora::test::ToolProcess;

namespace {
// Runs the helper tool with args, waits up to 30 seconds, and returns its standard output; for
// "get" that is text such as "dword:17". The exit code is stored only when a pointer is given.
QString runTool(const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(QString::fromUtf8(REGISTRY_TOOL), args);
    p.waitForFinished(30000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Other tests spell this path in other cases, and the store treats those spellings as the same
// key.
const QString kKey = QStringLiteral("SOFTWARE\\Tesmar\\Lintora");

// The values setup leaves; what a failed or confused write must never cost.
void writeInstalledValues()
{
    Registry reg;
    // ASSERT_TRUE inside a void helper returns only from this helper on failure, so the calling
    // test carries on.
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    ASSERT_TRUE(reg.WriteString(QStringLiteral("FilePath"), QStringLiteral("/opt/lintora/")));
    ASSERT_TRUE(reg.WriteString(QStringLiteral("FileLqzIEExe"), QStringLiteral("/opt/lintora/lintorap.exe")));
    ASSERT_TRUE(reg.WriteString(QStringLiteral("FileLqzBufer"), QStringLiteral("/home/u/bufer.dat")));
}

QString readValue(const char* name)
{
    Registry reg;
    // Opening without create keeps a read from making the key. The two placeholder strings let a
    // test tell a missing key from a missing value.
    if (!reg.OpenKey(kKey, false))
        return QStringLiteral("<no key>");
    return reg.ReadString(QString::fromLatin1(name)).value_or(QStringLiteral("<missing>"));
}

// Every file beside the store but the store and its lock.
QStringList filesBesideTheStore()
{
    const QFileInfo hive(Registry::hiveFile(Registry::CurrentUser));
    // Hidden and System flags make leftovers whose names start with a dot show up as well.
    QStringList names = QDir(hive.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(hive.fileName());
    names.removeAll(hive.fileName() + QStringLiteral(".lock"));
    return names;
}

void overwriteStore(const QByteArray& bytes)
{
    // Puts raw bytes at the store's path without going through Registry, so a test can plant a
    // damaged or empty store.
    lintora::test::put(Registry::hiveFile(Registry::CurrentUser), bytes);
}
}

TEST(Registry, ValueWrittenByOneProcessIsReadByAnother)
{
    int code = -1;
    // The tool writes through a differently cased key path, and the read below uses "filepath";
    // success shows that key and value names match regardless of case.
    runTool({QStringLiteral("set-sz"), QStringLiteral("Software\\tesmar\\LINTORA"), QStringLiteral("FilePath"),
             QStringLiteral("/opt/lintora/")}, &code);
    ASSERT_EQ(code, 0);

    Registry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Tesmar\\Lintora"), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("filepath")).value_or(QString()), QStringLiteral("/opt/lintora/"));

    // The reverse direction: a DWORD written here is read by the tool under yet another casing and
    // printed as "dword:17".
    ASSERT_TRUE(reg.WriteInteger(QStringLiteral("Count"), 17));
    EXPECT_EQ(runTool({QStringLiteral("get"), QStringLiteral("software\\TESMAR\\lintora"), QStringLiteral("count")}),
              QStringLiteral("dword:17"));
}

TEST(Registry, DwordAndStringAreKeptApart)
{
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Test"), true));
    ASSERT_TRUE(reg.WriteInteger(QStringLiteral("N"), 17));
    ASSERT_TRUE(reg.WriteString(QStringLiteral("S"), QStringLiteral("17")));
    EXPECT_EQ(reg.GetDataType(QStringLiteral("N")), Registry::DWord);
    // "s" finds the value written as "S".
    EXPECT_EQ(reg.GetDataType(QStringLiteral("s")), Registry::String);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("N")), std::optional<uint32_t>(17));
    // The string "17" and the number 17 are not converted into each other: reading either one as
    // the other type gives no value, and an absent name reports None.
    EXPECT_FALSE(reg.ReadString(QStringLiteral("N")).has_value());
    EXPECT_FALSE(reg.ReadInteger(QStringLiteral("S")).has_value());
    EXPECT_EQ(reg.GetDataType(QStringLiteral("missing")), Registry::None);
}

TEST(Registry, DefaultValueSubkeysAndDeletion)
{
    Registry reg;
    // A leading backslash is accepted, and an empty value name addresses the key's default value.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Classes\\menuvane.Application"), true));
    ASSERT_TRUE(reg.WriteString(QString(), QStringLiteral("Hand-over server")));
    EXPECT_EQ(reg.ReadString(QString()).value_or(QString()), QStringLiteral("Hand-over server"));

    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Classes\\a"), true));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Classes\\B"), true));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Classes"), false));
    // The expected list matches the order in which the subkeys were created, not a sorted order.
    EXPECT_EQ(reg.GetKeyNames(), (QStringList{QStringLiteral("menuvane.Application"), QStringLiteral("a"), QStringLiteral("B")}));

    // DeleteKey matches the path case-insensitively. Deleting a missing key fails, and so does
    // opening a missing key without create.
    EXPECT_TRUE(reg.DeleteKey(QStringLiteral("software\\classes\\MENUVANE.application")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("Software\\Classes\\menuvane.Application")));
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("Software\\Classes\\a")));
    EXPECT_FALSE(reg.DeleteKey(QStringLiteral("Software\\Classes\\nothing")));
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("Software\\Nothing"), false));

    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Classes\\a"), false));
    ASSERT_TRUE(reg.WriteString(QStringLiteral("v"), QStringLiteral("1")));
    EXPECT_EQ(reg.GetValueNames(), QStringList{QStringLiteral("v")});
    // Value deletion also ignores case.
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("V")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("v")));
}

TEST(Registry, MachineHiveIsReadOnlyWithProgramFilesDir)
{
    // The machine hive gives ProgramFilesDir as the same path programFilesDir() returns, under
    // .local/opt. It refuses both value writes and key creation.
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
    const QString hive = Registry::hiveFile(Registry::CurrentUser);
    {
        Registry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\X"), true));
    }
    QFile f(hive);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{ not json");
    f.close();

    Registry reg;
    // The unreadable store reads as empty. The first write moves its bytes to hive.bad, then saves
    // a fresh store holding only Software\Y.
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("Software\\X")));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Y"), true));
    EXPECT_TRUE(QFile::exists(hive + QStringLiteral(".bad")));
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("Software\\Y")));
}

TEST(Registry, WriteThatCannotCompleteAnswersFalseAndLeavesTheStoreAsItWas)
{
    writeInstalledValues();
    const QString hive = Registry::hiveFile(Registry::CurrentUser);
    const QByteArray before = readBytes(hive);
    // The store must start under the 2048-byte limit, so that only the oversized writes (a
    // 6000-character value and a 3000-character key name) exceed it.
    ASSERT_LT(before.size(), 2048);
    {
        // Both writes in this scope must answer false. Afterwards the store's bytes, the folder's
        // file list and the installed values must be exactly as before.
        lintora::test::FileSizeLimit limit(2048);
        Registry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, false));
        EXPECT_FALSE(reg.WriteString(QStringLiteral("Long"), QString(6000, QLatin1Char('x'))));
        EXPECT_FALSE(reg.OpenKey(QStringLiteral("Software\\Other\\") + QString(3000, QLatin1Char('k')), true));
    }
    EXPECT_EQ(readBytes(hive), before);
    EXPECT_EQ(filesBesideTheStore(), QStringList());
    EXPECT_EQ(readValue("FilePath"), QStringLiteral("/opt/lintora/"));
    EXPECT_EQ(readValue("FileLqzBufer"), QStringLiteral("/home/u/bufer.dat"));
}

TEST(Registry, FullDiskWriteAnswersFalseAndLeavesTheStoreAsItWas)
{
    writeInstalledValues();
    // The tool reports three lines in order: whether the write succeeded, whether the store bytes
    // changed, and whether other files were left beside the store. "nomount" means the tmpfs could
    // not be set up, so the test is skipped.
    ToolProcess tool(QString::fromUtf8(REGISTRY_TOOL),
                     {QStringLiteral("full-disk"), kKey, QStringLiteral("FileLqzExe"), QStringLiteral("6000")});
    const QString first = tool.waitForLine(QString());
    if (first == QStringLiteral("nomount"))
        GTEST_SKIP() << "no tmpfs can be mounted here; the file-size limit case covers the write";
    EXPECT_EQ(first, QStringLiteral("failed"));
    EXPECT_EQ(tool.waitForLine(QString()), QStringLiteral("same"));
    EXPECT_EQ(tool.waitForLine(QString()), QStringLiteral("clean"));
    ASSERT_TRUE(tool.waitForFinished());
    EXPECT_EQ(tool.process().exitCode(), 0);
}

TEST(Registry, MisshapenStoreIsKeptAsideWhole)
{
    // Each case is valid or broken JSON whose shape the store does not accept, from a member of
    // the wrong type to a document cut short.
    const struct {
        const char* what;
        const char* store;
    } cases[] = {
        {"keys is a text", R"({"name": "", "values": [], "keys": ""})"},
        {"values is an object",
         R"({"name": "", "values": [], "keys": [{"name": "SOFTWARE", "values": {"FilePath": "/opt/"}, "keys": []}]})"},
        {"a key is a text", R"({"name": "", "values": [], "keys": ["SOFTWARE"]})"},
        {"a value is a number", R"({"name": "", "values": [7], "keys": []})"},
        {"a value without a type", R"({"name": "", "values": [{"name": "FilePath", "data": "/opt/"}], "keys": []})"},
        {"no keys at all", R"({"name": "", "values": []})"},
        {"an array", R"([{"name": "SOFTWARE"}])"},
        {"cut short", R"({"name": "", "values": [], "keys": [{"name": "SOFT)"},
    };
    const QString hive = Registry::hiveFile(Registry::CurrentUser);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the whole folder gives each case a fresh start with no earlier copy, so the
        // copy checked below is always the plain .bad name.
        QDir(QFileInfo(hive).absolutePath()).removeRecursively();
        overwriteStore(QByteArray(c.store));
        // A misshapen store reads as holding no keys. The next write keeps its bytes unchanged in
        // .bad and saves the installed values afresh.
        EXPECT_EQ(readValue("FilePath"), QStringLiteral("<no key>"));
        writeInstalledValues();
        EXPECT_EQ(readBytes(hive + QStringLiteral(".bad")), QByteArray(c.store));
        EXPECT_EQ(readValue("FilePath"), QStringLiteral("/opt/lintora/"));
    }
}

TEST(Registry, EveryStoreKeptAsideStaysAndNothingIsWrittenWithoutItsCopy)
{
    const QString hive = Registry::hiveFile(Registry::CurrentUser);
    const QByteArray firstBad = R"({"name": "", "values": [], "keys": [{"name": "first"}]})";
    const QByteArray secondBad = "{ second";
    // Two different bad stores each get their own copy, the first in .bad and the second in
    // .bad.2, so no earlier copy is overwritten.
    overwriteStore(firstBad);
    writeInstalledValues();
    overwriteStore(secondBad);
    writeInstalledValues();
    EXPECT_EQ(readBytes(hive + QStringLiteral(".bad")), firstBad);
    EXPECT_EQ(readBytes(hive + QStringLiteral(".bad.2")), secondBad);

    // A write that changes nothing still keeps the store aside, once however often it is tried.
    overwriteStore(secondBad);
    // Deleting a missing key fails both times and leaves the planted bytes in place. The file list
    // checked after the empty store shows that these attempts added no third copy.
    for (int i = 0; i < 2; ++i) {
        Registry reg;
        EXPECT_FALSE(reg.DeleteKey(QStringLiteral("Software\\Missing")));
    }
    EXPECT_EQ(readBytes(hive), secondBad);

    // An empty store holds nothing worth keeping: it is replaced and no copy is made of it.
    overwriteStore(QByteArray());
    writeInstalledValues();
    // Only the two earlier copies are present; nothing was kept of the empty store.
    EXPECT_EQ(filesBesideTheStore(), (QStringList{QStringLiteral("hkcu.reg.bad"), QStringLiteral("hkcu.reg.bad.2")}));

    // No room for the copy: the write is refused and the unreadable store stays as it was.
    const QByteArray thirdBad = "{ third" + QByteArray(3000, ' ');
    // thirdBad is padded past the 2048-byte limit so its .bad copy cannot be written. OpenKey with
    // create then fails, and neither the store nor the copies change.
    overwriteStore(thirdBad);
    {
        lintora::test::FileSizeLimit limit(2048);
        Registry reg;
        EXPECT_FALSE(reg.OpenKey(kKey, true));
    }
    EXPECT_EQ(readBytes(hive), thirdBad);
    EXPECT_EQ(filesBesideTheStore(), (QStringList{QStringLiteral("hkcu.reg.bad"), QStringLiteral("hkcu.reg.bad.2")}));
}

TEST(Registry, WriterWaitsForALiveLockHolderAndNotForAKilledOne)
{
    writeInstalledValues();
    // The holder takes an flock on the store's .lock file and prints "held" only once it has the
    // lock.
    ToolProcess holder(QString::fromUtf8(REGISTRY_TOOL), {QStringLiteral("hold-lock")});
    ASSERT_EQ(holder.waitForLine(QStringLiteral("held")), QStringLiteral("held"));
    ToolProcess writer(QString::fromUtf8(REGISTRY_TOOL),
                       {QStringLiteral("set-sz"), kKey, QStringLiteral("TempPath"), QStringLiteral("/tmp/x/")});
    // The writer must still be running after 700 ms, which shows it is waiting on the lock.
    EXPECT_FALSE(writer.waitForFinished(700)) << "wrote while another process held the lock";
    holder.kill(); // leaves its lock file behind, as a writer killed mid-save does
    // The write itself takes milliseconds; a lock the system did not drop would hold it for many
    // seconds more.
    ASSERT_TRUE(writer.waitForFinished(5000));
    EXPECT_EQ(writer.process().exitCode(), 0);
    // TempPath is saved next to the earlier FilePath, so the writer updated the existing store
    // rather than replacing it.
    EXPECT_EQ(readValue("TempPath"), QStringLiteral("/tmp/x/"));
    EXPECT_EQ(readValue("FilePath"), QStringLiteral("/opt/lintora/"));
}

TEST(Registry, ManyWritersFromSeveralProcessesLoseNothing)
{
    QList<QProcess*> procs;
    // Eight processes start at once, each writing a different DWORD name into the same key.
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
    // All eight names are present, so no writer's save dropped another writer's value.
    EXPECT_EQ(reg.GetValueNames().size(), 8);
}
