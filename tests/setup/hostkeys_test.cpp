/*
 * Checks the setup's host-key helpers against the current-user store that Registry keeps in a hive
 * file. Each test calls the Set, Write and Delete helpers, then compares the dumpStore lines (key
 * path, value name, type and data joined by "|") or the raw hive bytes with what it expects. Local
 * helpers write menu entries straight through Registry and list subkeys without creating keys. The
 * cases cover a full installation, menu entries under a translated text through FakeHook, which
 * old menu entries are deleted, deletions of missing keys, a corrupt hive, the context-menu
 * server's registration runs and the program files folder taken from HOME.
 */
#include "fakehook.h"
#include "setuptest.h"
#include "testutil.h"

#include "platform/codepage.h"
#include "platform/files/registry.h"
#include "services/storage/lqzreg.h"
#include "setup/hostkeys.h"
#include "setup/setupfolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using lintora::platform::Registry;
using lintora::platform::cp1251;
using lintora::test::dumpStore;
using lintora::test::readBytes;
using lintora::test::waitForFile;

namespace {

// Parent key of the menu entries: each entry is a subkey named by its menu text.
const QString kMenuExt = QStringLiteral("SOFTWARE\\Microsoft\\Internet Explorer\\MenuExt");

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Opens with create set to false, so a missing key gives an empty list and leaves the store
// unchanged; the check that asking creates nothing relies on this.
QStringList subkeys(const QString& path)
{
    Registry reg;
    return reg.OpenKey(path, false) ? reg.GetKeyNames() : QStringList();
}

// Builds an entry the way an installation leaves one: the default value (empty name) holds the
// page and Contexts holds 17. With std::nullopt the default value is never written, which makes an
// entry without a page.
void writeEntry(const QString& name, const std::optional<QString>& page)
{
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(kMenuExt + QLatin1Char('\\') + name, true));
    if (page) {
        ASSERT_TRUE(reg.WriteString(QString(), *page));
    }
    ASSERT_TRUE(reg.WriteInteger(QStringLiteral("Contexts"), 17));
}

// The file behind the current-user store; it is read raw to show that deleting missing keys writes
// nothing at all.
QString hive() { return Registry::hiveFile(Registry::CurrentUser); }

}

TEST(HostKeys, WhatAnInstallationWritesToTheStore)
{
    // The trailing slash matters: FilePath is stored exactly as given, and the other paths are
    // built by appending names to it.
    const QString prog = QStringLiteral("/home/u/.local/opt/Dvz/LintoraNew/");
    ASSERT_TRUE(SetInstallFolder(prog));
    ASSERT_TRUE(SetTempPath(QStringLiteral("/home/u/.local/share/Tesmar/Lintora/temp/")));
    ASSERT_TRUE(SetMainProgramPath(prog + QStringLiteral("lintora")));
    ASSERT_TRUE(SetWordProgramPath(prog + QStringLiteral("lintorap")));
    ASSERT_TRUE(SetIEProgramPath(prog + QStringLiteral("lintorap")));
    ASSERT_TRUE(SetBufferFilePath(QStringLiteral("/home/u/.local/share/Tesmar/Lintora/bufer.dat")));
    ASSERT_TRUE(WriteWordAddinKey());
    ASSERT_TRUE(WriteIEButtonKey(prog + QStringLiteral("brozpick")));
    ASSERT_TRUE(DeleteOldMenuExtEntries());
    ASSERT_TRUE(WriteMenuExtEntry(prog + QStringLiteral("LintoraJS.htm")));

    // The "|" closes the key path, so these prefixes plus "name|type|data" form whole dumpStore
    // lines.
    const QString product = QStringLiteral("SOFTWARE\\Tesmar\\Lintora|");
    // Keys keep the spelling they were first made with: SOFTWARE came first.
    const QString word = QStringLiteral("SOFTWARE\\Microsoft\\Office\\Word\\Addins\\LqzWord.TLqzWord|");
    const QString button
        = QStringLiteral("SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\{8DAE90AD-4583-4977-9DD4-4360F7A45C74}|");
    // A menu entry's page sits in its default value, whose name is empty, so its line reads key,
    // "||sz|", page.
    const QString menu = kMenuExt + u("\\&Прочитать текст с помощью программы Lintora|");
    // The joined texts are compared, so the set of lines and their order must both match.
    const QStringList expected {
        product + QStringLiteral("FilePath|sz|") + prog,
        product + QStringLiteral("TempPath|sz|/home/u/.local/share/Tesmar/Lintora/temp/"),
        product + QStringLiteral("FileLqzExe|sz|") + prog + QStringLiteral("lintora"),
        product + QStringLiteral("FileLqzWExe|sz|") + prog + QStringLiteral("lintorap"),
        product + QStringLiteral("FileLqzIEExe|sz|") + prog + QStringLiteral("lintorap"),
        product + QStringLiteral("FileLqzBufer|sz|/home/u/.local/share/Tesmar/Lintora/bufer.dat"),
        word + QStringLiteral("FriendlyName|sz|Load Lintora"),
        word + QStringLiteral("LoadBehavior|dword|3"),
        button + u("ButtonText|sz|Скорочтение"),
        button + QStringLiteral("Default Visible|sz|YES"),
        button + QStringLiteral("Icon|sz|") + prog + QStringLiteral("1.ico"),
        button + QStringLiteral("HotIcon|sz|") + prog + QStringLiteral("1h.ico"),
        button + QStringLiteral("CLSID|sz|{1FBA04EE-3024-11d2-8F1F-0000F87ABD16}"),
        button + QStringLiteral("Exec|sz|") + prog + QStringLiteral("brozpick"),
        button + QStringLiteral("MenuStatusBar|sz|Lintora"),
        button + u("MenuText|sz|Прочитать текст с помощью программы Lintora"),
        menu + QStringLiteral("|sz|") + prog + QStringLiteral("LintoraJS.htm"),
        menu + QStringLiteral("Contexts|dword|17"),
    };
    EXPECT_EQ(dumpStore().join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    // Both calls are expected to fail in this environment, and failing must not disturb the store
    // checked above.
    EXPECT_FALSE(RegisterWordAddin(prog)) << "the add-in has no host here";
    EXPECT_FALSE(UnregisterWordAddin(prog));
}

TEST(HostKeys, TwoInstallationsUnderDifferentLanguagesLeaveOneMenuEntry)
{
    const QString page = QStringLiteral("/opt/x/LintoraJS.htm");
    ASSERT_TRUE(DeleteOldMenuExtEntries());
    ASSERT_TRUE(WriteMenuExtEntry(page));
    {
        // FakeHook answers apply only while the hook is installed, so after this block the
        // untranslated menu text is used again.
        lintora::test::InstalledFakeHook hook;
        lintora::test::FakeHook::answers.insert(cp1251("Прочитать текст с помощью программы Lintora"),
                                                cp1251("Прочети текста с Lintora"));
        ASSERT_TRUE(DeleteOldMenuExtEntries());
        ASSERT_TRUE(WriteMenuExtEntry(page));
    }
    // Only the translated entry remains: the second DeleteOldMenuExtEntries took the first entry
    // away before the translated one was written.
    EXPECT_EQ(subkeys(kMenuExt), QStringList {u("&Прочети текста с Lintora")});
    // The stored page is mixed case and the query is upper case, so a match means the page
    // comparison ignores case.
    EXPECT_TRUE(MenuExtValueContains(u("&Прочети текста с Lintora"), QStringLiteral("LINTORAJS.HTM")));

    // The entry of the current menu text is the one removal deletes.
    ASSERT_TRUE(DeleteOldMenuExtEntries());
    ASSERT_TRUE(WriteMenuExtEntry(page));
    ASSERT_TRUE(DeleteMenuExtEntry());
    EXPECT_TRUE(subkeys(kMenuExt).isEmpty());
}

TEST(HostKeys, OldMenuEntriesGoOnlyWhenTheNameAndThePageAreOurs)
{
    struct Case {
        const char* name;
        std::optional<QString> page;
        bool stays;
    };
    // Per the cases, an entry goes only when its name contains "Lintora" with that exact case and
    // its page names LintoraJS.htm in any case, even as a drive path or with a query string. An
    // entry without a page always stays.
    const Case cases[] = {
        {"&Read with Lintora", QStringLiteral("/opt/a/LintoraJS.htm"), false},
        {"Lintora old", QStringLiteral("C:\\PROGRA~1\\LINTORAJS.HTM"), false},
        {"&Lintora", QStringLiteral("/opt/a/lintorajs.Htm?x=1"), false},
        {"&Read with Lintora too", QStringLiteral("/opt/a/other.htm"), true},    // another page
        {"&Read with it", QStringLiteral("/opt/a/LintoraJS.htm"), true},         // a name without it
        {"&reading by lintora", QStringLiteral("/opt/a/LintoraJS.htm"), true},   // the name's case counts
        {"&Lintora without a page", std::nullopt, true},
    };
    for (const Case& c : cases)
        writeEntry(QString::fromUtf8(c.name), c.page);

    ASSERT_TRUE(DeleteOldMenuExtEntries());

    const QStringList left = subkeys(kMenuExt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(left.contains(QString::fromUtf8(c.name)), c.stays);
    }
    // A missing entry yields false; the next line shows the lookup did not create it.
    EXPECT_FALSE(MenuExtValueContains(QStringLiteral("missing"), QStringLiteral("X")));
    EXPECT_FALSE(subkeys(kMenuExt).contains(QStringLiteral("missing"))) << "asking creates nothing";
}

// The product key is made here with other capitalisation than an installation uses, and
// DeleteProductKey still removes it with its Sub subkey. The sibling key Other survives with its
// own spelling.
TEST(HostKeys, DeletionsRemoveWholeKeysAndLeaveAMissingKeyAlone)
{
    {
        Registry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\tesmar\\lintora"), true));
        ASSERT_TRUE(reg.WriteString(QStringLiteral("FilePath"), QStringLiteral("/opt/x/")));
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\tesmar\\lintora\\Sub"), true));
        ASSERT_TRUE(reg.WriteInteger(QStringLiteral("N"), 1));
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\tesmar\\Other"), true));
        ASSERT_TRUE(reg.WriteInteger(QStringLiteral("Kept"), 1));
    }
    ASSERT_TRUE(WriteWordAddinKey());
    ASSERT_TRUE(WriteIEButtonKey(QStringLiteral("/opt/x/brozpick")));

    EXPECT_TRUE(DeleteProductKey());
    EXPECT_TRUE(DeleteWordAddinKey());
    EXPECT_TRUE(DeleteIEButtonKey());
    EXPECT_EQ(dumpStore().join(QLatin1Char('\n')).toStdString(), "Software\\tesmar\\Other|Kept|dword|1");

    // The second round deletes keys that are already gone: each call returns false and the hive's
    // bytes stay identical.
    const QByteArray before = readBytes(hive());
    EXPECT_FALSE(DeleteProductKey());
    EXPECT_FALSE(DeleteWordAddinKey());
    EXPECT_FALSE(DeleteIEButtonKey());
    EXPECT_FALSE(DeleteMenuExtEntry());
    EXPECT_FALSE(DeleteMenuExtKey(QStringLiteral("&none")));
    EXPECT_EQ(readBytes(hive()), before);
}

TEST(HostKeys, ACorruptStoreIsKeptAsideAndWrittenAnew)
{
    // Bytes that cannot be parsed as a store.
    const QByteArray garbage("{\"name\": \"\", \"keys\": [ \x01\xff broken");
    ASSERT_TRUE(lintora::test::writeBytes(hive(), garbage));
    // Reads of the unreadable store report failure rather than an empty store.
    EXPECT_FALSE(DeleteProductKey());
    EXPECT_FALSE(MenuExtValueContains(QStringLiteral("&x"), QStringLiteral("X")));
    EXPECT_TRUE(WriteWordAddinKey());
    EXPECT_EQ(readBytes(hive() + QStringLiteral(".bad")), garbage) << "what could not be read is kept";
    // The fresh store holds only the two add-in values, FriendlyName and LoadBehavior, written
    // just above.
    EXPECT_EQ(dumpStore().size(), 2);
}

TEST(HostKeys, TheContextMenuServerIsRunToRegisterAndToUnregister)
{
    const QString folder = QDir::home().filePath(QStringLiteral("prog dir"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString server = folder + QStringLiteral("/menuvane");
    // The recorder stands in for the server; the test expects it to append the folder, a tab and
    // its argument to "<server>.calls".
    ASSERT_TRUE(QFile::copy(QStringLiteral(RECORDER_TOOL), server));

    QString refusal;
    ASSERT_TRUE(RegisterMenuvane(folder, &refusal));
    EXPECT_EQ(readBytes(server + QStringLiteral(".calls")), folder.toUtf8() + "\t-RegServer\n");
    EXPECT_EQ(refusal, QString());
    QFile::remove(server + QStringLiteral(".calls"));

    // The folder is given here with a trailing slash and above without one; both forms must find
    // the same server.
    EXPECT_TRUE(UnregisterMenuvane(folder + QLatin1Char('/')));
    EXPECT_EQ(readBytes(server + QStringLiteral(".calls")), folder.toUtf8() + "\t-UnregServer\n");

    // A folder with no server in it, or an empty folder name, gives false.
    EXPECT_FALSE(RegisterMenuvane(QDir::home().filePath(QStringLiteral("nowhere"))));
    EXPECT_FALSE(UnregisterMenuvane(QDir::home().filePath(QStringLiteral("nowhere"))));
    EXPECT_FALSE(RegisterMenuvane(QString()));
}

TEST(HostKeys, ProgramFilesFolderComesFromTheMachineStore)
{
    // The program files folder is HOME plus "/.local/opt"; with HOME empty no folder is returned.
    EXPECT_EQ(GetProgramFilesFolder(), QDir::homePath() + QStringLiteral("/.local/opt"));
    qputenv("HOME", "");
    EXPECT_EQ(GetProgramFilesFolder(), QString()) << "no home folder, no guess";
}
