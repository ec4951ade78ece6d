/*
 * Copies distribution files into install folders by writing each copy to a uniquely named
 * temporary file beside its target and renaming it over the target. copyToTemporary does the byte
 * copy with POSIX calls, and copyFileReplacing renames the result at once. copyOne picks between
 * that and a deferred copy listed in the log's Pending; FinishCopies later flushes every file
 * system holding those temporaries, renames them, and flushes again. CopyProgramFiles filters the
 * files of one folder by extension or owner-execute bit, and CopyTree walks a whole tree and
 * recreates symbolic links; both report through the InstallCopyLog they are given.
 */
#include "setup/installcopy.h"

#include "platform/files/atomicfile.h"
#include "services/language/lqzml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <set>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps writing until every byte is out, since write may take only part; EINTR is retried, and a
// zero-byte write counts as failure so the loop cannot spin.
bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool copyContent(int in, int out)
{
    constexpr size_t kSize = 256 * 1024;
    // The buffer is left uninitialised, since each write sends only the bytes the read before it
    // filled.
    const auto buffer = std::make_unique_for_overwrite<char[]>(kSize);
    for (;;) {
        const ssize_t n = ::read(in, buffer.get(), kSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // A read of zero bytes is end of file, the only way this loop succeeds.
        if (n == 0)
            return true;
        if (!writeAll(out, buffer.get(), n))
            return false;
    }
}

QString statusText(const QString& source, const QString& target)
{
    return T("Копирую:") + source + QStringLiteral(" -> ") + target;
}

// The readable flag tells an unreadable or missing folder apart from an empty one; hidden and
// system entries are included, sorted by name, without "." and "..".
QStringList entriesOf(const QString& folder, bool* readable)
{
    QDir dir(folder);
    *readable = dir.exists() && dir.isReadable();
    if (!*readable)
        return {};
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}

namespace lintora::setup {

bool copyToTemporary(const QString& source, const QString& target, bool durable, QByteArray* temp)
{
    const QByteArray src = QFile::encodeName(source);
    // O_NONBLOCK keeps the open from hanging on a FIFO or device, which fstat then rejects as not
    // a regular file.
    const int in = ::open(src.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return false;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    // Copies of this file that an install cut off left behind go first: old, ours, written by nobody.
    // A deferred copy waits unlocked for FinishCopies, so only one a minute old counts as left.
    const QFileInfo targetInfo(target);
    lintora::platform::removeStaleTemporaries(targetInfo.absolutePath(), QFile::encodeName(targetInfo.fileName()) + ".part", 60);
    *temp = QFile::encodeName(target) + ".partXXXXXX";
    const int out = ::mkostemp(temp->data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return false;
    }
    // Held while the copy is written: another install's clean-up leaves it alone.
    bool ok = ::flock(out, LOCK_EX | LOCK_NB) == 0;
    ok = ok && copyContent(in, out);
    ::close(in);
    // Set-user and set-group bits are dropped and owner read and write are added: 04755 becomes
    // 0755, 0444 becomes 0644.
    ok = ok && ::fchmod(out, (st.st_mode & 07777 & ~(S_ISUID | S_ISGID)) | S_IRUSR | S_IWUSR) == 0;
    // Deferred copies skip fsync; FinishCopies flushes their file systems together instead.
    ok = ok && (!durable || ::fsync(out) == 0);
    // close runs first so it is never skipped by the short-circuit, and its failure also fails the
    // copy.
    ok = ::close(out) == 0 && ok;
    if (!ok)
        ::unlink(temp->constData());
    return ok;
}

bool copyFileReplacing(const QString& source, const QString& target)
{
    QByteArray temp;
    if (!copyToTemporary(source, target, true, &temp))
        return false;
    // The temporary sits in the target's folder, so rename replaces the target in one step and a
    // reader sees either the old file or the whole new one.
    if (::rename(temp.constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    ::unlink(temp.constData());
    return false;
}

bool makeFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // mkpath's result is ignored; success is judged by a folder existing afterwards, so an already
    // existing folder also counts.
    QDir().mkpath(folder);
    return QFileInfo(folder).isDir();
}

}

using lintora::setup::copyFileReplacing;
using lintora::setup::makeFolder;

namespace {

// One file copied as the log asks: replaced at once, or written beside its target and left for
// FinishCopies.
void copyOne(const QString& from, const QString& to, InstallCopyLog& Log)
{
    if (!Log.Deferred) {
        if (!copyFileReplacing(from, to))
            Log.Failed << to;
        return;
    }
    QByteArray temp;
    // Not flushed here; the flush comes in FinishCopies, before the rename.
    if (lintora::setup::copyToTemporary(from, to, false, &temp))
        Log.Pending.append({QFile::decodeName(temp), to});
    else
        Log.Failed << to;
}

// Flushes every file system that holds one of the paths, each once.
void syncFileSystemsOf(const QStringList& paths)
{
    std::set<dev_t> done;
    for (const QString& path : paths) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        // insert's second member is true only the first time a device is seen, so each file system
        // is flushed once; syncfs's own result is ignored.
        if (::fstat(fd, &st) == 0 && done.insert(st.st_dev).second)
            ::syncfs(fd);
        ::close(fd);
    }
}

}

void FinishCopies(InstallCopyLog& Log)
{
    QStringList temps;
    for (const auto& [temp, target] : Log.Pending)
        temps << temp;
    // Every copy reaches the disk before any of them takes its place: a crash leaves each target
    // either as it was or whole.
    syncFileSystemsOf(temps);
    QStringList placed;
    for (const auto& [temp, target] : Log.Pending) {
        const QByteArray from = QFile::encodeName(temp);
        if (::rename(from.constData(), QFile::encodeName(target).constData()) == 0) {
            placed << target;
        } else {
            ::unlink(from.constData());
            Log.Failed << target;
        }
    }
    // The second flush makes the renames themselves durable.
    syncFileSystemsOf(placed);
    // Every pending entry has been either placed or removed and listed as failed, so nothing is
    // left to track.
    Log.Pending.clear();
}

bool CopyProgramFiles(const QString& Source, const QString& Target, InstallCopyLog& Log)
{
    bool readable = false;
    const QStringList names = entriesOf(Source, &readable);
    if (!readable)
        return false;
    static const QStringList kExtensions{QStringLiteral("EXE"), QStringLiteral("DLL"), QStringLiteral("HTM"),
                                         QStringLiteral("ICO"), QStringLiteral("BMP"), QStringLiteral("SO")};
    for (const QString& name : names) {
        // Source + name relies on Source ending with a separator.
        const QFileInfo info(Source + name);
        if (!info.isFile())
            continue;
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // "lib.so" passes by its "SO" extension and "README" only when the owner may execute it;
        // ".profile" has its dot at 0 and is skipped, as is "data.tar.gz" with "GZ".
        const bool program = dot > 0 ? kExtensions.contains(name.mid(dot + 1).toUpper())
                                     : dot < 0 && (info.permissions() & QFileDevice::ExeOwner);
        if (!program)
            continue;
        if (Log.Status)
            Log.Status(statusText(Source + name, Target + name));
        copyOne(Source + name, Target + name, Log);
    }
    return true;
}

void CopyTree(const QString& Source, const QString& Target, InstallCopyLog& Log, bool KeepExisting)
{
    bool readable = false;
    const QStringList names = entriesOf(Source, &readable);
    if (!readable) {
        Log.Failed << Source;
        return;
    }
    for (const QString& name : names) {
        const QString from = Source + name;
        const QString to = Target + name;
        const QFileInfo info(from);
        // Links are tested first because isDir and isFile follow them; a link to a folder is
        // recreated as a link and not entered.
        if (info.isSymLink()) {
            if (Log.Status)
                Log.Status(statusText(from, to));
            if (KeepExisting && QFileInfo(to).exists())
                continue;
            const QByteArray link = QFile::encodeName(to);
            QByteArray pointed(PATH_MAX, '\0');
            const ssize_t n = ::readlink(QFile::encodeName(from).constData(), pointed.data(), pointed.size());
            // A result filling the whole buffer may be cut off, and an empty one is unusable; both
            // count as failure.
            bool ok = n > 0 && n < pointed.size();
            if (ok) {
                pointed.truncate(n);
                QByteArray temp = link + ".partXXXXXX";
                // mkstemp only reserves a unique name; the file is removed at once so the link can
                // be made under that name and renamed over the target.
                const int fd = ::mkstemp(temp.data());
                ok = fd >= 0;
                if (ok) {
                    ::close(fd);
                    ::unlink(temp.constData());
                    ok = ::symlink(pointed.constData(), temp.constData()) == 0;
                    if (ok && ::rename(temp.constData(), link.constData()) != 0) {
                        ::unlink(temp.constData());
                        ok = false;
                    }
                }
            }
            if (!ok)
                Log.Failed << to;
        } else if (info.isDir()) {
            if (!makeFolder(to)) {
                Log.Failed << to;
                continue;
            }
            // Separators are appended so the recursive call can keep joining names directly.
            CopyTree(from + QLatin1Char('/'), to + QLatin1Char('/'), Log, KeepExisting);
        } else if (info.isFile()) {
            if (KeepExisting && QFileInfo::exists(to))
                continue;
            if (Log.Status)
                Log.Status(statusText(from, to));
            copyOne(from, to, Log);
        } else {
            // Entries that are neither links, folders nor regular files are listed as failed, not
            // copied.
            Log.Failed << to;
        }
    }
}
