/*
 * Tests the installer's copy helpers and the whole TForm1 install and remove procedure against
 * fake distributions in temporary folders. FakeDistribution builds program/, texts/, url/, help/
 * and tunes/ with chosen file modes. Script takes over the form's Ask, Inform and ShowTerms
 * callbacks, recording each box as "caption|text" and replaying canned answers. RecordingOpener
 * puts an xdg-open script first on PATH so help pages opened are logged, and FakeReader starts the
 * fake reader tool and waits until its window is published. Each procedure test sets the form's
 * fields, calls BitBtn1Click, then checks the folder trees, the store lines from dumpStore, the
 * boxes shown and the readers' logs.
 */
#include "fakehook.h"
#include "setuptest.h"
#include "testutil.h"

#include "platform/copies/appwindow.h"
#include "platform/codepage.h"
#include "services/storage/readsys.h"
#include "services/windows/windowutil.h"
#include "setup/form1.h"
#include "setup/hostkeys.h"
#include "setup/installcopy.h"
#include "setup/shortcuts.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <utime.h>

using lintora::test::dumpStore;
using lintora::test::put;
using lintora::test::readBytes;

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Turns UTF-8 literals into a QStringList for comparing with treeOf.
QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* name : list)
        out << QString::fromUtf8(name);
    return out;
}

// A chmod that does not return 0 fails the assertion with the path printed.
void setMode(const QString& path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString(); }

// Every file and folder under root, relative, with "/" after folders; sorted.
QStringList treeOf(const QString& root)
{
    QStringList out;
    const QDir dir(root);
    // Hidden and System are included so dot folders, FIFOs and dangling links are listed; entries
    // are sorted by name at each level.
    const auto infos = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : infos) {
        // A link to a folder is listed as a plain entry and not descended into, so links show
        // without a trailing "/".
        if (info.isDir() && !info.isSymLink()) {
            out << info.fileName() + QLatin1Char('/');
            // Recursion returns paths relative to the subfolder; prefixing the folder's name makes
            // them relative to root, e.g. "deep/er/two.txt".
            for (const QString& inner : treeOf(info.filePath()))
                out << info.fileName() + QLatin1Char('/') + inner;
        } else {
            out << info.fileName();
        }
    }
    return out;
}

// A distribution: program/ with files the installer takes and files it leaves, texts/ with
// nested, hidden and read-only folders, url/, help/, tunes/.
struct FakeDistribution {
    QTemporaryDir dir;
    // Declared after dir, so dir already holds its path when root is initialised.
    QString root = dir.path();

    FakeDistribution()
    {
        const QString p = root + QStringLiteral("/program/");
        // The mix sorts by the program copy's rule: a.EXE, b.dll, c.htm, f.ICO, g.so and h.exe are
        // taken by extension in any case, x by its owner execute bit; d.html, e.txt, y, test.txt
        // and sub/ stay behind.
        for (const char* name : {"a.EXE", "b.dll", "c.htm", "d.html", "e.txt", "f.ICO", "g.so", "x", "y", "h.exe"})
            put(p + QLatin1String(name), QByteArray("content of ") + name);
        put(p + QStringLiteral("test.txt"), "a short text");
        put(p + QStringLiteral("sub/i.exe"), "inner");
        setMode(p + QStringLiteral("x"), 0755);
        setMode(p + QStringLiteral("y"), 0644);
        // A read-only source file, to show the installed copy becomes writable.
        setMode(p + QStringLiteral("h.exe"), 0444);
        put(root + QStringLiteral("/texts/one.txt"), "one");
        put(root + QStringLiteral("/texts/deep/er/two.txt"), "two");
        put(root + QStringLiteral("/texts/.hidden/three.txt"), "three");
        put(root + QStringLiteral("/texts/locked/four.txt"), "four");
        // A folder its owner cannot write into, so the copied tree must still arrive; the
        // destructor gives write access back so QTemporaryDir can remove its contents.
        setMode(root + QStringLiteral("/texts/locked"), 0555);
        put(root + QStringLiteral("/url/links.txt"), "url");
        put(root + QStringLiteral("/help/lintora.html"), "<html>help</html>");
        put(root + QStringLiteral("/tunes/ssread.dat"), "factory settings");
    }
    ~FakeDistribution() { ::chmod(QFile::encodeName(root + QStringLiteral("/texts/locked")).constData(), 0755); }
};

// A recording opener first on PATH: each call appends its arguments to a file.
struct RecordingOpener {
    QTemporaryDir dir;
    QString log = dir.path() + QStringLiteral("/opened.txt");
    RecordingOpener()
    {
        // The script appends each argument on its own line to the log. Changing PATH in this
        // process also reaches the installer's child processes, and it is not undone afterwards.
        const QString script = put(dir.path() + QStringLiteral("/xdg-open"),
                                   "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + QFile::encodeName(log) + "\"\n");
        setMode(script, 0755);
        qputenv("PATH", QFile::encodeName(dir.path()) + ":" + qgetenv("PATH"));
    }
};

// Canned user for a form: answers are consumed in order and Ask returns false once they run out;
// ShowTerms returns terms, which by default accepts; icons runs parallel to informed.
struct Script {
    QStringList asked;
    QStringList informed;
    QList<QMessageBox::Icon> icons; // of each box informed
    QList<bool> answers;
    int terms = lintora::services::kModalOk;
    int termsShown = 0;

    void attach(TForm1& form)
    {
        form.Ask = [this](const QString& text, const QString& caption) {
            asked << caption + QStringLiteral("|") + text;
            return answers.isEmpty() ? false : answers.takeFirst();
        };
        form.Inform = [this](const QString& text, const QString& caption, QMessageBox::Icon icon) {
            informed << caption + QStringLiteral("|") + text;
            icons << icon;
        };
        form.ShowTerms = [this] {
            ++termsShown;
            return terms;
        };
    }
};

// Keeps the product key's lines and cuts at the first "|", so
// "SOFTWARE\Tesmar\Lintora|FilePath|sz|/x/" becomes "FilePath|sz|/x/".
QStringList productValues()
{
    QStringList out;
    for (const QString& line : dumpStore())
        if (line.startsWith(QStringLiteral("SOFTWARE\\Tesmar\\Lintora|")))
            out << line.mid(line.indexOf(QLatin1Char('|')) + 1);
    return out;
}

// True when any store line contains the fragment as a substring, key part included.
bool storeHolds(const QString& fragment)
{
    for (const QString& line : dumpStore())
        if (line.contains(fragment))
            return true;
    return false;
}

// Looks up the form's widgets by object name: edir is the base folder field, ChWord, ChHTML and
// ChDel the options these tests set.
void setEdit(TForm1& form, const char* name, const QString& text) { form.findChild<QLineEdit*>(QLatin1String(name))->setText(text); }
void setCheck(TForm1& form, const char* name, bool on) { form.findChild<QCheckBox*>(QLatin1String(name))->setChecked(on); }

}

TEST(InstallCopy, ProgramFilesAreTakenByExtensionOrOwnerExecuteBit)
{
    FakeDistribution dist;
    QTemporaryDir target;
    InstallCopyLog log;
    QStringList status;
    log.Status = [&](const QString& text) { status << text; };
    ASSERT_TRUE(CopyProgramFiles(dist.root + QStringLiteral("/program/"), target.path() + QStringLiteral("/"), log));
    // Only the taken files arrive, and sub/ is not descended into.
    EXPECT_EQ(treeOf(target.path()), names({"a.EXE", "b.dll", "c.htm", "f.ICO", "g.so", "h.exe", "x"}));
    EXPECT_TRUE(log.Failed.isEmpty()) << log.Failed.join(QLatin1Char(',')).toStdString();
    const QFileInfo h(target.path() + QStringLiteral("/h.exe"));
    EXPECT_TRUE(h.permissions() & QFileDevice::WriteOwner) << "a read-only source becomes writable";
    EXPECT_TRUE(QFileInfo(target.path() + QStringLiteral("/x")).permissions() & QFileDevice::ExeOwner);
    EXPECT_EQ(readBytes(target.path() + QStringLiteral("/b.dll")), QByteArray("content of b.dll"));
    ASSERT_FALSE(status.isEmpty());
    // a.EXE is the first file by name, so the first status line shows it with its source and
    // target.
    EXPECT_EQ(status.first(), u("Копирую:") + dist.root + QStringLiteral("/program/a.EXE -> ") + target.path() + QStringLiteral("/a.EXE"));

    InstallCopyLog missing;
    // A source folder that does not exist makes the whole call return false.
    EXPECT_FALSE(CopyProgramFiles(dist.root + QStringLiteral("/nothing/"), target.path() + QStringLiteral("/"), missing));
}

TEST(InstallCopy, TreeLandsWholeLinksStayLinksAndOddEntriesAreListed)
{
    FakeDistribution dist;
    const QString texts = dist.root + QStringLiteral("/texts/");
    // A relative link; the later check shows the copy is a link that resolves inside the target
    // folder.
    ASSERT_EQ(::symlink("one.txt", QFile::encodeName(texts + QStringLiteral("link.txt")).constData()), 0);
    ASSERT_EQ(::symlink("/nowhere/at/all", QFile::encodeName(texts + QStringLiteral("dangling")).constData()), 0);
    setMode(texts + QStringLiteral("locked"), 0755);
    // A FIFO cannot be copied as a file; it is the one entry expected in Failed.
    ASSERT_EQ(::mkfifo(QFile::encodeName(texts + QStringLiteral("pipe")).constData(), 0644), 0);
    setMode(texts + QStringLiteral("locked"), 0555);
    QTemporaryDir target;
    InstallCopyLog log;
    CopyTree(texts, target.path() + QStringLiteral("/"), log);
    // The dangling link is copied as a link, the hidden and the read-only folders are copied
    // whole, and the pipe is absent.
    EXPECT_EQ(treeOf(target.path()),
              names({".hidden/", ".hidden/three.txt", "dangling", "deep/", "deep/er/", "deep/er/two.txt", "link.txt",
                           "locked/", "locked/four.txt", "one.txt"}));
    EXPECT_EQ(log.Failed, QStringList({target.path() + QStringLiteral("/pipe")}));
    EXPECT_EQ(QFileInfo(target.path() + QStringLiteral("/link.txt")).symLinkTarget(), target.path() + QStringLiteral("/one.txt"));
    EXPECT_EQ(readBytes(target.path() + QStringLiteral("/locked/four.txt")), QByteArray("four"));
}

TEST(InstallCopy, FailuresLeaveNoPartFileAndKeptFilesStay)
{
    FakeDistribution dist;
    QTemporaryDir target;
    put(target.path() + QStringLiteral("/ssread.dat"), "the user's own settings");
    InstallCopyLog log;
    // The final true keeps a target file that already exists, so the user's settings are not
    // replaced by the factory ones.
    CopyTree(dist.root + QStringLiteral("/tunes/"), target.path() + QStringLiteral("/"), log, true);
    EXPECT_EQ(readBytes(target.path() + QStringLiteral("/ssread.dat")), QByteArray("the user's own settings"));

    // A file where a folder should be: its texts are listed, nothing is written elsewhere.
    put(target.path() + QStringLiteral("/deep"), "in the way");
    // The file deep blocks the folder deep/, so the texts under it cannot land; Failed names the
    // blocked target.
    CopyTree(dist.root + QStringLiteral("/texts/"), target.path() + QStringLiteral("/"), log);
    EXPECT_TRUE(log.Failed.contains(target.path() + QStringLiteral("/deep"))) << log.Failed.join(QLatin1Char(',')).toStdString();

    // A full disk: the copy fails whole and leaves neither the target nor a part file.
    put(dist.root + QStringLiteral("/big.txt"), QByteArray(64 * 1024, 'x'));
    QTemporaryDir full;
    {
        // While the limit is in force the 64 KiB file cannot be written, so the copy must fail and
        // clean up after itself.
        lintora::test::FileSizeLimit limit(1024);
        EXPECT_FALSE(lintora::setup::copyFileReplacing(dist.root + QStringLiteral("/big.txt"), full.path() + QStringLiteral("/big.txt")));
    }
    // An empty folder shows that neither big.txt nor a temporary of it was left.
    EXPECT_TRUE(treeOf(full.path()).isEmpty()) << treeOf(full.path()).join(QLatin1Char(',')).toStdString();
}

TEST(InstallCopy, TemporariesOfCutOffInstallsOfTheSameFilesAreRemoved)
{
    FakeDistribution dist;
    QTemporaryDir target;
    const QString program = target.path() + QStringLiteral("/program/");
    const QString texts = target.path() + QStringLiteral("/texts/");
    // Left by a setup that was killed while it copied, a few minutes ago unless said otherwise.
    const auto leftover = [](const QString& path, qint64 ageSeconds = 300) {
        put(path, QByteArray(4096, 'p'));
        const utimbuf times{std::time(nullptr) - ageSeconds, std::time(nullptr) - ageSeconds};
        EXPECT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
        return path;
    };
    const struct {
        const char* what;
        QString path;
        bool removed;
    } cases[] = {
        {"a program file's", leftover(program + QStringLiteral("a.EXE.partAb12Cd")), true},
        {"another of the same file", leftover(program + QStringLiteral("a.EXE.partzzzzzz")), true},
        {"a text's deep in the tree", leftover(texts + QStringLiteral("deep/er/two.txt.part0Q9w8E")), true},
        {"one written just now", leftover(program + QStringLiteral("b.dll.partNow123"), 0), false},
        {"one a writer holds", leftover(program + QStringLiteral("c.htm.partHeld12")), false},
        {"of a file the distribution does not have", leftover(program + QStringLiteral("gone.exe.partAAAAAA")), false},
        {"not a temporary's name", leftover(program + QStringLiteral("a.EXE.partial")), false},
        {"of a file not copied", leftover(program + QStringLiteral("e.txt.partBBBBBB")), false},
        {"another user's", leftover(program + QStringLiteral("f.ICO.partOther1")), false},
    };
    // Only root can give a file away; for anyone else the last case is a file of its own.
    const bool foreign = ::chown(QFile::encodeName(program + QStringLiteral("f.ICO.partOther1")).constData(), 65534, 65534) == 0;
    const int held = ::open(QFile::encodeName(program + QStringLiteral("c.htm.partHeld12")).constData(), O_RDONLY);
    // The exclusive lock is held throughout the copy so that temporary counts as one a writer is
    // still using.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    InstallCopyLog log;
    // Deferred copies wait as temporaries until FinishCopies; the test checks removal only after
    // FinishCopies.
    log.Deferred = true;
    ASSERT_TRUE(CopyProgramFiles(dist.root + QStringLiteral("/program/"), program, log));
    CopyTree(dist.root + QStringLiteral("/texts/"), texts, log);
    FinishCopies(log);
    ::close(held);
    EXPECT_TRUE(log.Failed.isEmpty()) << log.Failed.join(QLatin1Char(',')).toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without root the "another user's" temporary is the user's own, so like the first cases
        // it is expected gone.
        const bool removed = c.removed || (!foreign && c.path.endsWith(QLatin1String("Other1")));
        EXPECT_EQ(QFileInfo::exists(c.path), !removed);
    }
    EXPECT_EQ(readBytes(program + QStringLiteral("a.EXE")), QByteArray("content of a.EXE"));
    EXPECT_EQ(readBytes(texts + QStringLiteral("deep/er/two.txt")), QByteArray("two"));
}

TEST(InstallCopy, DeferredCopiesTakeTheirPlacesTogetherAtTheEnd)
{
    FakeDistribution dist;
    QTemporaryDir target;
    const QString to = target.path() + QStringLiteral("/");
    put(to + QStringLiteral("one.txt"), "the old one");
    InstallCopyLog log;
    log.Deferred = true;
    CopyTree(dist.root + QStringLiteral("/texts/"), to, log);
    // Before FinishCopies the old file is unchanged and new files are absent; the copies wait in
    // Pending.
    EXPECT_EQ(readBytes(to + QStringLiteral("one.txt")), QByteArray("the old one")) << "nothing is replaced before the end";
    EXPECT_FALSE(QFileInfo::exists(to + QStringLiteral("deep/er/two.txt")));
    ASSERT_FALSE(log.Pending.isEmpty());

    // A target that turned into a folder meanwhile cannot be replaced: listed, its copy removed.
    ASSERT_TRUE(QDir().mkpath(to + QStringLiteral("locked/four.txt/inner")));
    FinishCopies(log);
    EXPECT_TRUE(log.Pending.isEmpty());
    // Only the blocked target is listed; every other pending copy still takes its place.
    EXPECT_EQ(log.Failed, QStringList({to + QStringLiteral("locked/four.txt")}));
    // No ".part" names are left in the tree, so the blocked file's temporary was removed too.
    EXPECT_EQ(treeOf(target.path()), names({".hidden/", ".hidden/three.txt", "deep/", "deep/er/", "deep/er/two.txt", "locked/",
                                            "locked/four.txt/", "locked/four.txt/inner/", "one.txt"}));
    EXPECT_EQ(readBytes(to + QStringLiteral("one.txt")), QByteArray("one"));
    EXPECT_EQ(readBytes(to + QStringLiteral("deep/er/two.txt")), QByteArray("two"));
}

TEST(InstallProcedure, InstallCopiesRegistersAndLinks)
{
    FakeDistribution dist;
    RecordingOpener opener;
    QTemporaryDir baseDir;
    const QString base = baseDir.path() + QStringLiteral("/my programs");
    ASSERT_TRUE(QDir().mkpath(base));
    // With SourceFolder cleared, the test sets the current folder to the distribution's root and
    // expects the files from there.
    SourceFolder.clear();
    QDir::setCurrent(dist.root);
    TForm1 form;
    Script script;
    script.attach(form);
    // The program goes under the base folder, into Dvz/LintoraNew/.
    setEdit(form, "edir", base + QStringLiteral("/"));
    setCheck(form, "ChWord", false);
    setCheck(form, "ChHTML", true);
    // A settings file already in the data folder must survive the install.
    put(GetDataFolder() + QStringLiteral("/ssread.dat"), "the user's own settings");

    form.BitBtn1Click();

    // With the default answer the terms are accepted once and no box is asked or shown.
    EXPECT_EQ(script.termsShown, 1);
    EXPECT_TRUE(script.asked.isEmpty()) << script.asked.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(script.informed.isEmpty()) << script.informed.join(QLatin1Char(',')).toStdString();
    const QString program = base + QStringLiteral("/Dvz/LintoraNew/");
    EXPECT_EQ(treeOf(program), names({"a.EXE", "b.dll", "c.htm", "f.ICO", "g.so", "h.exe", "x"}));
    const QString data = GetDataFolder();
    EXPECT_EQ(productValues(),
              QStringList({u("FilePath|sz|") + program, u("TempPath|sz|") + data + u("/temp/"), u("FileLqzExe|sz|") + program + u("lintora"),
                           u("FileLqzWExe|sz|") + program + u("lintorap"), u("FileLqzIEExe|sz|") + program + u("lintorap"),
                           u("FileLqzBufer|sz|") + data + u("/bufer.dat")}));
    EXPECT_TRUE(MenuExtValueContains(u("&Прочитать текст с помощью программы Lintora"), QStringLiteral("LINTORAJS.HTM")));
    EXPECT_FALSE(storeHolds(QStringLiteral("LqzWord.TLqzWord")));
    // test.txt is left out of the program folder but lands in the data folder.
    EXPECT_EQ(readBytes(data + QStringLiteral("/test.txt")), QByteArray("a short text"));
    EXPECT_EQ(readBytes(data + QStringLiteral("/ssread.dat")), QByteArray("the user's own settings"));
    EXPECT_EQ(readBytes(GetPersonalFolder() + QStringLiteral("/deep/er/two.txt")), QByteArray("two"));
    EXPECT_EQ(readBytes(GetUrlFolder() + QStringLiteral("/links.txt")), QByteArray("url"));
    EXPECT_TRUE(QFileInfo::exists(GetStartMenuGroupFolder() + u("/Открыть Lintora.desktop")));
    // The help page is opened as a fully encoded file URL, one argument to the opener.
    const QByteArray opened = lintora::test::waitForFile(opener.log);
    EXPECT_EQ(opened, QUrl::fromLocalFile(GetHelpFolder() + QStringLiteral("/lintora.html")).toString(QUrl::FullyEncoded).toUtf8() + "\n");

    // Remove mode, with the window naming its default folder, which does not exist: it starts
    // from the copy it installed, asks nothing, shows no terms, copies nothing, takes the
    // registration away, keeps the folders, and says so.
    const QStringList programBefore = treeOf(program);
    const QStringList personalBefore = treeOf(GetPersonalFolder());
    const QStringList links = treeOf(GetStartMenuGroupFolder());
    ASSERT_FALSE(links.isEmpty());
    TForm1 again;
    Script removeScript;
    removeScript.attach(again);
    // The field names a folder that does not exist; remove mode must neither ask about nor create
    // it, working from what the store records.
    setEdit(again, "edir", baseDir.path() + QStringLiteral("/never made"));
    setCheck(again, "ChDel", true);
    again.BitBtn1Click();
    EXPECT_TRUE(removeScript.asked.isEmpty()) << removeScript.asked.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(baseDir.path() + QStringLiteral("/never made")));
    QString removedLinks;
    for (const QString& link : links)
        removedLinks += QLatin1Char('\n') + GetStartMenuGroupFolder() + QLatin1Char('/') + link;
    const QString desktopLink = GetDesktopFolder() + u("/Тренажер скорочтения Lintora.desktop");
    // The box lists the store values, each start-menu link and the desktop link as removed, then
    // the program and data folders as kept.
    EXPECT_EQ(removeScript.informed,
              QStringList(u("Удаление|Программа Lintora удалена.\n\nУдалено:\nПараметры программы в реестре") + removedLinks
                          + QLatin1Char('\n') + desktopLink + u("\n\nОставлено:\n") + program + QLatin1Char('\n')
                          + GetDataFolder()));
    // A removal done is no warning.
    EXPECT_EQ(removeScript.icons, QList<QMessageBox::Icon>{QMessageBox::Information});
    EXPECT_EQ(removeScript.termsShown, 0);
    EXPECT_TRUE(productValues().isEmpty());
    EXPECT_FALSE(MenuExtValueContains(u("&Прочитать текст с помощью программы Lintora"), QStringLiteral("LINTORAJS.HTM")));
    EXPECT_FALSE(QFileInfo::exists(GetStartMenuGroupFolder()));
    // Program files and the personal texts are unchanged by the removal.
    EXPECT_EQ(treeOf(program), programBefore);
    EXPECT_EQ(treeOf(GetPersonalFolder()), personalBefore);
}

TEST(InstallProcedure, BaseFolderQuestionsAndRefusals)
{
    FakeDistribution dist;
    QTemporaryDir baseDir;
    QDir::setCurrent(dist.root);
    struct Case {
        const char* what;
        QString edir;
        QList<bool> answers;
        bool remove;
        QStringList asked;
        QStringList informed;
        bool programFolderMade;
    };
    const QString missing = baseDir.path() + QStringLiteral("/not/yet");
    const QString file = put(baseDir.path() + QStringLiteral("/plain file"), "x");
    const QString question = u("Внимание!|Папка \"") + missing + u("\" не существует! Создать ее?");
    // Terms are declined in every case, so nothing reaches the store; "Yes" still makes the
    // program folder before the terms are shown. An empty and a relative folder get the same
    // refusal, and a file as base names the program folder it could not make.
    const std::vector<Case> cases = {
        {"No makes nothing", missing, {false}, false, {question}, {}, false},
        {"Yes makes the folder, terms declined", missing, {true}, false, {question}, {}, true},
        {"remove mode asks nothing and makes nothing", missing + QStringLiteral("2"), {true}, true, {},
         {u("Удаление|Программа Lintora удалена.\n\nОставлено:\n") + GetDataFolder()}, false},
        {"empty", QString(), {}, false, {}, {u("Внимание!|Не указана папка для установки программы.")}, false},
        {"relative", QStringLiteral("rel/dir"), {}, false, {}, {u("Внимание!|Не указана папка для установки программы.")}, false},
        {"a file as base", file, {}, false, {}, {u("Внимание!|Не удалось создать папку:\n") + file + QStringLiteral("/Dvz/LintoraNew")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm1 form;
        Script script;
        script.attach(form);
        script.answers = c.answers;
        script.terms = lintora::services::kModalCancel;
        setEdit(form, "edir", c.edir);
        setCheck(form, "ChDel", c.remove);
        form.BitBtn1Click();
        EXPECT_EQ(script.asked, c.asked);
        EXPECT_EQ(script.informed, c.informed);
        // Empty and relative folders are skipped here, since QFileInfo would resolve them against
        // the current folder.
        if (!c.edir.isEmpty() && !QDir::isRelativePath(c.edir)) {
            EXPECT_EQ(QFileInfo(c.edir + QStringLiteral("/Dvz/LintoraNew")).isDir(), c.programFolderMade);
        }
        EXPECT_TRUE(productValues().isEmpty()) << "the store never names a folder that was not installed";
    }
    // The relative folder was not made under the distribution's root either.
    EXPECT_FALSE(QFileInfo::exists(dist.root + QStringLiteral("/rel")));
}

namespace {

// Window titles the install looks for when checking for running readers.
const char* const kLintoraTitle = "Lintora - программа-тренажер освоения техники быстрого чтения";
const char* const kLintorapTitle = "Lintora - скорочтение документов Word и Internet Explorer";

// A fake reader publishing a title, in this desktop session unless env says otherwise; its
// messages are logged to a file of its own.
struct FakeReader {
    QProcess process;
    QString log;
    // Blocks up to ten seconds until the tool prints "ready", which it does after publishing its
    // window, so the window exists before the test goes on.
    FakeReader(const char* title, const QString& logPath,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
        : log(logPath)
    {
        process.setProcessEnvironment(env);
        process.start(QString::fromUtf8(FAKE_READER_TOOL), {QString::fromUtf8(title), logPath});
        EXPECT_TRUE(process.waitForStarted(10000));
        QElapsedTimer timer;
        timer.start();
        // canReadLine stays false until a whole line has arrived; the loop ends on a line, on a
        // read timeout or after ten seconds overall.
        while (!process.canReadLine() && process.waitForReadyRead(10000) && timer.elapsed() < 10000) {
        }
        EXPECT_EQ(process.readLine(), QByteArray("ready\n"));
    }
    ~FakeReader()
    {
        // A reader stopped with SIGSTOP is sent SIGCONT before it is killed, then waited for.
        if (process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process.processId()), SIGCONT);
            process.kill();
            process.waitForFinished(10000);
        }
    }
};

// Caption of the question about a running reader, with the "|" Script puts between caption and
// text.
const QString kAskCaption = QStringLiteral("Внимание, программа открыта!|");

}

TEST(InstallProcedure, RunningReadersAreAskedAboutAndClosedFirst)
{
    QTemporaryDir logs;
    FakeDistribution dist;
    QDir::setCurrent(dist.root);
    // lintorap starts first, but the expected questions ask about lintora first.
    FakeReader lintorap(kLintorapTitle, logs.path() + QStringLiteral("/p.txt"));
    FakeReader lintora(kLintoraTitle, logs.path() + QStringLiteral("/l.txt"));
    const QString askLintora = kAskCaption + u("Закройте программу Lintora и продолжите установку. Выполнить?");
    const QString askLintorap = kAskCaption + u("Закройте программу Lintora и продолжите установку. Продолжить установку?");
    // put returns the file's path; dropping its last section leaves the base folder, e.g.
    // ".../base/keep.txt" gives ".../base".
    const QString base = put(logs.path() + QStringLiteral("/base/keep.txt"), "x").section(QLatin1Char('/'), 0, -2);

    // No: nothing changes and both keep running.
    {
        const QStringList storeBefore = dumpStore();
        const QStringList treeBefore = treeOf(base);
        TForm1 form;
        Script script;
        script.attach(form);
        script.answers = {false};
        setEdit(form, "edir", base);
        form.BitBtn1Click();
        // One "no" stops everything: a single question, no terms, the store and tree unchanged,
        // the reader still running.
        EXPECT_EQ(script.asked, QStringList({askLintora}));
        EXPECT_EQ(script.termsShown, 0);
        EXPECT_EQ(dumpStore(), storeBefore);
        EXPECT_EQ(treeOf(base), treeBefore);
        EXPECT_EQ(lintora.process.state(), QProcess::Running);
    }
    // Yes twice: lintora first, then lintorap, each gets one WM_CLOSE (1000, 0) and ends.
    {
        TForm1 form;
        Script script;
        script.attach(form);
        script.answers = {true, true};
        script.terms = lintora::services::kModalCancel;
        setEdit(form, "edir", base);
        form.BitBtn1Click();
        // The two questions end differently, one per reader.
        EXPECT_EQ(script.asked, QStringList({askLintora, askLintorap}));
        EXPECT_EQ(script.termsShown, 1);
        EXPECT_TRUE(lintora.process.waitForFinished(10000));
        EXPECT_TRUE(lintorap.process.waitForFinished(10000));
        // The tool logs message number, wParam and lParam; 16 is WM_CLOSE, sent once to each
        // reader.
        EXPECT_EQ(readBytes(lintora.log), QByteArray("message 16 1000 0\n"));
        EXPECT_EQ(readBytes(lintorap.log), QByteArray("message 16 1000 0\n"));
    }
}

TEST(InstallProcedure, ReadersOfAnotherDesktopSessionAreLeftAlone)
{
    QTemporaryDir logs;
    FakeDistribution dist;
    QDir::setCurrent(dist.root);
    QProcessEnvironment elsewhere = QProcessEnvironment::systemEnvironment();
    // Sets DISPLAY to a value different from this session's, choosing the other of two so they
    // never coincide.
    elsewhere.insert(QStringLiteral("DISPLAY"), qgetenv("DISPLAY") == ":64000" ? QStringLiteral(":64001") : QStringLiteral(":64000"));
    FakeReader lintora(kLintoraTitle, logs.path() + QStringLiteral("/l.txt"), elsewhere);
    FakeReader lintorap(kLintorapTitle, logs.path() + QStringLiteral("/p.txt"), elsewhere);
    TForm1 form;
    Script script;
    script.attach(form);
    script.terms = lintora::services::kModalCancel;
    setEdit(form, "edir", logs.path());
    form.BitBtn1Click();
    EXPECT_TRUE(script.asked.isEmpty()) << script.asked.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(script.termsShown, 1);
    EXPECT_EQ(lintora.process.state(), QProcess::Running);
    EXPECT_EQ(lintorap.process.state(), QProcess::Running);
    // Empty logs: neither reader got a message.
    EXPECT_EQ(readBytes(lintora.log), QByteArray());
    EXPECT_EQ(readBytes(lintorap.log), QByteArray());
}

TEST(InstallProcedure, AReaderThatDoesNotAnswerIsAskedAboutAgain)
{
    QTemporaryDir logs;
    FakeDistribution dist;
    QDir::setCurrent(dist.root);
    FakeReader lintora(kLintoraTitle, logs.path() + QStringLiteral("/l.txt"));
    // A stopped reader cannot handle WM_CLOSE, so it does not end within CloseWaitMs (300 ms).
    ASSERT_EQ(::kill(static_cast<pid_t>(lintora.process.processId()), SIGSTOP), 0);
    TForm1 form;
    form.CloseWaitMs = 300;
    Script script;
    script.attach(form);
    script.answers = {true, false};
    setEdit(form, "edir", logs.path());
    form.BitBtn1Click();
    const QString askLintora = kAskCaption + u("Закройте программу Lintora и продолжите установку. Выполнить?");
    // After the wait runs out the same question comes again; the second answer is no, so the terms
    // never appear.
    EXPECT_EQ(script.asked, QStringList({askLintora, askLintora}));
    EXPECT_EQ(script.termsShown, 0);
}

TEST(InstallProcedure, TranslatedTitlesStillFindTheRunningReaders)
{
    QTemporaryDir logs;
    FakeDistribution dist;
    QDir::setCurrent(dist.root);
    FakeReader lintora(kLintoraTitle, logs.path() + QStringLiteral("/l.txt"));
    lintora::test::InstalledFakeHook hook;
    using lintora::platform::cp1251;
    // The reader still publishes the untranslated title while the hook gives the translation of
    // it.
    lintora::test::FakeHook::answers.insert(cp1251(kLintoraTitle), "Lintora - speed reading trainer");
    lintora::test::FakeHook::answers.insert(cp1251("Закройте программу Lintora и продолжите установку. Выполнить?"),
                                            "Close Lintora and go on?");
    TForm1 form;
    Script script;
    script.attach(form);
    setEdit(form, "edir", logs.path());
    form.BitBtn1Click();
    // The question uses the translated text; answers is empty, so Ask returns false, the install
    // stops and the reader keeps running.
    EXPECT_EQ(script.asked, QStringList({kAskCaption + QStringLiteral("Close Lintora and go on?")}));
    EXPECT_EQ(lintora.process.state(), QProcess::Running);
}

TEST(InstallProcedure, BadDistributionsAndFoldersEndInOneBox)
{
    struct Case {
        const char* what;
        std::function<void(const QString& root)> spoil;
        long fileSizeLimit;
        // The paths of the end box, from the distribution's root and the data folder.
        std::function<QStringList(const QString& root, const QString& data)> listed;
    };
    const QString personalName = u("Личная папка");
    // With program/ gone, test.txt is missing too, so the data folder's test.txt is listed as
    // well. A file in the personal folder's place blocks the whole texts copy, listed by its
    // source. Among the texts only the pipe is listed, since the dangling link is copied as a
    // link.
    const std::vector<Case> cases = {
        {"no program folder", [](const QString& root) { QDir(root + QStringLiteral("/program")).removeRecursively(); }, 0,
         [](const QString& root, const QString& data) {
             return QStringList({root + QStringLiteral("/program/"), data + QStringLiteral("/test.txt")});
         }},
        {"no texts folder", [](const QString& root) { QDir(root + QStringLiteral("/texts")).removeRecursively(); }, 0,
         [](const QString& root, const QString&) { return QStringList({root + QStringLiteral("/texts/")}); }},
        {"a file in the personal folder's place",
         [&](const QString&) { put(GetDataFolder() + QLatin1Char('/') + personalName, "in the way"); }, 0,
         [](const QString& root, const QString&) { return QStringList({root + QStringLiteral("/texts/")}); }},
        {"a dangling link and a FIFO among the texts",
         [](const QString& root) {
             ASSERT_EQ(::symlink("/nowhere/at/all", QFile::encodeName(root + QStringLiteral("/texts/dangling")).constData()), 0);
             ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/texts/pipe")).constData(), 0644), 0);
         },
         0,
         [&](const QString&, const QString& data) { return QStringList({data + QLatin1Char('/') + personalName + QStringLiteral("/pipe")}); }},
        {"a full disk", [](const QString& root) { put(root + QStringLiteral("/program/big.exe"), QByteArray(256 * 1024, 'x')); },
         128 * 1024, [](const QString&, const QString&) { return QStringList({u("big.exe")}); }},
    };
    RecordingOpener opener;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty data folder so one case's failures do not carry into the
        // next.
        QDir(GetDataFolder()).removeRecursively();
        QTemporaryDir baseDir;
        FakeDistribution dist;
        c.spoil(dist.root);
        QDir::setCurrent(dist.root);
        TForm1 form;
        Script script;
        script.attach(form);
        setEdit(form, "edir", baseDir.path());
        {
            // The size limit, when a case sets one, lasts only for the click.
            std::optional<lintora::test::FileSizeLimit> limit;
            if (c.fileSizeLimit > 0)
                limit.emplace(c.fileSizeLimit);
            form.BitBtn1Click();
        }
        const QString program = baseDir.path() + QStringLiteral("/Dvz/LintoraNew/");
        QStringList listed = c.listed(dist.root, GetDataFolder());
        // The full-disk case's path depends on this case's base folder, so it is completed only
        // after the click.
        if (c.fileSizeLimit > 0)
            listed = {program + listed.first()};
        EXPECT_TRUE(script.asked.isEmpty());
        EXPECT_EQ(script.informed, QStringList({u("Внимание!|Не удалось скопировать:\n") + listed.join(QLatin1Char('\n'))}));
        EXPECT_EQ(script.icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
        // A texts copy that fails must not fall back to the root folder.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/one.txt")) || QFileInfo::exists(QStringLiteral("/deep")))
            << "nothing goes to the root folder";
        // The rest is installed.
        EXPECT_EQ(productValues().value(2), u("FileLqzExe|sz|") + program + u("lintora"));
        EXPECT_EQ(readBytes(GetUrlFolder() + QStringLiteral("/links.txt")), QByteArray("url"));
        EXPECT_TRUE(QFileInfo::exists(GetStartMenuGroupFolder() + u("/Открыть Lintora.desktop")));
        EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("big.exe"))) << "no part of a failed copy is left";
        // No temporaries of the failed copy remain in the program folder.
        const QStringList leftovers = QDir(program).entryList({QStringLiteral("*.part*")}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(QLatin1Char(',')).toStdString();
    }
}

TEST(InstallProcedure, AContextMenuServerThatCannotRegisterIsListed)
{
    FakeDistribution dist;
    const QString server = dist.root + QStringLiteral("/program/menuvane");
    ASSERT_TRUE(QFile::copy(QStringLiteral(MENUVANE_PROGRAM), server));
    // The execute bit makes the installer take the server into the program folder.
    setMode(server, 0755);
    RecordingOpener opener;
    QTemporaryDir baseDir;
    // The registration is expected to appear in this activation file under XDG_DATA_HOME.
    const QString activationFile = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dbus-1/services/menuvane.Application.service");
    const struct {
        const char* what;
        QString base;
        bool refused;
    } cases[] = {
        {"a plain folder", baseDir.path() + QStringLiteral("/plain"), false},
        // The bus reads its activation file line by line: such a path cannot stand in it.
        {"a folder with a line break", baseDir.path() + QStringLiteral("/line\nbreak"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(c.base));
        QDir::setCurrent(dist.root);
        TForm1 form;
        Script script;
        script.attach(form);
        setEdit(form, "edir", c.base);
        setCheck(form, "ChHTML", true);
        form.BitBtn1Click();
        const QString program = c.base + QStringLiteral("/Dvz/LintoraNew/menuvane");
        // The server is copied and executable even when its registration is refused.
        EXPECT_TRUE(QFileInfo(program).isExecutable());
        if (c.refused) {
            EXPECT_EQ(script.informed, QStringList({u("Внимание!|Не удалось зарегистрировать:\n") + program}));
        } else {
            EXPECT_TRUE(script.informed.isEmpty()) << script.informed.join(QLatin1Char(',')).toStdString();
            EXPECT_TRUE(readBytes(activationFile).contains(QFile::encodeName(program)));
        }
        // The menu entry is written in both cases, refused or not.
        EXPECT_TRUE(MenuExtValueContains(u("&Прочитать текст с помощью программы Lintora"), QStringLiteral("LINTORAJS.HTM")));
    }
}

TEST(InstallProcedure, IntegrationFollowsTheOptionsAndRemovalTakesItAway)
{
    FakeDistribution dist;
    RecordingOpener opener;
    QTemporaryDir baseDir;
    QDir::setCurrent(dist.root);
    const QString buttonKey = QStringLiteral("Extensions\\{8DAE90AD-4583-4977-9DD4-4360F7A45C74}|");
    const QString menuText = u("&Прочитать текст с помощью программы Lintora");
    const QString desktopLink = GetDesktopFolder() + u("/Тренажер скорочтения Lintora.desktop");
    struct Step {
        const char* what;
        bool remove;
        bool word;
        bool html;
    };
    // Each install rewrites the integration from the options: turning them off takes away the keys
    // written before, and the removal takes everything away.
    const Step steps[] = {
        {"install with both", false, true, true},
        {"install with both off", false, false, false},
        {"install with both again", false, true, true},
        {"remove", true, true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        TForm1 form;
        Script script;
        script.attach(form);
        setEdit(form, "edir", baseDir.path());
        setCheck(form, "ChWord", step.word);
        setCheck(form, "ChHTML", step.html);
        setCheck(form, "ChDel", step.remove);
        form.BitBtn1Click();
        // Only a removal ends with its box.
        EXPECT_EQ(script.informed.size(), step.remove ? 1 : 0) << script.informed.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(script.termsShown, step.remove ? 0 : 1);
        // The add-in's LoadBehavior value of 3 is present only after an install with ChWord on.
        EXPECT_EQ(storeHolds(QStringLiteral("LqzWord.TLqzWord|LoadBehavior|dword|3")), !step.remove && step.word);
        EXPECT_EQ(storeHolds(buttonKey), !step.remove && step.html);
        EXPECT_EQ(MenuExtValueContains(menuText, QStringLiteral("LINTORAJS.HTM")), !step.remove && step.html);
        EXPECT_EQ(productValues().isEmpty(), step.remove);
        EXPECT_EQ(QFileInfo::exists(desktopLink), !step.remove);
        EXPECT_EQ(QFileInfo::exists(GetStartMenuGroupFolder()), !step.remove);
    }
    // The program files are still there after the removal.
    EXPECT_TRUE(QFileInfo(baseDir.path() + QStringLiteral("/Dvz/LintoraNew/a.EXE")).isFile()) << "removal keeps the program files";
}
