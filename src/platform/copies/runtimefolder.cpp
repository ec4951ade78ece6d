#include "platform/copies/runtimefolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace lintora::platform {

namespace {

// Says once per folder why it cannot be used: without it copies would just fail to meet.
void warnOnce(const QByteArray& folder, const char* why)
{
    static std::mutex guard;
    static std::set<QByteArray> told;
    const std::lock_guard<std::mutex> lock(guard);
    if (told.insert(folder).second)
        qWarning("Lintora cannot use the folder %s (%s); copies of the program will not find each other.",
                 folder.constData(), why);
}

// Opening without following links and checking the opened folder itself leaves no window for a
// link put in its place between the check and the use.
bool ensurePrivateFolder(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        warnOnce(path, "it cannot be created");
        return false;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        warnOnce(path, "it is not a folder");
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (ok && st.st_uid != ::geteuid()) {
        warnOnce(path, "it belongs to another user");
        ok = false;
    }
    if (ok && (st.st_mode & 07777) != 0700)
        ok = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok;
}

// A real folder (not a link) of this user.
bool isOwnFolder(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

QString ensured(const QByteArray& folder)
{
    return ensurePrivateFolder(folder) ? QFile::decodeName(folder) : QString();
}

// The folder of this user where copies meet, before the desktop session is told apart.
QString userFolder()
{
    const QByteArray override = qgetenv("LINTORA_RUNTIME_DIR");
    if (override.isEmpty())
        return detail::privateRuntimeFolderBelow(QString());
    if (!override.startsWith('/') || !isOwnFolder(override)) {
        warnOnce(override, "LINTORA_RUNTIME_DIR names no folder of this user");
        return {};
    }
    return ensured(override + "/lintora");
}

// An X display name as the server it names: "unix:0", ":0" and ":0.1" are one display.
QByteArray xDisplayKey(const QByteArray& display)
{
    const qsizetype colon = display.lastIndexOf(':');
    if (colon < 0)
        return display;
    QByteArray host = display.left(colon);
    QByteArray number = display.mid(colon + 1);
    const qsizetype dot = number.indexOf('.');
    if (dot >= 0)
        number.truncate(dot);
    if (host == "unix")
        host.clear();
    return host + ':' + number;
}

QByteArray asFileName(const QByteArray& prefix, const QByteArray& key)
{
    QByteArray encoded = QUrl::toPercentEncoding(QString::fromLocal8Bit(key), QByteArrayLiteral(":"));
    if (encoded.size() > 64)
        encoded = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    return prefix + encoded;
}

}

QString privateRuntimeFolder()
{
    const QString user = userFolder();
    if (user.isEmpty())
        return {};
    const QByteArray session = detail::desktopSessionName(qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"));
    if (session.isEmpty())
        return user;
    return ensured(QFile::encodeName(user) + '/' + session);
}

namespace detail {

QString privateRuntimeFolderBelow(const QString& root)
{
    // Not $XDG_RUNTIME_DIR: a copy started without it (from cron, su or a bare shell) must still
    // meet the copies of the desktop session.
    const QByteArray base = QFile::encodeName(root);
    const QByteArray uid = QByteArray::number(static_cast<qulonglong>(::geteuid()));
    const QByteArray userRuntime = base + "/run/user/" + uid;
    if (isOwnFolder(userRuntime))
        return ensured(userRuntime + "/lintora");
    return ensured(base + "/tmp/lintora-" + uid);
}

QByteArray desktopSessionName(const QByteArray& display, const QByteArray& waylandDisplay)
{
    if (!display.isEmpty())
        return asFileName("display-", xDisplayKey(display));
    if (!waylandDisplay.isEmpty())
        return asFileName("wayland-", waylandDisplay);
    return {};
}

}

}
