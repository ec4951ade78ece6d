/*
 * Thin wrappers that open a lock file and flock it, each retrying only when a signal interrupts
 * the call.
 */
#include "platform/copies/lockfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lintora::platform {

int openLockFile(const QByteArray& path)
{
    int fd;
    // O_NOFOLLOW makes the open fail when the last path part is a symbolic link; mode 0600 applies
    // only on creation.
    do
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int lockFile(int fd, int operation)
{
    int rc;
    do
        rc = ::flock(fd, operation);
    while (rc != 0 && errno == EINTR);
    return rc;
}

}
