/*
 * Takes an exclusive, non-blocking flock on a file in the private runtime folder, named from a
 * hash of the gate name, and retries every 5 ms until the timeout runs out. The open descriptor is
 * the only state: while it is kept the gate is held, and closing it in release or in the
 * destructor lets the next copy in.
 */
#include "app/start/startgate.h"

#include "platform/copies/runtimefolder.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lintora::app {

namespace {

QByteArray gatePath(const QString& folder, const QString& name)
{
    // Any text may be a name; its hash keeps the file name short and plain.
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QFile::encodeName(folder) + "/start-" + hash + ".gate";
}

}

StartGate::StartGate(const QString& name, int timeoutMs)
{
    const QString folder = lintora::platform::privateRuntimeFolder();
    if (folder.isEmpty())
        return;
    const QByteArray path = gatePath(folder, name);
    int fd;
    do
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return;
    QElapsedTimer waited;
    waited.start();
    // A busy lock (EWOULDBLOCK) or an interrupted call is tried again. Any other error, or
    // reaching timeoutMs, closes the file and gives up, and m_fd stays -1.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() >= timeoutMs) {
            ::close(fd);
            return;
        }
        QThread::msleep(5);
    }
    m_fd = fd;
}

StartGate::~StartGate()
{
    release();
}

void StartGate::release()
{
    if (m_fd >= 0) {
        ::close(m_fd); // closing drops the lock
        m_fd = -1;
    }
}

}
