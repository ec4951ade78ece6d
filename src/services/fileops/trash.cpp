/*
 * Reserves a place in the freedesktop home trash under the AppData folder: a name in Trash/files
 * plus a matching .trashinfo file in Trash/info that records the original path and deletion time.
 * reserveTrashSlot creates the trash folders when they are missing. It then claims a name by
 * creating that name's info file exclusively, trying name, name.2, name.3 and so on. Only names
 * are reserved; the item itself still has to be moved to the returned filesPath.
 */
#include "services/fileops/trash.h"

#include "platform/files/shellfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintora::services {

namespace {

// Created with owner-only access. An existing path counts only when lstat, which does not follow
// symbolic links, sees a directory.
bool makeFolder(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    if (::mkdir(p.constData(), 0700) == 0)
        return true;
    struct stat st {};
    return errno == EEXIST && ::lstat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Loops over partial writes and retries on EINTR; a write of zero bytes counts as failure, so the
// loop cannot spin forever.
bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

// "name", "name.2", "name.3", ... with the number before the last extension of a file name, kept
// within the file system's 255-byte limit (the info file adds ".trashinfo").
QString candidateName(const QString& name, int n)
{
    if (n == 1)
        return name;
    // For example, "report.pdf" with n 3 gives "report.3.pdf". A leading dot is not an extension,
    // so ".bashrc" gives ".bashrc.3".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool hasExt = dot > 0;
    QString base = hasExt ? name.left(dot) : name;
    const QString tail = QStringLiteral(".%1").arg(n) + (hasExt ? name.mid(dot) : QString());
    // Only the base is trimmed, dropping a whole surrogate pair at once. If the base runs out, the
    // tail alone is used.
    while (!base.isEmpty() && QFile::encodeName(base + tail).size() > 245)
        base.chop(base.size() > 1 && base.back().isLowSurrogate() ? 2 : 1);
    return base + tail;
}

}

QString homeTrashFolder()
{
    const QString data = platform::shellFolderPath(platform::ShellFolder::AppData);
    // An empty AppData path gives no trash folder, and reserveTrashSlot then fails.
    return data.isEmpty() ? QString() : data + QStringLiteral("/Trash");
}

QByteArray trashInfo(const QString& absolutePath, const QDateTime& when)
{
    // Slashes stay as they are in the encoded path, so "/home/u/a b.txt" becomes
    // "/home/u/a%20b.txt". The date is local time to the second, with no zone.
    return QByteArrayLiteral("[Trash Info]\nPath=") + QUrl::toPercentEncoding(absolutePath, QByteArrayLiteral("/"))
        + QByteArrayLiteral("\nDeletionDate=") + when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1()
        + QByteArrayLiteral("\n");
}

std::optional<TrashSlot> reserveTrashSlot(const QString& absolutePath, const QDateTime& when)
{
    const QString trash = homeTrashFolder();
    // mkpath makes only the parent. The trash and its two subfolders go through makeFolder, so
    // each must be a real directory.
    if (trash.isEmpty() || !QDir().mkpath(QFileInfo(trash).absolutePath()) || !makeFolder(trash)
        || !makeFolder(trash + QStringLiteral("/files")) || !makeFolder(trash + QStringLiteral("/info")))
        return std::nullopt;
    QString name = QFileInfo(absolutePath).fileName();
    // Room for ".trashinfo" within the 255-byte name limit.
    while (QFile::encodeName(name).size() > 245)
        name.chop(name.size() > 1 && name.back().isLowSurrogate() ? 2 : 1);
    const QByteArray info = trashInfo(absolutePath, when);
    for (int n = 1; n < 100000; ++n) {
        const QString candidate = candidateName(name, n);
        TrashSlot slot{trash + QStringLiteral("/files/") + candidate,
                       trash + QStringLiteral("/info/") + candidate + QStringLiteral(".trashinfo")};
        const QByteArray infoPath = QFile::encodeName(slot.infoPath);
        // With O_EXCL, creating the info file is itself the claim: when two processes race for one
        // name only one succeeds, and EEXIST moves on to the next number.
        const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        struct stat st {};
        const bool taken = ::lstat(QFile::encodeName(slot.filesPath).constData(), &st) == 0;
        const bool written = !taken && writeAll(fd, info);
        const bool closed = ::close(fd) == 0;
        if (taken) {
            // A file left without its info file: keep it and our info file is not needed.
            ::unlink(infoPath.constData());
            continue;
        }
        // On a failed write or close, the info file is removed so that no partial claim remains.
        if (!written || !closed) {
            ::unlink(infoPath.constData());
            return std::nullopt;
        }
        return slot;
    }
    // After 99999 names are found taken, the reservation fails.
    return std::nullopt;
}

}
