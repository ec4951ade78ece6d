#include "platform/files/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintora::platform {

namespace {

// mkstemp's six characters.
constexpr int kTemporarySuffix = 6;
// Tries at making a temporary that a clean-up took before its writer could lock it.
constexpr int kTemporaryTries = 16;

bool isTemporaryNameOf(const char* entry, const QByteArray& prefix)
{
    const size_t length = std::strlen(entry);
    if (length != static_cast<size_t>(prefix.size()) + kTemporarySuffix || std::strncmp(entry, prefix.constData(), static_cast<size_t>(prefix.size())) != 0)
        return false;
    for (const char* c = entry + prefix.size(); *c; ++c) {
        const bool alnum = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        if (!alnum)
            return false;
    }
    return true;
}

// Whether name in the folder is still the file fd holds.
bool namesFile(int folderFd, const char* name, int fd)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0
        && named.st_ino == held.st_ino && named.st_dev == held.st_dev;
}

// Removes the temporary when it is ours and no writer holds it (a writer keeps its temporary
// locked until it has been renamed; the system drops the lock of a killed one). A writer that made
// it but had not locked it yet finds it gone and makes another.
void removeIfStale(int folderFd, const char* name, qint64 minimumAgeSeconds)
{
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held {};
    const bool candidate = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid()
        && qint64(held.st_mtime) + minimumAgeSeconds <= qint64(std::time(nullptr));
    // Still the same file under that name: removed while the lock is held.
    if (candidate && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && namesFile(folderFd, name, fd))
        ::unlinkat(folderFd, name, 0);
    ::close(fd);
}

}

void removeStaleTemporaries(const QString& folder, const QByteArray& prefix, qint64 minimumAgeSeconds)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    const int folderFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (isTemporaryNameOf(entry->d_name, prefix))
            removeIfStale(folderFd, entry->d_name, minimumAgeSeconds);
    }
    ::closedir(dir);
}

namespace {

// ".<name>." for the temporaries of a file; a long name is cut so the temporary's name still fits
// the file system's 255 bytes.
QByteArray temporaryPrefix(const QByteArray& name)
{
    constexpr qsizetype room = 255 - kTemporarySuffix - 2;
    return "." + name.left(room) + ".";
}

// Six letters or digits, as mkstemp would choose them.
QByteArray temporarySuffix()
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(kTemporarySuffix, '0');
    for (char& c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return suffix;
}

// Why a save must not put a file under the name: EISDIR for a folder (or a link to one), EEXIST for
// anything else that is no regular file and no link (a device, a pipe, a socket); 0 otherwise.
int refusalOfName(const QByteArray& path)
{
    struct stat named {};
    if (::lstat(path.constData(), &named) != 0 || S_ISREG(named.st_mode))
        return 0;
    if (S_ISLNK(named.st_mode))
        return ::stat(path.constData(), &named) == 0 && S_ISDIR(named.st_mode) ? EISDIR : 0;
    return S_ISDIR(named.st_mode) ? EISDIR : EEXIST;
}

// Makes an empty file of a name pattern + six letters or digits; -1 with errno when it cannot.
int createUnder(const QByteArray& pattern, mode_t bits, QByteArray& name)
{
    for (int tries = 0; tries < kTemporaryTries; ++tries) {
        name = pattern + temporarySuffix();
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, bits);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// What the folder gives a file made anew with 0666 (the umask, or its default access list): an
// empty file of a temporary's name, made and removed at once, tells; 0600 when it cannot be made.
// Never the temporary itself, which another user could open while it was that open.
mode_t newFileBits(const QByteArray& pattern)
{
    QByteArray name;
    const int fd = createUnder(pattern, 0666, name);
    if (fd < 0)
        return 0600;
    struct stat made {};
    const bool known = ::fstat(fd, &made) == 0;
    ::unlink(name.constData());
    ::close(fd);
    return known ? made.st_mode & 0777 : 0600;
}

// The bits of the saved file: an old regular file's (never a link's target's), without setuid,
// setgid, sticky and write for others; a new file's otherwise.
mode_t savedBits(const QByteArray& path, SavedFileAccess access, const QByteArray& pattern)
{
    if (access == SavedFileAccess::OwnerOnly)
        return 0600;
    struct stat old {};
    if (::lstat(path.constData(), &old) == 0 && S_ISREG(old.st_mode))
        return old.st_mode & 0777 & ~mode_t(S_IWOTH);
    return newFileBits(pattern);
}

}

AtomicFileWriter::AtomicFileWriter(const QString& path, SavedFileAccess access)
    : m_path(path)
    , m_access(access)
{
    if (path.isEmpty()) {
        m_failure = EINVAL;
        return;
    }
    if (const int refusal = refusalOfName(QFile::encodeName(path)); refusal != 0) {
        m_failure = refusal;
        return;
    }
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    const QByteArray prefix = temporaryPrefix(QFile::encodeName(target.fileName()));
    // Leftovers of killed saves go first: on a full disk their room may be what this save needs.
    removeStaleTemporaries(folder, prefix);
    const QByteArray pattern = QFile::encodeName(folder) + "/" + prefix;
    for (int tries = 0; tries < kTemporaryTries; ++tries) {
        m_fd = createUnder(pattern, 0600, m_temporary);
        if (m_fd < 0) {
            fail();
            return;
        }
        // Held until the file is renamed or removed: tells a clean-up that this one is being
        // written. A clean-up of another writer may have taken it before the lock: try another.
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0 && namesFile(AT_FDCWD, m_temporary.constData(), m_fd))
            return;
        ::close(m_fd);
        m_fd = -1;
    }
    errno = EAGAIN;
    fail();
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (m_fd < 0)
        return;
    ::unlink(m_temporary.constData());
    ::close(m_fd);
}

bool AtomicFileWriter::fail()
{
    if (m_failure == 0)
        m_failure = errno != 0 ? errno : EIO;
    return false;
}

// Our own write loop: every byte must reach the temporary file before it replaces the old one
// (a short write, e.g. on a full disk, must never be renamed into place).
bool AtomicFileWriter::write(QByteArrayView data)
{
    const char* p = data.data();
    qsizetype left = data.size();
    while (isOk() && left > 0) {
        const ssize_t n = ::write(m_fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            fail();
            break;
        }
        p += n;
        left -= n;
    }
    return isOk();
}

bool AtomicFileWriter::rewind()
{
    if (isOk() && (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0))
        fail();
    return isOk();
}

bool AtomicFileWriter::commit()
{
    return place(true);
}

// Renames the temporary over the path, or with replace false links it in only when nothing has
// that name yet.
bool AtomicFileWriter::place(bool replace)
{
    if (m_fd < 0)
        return false;
    const QByteArray path = QFile::encodeName(m_path);
    // Something else may have taken the name while the file was written.
    if (const int refusal = refusalOfName(path); refusal != 0 && m_failure == 0)
        m_failure = refusal;
    bool ok = isOk();
    ok = ok && (::fchmod(m_fd, savedBits(path, m_access, m_temporary.chopped(kTemporarySuffix))) == 0 || fail());
    ok = ok && (::fsync(m_fd) == 0 || fail());
    if (replace) {
        ok = ok && (::rename(m_temporary.constData(), path.constData()) == 0 || fail());
        if (!ok)
            ::unlink(m_temporary.constData());
    } else {
        // link() never replaces: it fails when the name is taken, whatever holds it.
        ok = ok && (::link(m_temporary.constData(), path.constData()) == 0 || fail());
        ::unlink(m_temporary.constData());
    }
    // Closed only now, so the lock lasts until the name is gone; fsync has already reported any
    // failure to store the bytes.
    ::close(m_fd);
    m_fd = -1;
    if (!ok)
        errno = m_failure;
    return ok;
}

namespace {

// Writes data through a writer and leaves errno telling why it failed, after the writer's own
// clean-up has run.
template <typename Place>
bool writeWhole(const QString& path, QByteArrayView data, SavedFileAccess access, Place place)
{
    int failure = 0;
    bool ok = false;
    {
        AtomicFileWriter file(path, access);
        ok = file.write(data) && place(file);
        failure = file.failure();
    }
    if (!ok)
        errno = failure != 0 ? failure : EIO;
    return ok;
}

}

bool writeFileAtomically(const QString& path, QByteArrayView data, SavedFileAccess access)
{
    return writeWhole(path, data, access, [](AtomicFileWriter& file) { return file.commit(); });
}

bool writeNewFileAtomically(const QString& path, QByteArrayView data)
{
    return writeWhole(path, data, SavedFileAccess::Usual, [](AtomicFileWriter& file) { return file.commitNew(); });
}

std::optional<QByteArray> readWholeFile(const QString& path)
{
    return readFileStart(path, -1);
}

std::optional<QByteArray> readFileStart(const QString& path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = maxBytes < 0 ? file.readAll() : file.read(maxBytes);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

}
