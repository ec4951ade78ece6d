/*
 * Copies, moves and deletes lists of files on a POSIX file system, reporting progress and errors
 * through a FilePrompter. copyFiles and deleteFiles check their inputs first, total the work units
 * of the whole trees, then hand each path to one Operation. Operation::transfer handles collisions
 * (rename, ask to replace, merge folders) and calls place, which renames where it can and
 * otherwise copies then removes. Every finished entry and every copied chunk adds to one running
 * count given to the prompter, and a false answer cancels the rest. Deleting with undo moves each
 * entry into a reserved trash slot.
 */
#include "services/fileops/fileengine.h"

#include "services/language/lqzml.h"
#include "services/fileops/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace lintora::services {

namespace {

// 1 << 20 = 1 048 576 bytes per kernel copy call or per read.
constexpr qint64 kChunk = 1 << 20;
// The usual per-name limit, counted in encoded bytes, not characters.
constexpr int kNameMax = 255;

struct Entry {
    bool exists = false;
    struct stat st {};
    bool isDir() const { return exists && S_ISDIR(st.st_mode); }
    bool isFile() const { return exists && S_ISREG(st.st_mode); }
    bool isLink() const { return exists && S_ISLNK(st.st_mode); }
};

Entry entryOf(const QString& path)
{
    Entry e;
    // lstat describes a symbolic link itself rather than its target. This is what lets isLink be
    // true, and it stops folders reached through links from being walked.
    e.exists = ::lstat(QFile::encodeName(path).constData(), &e.st) == 0;
    return e;
}

QString reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QString absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

QString childPath(const QString& folder, const QString& name)
{
    // Avoids a doubled slash when folder is "/".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString parentOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// The names in a folder, without "." and "..", as stored (symbolic links not followed).
bool listFolder(const QString& folder, QStringList& names)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    while (const dirent* d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
            continue;
        names.append(QFile::decodeName(QByteArray(d->d_name)));
    }
    ::closedir(dir);
    // Sorted, so entries are handled in name order rather than in the order the directory returns
    // them.
    names.sort();
    return true;
}

// Work units of a path: one per entry, plus the bytes of its files when withBytes.
qint64 unitsOf(const QString& path, bool withBytes)
{
    const Entry e = entryOf(path);
    if (!e.exists)
        return 0;
    // Example: a folder holding one 100-byte file gives 1 + (1 + 100) = 102 units with bytes, or 2
    // without. A link counts 1.
    qint64 units = 1;
    if (e.isFile() && withBytes)
        units += e.st.st_size;
    if (e.isDir()) {
        QStringList names;
        // A folder that cannot be listed counts only itself.
        listFolder(path, names);
        for (const QString& name : names)
            units += unitsOf(childPath(path, name), withBytes);
    }
    return units;
}

// "name (2).ext", "name (3).ext", ... (folders keep their dots), the first name not taken, kept
// within the 255-byte name limit.
QString freeName(const QString& target, bool folder)
{
    const QFileInfo info(target);
    const QString dir = info.absolutePath();
    const QString name = info.fileName();
    // Folders never split off an extension. dot > 0 means a name such as ".profile", whose only
    // dot is at 0, has none.
    const qsizetype dot = folder ? -1 : name.lastIndexOf(QLatin1Char('.'));
    const bool hasExt = dot > 0;
    const QString ext = hasExt ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        // The base is rebuilt for each n, because a longer number leaves less room. "report.txt"
        // becomes "report (2).txt", then "report (3).txt".
        QString base = hasExt ? name.left(dot) : name;
        const QString tail = QStringLiteral(" (%1)").arg(n) + ext;
        while (!base.isEmpty() && QFile::encodeName(base + tail).size() > kNameMax)
            base.chop(base.size() > 1 && base.back().isLowSurrogate() ? 2 : 1);
        const QString candidate = childPath(dir, base + tail);
        if (!entryOf(candidate).exists)
            return candidate;
    }
}

bool writeAll(int fd, const char* p, qint64 left)
{
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        // An interrupted write is retried. A write of 0 bytes sets EIO, so the caller's errno
        // gives a real reason.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

class Operation {
public:
    // total is the sum of unitsOf over every top-level path; step compares the running m_done
    // against it.
    Operation(FilePrompter& prompter, bool move, bool renameOnCollision, qint64 total)
        : m_prompter(prompter), m_move(move), m_rename(renameOnCollision), m_total(total)
    {
    }

    // Copies or moves src to target (a full path whose parent exists).
    int transfer(const QString& src, QString target);
    // Removes path and everything in it for good.
    int remove(const QString& path);
    int fail(int code, const QString& message)
    {
        m_prompter.reportError(message);
        return code;
    }
    // As fail, with the system's reason for the last failed call, taken before anything else can
    // change it; `text` gives the message with %1 for the path and %2 for the reason.
    int failSystem(int code, const QString& path, QString (*text)())
    {
        const int err = errno;
        return fail(code, text().arg(path, reason(err)));
    }
    int step(qint64 units, const QString& current)
    {
        m_done += units;
        // Every caller returns a result other than kShellOk straight up, so a cancel from the
        // prompter stops the whole operation.
        return m_prompter.progress(m_done, m_total, current) ? kShellOk : kShellCancelled;
    }

private:
    int place(const QString& src, const Entry& s, const QString& target, bool replacing);
    int mergeFolder(const QString& src, const QString& target);
    int copyFolder(const QString& src, const Entry& s, const QString& target);
    int copyFile(const QString& src, const QString& target);
    int copyLink(const QString& src, const QString& target, bool replacing);

    FilePrompter& m_prompter;
    bool m_move;
    bool m_rename;
    // Once the user answers YesToAll, no later collision in this operation is asked about.
    bool m_replaceAll = false;
    qint64 m_done = 0;
    qint64 m_total;
};

int Operation::transfer(const QString& src, QString target)
{
    const Entry s = entryOf(src);
    if (!s.exists)
        return fail(kShellFileNotFound, T("Не удаётся найти «%1».").arg(src));
    const Entry t = entryOf(target);
    // The same entry, also when reached through a linked folder (but not another link to one file).
    const bool same = src == target
        || (t.exists && QFileInfo(src).fileName() == QFileInfo(target).fileName()
            && QFileInfo(parentOf(src)).canonicalFilePath() == QFileInfo(parentOf(target)).canonicalFilePath());
    // A move onto itself only counts its units. A copy onto itself gets a free "(n)" name instead.
    if (same) {
        if (m_move)
            return step(unitsOf(src, true), src);
        target = freeName(target, s.isDir());
    } else if (t.exists) {
        if (m_rename) {
            target = freeName(target, s.isDir());
        } else {
            // A file never replaces a folder, nor a folder a file.
            if (s.isDir() != t.isDir())
                return fail(kShellAlreadyExists,
                            T("Не удаётся заменить «%1»: файл и папка с одним именем.").arg(target));
            ReplaceAnswer answer = m_replaceAll ? ReplaceAnswer::Yes : m_prompter.askReplace(src, target);
            if (answer == ReplaceAnswer::Cancel)
                return kShellCancelled;
            // A skipped entry still adds its units, so progress can reach the total.
            if (answer == ReplaceAnswer::No)
                return step(unitsOf(src, true), src);
            if (answer == ReplaceAnswer::YesToAll)
                m_replaceAll = true;
            // Replacing a folder merges the source into it; nothing already in the target is
            // deleted first.
            if (s.isDir())
                return mergeFolder(src, target);
            return place(src, s, target, true);
        }
    }
    return place(src, s, target, false);
}

int Operation::place(const QString& src, const Entry& s, const QString& target, bool replacing)
{
    if (m_move) {
        // Counted before the rename, because afterwards the source no longer exists.
        const qint64 units = unitsOf(src, true);
        if (::rename(QFile::encodeName(src).constData(), QFile::encodeName(target).constData()) == 0) {
            // Two links to one file: rename leaves both, so the source link goes here.
            const Entry left = entryOf(src);
            // When both names are hard links to one file, POSIX rename succeeds and changes
            // nothing, so the source link is unlinked here.
            if (left.exists && left.st.st_ino == s.st.st_ino && left.st.st_dev == s.st.st_dev)
                ::unlink(QFile::encodeName(src).constData());
            return step(units, src);
        }
        const int err = errno;
        // EXDEV means the target is on another file system. Any other error ends the move.
        if (err != EXDEV)
            return fail(kShellAccessDenied, T("Не удаётся переместить «%1»: %2").arg(src, reason(err)));
        // Another file system: copy, then remove the source once its copy is complete.
        int r;
        if (s.isDir()) {
            // Across file systems the folder is recreated and its children are moved one by one
            // through mergeFolder, which removes the emptied source. The source permissions are
            // applied afterwards, even when the merge failed.
            if (::mkdir(QFile::encodeName(target).constData(), 0700) != 0)
                return failSystem(kShellAccessDenied, target, [] { return T("Не удаётся создать папку «%1»: %2"); });
            r = mergeFolder(src, target);
            ::chmod(QFile::encodeName(target).constData(), s.st.st_mode & 07777);
            return r;
        }
        if (s.isFile())
            r = copyFile(src, target);
        else if (s.isLink())
            r = copyLink(src, target, replacing);
        else
            return fail(kShellAccessDenied, T("Не удаётся переместить «%1»: это не файл и не папка.").arg(src));
        if (r != kShellOk)
            return r;
        // The source is removed only after its copy completed.
        if (::unlink(QFile::encodeName(src).constData()) != 0)
            return failSystem(kShellAccessDenied, src, [] { return T("Не удаётся удалить «%1»: %2"); });
        return kShellOk;
    }
    if (s.isDir())
        return copyFolder(src, s, target);
    if (s.isFile())
        return copyFile(src, target);
    if (s.isLink())
        return copyLink(src, target, replacing);
    return fail(kShellAccessDenied, T("Не удаётся скопировать «%1»: это не файл и не папка.").arg(src));
}

int Operation::mergeFolder(const QString& src, const QString& target)
{
    QStringList names;
    if (!listFolder(src, names))
        return failSystem(kShellAccessDenied, src, [] { return T("Не удаётся прочитать папку «%1»: %2"); });
    for (const QString& name : names) {
        // Children go through transfer, so each one gets the same collision handling and replace
        // prompts as a top-level path.
        const int r = transfer(childPath(src, name), childPath(target, name));
        if (r != kShellOk)
            return r;
    }
    // A moved folder goes once it is empty; items the user chose to skip keep it.
    if (m_move)
        ::rmdir(QFile::encodeName(src).constData());
    // One unit for the folder itself, matching the 1 that unitsOf counts for it.
    return step(1, src);
}

int Operation::copyFolder(const QString& src, const Entry& s, const QString& target)
{
    // Writable while it is filled; the source's permission bits once it is complete.
    if (::mkdir(QFile::encodeName(target).constData(), 0700) != 0)
        return failSystem(kShellAccessDenied, target, [] { return T("Не удаётся создать папку «%1»: %2"); });
    const int r = mergeFolder(src, target);
    ::chmod(QFile::encodeName(target).constData(), s.st.st_mode & 07777);
    return r;
}

int Operation::copyFile(const QString& src, const QString& target)
{
    // O_NOFOLLOW makes a symbolic link at src fail to open. The fstat check answers EINVAL for
    // anything that is not a regular file.
    const int in = ::open(QFile::encodeName(src).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat st {};
    if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = in < 0 ? errno : EINVAL;
        if (in >= 0)
            ::close(in);
        return fail(kShellAccessDenied, T("Не удаётся прочитать «%1»: %2").arg(src, reason(err)));
    }
    // The copy is written under a short temporary name beside its target and renamed into place
    // when complete, so a failed or cancelled copy never leaves a partial file under the name or
    // destroys the file it replaces.
    QByteArray tmp = QFile::encodeName(childPath(parentOf(target), QStringLiteral(".lintora-XXXXXX")));
    const int out = ::mkstemp(tmp.data());
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return fail(kShellAccessDenied, T("Не удаётся записать «%1»: %2").arg(target, reason(err)));
    }
    // The kernel copies by itself where it can (no trip through our memory); otherwise, or once it
    // declines, we read and write. Files that report no size (as in /proc) are only ever read:
    // the kernel's copy would find nothing in them.
    bool inKernel = st.st_size > 0;
    qint64 copied = 0;
    std::vector<char> buffer;
    int result = kShellOk;
    int err = 0;
    for (;;) {
        if (inKernel) {
            // With null offsets the file positions advance, so falling back to read continues
            // exactly where the kernel stopped.
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
            if (n < 0 && errno == EINTR)
                continue;
            // These errors mean this pair of files cannot be copied by the kernel; reading and
            // writing take over.
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF)) {
                inKernel = false;
                continue;
            }
            if (n < 0) {
                err = errno;
                result = fail(kShellAccessDenied, T("Не удаётся записать «%1»: %2").arg(target, reason(err)));
                break;
            }
            // A 0 before the reported size is reached hands over to read, whose own 0 then ends
            // the copy.
            if (n == 0) {
                if (copied >= st.st_size)
                    break;
                inKernel = false; // ended early: let reading tell
                continue;
            }
            // Each chunk adds its bytes, matching the st_size units that unitsOf counted for the
            // file.
            copied += n;
            result = step(n, src);
            if (result != kShellOk)
                break;
            continue;
        }
        // The 1 MiB buffer is allocated only when the read path is used.
        if (buffer.empty())
            buffer.resize(kChunk);
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            result = fail(kShellAccessDenied, T("Не удаётся прочитать «%1»: %2").arg(src, reason(err)));
            break;
        }
        if (n == 0)
            break;
        if (!writeAll(out, buffer.data(), n)) {
            err = errno;
            result = fail(kShellAccessDenied, T("Не удаётся записать «%1»: %2").arg(target, reason(err)));
            break;
        }
        result = step(n, src);
        if (result != kShellOk)
            break;
    }
    ::close(in);
    // Mode, access time and modification time are taken from the source only after a complete
    // copy.
    if (result == kShellOk) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::fchmod(out, st.st_mode & 07777);
        ::futimens(out, times);
    }
    // A close error is reported only when nothing failed before it, so the first failure is the
    // one shown.
    if (::close(out) != 0 && result == kShellOk)
        result = failSystem(kShellAccessDenied, target, [] { return T("Не удаётся записать «%1»: %2"); });
    // Replaces any existing target in one step.
    if (result == kShellOk && ::rename(tmp.constData(), QFile::encodeName(target).constData()) != 0)
        result = failSystem(kShellAccessDenied, target, [] { return T("Не удаётся записать «%1»: %2"); });
    // On any failure the temporary file is removed, and the target keeps whatever it held.
    if (result != kShellOk) {
        ::unlink(tmp.constData());
        return result;
    }
    // One more unit for the file entry, so a file adds 1 + size in all.
    return step(1, src);
}

int Operation::copyLink(const QString& src, const QString& target, bool replacing)
{
    std::vector<char> text(PATH_MAX + 1);
    const ssize_t n = ::readlink(QFile::encodeName(src).constData(), text.data(), text.size() - 1);
    if (n < 0)
        return failSystem(kShellAccessDenied, src, [] { return T("Не удаётся прочитать «%1»: %2"); });
    text[static_cast<size_t>(n)] = '\0';
    const QByteArray to = QFile::encodeName(target);
    // symlink refuses an existing name, so a file being replaced is unlinked first. If that unlink
    // fails, symlink reports the error.
    if (replacing)
        ::unlink(to.constData());
    if (::symlink(text.data(), to.constData()) != 0)
        return failSystem(kShellAccessDenied, target, [] { return T("Не удаётся записать «%1»: %2"); });
    return step(1, src);
}

int Operation::remove(const QString& path)
{
    const Entry e = entryOf(path);
    // A path that is already gone counts as success and adds no step.
    if (!e.exists)
        return kShellOk;
    if (e.isDir()) {
        QStringList names;
        if (!listFolder(path, names))
            return failSystem(kShellAccessDenied, path, [] { return T("Не удаётся удалить «%1»: %2"); });
        // Contents are removed first, because rmdir only removes an empty folder.
        for (const QString& name : names) {
            const int r = remove(childPath(path, name));
            if (r != kShellOk)
                return r;
        }
        if (::rmdir(QFile::encodeName(path).constData()) != 0)
            return failSystem(kShellAccessDenied, path, [] { return T("Не удаётся удалить «%1»: %2"); });
    } else if (::unlink(QFile::encodeName(path).constData()) != 0) {
        return failSystem(kShellAccessDenied, path, [] { return T("Не удаётся удалить «%1»: %2"); });
    }
    // One unit per entry, matching unitsOf(path, false) as deleteFiles counts it for permanent
    // deletion.
    return step(1, path);
}

// Absolute forms of the paths; the index of the first that does not exist, or -1.
qsizetype firstMissing(const QStringList& paths, QStringList& absolutePaths)
{
    for (const QString& path : paths) {
        // An empty path counts as missing. The index returned points into both lists, so callers
        // report the path as given.
        absolutePaths.append(path.isEmpty() ? path : absolute(path));
        if (path.isEmpty() || !entryOf(absolutePaths.last()).exists)
            return absolutePaths.size() - 1;
    }
    return -1;
}

int report(FilePrompter& prompter, int code, const QString& message)
{
    prompter.reportError(message);
    return code;
}

// The path as the file system resolves it: its longest existing leading part made canonical, the
// rest appended.
QString resolvedPath(const QString& absolutePath)
{
    // Example: with /home/u/link pointing to /data, "/home/u/link/new" rises to "/home/u/link",
    // which resolves to /data, giving "/data/new".
    QString head = absolutePath;
    QString tail;
    for (;;) {
        const QString canonical = QFileInfo(head).canonicalFilePath();
        if (!canonical.isEmpty())
            return tail.isEmpty() ? canonical : childPath(canonical, tail);
        const QFileInfo info(head);
        const QString parent = info.absolutePath();
        // A head that is its own parent ends the climb, returning the path unchanged.
        if (parent == head)
            return absolutePath;
        tail = tail.isEmpty() ? info.fileName() : info.fileName() + QLatin1Char('/') + tail;
        head = parent;
    }
}

bool isInside(const QString& path, const QString& folder)
{
    // The added slash keeps "/a/bc" from counting as inside "/a/b".
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

}

int copyFiles(const QStringList& sources, const QString& destFolder, bool move, bool renameOnCollision,
              FilePrompter& prompter)
{
    QStringList abs;
    const qsizetype missing = firstMissing(sources, abs);
    if (missing >= 0)
        return report(prompter, kShellFileNotFound, T("Не удаётся найти «%1».").arg(sources[missing]));
    if (destFolder.isEmpty())
        return report(prompter, kShellFileNotFound, T("Не указана папка назначения."));
    const QString dest = absolute(destFolder);
    const Entry d = entryOf(dest);
    // An existing destination that is not a folder is refused; a missing one is created later.
    if (d.exists && !QFileInfo(dest).isDir())
        return report(prompter, kShellAlreadyExists, T("«%1» не папка.").arg(dest));
    // The destination as the file system sees it, symbolic links resolved, to find a folder that
    // would go into itself.
    const QString realDest = resolvedPath(dest);
    qint64 total = 0;
    for (const QString& src : abs) {
        // A path with no last component, such as the root "/", has no name to copy under.
        if (QFileInfo(src).fileName().isEmpty())
            return report(prompter, kShellAccessDenied, T("Не удаётся скопировать «%1».").arg(src));
        // Both sides are resolved, so a symbolic link cannot hide a folder being copied into
        // itself.
        if (entryOf(src).isDir() && isInside(realDest, resolvedPath(src)))
            return report(prompter, kShellDestInsideSource,
                          T("Папка назначения «%1» находится внутри исходной папки «%2».").arg(dest, src));
        total += unitsOf(src, true);
    }
    // The destination is created only after every source passed its checks.
    if (!d.exists && !QDir().mkpath(dest))
        return report(prompter, kShellAccessDenied, T("Не удаётся создать папку «%1».").arg(dest));
    Operation op(prompter, move, renameOnCollision, total);
    for (const QString& src : abs) {
        // Each source keeps its own name inside the destination.
        const int r = op.transfer(src, childPath(dest, QFileInfo(src).fileName()));
        // The first failure or cancel stops the run; entries already handled stay where they were
        // put.
        if (r != kShellOk)
            return r;
    }
    return kShellOk;
}

int deleteFiles(const QStringList& paths, bool allowUndo, FilePrompter& prompter, const QDateTime& deletionTime)
{
    QStringList abs;
    const qsizetype missing = firstMissing(paths, abs);
    if (missing >= 0)
        return report(prompter, kShellFileNotFound, T("Не удаётся найти «%1».").arg(paths[missing]));
    // An empty list asks nothing and succeeds.
    if (abs.isEmpty())
        return kShellOk;
    // Permanent deletion is confirmed once, for the whole list.
    if (!allowUndo && !prompter.askDeleteForGood(abs))
        return kShellCancelled;
    qint64 total = 0;
    // Bytes are counted only for the trash, whose move may copy across file systems; permanent
    // deletion steps once per entry.
    for (const QString& path : abs)
        total += unitsOf(path, allowUndo);
    if (!allowUndo) {
        Operation op(prompter, false, false, total);
        for (const QString& path : abs) {
            const int r = op.remove(path);
            if (r != kShellOk)
                return r;
        }
        return kShellOk;
    }
    // Trash moves use move mode without renaming on collision, so each entry goes to its slot's
    // files path by rename or by copy and remove.
    Operation op(prompter, true, false, total);
    for (const QString& path : abs) {
        const std::optional<TrashSlot> slot = reserveTrashSlot(path, deletionTime);
        // Without a slot the entry cannot be placed, and the run stops before touching it.
        if (!slot)
            return report(prompter, kShellAccessDenied, T("Не удаётся переместить «%1» в корзину.").arg(path));
        const int r = op.transfer(path, slot->filesPath);
        if (r != kShellOk) {
            // An entry that reached the trash only in part keeps its info file, so it can be restored.
            if (!entryOf(slot->filesPath).exists)
                ::unlink(QFile::encodeName(slot->infoPath).constData());
            return r;
        }
    }
    return kShellOk;
}

}
