/*
 * Takes the lock in the constructor by retrying a non-blocking exclusive request every 2 ms, and
 * releases it in the destructor by closing the descriptor.
 */
#include "platform/files/filelock.h"

#include "platform/copies/lockfile.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <sys/file.h>
#include <unistd.h>

namespace lintora::platform {

FileLock::FileLock(const QString& path)
{
    const int fd = openLockFile(QFile::encodeName(path));
    if (fd < 0) {
        m_failure = errno;
        return;
    }
    QElapsedTimer waited;
    waited.start();
    while (lockFile(fd, LOCK_EX | LOCK_NB) != 0) {
        // Any error other than a held lock, or more than 10 s of waiting, gives up and keeps that
        // errno.
        if (errno != EWOULDBLOCK || waited.elapsed() > 10000) {
            m_failure = errno;
            ::close(fd);
            return;
        }
        ::usleep(2000);
    }
    m_fd = fd;
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

}
