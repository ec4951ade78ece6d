#include "fakehook.h"
#include "setuptest.h"
#include "testutil.h"

#include "platform/codepage.h"
#include "services/language/lqzml.h"
#include "services/storage/readsys.h"
#include "setup/hostkeys.h"
#include "setup/setupfolders.h"
#include "setup/shortcuts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

using lintora::platform::cp1251;
using lintora::test::readBytes;
using lintora::test::waitForFile;

namespace {

// Converts UTF-8 literals so the Cyrillic names compare as QString.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A program folder whose name needs every kind of quoting on an Exec line.
QString programFolder() { return QDir::home().filePath(u("opt/a b\"c$d%e")); }

// The group folder under its untranslated Russian name; tests that install a translation hook
// compute it through GetStartMenuGroupFolder instead.
QString groupFolder() { return GetProgramsFolder() + u("/Тренажер скорочтения (Lintora)"); }

// The exit code and combined output of an external tool; exitCode stays -1 when the tool does not
// finish.
struct ToolRun {
    int exitCode = -1;
    QByteArray output;
};

// Runs a tool and waits up to 30 seconds; on a timeout or a failed start waitForFinished returns
// false and a default ToolRun comes back, so its -1 fails any check for 0.
ToolRun run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Merging the channels makes the later empty-output check cover warnings printed on stderr
    // too.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return {};
    return {process.exitCode(), process.readAll()};
}

// Puts recording stand-ins where the programs go and makes the links an installation makes.
void install()
{
    const QString prog = programFolder();
    ASSERT_TRUE(QDir().mkpath(prog));
    // QFile::copy refuses an existing target, so a name already present is kept, which lets
    // install() run twice in one test. Each copy logs to its own "<path>.calls" because the
    // recorder names its log after /proc/self/exe.
    for (const char* name : {"lintora", "lintoras", "brozpick"}) {
        const QString program = prog + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(QFileInfo::exists(program) || QFile::copy(QStringLiteral(RECORDER_TOOL), program));
    }
    ASSERT_TRUE(CreateStartMenuLink(prog + QStringLiteral("/lintora"), QStringLiteral("Lintora"), T("Открыть Lintora")));
    ASSERT_TRUE(CreateStartMenuLink(prog + QStringLiteral("/lintoras"), QStringLiteral("Lintora"),
                                    T("Открыть Lintora (стандарт)")));
    // The help link targets an HTML page rather than a program; its entry opens the page through
    // xdg-open, as checked below.
    ASSERT_TRUE(CreateStartMenuLink(GetHelpFolder() + QStringLiteral("/lintora.html"), QStringLiteral("Lintora"),
                                    T("Справка к программе =Тренажер скорочтения Lintora=")));
    ASSERT_TRUE(CreateDesktopLink(prog + QStringLiteral("/lintora"), T("Тренажер скорочтения Lintora")));
    ASSERT_TRUE(WriteIEButtonKey(prog + QStringLiteral("/brozpick")));
}

}

TEST(Shortcuts, EntriesAreValidAndStartTheirProgramsWhereverTheFolderIs)
{
    install();
    const QString prog = programFolder();
    const QString desktop = GetDesktopFolder();
    struct Case {
        QString entry;
        QString program; // "" for the help entry
    };
    // The help entry must stay last, since cases[4] is read after the loop. The brozpick entry is
    // the only one install() makes through WriteIEButtonKey.
    const Case cases[] = {
        {groupFolder() + u("/Открыть Lintora.desktop"), prog + QStringLiteral("/lintora")},
        {groupFolder() + u("/Открыть Lintora (стандарт).desktop"), prog + QStringLiteral("/lintoras")},
        {groupFolder() + u("/Скорочтение.desktop"), prog + QStringLiteral("/brozpick")},
        {desktop + u("/Тренажер скорочтения Lintora.desktop"), prog + QStringLiteral("/lintora")},
        {groupFolder() + u("/Справка к программе =Тренажер скорочтения Lintora=.desktop"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        ASSERT_TRUE(QFileInfo(c.entry).isFile());
        // desktop-file-validate exits 0 and prints nothing only for an entry with neither errors
        // nor warnings.
        const ToolRun validation = run(QStringLiteral("desktop-file-validate"), {c.entry});
        EXPECT_EQ(validation.exitCode, 0);
        EXPECT_EQ(validation.output, QByteArray());
        if (c.program.isEmpty())
            continue;
        const ToolRun launch = run(QStringLiteral("gio"), {QStringLiteral("launch"), c.entry});
        EXPECT_EQ(launch.exitCode, 0) << launch.output.constData();
        // The recorder writes the working folder followed by one tab-prefixed field per argument,
        // so exactly "<prog>\n" means the entry started the program in its own folder with no
        // arguments. waitForFile covers gio returning before the program has written.
        EXPECT_EQ(waitForFile(c.program + QStringLiteral(".calls")), prog.toUtf8() + "\n") << "no argument, own folder";
        // Two entries start lintora; removing its log keeps the desktop entry's launch from adding
        // a second line to the first one's.
        QFile::remove(c.program + QStringLiteral(".calls"));
    }
    // Masking with 0x7777 keeps Qt's owner, user, group and other bits; 0x7755 is read, write and
    // execute for owner and user, and read and execute for group and others.
    EXPECT_EQ(QFileInfo(desktop + u("/Тренажер скорочтения Lintora.desktop")).permissions() & 0x7777,
              QFile::Permissions(0x7755)) << "the desktop starts only what its owner may run";

    const QByteArray help = readBytes(cases[4].entry);
    // toEncoded percent-encodes the path; replace then doubles each '%' in url itself, since a
    // lone '%' on an Exec line starts a field code.
    QByteArray url = QUrl::fromLocalFile(GetHelpFolder() + QStringLiteral("/lintora.html")).toEncoded();
    EXPECT_TRUE(help.contains("\nExec=xdg-open \"" + url.replace('%', "%%") + "\"\n")) << help.constData();
    EXPECT_TRUE(help.contains("\nComment=Lintora\n"));
}

TEST(Shortcuts, AStartMenuEntryMatchesItsGoldenFile)
{
    install();
    QByteArray entry = readBytes(groupFolder() + u("/Открыть Lintora.desktop"));
    // The golden file holds the home folder, the only part that differs between runs, as @HOME@.
    entry.replace(QDir::homePath().toUtf8(), "@HOME@");
    // Compared as std::string so a mismatch prints both texts in full.
    EXPECT_EQ(entry.toStdString(),
              readBytes(lintora::test::fixture(LINTORA_FIXTURES_DIR, QStringLiteral("lintora-entry.desktop"))).toStdString());
}

TEST(Shortcuts, RemovalDeletesOurLinksAndKeepsWhatOthersPutThere)
{
    install();
    // A subfolder and a symbolic link inside the group stand for things other programs put there;
    // the link points at a file outside the group to show that removal does not follow it.
    const QString foreign = groupFolder() + QStringLiteral("/theirs");
    ASSERT_TRUE(lintora::test::writeBytes(foreign + QStringLiteral("/keep.txt"), "x"));
    const QString outside = QDir::home().filePath(QStringLiteral("outside.desktop"));
    ASSERT_TRUE(lintora::test::writeBytes(outside, "y"));
    ASSERT_TRUE(QFile::link(outside, groupFolder() + QStringLiteral("/link.desktop")));
    RemoveStartMenuGroup();
    RemoveDesktopLink();
    EXPECT_EQ(QDir(groupFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList({QStringLiteral("link.desktop"), QStringLiteral("theirs")}))
        << "only regular files go";
    EXPECT_EQ(readBytes(foreign + QStringLiteral("/keep.txt")), QByteArray("x"));
    EXPECT_EQ(readBytes(outside), QByteArray("y"));
    EXPECT_FALSE(QFile::exists(GetDesktopFolder() + u("/Тренажер скорочтения Lintora.desktop")));

    // With the foreign items gone, a fresh install and removal must delete the group folder
    // itself, while the applications folder above it stays.
    ASSERT_TRUE(QDir(foreign).removeRecursively());
    ASSERT_TRUE(QFile::remove(groupFolder() + QStringLiteral("/link.desktop")));
    install();
    RemoveStartMenuGroup();
    EXPECT_FALSE(QFileInfo::exists(groupFolder()));
    EXPECT_TRUE(QFileInfo(GetProgramsFolder()).isDir());
}

TEST(Shortcuts, RemovalFindsTheDesktopLinkUnderEitherTranslatedName)
{
    lintora::test::InstalledFakeHook hook;
    // The hook answers by the cp1251 bytes of the Russian text: the full title becomes "Trainer by
    // Lintora" and its first part becomes "Reader".
    lintora::test::FakeHook::answers.insert(cp1251("Тренажер скорочтения Lintora"), "Trainer by Lintora");
    lintora::test::FakeHook::answers.insert(cp1251("Тренажер скорочтения"), "Reader");
    const QString desktop = GetDesktopFolder();
    ASSERT_TRUE(CreateDesktopLink(QStringLiteral("/opt/x/lintora"), T("Тренажер скорочтения Lintora")));
    // A desktop file named from the shorter translation plus " Lintora"; removal must find it as
    // well, while Other.desktop matches neither name.
    ASSERT_TRUE(lintora::test::writeBytes(desktop + QStringLiteral("/Reader Lintora.desktop"), "[Desktop Entry]\n"));
    ASSERT_TRUE(lintora::test::writeBytes(desktop + QStringLiteral("/Other.desktop"), "[Desktop Entry]\n"));
    RemoveDesktopLink();
    EXPECT_EQ(QDir(desktop).entryList(QDir::Files), QStringList {QStringLiteral("Other.desktop")});
}

TEST(Shortcuts, NamesFromTranslationsStayInsideTheirFolders)
{
    // Each of these is given as the group's translated name: empty, a dot, two dots, an upward
    // path and a nested path.
    const QByteArray groupNames[] = {"", ".", "..", "../../escape", "a/b"};
    for (const QByteArray& name : groupNames) {
        SCOPED_TRACE(name.constData());
        lintora::test::InstalledFakeHook hook;
        lintora::test::FakeHook::answers.insert(cp1251("Тренажер скорочтения (Lintora)"), name);
        const QString group = GetStartMenuGroupFolder();
        // Whatever the translation, the group must be a direct child of the applications folder.
        EXPECT_EQ(QFileInfo(group).absolutePath(), GetProgramsFolder());
        // A link name with a slash must also stay in the group; "../up" becomes ".._up.desktop".
        ASSERT_TRUE(CreateStartMenuLink(QStringLiteral("/opt/x/lintora"), QStringLiteral("Lintora"), QStringLiteral("../up")));
        EXPECT_TRUE(QFileInfo(group + QStringLiteral("/.._up.desktop")).isFile());
        // For names such as "" or "." removal must delete only the group, never the applications
        // folder it would otherwise resolve to.
        RemoveStartMenuGroup();
        EXPECT_FALSE(QFileInfo::exists(group));
        EXPECT_TRUE(QFileInfo(GetProgramsFolder()).isDir()) << "the applications folder itself stays";
    }
}

TEST(Shortcuts, AFileInTheGroupsPlaceIsLeftAlone)
{
    // A plain file takes the group folder's path, so the link cannot be made and removal must
    // leave someone else's file untouched.
    ASSERT_TRUE(lintora::test::writeBytes(groupFolder(), "someone's file"));
    EXPECT_FALSE(CreateStartMenuLink(QStringLiteral("/opt/x/lintora"), QStringLiteral("Lintora"), T("Открыть Lintora")));
    RemoveStartMenuGroup();
    EXPECT_EQ(readBytes(groupFolder()), QByteArray("someone's file"));
}

TEST(Shortcuts, WithoutAHomeFolderNothingIsMadeOrDeleted)
{
    // Blanking HOME and both XDG variables leaves no base folder for any link.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        qputenv(name, "");
    EXPECT_EQ(GetProgramsFolder(), QString());
    EXPECT_EQ(GetStartMenuGroupFolder(), QString());
    EXPECT_FALSE(CreateStartMenuLink(QStringLiteral("/opt/x/lintora"), QStringLiteral("Lintora"), T("Открыть Lintora")));
    EXPECT_FALSE(CreateDesktopLink(QStringLiteral("/opt/x/lintora"), T("Тренажер скорочтения Lintora")));
    EXPECT_FALSE(WriteIEButtonKey(QStringLiteral("/opt/x/brozpick")));
    RemoveStartMenuGroup();
    RemoveDesktopLink();
    // Each of these root-level paths is where a name would land if an empty base were used, so
    // none may exist.
    for (const QString& path : {u("/Тренажер скорочтения (Lintora)"), u("/Открыть Lintora.desktop"),
                                u("/Тренажер скорочтения Lintora.desktop"), QStringLiteral("/applications"),
                                QStringLiteral("/Desktop"), QStringLiteral("/Tesmar")})
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
}

TEST(Shortcuts, ExecArgumentsAreQuotedForTheDesktop)
{
    using lintora::setup::quoteExecArgument;
    // Each argument is wrapped in double quotes; '"', '`', '$' and '\' get a backslash, '%' is
    // doubled, and shell characters such as single quotes, ';', '&' and '|' pass unchanged.
    const struct {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"/opt/lintora", "\"/opt/lintora\""},
        {"/opt/a b/x", "\"/opt/a b/x\""},
        {"/o\"p`t$\\x", "\"/o\\\"p\\`t\\$\\\\x\""},
        {"/100%/x", "\"/100%%/x\""},
        {"/opt/'single';&|<>~*?#()", "\"/opt/'single';&|<>~*?#()\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(quoteExecArgument(QString::fromUtf8(c.argument)), QString::fromUtf8(c.quoted));
    }
    // A dot in a folder name does not matter; the target's own .html extension is what marks it as
    // no program.
    EXPECT_TRUE(lintora::setup::isProgramTarget(QStringLiteral("/opt/a.b/lintora")));
    EXPECT_FALSE(lintora::setup::isProgramTarget(QStringLiteral("/opt/ab/lintora.html")));
}

TEST(Shortcuts, AFullDiskLeavesEveryLinkWholeOrAbsent)
{
    install();
    const QString entry = groupFolder() + u("/Открыть Lintora.desktop");
    const QByteArray before = readBytes(entry);
    // The desktop entry is deleted first so that afterwards the desktop folder should hold
    // nothing.
    QFile::remove(GetDesktopFolder() + u("/Тренажер скорочтения Lintora.desktop"));
    {
        // With the limit in scope, writing an entry fails partway, and both calls must report
        // that.
        lintora::test::FileSizeLimit limit(64);
        EXPECT_FALSE(CreateStartMenuLink(QStringLiteral("/opt/other/lintora"), QStringLiteral("Lintora"), T("Открыть Lintora")));
        EXPECT_FALSE(CreateDesktopLink(QStringLiteral("/opt/other/lintora"), T("Тренажер скорочтения Lintora")));
    }
    // The failed rewrite must leave the earlier start-menu entry byte for byte as it was.
    EXPECT_EQ(readBytes(entry), before);
    // Hidden entries are listed too, so a leftover temporary dot-file would fail the check.
    EXPECT_EQ(QDir(GetDesktopFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
