#include "platform/copies/namedmutex.h"

#include "platform/copies/lockfile.h"
#include "platform/copies/runtimefolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrl>

#include <deque>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace lintora::platform {

namespace {

// The name as a file-name part that keeps every character apart (case included).
QByteArray fileNameOf(const QString& name)
{
    QByteArray encoded = QUrl::toPercentEncoding(name);
    if (encoded.size() > 180)
        encoded = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex();
    return "mutex-" + encoded;
}

}

NamedMutex::NamedMutex(const QString& name)
{
    const QString folder = privateRuntimeFolder();
    if (folder.isEmpty())
        return;
    const QByteArray base = QFile::encodeName(folder) + '/' + fileNameOf(name);
    // Holders keep a shared lock on the ".lock" file; an exclusive try tells whether anyone does.
    // The ".gate" file makes the try and the taking of the shared lock one step for every creator,
    // so two copies starting together never both see a new mutex.
    const int gate = openLockFile(base + ".gate");
    if (gate < 0)
        return;
    const int fd = openLockFile(base + ".lock");
    if (fd >= 0 && lockFile(gate, LOCK_EX) == 0) {
        const bool fresh = lockFile(fd, LOCK_EX | LOCK_NB) == 0;
        if (lockFile(fd, LOCK_SH) == 0) {
            m_fd = fd;
            m_state = fresh ? MutexState::Created : MutexState::AlreadyExisted;
        }
    }
    if (m_fd < 0 && fd >= 0)
        ::close(fd);
    ::close(gate); // closing drops the gate lock
}

NamedMutex::~NamedMutex()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : m_fd(other.m_fd)
    , m_state(other.m_state)
{
    other.m_fd = -1;
    other.m_state = MutexState::Failed;
}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_state = other.m_state;
        other.m_fd = -1;
        other.m_state = MutexState::Failed;
    }
    return *this;
}

MutexState createProcessMutex(const QString& name)
{
    // Kept until the process ends; the system then drops the locks.
    static std::mutex guard;
    static std::deque<NamedMutex> held;
    const std::lock_guard<std::mutex> lock(guard);
    return held.emplace_back(name).state();
}

}
