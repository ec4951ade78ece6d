/*
 * Tests the atomic saves. writeFileAtomically and writeNewFileAtomically write whole contents;
 * AtomicFileWriter writes in pieces into a hidden temporary ".<name>.<six characters>" beside the
 * target, and commit or commitNew then puts it in place. On any failure the old file must stay
 * whole, errno or failure() must give the reason, and no temporary may remain. Further cases check
 * that stale temporaries are cleared while locked ones stay, that concurrent saves all succeed,
 * and what mode a saved file gets. Devices, pipes and sockets must never be replaced, and
 * testutil's FileSizeLimit forces writes to fail with EFBIG.
 */
#include "platform/files/atomicfile.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace lintora::platform;

// Replacing a longer file with a shorter one must leave only the new bytes, with no tail of the
// old content.
TEST(AtomicFile, ReplacesWholeOrLeavesOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.dat"));
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("a longer old content")));
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("new")));
    EXPECT_EQ(lintora::test::readBytes(path), QByteArray("new"));
    // The fallback differs from the expected bytes, so a missing value fails the check.
    EXPECT_EQ(readWholeFile(path).value_or(QByteArray("x")), QByteArray("new"));

    EXPECT_FALSE(readWholeFile(dir.filePath(QStringLiteral("missing"))).has_value());
    // A folder gives no value, just as a missing file does.
    EXPECT_FALSE(readWholeFile(dir.path()).has_value());
    // readFileStart returns at most n bytes: fewer when the file is shorter, an empty array for n
    // = 0, and no value for a folder.
    EXPECT_EQ(readFileStart(path, 2), std::optional<QByteArray>("ne"));
    EXPECT_EQ(readFileStart(path, 3), std::optional<QByteArray>("new"));
    EXPECT_EQ(readFileStart(path, 4), std::optional<QByteArray>("new"));
    EXPECT_EQ(readFileStart(path, 0), std::optional<QByteArray>(""));
    EXPECT_FALSE(readFileStart(dir.path(), 4).has_value());

    // A failed save says why.
    const struct {
        const char* what;
        QString path;
        long sizeLimit;
        int error;
    } failures[] = {
        {"no path", QString(), 0, EINVAL},
        {"a missing folder", dir.filePath(QStringLiteral("missing/f.dat")), 0, ENOENT},
        {"a folder", dir.path(), 0, EISDIR},
        {"a write that cannot complete", path, 4, EFBIG},
    };
    // The last case caps the file size at 4 bytes while the limit object lives, so writing the 13
    // bytes of "a new content" fails with EFBIG.
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        std::optional<lintora::test::FileSizeLimit> limit;
        if (f.sizeLimit > 0)
            limit.emplace(f.sizeLimit);
        // errno is cleared first so that a value left by an earlier call cannot pass the check.
        errno = 0;
        EXPECT_FALSE(writeFileAtomically(f.path, QByteArray("a new content")));
        EXPECT_EQ(errno, f.error) << std::strerror(errno);
    }
    // After all four failures the old content is intact and f.dat is the only file in the folder.
    EXPECT_EQ(lintora::test::readBytes(path), QByteArray("new"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("f.dat")});
}

// 126 copies of U+0416 at two bytes each plus three ASCII bytes make 255 bytes, the usual longest
// name on Linux file systems. Saving under that name, again over itself, must work.
TEST(AtomicFile, NamesUpToTheLimitSave)
{
    QTemporaryDir dir;
    // 255 bytes of UTF-8, and the same name saved again replaces it.
    const QString name = QString(126, QChar(0x0416)) + QStringLiteral("abc");
    ASSERT_EQ(QFile::encodeName(name).size(), 255);
    const QString path = dir.filePath(name);
    for (const char* content : {"first", "second"}) {
        SCOPED_TRACE(content);
        EXPECT_TRUE(writeFileAtomically(path, QByteArray(content)));
        EXPECT_EQ(lintora::test::readBytes(path), QByteArray(content));
    }
    // writeNewFileAtomically refuses a name already taken, while the name one character shorter is
    // free and succeeds.
    EXPECT_FALSE(writeNewFileAtomically(path, QByteArray("third")));
    EXPECT_TRUE(writeNewFileAtomically(dir.filePath(name.chopped(1)), QByteArray("other")));
    // Hidden entries are counted too, so a leftover temporary would make this more than 2.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// With a file, a folder or a dangling link under the name, writeNewFileAtomically must fail and
// leave that entry as it was. A dangling link counts as taken even though nothing lies behind it.
TEST(AtomicFile, NewFileNeverTakesATakenName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.url"));
    struct Case {
        const char* name;
        std::function<void()> take; // puts something under the name
    };
    const Case cases[] = {
        {"a file", [&] { lintora::test::put(path, "old"); }},
        {"a folder", [&] { QDir().mkpath(path); }},
        {"a dangling link", [&] { QFile::link(dir.filePath(QStringLiteral("nowhere")), path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.take();
        const QFileInfo before(path);
        EXPECT_FALSE(writeNewFileAtomically(path, QByteArray("new")));
        const QFileInfo after(path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        if (before.isFile()) {
            EXPECT_EQ(lintora::test::readBytes(path), QByteArray("old"));
        }
        // QDir::System also lists broken links, which would otherwise be skipped.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
                  QStringList {QStringLiteral("n.url")}) << "no temporary left";
        // Both removals run because the case may have left a folder, or a file or link.
        QDir(path).removeRecursively();
        QFile::remove(path);
    }
    // Once the name is free the save succeeds, and the owner can read the new file.
    ASSERT_TRUE(writeNewFileAtomically(path, QByteArray("new")));
    EXPECT_EQ(lintora::test::readBytes(path), QByteArray("new"));
    EXPECT_EQ(QFileInfo(path).permissions() & QFile::ReadOwner, QFile::ReadOwner);
}

// Only names of the exact form ".ssread.dat." plus six letters or digits are removed by the save,
// and only when no process holds them under flock. Age does not matter. A link of that form is not
// followed.
TEST(AtomicFile, SaveRemovesOnlyStaleTemporariesOfItsOwnFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ssread.dat"));
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("old")));
    // An hour back; the Fresh1 case shows that a recent time does not save a temporary.
    const time_t hourAgo = std::time(nullptr) - 3600;
    auto make = [&](const QString& name, bool old) {
        const QString file = lintora::test::put(dir.filePath(name), QByteArray(100, 'x'));
        if (old) {
            // Sets both the access and the modification time of the regular file just made.
            const timespec times[2] = {{hourAgo, 0}, {hourAgo, 0}};
            EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
        }
        return file;
    };
    const struct {
        const char* name;
        bool old;
        bool kept;
    } cases[] = {
        {".ssread.dat.Ab12Cd", true, false},  // left by a killed save
        {".ssread.dat.zzzzzz", true, false},
        {".ssread.dat.Fresh1", false, false}, // nobody holds it: a killed save's, whatever its age
        {".ssread.dat.Held01", true, true},   // a live writer holds it (locked below)
        {".other.dat.Ab12Cd", true, true},    // another file's
        {".ssread.dat.Ab12C", true, true},    // not a name we make
        {".ssread.dat.Ab12Cde", true, true},
        {".ssread.dat.Ab-2Cd", true, true},
        {"ssread.dat.Ab12Cd", true, true},
    };
    for (const auto& c : cases)
        make(QString::fromLatin1(c.name), c.old);
    // An exclusive flock on a separate descriptor marks this temporary as held by a live writer
    // for the whole save.
    const int held = ::open(QFile::encodeName(dir.filePath(QStringLiteral(".ssread.dat.Held01"))).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // A link of that name is not followed to its target.
    const QString target = make(QStringLiteral("target"), true);
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral(".ssread.dat.Link01"))).constData()), 0);

    ASSERT_TRUE(writeFileAtomically(path, QByteArray("new")));
    ::close(held);

    EXPECT_EQ(lintora::test::readBytes(path), QByteArray("new"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QString::fromLatin1(c.name))), c.kept);
    }
    // The link of the temporary form stays in place, and so does its target.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral(".ssread.dat.Link01"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
}

// Every save clears the temporaries nobody holds, also those only just made: writers saving the
// same file at once each clear the others' fresh temporaries before their lock is taken, and
// still every save succeeds and none is left behind.
TEST(AtomicFile, WritersSavingAtOnceAllSucceed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rbufert.txt"));
    // Four threads each save 300 times with 4000 bytes of their own letter, so a mixed result
    // would show more than one letter.
    constexpr int kWriters = 4;
    constexpr int kSaves = 300;
    std::atomic<int> failed{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < kWriters; ++t) {
        writers.emplace_back([&, t] {
            const QByteArray content = QByteArray(4000, char('a' + t));
            for (int i = 0; i < kSaves; ++i)
                failed += writeFileAtomically(path, content) ? 0 : 1;
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(failed.load(), 0);
    const QByteArray last = lintora::test::readBytes(path);
    EXPECT_EQ(last.size(), 4000);
    // The first byte counting 4000 times means every byte came from one writer's save.
    EXPECT_EQ(last.count(last.at(0)), 4000) << "one save's content whole";
    // Hidden entries are listed too, so any temporary left over would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("rbufert.txt")});
}

// A writer whose write failed never puts its part in place, however it is finished: the old file
// stays, nothing new appears under the name, no temporary is left, and the failure says why.
TEST(AtomicFileWriterFailedWrite, NeitherCommitNorCommitNewPutsAPartInPlace)
{
    const struct {
        const char* what;
        bool oldFile;  // a file is under the name before
        bool startOver; // after the failed write: rewind and write what would fit
        bool replace;  // commit (true) or commitNew (false)
    } cases[] = {
        {"commit over an old file", true, false, true},
        {"commit over an old file after starting over", true, true, true},
        {"commit where no file was", false, false, true},
        {"commitNew where no file was", false, false, false},
        {"commitNew where no file was after starting over", false, true, false},
        {"commitNew beside an old file", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.dat"));
        if (c.oldFile)
            lintora::test::put(path, "old");
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.isOk());
        {
            // The 4-byte limit lasts only for this block, so the later rewind and write run
            // without it and must still fail: a writer that failed stays failed.
            const lintora::test::FileSizeLimit limit(4);
            EXPECT_FALSE(writer.write(QByteArray("a new content")));
        }
        EXPECT_FALSE(writer.isOk());
        // failure() keeps the errno of the failed write.
        EXPECT_EQ(writer.failure(), EFBIG);
        if (c.startOver) {
            EXPECT_FALSE(writer.rewind());
            EXPECT_FALSE(writer.write(QByteArray("ok")));
        }
        errno = 0;
        // errno is cleared first, so the EFBIG checked next must come from the commit reporting
        // the stored failure.
        EXPECT_FALSE(c.replace ? writer.commit() : writer.commitNew());
        EXPECT_EQ(errno, EFBIG) << std::strerror(errno);
        EXPECT_EQ(writer.failure(), EFBIG);

        const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
        // With an old file, it alone remains and is unchanged; without one, the folder is left
        // empty.
        if (c.oldFile) {
            EXPECT_EQ(lintora::test::readBytes(path), QByteArray("old"));
            EXPECT_EQ(left, QStringList{QStringLiteral("f.dat")});
        } else {
            EXPECT_EQ(left, QStringList{});
        }
    }
}

namespace {

// Returns 0 when lstat fails, which matches no file type. lstat describes a link itself, not its
// target.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// Sets the umask while alive.
class Umask {
public:
    // umask returns the previous mask, which is kept for the destructor to restore.
    explicit Umask(mode_t mask)
        : m_old(::umask(mask))
    {
    }
    ~Umask() { ::umask(m_old); }
    // Not copyable, so no two objects can both restore a mask.
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_old;
};

// Lists every entry, including hidden temporaries and broken links.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
}

}

// A saved file's permission bits: a new one gets what the umask leaves of 0666, an old one keeps
// its own without setuid, setgid, sticky and write for others (a link's target's never count), and
// a file that only its owner should read is 0600 whatever was there.
TEST(AtomicFileModes, NewFilesFollowTheUmaskAndOldBitsLoseWhatIsDangerous)
{
    // Nothing leaves the name free, and File puts a regular file with oldBits there. LinkToFile
    // links the name to elsewhere.dat, which has oldBits, and DanglingLink links it to the missing
    // elsewhere.dat.
    enum class Before { Nothing, File, LinkToFile, DanglingLink };
    const struct {
        const char* what;
        mode_t umask;
        Before before;
        mode_t oldBits;
        SavedFileAccess access;
        mode_t saved;
    } cases[] = {
        {"new under umask 022", 022, Before::Nothing, 0, SavedFileAccess::Usual, 0644},
        {"new under umask 077", 077, Before::Nothing, 0, SavedFileAccess::Usual, 0600},
        {"new under umask 002", 002, Before::Nothing, 0, SavedFileAccess::Usual, 0664},
        {"new under umask 000", 000, Before::Nothing, 0, SavedFileAccess::Usual, 0666},
        {"new, owner only, umask 000", 000, Before::Nothing, 0, SavedFileAccess::OwnerOnly, 0600},
        {"old 0640 kept", 022, Before::File, 0640, SavedFileAccess::Usual, 0640},
        {"old 0600 kept under umask 000", 000, Before::File, 0600, SavedFileAccess::Usual, 0600},
        {"old 4777: no setuid, no write for others", 077, Before::File, 04777, SavedFileAccess::Usual, 0775},
        {"old 2755: no setgid", 022, Before::File, 02755, SavedFileAccess::Usual, 0755},
        {"old 1666: no sticky, no write for others", 022, Before::File, 01666, SavedFileAccess::Usual, 0664},
        {"old 0644, owner only", 022, Before::File, 0644, SavedFileAccess::OwnerOnly, 0600},
        {"old 4777, owner only", 000, Before::File, 04777, SavedFileAccess::OwnerOnly, 0600},
        {"a link to a 4777 file is replaced as a new file", 077, Before::LinkToFile, 04777, SavedFileAccess::Usual, 0600},
        {"a link to a 0600 file under umask 022", 022, Before::LinkToFile, 0600, SavedFileAccess::Usual, 0644},
        {"a dangling link", 022, Before::DanglingLink, 0, SavedFileAccess::Usual, 0644},
    };
    // Through the piece-by-piece writer (whose temporary nobody else reads while it is written),
    // and through the whole-file writer.
    const std::function<void(const QString&, SavedFileAccess)> saves[] = {
        [](const QString& path, SavedFileAccess access) {
            AtomicFileWriter writer(path, access);
            ASSERT_TRUE(writer.write(QByteArray("new")));
            const QString folder = QFileInfo(path).absolutePath();
            // Exactly one temporary of the form ".bufer.dat." plus a suffix exists while the
            // writer is open.
            const QStringList made = QDir(folder).entryList({QStringLiteral(".bufer.dat.*")}, QDir::Files | QDir::Hidden);
            ASSERT_EQ(made.size(), 1);
            // The temporary is 0600 while being written, whatever mode the saved file ends up
            // with.
            EXPECT_EQ(modeOf(folder + QLatin1Char('/') + made.first()) & 07777, 0600u);
            ASSERT_TRUE(writer.commit());
        },
        [](const QString& path, SavedFileAccess access) { ASSERT_TRUE(writeFileAtomically(path, QByteArray("new"), access)); },
    };
    // Each case runs once through each way of saving, in a fresh folder each time.
    for (const auto& c : cases) {
        for (const auto& save : saves) {
            SCOPED_TRACE(c.what);
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("bufer.dat"));
            const QString target = dir.filePath(QStringLiteral("elsewhere.dat"));
            if (c.before == Before::File || c.before == Before::LinkToFile) {
                const QString old = lintora::test::put(c.before == Before::File ? path : target, "old");
                ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), c.oldBits), 0);
            }
            if (c.before == Before::LinkToFile || c.before == Before::DanglingLink) {
                ASSERT_TRUE(QFile::link(target, path));
            }
            {
                // The umask applies only during the save; the mode is read afterwards. For
                // example, an old 04777 file under umask 077 loses setuid and write for others and
                // ends up 0775, with the umask not applied. A link to such a file is saved as new,
                // giving 0666 minus 077, which is 0600.
                const Umask mask(c.umask);
                save(path, c.access);
            }
            EXPECT_TRUE(S_ISREG(modeOf(path)));
            EXPECT_EQ(modeOf(path) & 07777, c.saved) << std::oct << (modeOf(path) & 07777);
            EXPECT_EQ(lintora::test::readBytes(path), QByteArray("new"));
            // Only the link is replaced; its target keeps both its content and its bits.
            if (c.before == Before::LinkToFile) {
                EXPECT_EQ(lintora::test::readBytes(target), QByteArray("old")) << "the link's target is left alone";
                EXPECT_EQ(modeOf(target) & 07777, c.oldBits);
            }
        }
    }
}

namespace {

// A listening socket bound at path, closed (the name stays) when the test ends.
int bindSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // A path as long as sun_path or longer leaves no room for the terminating zero and is refused.
    if (fd < 0 || name.size() >= qsizetype(sizeof address.sun_path))
        return -1;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // The structure was zeroed, so the bytes after the copied name end it.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // The descriptor stays open; closing it later leaves the socket's name in the folder.
    return fd;
}

}

// A save never puts a file in place of a device, a pipe or a socket, whether it was there before
// the save began or came while the file was written; a link to one is replaced, its target left.
TEST(AtomicFileModes, WhatIsNoRegularFileIsNeverReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rbufert.txt"));
    std::vector<int> sockets;
    struct Case {
        const char* what;
        std::function<bool()> make; // false: cannot be made here
        mode_t type;
    };
    // Each make puts an entry that is not a regular file at path. The socket's descriptor is kept
    // so that it can be closed at the end.
    const Case cases[] = {
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }, S_IFIFO},
        {"a socket", [&] { sockets.push_back(bindSocket(path)); return sockets.back() >= 0; }, S_IFSOCK},
        // The null device's numbers, made in the test's own folder: only root may make it.
        {"a character device",
         [&] { return ::geteuid() == 0 && ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         S_IFCHR},
    };
    // Saves whole with the usual mode and owner-only, and through the writer. The writer's
    // failure() is copied into errno so that all three report the same way.
    const std::function<bool()> saves[] = {
        [&] { return writeFileAtomically(path, QByteArray("text")); },
        [&] { return writeFileAtomically(path, QByteArray("text"), SavedFileAccess::OwnerOnly); },
        [&] {
            AtomicFileWriter writer(path);
            const bool saved = writer.write(QByteArray("text")) && writer.commit();
            errno = writer.failure();
            return saved;
        },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& save : saves) {
            // Each save starts from a freshly made entry.
            QFile::remove(path);
            if (!c.make()) {
                std::printf("%s: cannot be made here, not tried\n", c.what);
                // If the entry cannot be made, the remaining saves of this case are skipped. With
                // nothing at path, the block below does not run either.
                break;
            }
            errno = 0;
            EXPECT_FALSE(save());
            // EEXIST is the reason given for refusing an entry that is not a regular file.
            EXPECT_EQ(errno, EEXIST) << std::strerror(errno);
            EXPECT_EQ(modeOf(path) & S_IFMT, c.type);
            EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("rbufert.txt")}) << "no temporary left";
        }
        // Runs only when making the entry succeeded in the loop above.
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
            // Taken while the file was written.
            QFile::remove(path);
            AtomicFileWriter writer(path);
            ASSERT_TRUE(writer.write(QByteArray("text")));
            // The entry appears after the temporary was written, so commit meets it only at its
            // last step.
            ASSERT_TRUE(c.make());
            errno = 0;
            EXPECT_FALSE(writer.commit());
            EXPECT_EQ(errno, EEXIST) << std::strerror(errno);
            EXPECT_EQ(modeOf(path) & S_IFMT, c.type);
            EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("rbufert.txt")}) << "no temporary left";

            // A link to it is replaced by the file; what it pointed at stays.
            const QString aside = dir.filePath(QStringLiteral("aside"));
            // The entry is moved aside and a link to it is put under the name.
            ASSERT_EQ(::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()), 0);
            ASSERT_TRUE(QFile::link(aside, path));
            // The link is neither a device, a pipe nor a socket, so this save succeeds and
            // replaces it.
            EXPECT_TRUE(writeFileAtomically(path, QByteArray("text")));
            EXPECT_TRUE(S_ISREG(modeOf(path)));
            EXPECT_EQ(lintora::test::readBytes(path), QByteArray("text"));
            EXPECT_EQ(modeOf(aside) & S_IFMT, c.type);
            QFile::remove(aside);
        }
        QFile::remove(path);
    }
    // Skips the -1 left by a failed bind and closes every real socket.
    for (int fd : sockets) {
        if (fd >= 0)
            ::close(fd);
    }
}
