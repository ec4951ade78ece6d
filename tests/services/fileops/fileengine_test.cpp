/*
 * Exercises the file engine's copy, move and delete calls on real temporary folders, with a
 * ScriptedPrompter answering in place of the user. The prompter hands out queued replace answers
 * and a delete answer, can cancel once progress reaches a set amount, and records errors,
 * questions, replace targets and progress. Each result is compared with a shell-style code such as
 * kShellOk or kShellCancelled, and both sides are listed with helpers that see links instead of
 * following them. Tests that fill the XDG trash under XDG_DATA_HOME remove it at their end, and a
 * later test expects it to be absent.
 */
#include "fileops/scriptedprompter.h"
#include "services/fileops/aos.h"
#include "services/fileops/fileengine.h"
#include "testutil.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace lintora::services;
using lintora::test::put;
using lintora::test::readBytes;
using lintora::test::writeBytes;

namespace {

// Every entry below a folder, relative, sorted; hidden ones included.
QStringList treeOf(const QString& folder)
{
    QStringList out;
    // Without FollowSymlinks, a link to a folder (such as a loop back to its parent) is listed but
    // not entered. Hidden and System keep dot-files and dangling links in the listing. Relative
    // paths let trees from different roots compare equal.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(folder).relativeFilePath(it.next()));
    out.sort();
    return out;
}

bool exists(const QString& path)
{
    struct stat st {};
    // lstat is used so that a link counts as present even when its target is missing.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool otherFileSystem(const QString& a, const QString& b)
{
    struct stat sa {
    }, sb{};
    // Different st_dev values mean different file systems, where a move cannot be done as a plain
    // rename. A failed stat counts as the same file system, so the cross-device pass is skipped
    // rather than misjudged.
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
        && sa.st_dev != sb.st_dev;
}

// The home trash holds a files and an info folder below this path.
QString trash() { return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash"); }

}

TEST(AOS, ListAndShellForm)
{
    TAOS list;
    AddToAOS(list, QStringLiteral("stale"));
    // InitAOS must drop the earlier item and reset both Count and Size.
    InitAOS(list);
    EXPECT_EQ(list.Count, 0);
    EXPECT_EQ(list.Size, 0);
    EXPECT_TRUE(list.Items.isEmpty());
    AddToAOS(list, QStringLiteral("C:\\a.txt"));
    AddToAOS(list, QStringLiteral("C:\\b.txt"));
    EXPECT_EQ(list.Count, 2);
    // 16 is the lengths of the two 8-character paths added together (8 + 8), with no terminators
    // counted.
    EXPECT_EQ(list.Size, 16);
    EXPECT_EQ(list.Items, (QStringList{QStringLiteral("C:\\a.txt"), QStringLiteral("C:\\b.txt")}));
    const TBuffer buffer = BuildPathList(list.Items);
    // Each path ends with a NUL and the list ends with one more, so the buffer holds 8 + 1 + 8 + 1
    // + 1 = 19 characters.
    const QString expected = QStringLiteral("C:\\a.txt") + QChar(0) + QStringLiteral("C:\\b.txt") + QChar(0) + QChar(0);
    EXPECT_EQ(QString(buffer.constData(), buffer.size()), expected);
}

TEST(FileEngine, CopiesFilesAndFoldersAndKeepsSources)
{
    QTemporaryDir src, dst;
    const QString a = put(src.filePath(QStringLiteral("a.txt")), "alpha");
    const QString b = put(src.filePath(QStringLiteral("b.txt")), "beta");
    put(src.filePath(QStringLiteral("sub/deep/c.txt")), QByteArray(3 << 20, 'c'));
    ASSERT_TRUE(QDir(src.path()).mkpath(QStringLiteral("empty")));
    // This old modification time is set on a.txt so the copy can be checked for keeping it.
    const QDateTime old = QDateTime::fromString(QStringLiteral("2001-02-03T04:05:06"), Qt::ISODate);
    {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }

    ScriptedPrompter p;
    // Neither "new" nor "inner" exists yet, so copyFiles has to create the whole destination
    // chain.
    const QString dest = dst.filePath(QStringLiteral("new/inner"));
    EXPECT_EQ(copyFiles({a, b}, dest, false, false, p), kShellOk);
    // The second call adds folders beside the files from the first call. No prompts come, since
    // nothing collides.
    EXPECT_EQ(
        copyFiles({src.filePath(QStringLiteral("sub")), src.filePath(QStringLiteral("empty"))}, dest, false, false, p),
        kShellOk);
    EXPECT_TRUE(p.errors.isEmpty()) << p.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(treeOf(dest),
              (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("empty"),
                           QStringLiteral("sub"), QStringLiteral("sub/deep"), QStringLiteral("sub/deep/c.txt")}));
    EXPECT_EQ(readBytes(dest + QStringLiteral("/a.txt")), "alpha");
    EXPECT_EQ(readBytes(dest + QStringLiteral("/sub/deep/c.txt")), QByteArray(3 << 20, 'c'));
    EXPECT_EQ(QFileInfo(dest + QStringLiteral("/a.txt")).lastModified(), old);
    EXPECT_TRUE(exists(a) && exists(b) && exists(src.filePath(QStringLiteral("sub/deep/c.txt"))));
    // Progress runs forward and ends at the whole.
    EXPECT_FALSE(p.doneWentBack);
    EXPECT_EQ(p.lastDone, p.lastTotal);
}

TEST(FileEngine, MoveRemovesSourcesOnOneAndAcrossFileSystems)
{
    QTemporaryDir sameFs;
    // The template places this folder under /dev/shm to reach a second file system. If it cannot
    // be made there, or shares the device with the source, that pass is skipped with a note.
    QTemporaryDir otherFs(QStringLiteral("/dev/shm/lintora-move-XXXXXX"));
    for (const QTemporaryDir* destRoot : {&sameFs, &otherFs}) {
        QTemporaryDir src;
        if (!destRoot->isValid() || (destRoot == &otherFs && !otherFileSystem(src.path(), destRoot->path()))) {
            std::fprintf(stderr, "no second file system here: the cross-device move is not tried\n");
            continue;
        }
        SCOPED_TRACE(destRoot->path().toStdString());
        const QString a = put(src.filePath(QStringLiteral("a.txt")), "alpha");
        put(src.filePath(QStringLiteral("sub/x/y.txt")), QByteArray(2 << 20, 'y'));
        // This relative link must still point at the moved file after the move, not at the old
        // source location.
        ASSERT_EQ(::symlink("x/y.txt", QFile::encodeName(src.filePath(QStringLiteral("sub/link"))).constData()), 0);
        ScriptedPrompter p;
        const QString dest = destRoot->filePath(QStringLiteral("into"));
        EXPECT_EQ(copyFiles({a, src.filePath(QStringLiteral("sub"))}, dest, true, false, p), kShellOk);
        EXPECT_TRUE(p.errors.isEmpty()) << p.errors.join(QLatin1Char('\n')).toStdString();
        // A move must empty the source entirely, including the sub folder itself.
        EXPECT_EQ(treeOf(src.path()), QStringList());
        EXPECT_EQ(treeOf(dest),
                  (QStringList{QStringLiteral("a.txt"), QStringLiteral("sub"), QStringLiteral("sub/link"),
                               QStringLiteral("sub/x"), QStringLiteral("sub/x/y.txt")}));
        EXPECT_EQ(readBytes(dest + QStringLiteral("/sub/x/y.txt")), QByteArray(2 << 20, 'y'));
        EXPECT_EQ(QFileInfo(dest + QStringLiteral("/sub/link")).symLinkTarget(), dest + QStringLiteral("/sub/x/y.txt"));
        EXPECT_EQ(p.lastDone, p.lastTotal);
    }
}

TEST(FileEngine, RenameOnCollisionKeepsTheOriginal)
{
    QTemporaryDir src, dst;
    put(dst.filePath(QStringLiteral("a.txt")), "old");
    put(dst.filePath(QStringLiteral("d.v1/f.txt")), "old");
    put(dst.filePath(QStringLiteral("README")), "old");
    // The second source is the folder d.v1, taken from its file's absolutePath. README has no
    // extension, so its second name is "README (2)", and the folder's becomes "d.v1 (2)".
    const QStringList sources{put(src.filePath(QStringLiteral("a.txt")), "new"),
                              QFileInfo(put(src.filePath(QStringLiteral("d.v1/f.txt")), "new")).absolutePath(),
                              put(src.filePath(QStringLiteral("README")), "new")};
    ScriptedPrompter p;
    // With rename set, free names are chosen instead of asking, so replaceTargets stays empty.
    EXPECT_EQ(copyFiles(sources, dst.path(), false, true, p), kShellOk);
    // Copying a.txt again takes the next free number, (3), because (2) now exists.
    EXPECT_EQ(copyFiles({sources[0]}, dst.path(), false, true, p), kShellOk);
    EXPECT_TRUE(p.replaceTargets.isEmpty());
    struct {
        const char* name;
        QByteArray content;
    } expected[] = {{"a.txt", "old"},      {"a (2).txt", "new"},  {"a (3).txt", "new"},     {"README", "old"},
                    {"README (2)", "new"}, {"d.v1/f.txt", "old"}, {"d.v1 (2)/f.txt", "new"}};
    for (const auto& e : expected)
        EXPECT_EQ(readBytes(dst.filePath(QString::fromUtf8(e.name))), e.content) << e.name;
    // The 9 entries are a.txt, a (2).txt, a (3).txt, README, README (2), d.v1, d.v1/f.txt, d.v1
    // (2) and d.v1 (2)/f.txt.
    EXPECT_EQ(treeOf(dst.path()).size(), 9);
    // A move with rename leaves nothing behind.
    EXPECT_EQ(copyFiles(sources, dst.path(), true, true, p), kShellOk);
    EXPECT_EQ(treeOf(src.path()), QStringList());
    EXPECT_EQ(readBytes(dst.filePath(QStringLiteral("a (4).txt"))), "new");
}

TEST(FileEngine, ReplaceQuestionAnswers)
{
    using A = ReplaceAnswer;
    // Answers are used in order, and each case must use up its queue exactly. That proves YesToAll
    // stopped the question about b, and Cancel stopped everything after a. In a move, a source
    // goes away only if it was actually moved: No keeps a's source, and cancel keeps b's.
    struct Case {
        const char* name;
        bool move;
        std::vector<A> answers;
        int result;
        QByteArray a, b; // what the destination holds afterwards
        bool sourceAKept, sourceBKept;
    } cases[] = {
        {"yes to each", false, {A::Yes, A::Yes}, kShellOk, "new-a", "new-b", true, true},
        {"yes to all asks once", false, {A::YesToAll}, kShellOk, "new-a", "new-b", true, true},
        {"no skips one", false, {A::No, A::Yes}, kShellOk, "old-a", "new-b", true, true},
        {"cancel stops before anything", false, {A::Cancel}, kShellCancelled, "old-a", "old-b", true, true},
        {"move, then cancel", true, {A::Yes, A::Cancel}, kShellCancelled, "new-a", "old-b", false, true},
        {"move, no keeps the source", true, {A::No, A::Yes}, kShellOk, "old-a", "new-b", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir src, dst;
        const QString a = put(src.filePath(QStringLiteral("a.txt")), "new-a");
        const QString b = put(src.filePath(QStringLiteral("b.txt")), "new-b");
        put(dst.filePath(QStringLiteral("a.txt")), "old-a");
        put(dst.filePath(QStringLiteral("b.txt")), "old-b");
        ScriptedPrompter p;
        p.replaceAnswers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(copyFiles({a, b}, dst.path(), c.move, false, p), c.result);
        EXPECT_TRUE(p.replaceAnswers.empty());
        EXPECT_EQ(readBytes(dst.filePath(QStringLiteral("a.txt"))), c.a);
        EXPECT_EQ(readBytes(dst.filePath(QStringLiteral("b.txt"))), c.b);
        EXPECT_EQ(exists(a), c.sourceAKept);
        EXPECT_EQ(exists(b), c.sourceBKept);
        // Only the two target files remain, even after a cancel, so replacing leaves no temporary
        // file beside them.
        EXPECT_EQ(treeOf(dst.path()).size(), 2) << "no temporary files are left";
        EXPECT_EQ(p.replaceTargets.value(0), dst.filePath(QStringLiteral("a.txt")));
    }
}

TEST(FileEngine, FolderCollisionMergesAndAsksPerFile)
{
    // The first question is about the folder d itself, and answering Yes merges it. Then one
    // question comes per colliding file. y.txt collides with nothing, so it is copied or moved
    // without a question.
    for (bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        QTemporaryDir src, dst;
        put(dst.filePath(QStringLiteral("d/x.txt")), "old");
        put(src.filePath(QStringLiteral("d/x.txt")), "new");
        put(src.filePath(QStringLiteral("d/y.txt")), "new");
        ScriptedPrompter p;
        p.replaceAnswers = {ReplaceAnswer::Yes, ReplaceAnswer::No};
        EXPECT_EQ(copyFiles({src.filePath(QStringLiteral("d"))}, dst.path(), move, false, p), kShellOk);
        EXPECT_EQ(p.replaceTargets,
                  (QStringList{dst.filePath(QStringLiteral("d")), dst.filePath(QStringLiteral("d/x.txt"))}));
        EXPECT_EQ(readBytes(dst.filePath(QStringLiteral("d/x.txt"))), "old");
        EXPECT_EQ(readBytes(dst.filePath(QStringLiteral("d/y.txt"))), "new");
        // What was skipped stays where it was, with its folder.
        EXPECT_EQ(treeOf(src.path()),
                  move ? (QStringList{QStringLiteral("d"), QStringLiteral("d/x.txt")})
                       : (QStringList{QStringLiteral("d"), QStringLiteral("d/x.txt"), QStringLiteral("d/y.txt")}));
    }
}

TEST(FileEngine, OwnFolderAndFolderIntoItself)
{
    QTemporaryDir dir;
    const QString a = put(dir.filePath(QStringLiteral("a.txt")), "alpha");
    ScriptedPrompter p;
    // A copy into its own folder gets a second name; a move there changes nothing.
    EXPECT_EQ(copyFiles({a}, dir.path(), false, false, p), kShellOk);
    // The trailing slash must not stop the engine from seeing that this is the file's own folder.
    // The move then changes nothing and asks nothing.
    EXPECT_EQ(copyFiles({a}, dir.path() + QStringLiteral("/"), true, false, p), kShellOk);
    EXPECT_EQ(treeOf(dir.path()), (QStringList{QStringLiteral("a (2).txt"), QStringLiteral("a.txt")}));
    EXPECT_EQ(readBytes(a), "alpha");
    EXPECT_TRUE(p.replaceTargets.isEmpty());

    // A folder never goes into itself, also not through a link to it; nothing is created.
    const QString sub = QFileInfo(put(dir.filePath(QStringLiteral("sub/f.txt")), "f")).absolutePath();
    ASSERT_EQ(::symlink(QFile::encodeName(sub).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("alias"))).constData()),
              0);
    // The destinations are sub itself, a path that does not yet exist deep below it, and a path
    // through the alias link. Each must be refused with one error and nothing created inside sub,
    // in both copy and move.
    for (const QString& dest :
         {sub, sub + QStringLiteral("/inner/deeper"), dir.filePath(QStringLiteral("alias/inner"))}) {
        for (bool move : {false, true}) {
            SCOPED_TRACE(dest.toStdString());
            ScriptedPrompter q;
            EXPECT_EQ(copyFiles({sub}, dest, move, false, q), kShellDestInsideSource);
            EXPECT_EQ(q.errors.size(), 1);
            EXPECT_EQ(treeOf(sub), QStringList{QStringLiteral("f.txt")});
        }
    }
}

// Every case fails with one error, leaves a.txt unchanged and leaves dst holding only plain.txt.
// The missing source comes after a valid one, so "out" must not be created before all sources are
// checked.
TEST(FileEngine, ErrorsChangeNothingThatWasThere)
{
    QTemporaryDir src, dst;
    const QString a = put(src.filePath(QStringLiteral("a.txt")), "alpha");
    const QString plain = put(dst.filePath(QStringLiteral("plain.txt")), "file");
    struct Case {
        const char* name;
        QStringList sources;
        QString dest;
        int result;
    } cases[] = {
        {"a missing source",
         {a, src.filePath(QStringLiteral("gone.txt"))},
         dst.filePath(QStringLiteral("out")),
         kShellFileNotFound},
        {"destination is a file", {a}, plain, kShellAlreadyExists},
        {"destination below a file", {a}, plain + QStringLiteral("/sub"), kShellAccessDenied},
        {"no destination", {a}, QString(), kShellFileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool move : {false, true}) {
            ScriptedPrompter p;
            EXPECT_EQ(copyFiles(c.sources, c.dest, move, false, p), c.result);
            EXPECT_EQ(p.errors.size(), 1);
            EXPECT_EQ(readBytes(a), "alpha");
            EXPECT_EQ(treeOf(dst.path()), QStringList{QStringLiteral("plain.txt")});
        }
    }
    // A file where a folder goes (and the reverse) is refused, not replaced.
    put(dst.filePath(QStringLiteral("d")), "file named like the folder");
    put(src.filePath(QStringLiteral("d/x.txt")), "x");
    ScriptedPrompter p;
    // The folder d is refused with kShellAlreadyExists, the same code as for a destination that is
    // a file.
    EXPECT_EQ(copyFiles({src.filePath(QStringLiteral("d"))}, dst.path(), false, false, p), kShellAlreadyExists);
    EXPECT_EQ(readBytes(dst.filePath(QStringLiteral("d"))), "file named like the folder");
}

TEST(FileEngine, FileThatReportsNoSizeIsCopiedWhole)
{
    // Files of the kernel's own (as in /proc) say they hold nothing until they are read.
    QTemporaryDir dst;
    ScriptedPrompter p;
    // Asserting the reported size of 0 first shows the copy reads until the data ends, rather than
    // trusting the size.
    ASSERT_EQ(QFileInfo(QStringLiteral("/proc/version")).size(), 0);
    EXPECT_EQ(copyFiles({QStringLiteral("/proc/version")}, dst.path(), false, false, p), kShellOk);
    const QByteArray copy = readBytes(dst.filePath(QStringLiteral("version")));
    EXPECT_TRUE(copy.startsWith("Linux version")) << copy.constData();
}

TEST(FileEngine, CancelOrFailedWriteLeavesNoPartialFileAndKeepsTheReplacedOne)
{
    // A 5 MiB source, large enough that both the cancel point and the size limit fall in the
    // middle of the copy.
    const QByteArray big(5 << 20, 'n');
    enum class Stop { Cancel, DiskFull };
    for (Stop stop : {Stop::Cancel, Stop::DiskFull}) {
        for (bool replacing : {false, true}) {
            // The trace number 0 to 3 encodes stop * 2 + replacing.
            SCOPED_TRACE(int(stop) * 2 + int(replacing));
            QTemporaryDir src, dst;
            const QString s = put(src.filePath(QStringLiteral("big.bin")), big);
            if (replacing)
                put(dst.filePath(QStringLiteral("big.bin")), "old content");
            ScriptedPrompter p;
            // The one Yes answer is kept only when a file is being replaced, since otherwise no
            // question comes.
            p.replaceAnswers = {ReplaceAnswer::Yes};
            if (!replacing)
                p.replaceAnswers.clear();
            int result;
            if (stop == Stop::Cancel) {
                // Cancelling at 2 MiB of progress stops part way through the 5 MiB file.
                p.cancelWhenDoneReaches = 2 << 20;
                result = copyFiles({s}, dst.path(), false, false, p);
                EXPECT_EQ(result, kShellCancelled);
            } else {
                // The limit exists only for this one call. The 5 MiB write must hit it and end in
                // an error that is neither success nor cancel, reported once.
                lintora::test::FileSizeLimit limit(1 << 20);
                result = copyFiles({s}, dst.path(), false, false, p);
                EXPECT_NE(result, kShellOk);
                EXPECT_NE(result, kShellCancelled);
                EXPECT_EQ(p.errors.size(), 1);
            }
            // No partial file may remain. When replacing, the old content must survive whole, so
            // the old file cannot have been cut short before the new data was complete.
            EXPECT_EQ(treeOf(dst.path()), replacing ? QStringList{QStringLiteral("big.bin")} : QStringList());
            EXPECT_EQ(readBytes(dst.filePath(QStringLiteral("big.bin"))),
                      replacing ? QByteArray("old content") : QByteArray());
            EXPECT_EQ(readBytes(s), big);
        }
    }
}

TEST(FileEngine, NamesAndPathsPassWhole)
{
    QTemporaryDir src, dst;
    // A folder chain that makes the full paths far longer than the old 260-character limit.
    QString deep = src.path();
    for (int i = 0; i < 8; ++i)
        deep += QStringLiteral("/") + QString(60, QChar(u'д' + i));
    const QString names[] = {
        QStringLiteral("a;b.txt"),         QStringLiteral("quote\"s 'x'.txt"),
        QStringLiteral("line\nbreak.txt"), QStringLiteral(" leading space"),
        QStringLiteral("-dash.txt"),       QStringLiteral("Кириллица и ё.txt"),
        QStringLiteral("*?[x].txt"),       QStringLiteral("back\\slash"),
        QStringLiteral("%20 $HOME `x`"),   QString(251, QLatin1Char('x')) + QStringLiteral(".txt"),
    };
    QStringList sources;
    for (const QString& name : names)
        sources.append(put(deep + QLatin1Char('/') + name, name.toUtf8()));
    ASSERT_GT(sources.first().size(), 500);
    ScriptedPrompter p;
    EXPECT_EQ(copyFiles(sources, dst.filePath(QStringLiteral("copy")), false, false, p), kShellOk);
    // Copying the same sources again with rename gives every file a second name in the same
    // folder. The move then takes the originals into a new folder beside them.
    EXPECT_EQ(copyFiles(sources, dst.filePath(QStringLiteral("copy")), false, true, p), kShellOk);
    EXPECT_EQ(copyFiles(sources, deep + QStringLiteral("/moved"), true, false, p), kShellOk);
    EXPECT_TRUE(p.errors.isEmpty()) << p.errors.join(QLatin1Char('\n')).toStdString();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(readBytes(dst.filePath(QStringLiteral("copy/")) + name), name.toUtf8());
        EXPECT_EQ(readBytes(deep + QStringLiteral("/moved/") + name), name.toUtf8());
        EXPECT_FALSE(exists(deep + QLatin1Char('/') + name));
    }
    // Second names stay within the file system's name limit.
    EXPECT_EQ(treeOf(dst.filePath(QStringLiteral("copy"))).size(), 2 * std::size(names));
}

TEST(FileEngine, LinksAreCopiedAsLinksNotFollowed)
{
    QTemporaryDir src, dst;
    put(src.filePath(QStringLiteral("d/a.txt")), "alpha");
    // The ".." link points back at d's parent. Following it would copy the tree into itself, and
    // the dangling link has no target to follow.
    ASSERT_EQ(::symlink("..", QFile::encodeName(src.filePath(QStringLiteral("d/loop"))).constData()), 0);
    ASSERT_EQ(::symlink("missing", QFile::encodeName(src.filePath(QStringLiteral("d/dangling"))).constData()), 0);
    ScriptedPrompter p;
    EXPECT_EQ(copyFiles({src.filePath(QStringLiteral("d"))}, dst.path(), false, false, p), kShellOk);
    EXPECT_EQ(treeOf(dst.path()),
              (QStringList{QStringLiteral("d"), QStringLiteral("d/a.txt"), QStringLiteral("d/dangling"),
                           QStringLiteral("d/loop")}));
    EXPECT_TRUE(QFileInfo(dst.filePath(QStringLiteral("d/loop"))).isSymLink());
    EXPECT_TRUE(QFileInfo(dst.filePath(QStringLiteral("d/dangling"))).isSymLink());
}

TEST(FileEngine, DeleteWithUndoGoesToTheTrash)
{
    QTemporaryDir dir;
    const QStringList paths{put(dir.filePath(QStringLiteral("a.txt")), "one"),
                            put(dir.filePath(QStringLiteral("a;b c%.txt")), "two"),
                            QFileInfo(put(dir.filePath(QStringLiteral("d/x.txt")), "three")).absolutePath()};
    const QDateTime when = QDateTime::fromString(QStringLiteral("2024-03-05T14:07:09"), Qt::ISODate);
    ScriptedPrompter p;
    // With the trash flag set, no question is asked. The fixed time gives a known DeletionDate.
    EXPECT_EQ(deleteFiles(paths, true, p, when), kShellOk);
    EXPECT_TRUE(p.deleteQuestions.isEmpty());
    EXPECT_EQ(treeOf(dir.path()), QStringList());
    EXPECT_EQ(treeOf(trash()),
              (QStringList{QStringLiteral("files"), QStringLiteral("files/a.txt"), QStringLiteral("files/a;b c%.txt"),
                           QStringLiteral("files/d"), QStringLiteral("files/d/x.txt"), QStringLiteral("info"),
                           QStringLiteral("info/a.txt.trashinfo"), QStringLiteral("info/a;b c%.txt.trashinfo"),
                           QStringLiteral("info/d.trashinfo")}));
    EXPECT_EQ(readBytes(trash() + QStringLiteral("/files/d/x.txt")), "three");
    // Path holds the percent-encoded local bytes of the original path with '/' kept, so ';', space
    // and '%' become %3B, %20 and %25.
    const QByteArray encodedDir = QFile::encodeName(dir.path()).toPercentEncoding("/");
    EXPECT_EQ(readBytes(trash() + QStringLiteral("/info/a;b c%.txt.trashinfo")),
              "[Trash Info]\nPath=" + encodedDir + "/a%3Bb%20c%25.txt\nDeletionDate=2024-03-05T14:07:09\n");

    // The same name again gets a name of its own; the first stays restorable.
    put(dir.filePath(QStringLiteral("a.txt")), "again");
    EXPECT_EQ(deleteFiles({dir.filePath(QStringLiteral("a.txt"))}, true, p, when), kShellOk);
    EXPECT_EQ(readBytes(trash() + QStringLiteral("/files/a.txt")), "one");
    // The second a.txt gets a number before its extension. Its info file still records the
    // original name a.txt.
    EXPECT_EQ(readBytes(trash() + QStringLiteral("/files/a.2.txt")), "again");
    EXPECT_EQ(readBytes(trash() + QStringLiteral("/info/a.2.txt.trashinfo")),
              "[Trash Info]\nPath=" + encodedDir + "/a.txt\nDeletionDate=2024-03-05T14:07:09\n");

    // A name at the file system's limit still leaves room for its info file; Path keeps it whole.
    const QString longName = QString(251, QChar(u'x')) + QStringLiteral(".txt");
    EXPECT_EQ(deleteFiles({put(dir.filePath(longName), "long")}, true, p, when), kShellOk);
    // An info name is the trashed name plus ".trashinfo", 10 characters, so the 255-character name
    // must be shortened in the trash. The single info file starting with "xxx" is found, and
    // chopped(10) recovers the trashed file's name.
    const QStringList infos = QDir(trash() + QStringLiteral("/info")).entryList({QStringLiteral("xxx*")});
    ASSERT_EQ(infos.size(), 1);
    EXPECT_TRUE(readBytes(trash() + QStringLiteral("/info/") + infos[0]).contains("/" + longName.toUtf8() + "\n"));
    EXPECT_EQ(readBytes(trash() + QStringLiteral("/files/") + infos[0].chopped(10)), "long");
    // Removing the trash lets a later test check that deleting for good never creates it.
    QDir(trash()).removeRecursively();
}

TEST(FileEngine, DeleteWithUndoFromAnotherFileSystem)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/lintora-trash-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    QDir().mkpath(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")));
    // A rename cannot cross file systems, so this checks that the folder still reaches the trash
    // whole and leaves its origin.
    if (!otherFileSystem(other.path(), QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"))))
        GTEST_SKIP() << "/dev/shm is on the same file system here";
    const QString d = QFileInfo(put(other.filePath(QStringLiteral("d/x.txt")), "far")).absolutePath();
    ScriptedPrompter p;
    EXPECT_EQ(deleteFiles({d}, true, p), kShellOk);
    EXPECT_FALSE(exists(d));
    EXPECT_EQ(readBytes(trash() + QStringLiteral("/files/d/x.txt")), "far");
    EXPECT_TRUE(exists(trash() + QStringLiteral("/info/d.trashinfo")));
    QDir(trash()).removeRecursively();
}

TEST(FileEngine, DeleteForGoodAsksFirst)
{
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        QTemporaryDir dir;
        const QStringList paths{put(dir.filePath(QStringLiteral("a.txt")), "one"),
                                QFileInfo(put(dir.filePath(QStringLiteral("d/e/x.txt")), "two")).absolutePath()};
        ScriptedPrompter p;
        p.deleteAnswer = yes;
        // Without the trash, one question lists all paths. No cancels the deletion and removes
        // nothing.
        EXPECT_EQ(deleteFiles(paths, false, p), yes ? kShellOk : kShellCancelled);
        EXPECT_EQ(p.deleteQuestions, QList<QStringList>{paths});
        // With No, the 4 entries are a.txt, d, d/e and d/e/x.txt.
        EXPECT_EQ(treeOf(dir.path()).size(), yes ? 1 : 4); // "d" is left when only d/e went
        EXPECT_FALSE(exists(trash()));
    }
    // A missing path stops the whole deletion before any question.
    QTemporaryDir dir;
    const QString a = put(dir.filePath(QStringLiteral("a.txt")), "one");
    ScriptedPrompter p;
    // A missing path fails both modes with kShellFileNotFound, before any question or change.
    EXPECT_EQ(deleteFiles({a, dir.filePath(QStringLiteral("gone"))}, false, p), kShellFileNotFound);
    EXPECT_EQ(deleteFiles({a, dir.filePath(QStringLiteral("gone"))}, true, p), kShellFileNotFound);
    EXPECT_TRUE(p.deleteQuestions.isEmpty());
    EXPECT_TRUE(exists(a));
}
