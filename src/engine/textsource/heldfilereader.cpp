/*
 * Implements a read-only device that reads with pread at its own position, so the shared
 * descriptor's offset never moves.
 */
#include "engine/textsource/heldfilereader.h"

#include <cerrno>
#include <unistd.h>

namespace lintora::engine {

HeldFileReader::HeldFileReader(int fd, qint64 size)
    : m_fd(fd)
    , m_size(size)
{
    // Unbuffered: pos() is then the offset of every readData.
    if (fd >= 0)
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 HeldFileReader::readData(char* data, qint64 maxSize)
{
    for (;;) {
        const ssize_t n = ::pread(m_fd, data, static_cast<size_t>(maxSize), static_cast<off_t>(pos()));
        // Only a read cut short by a signal is retried; any other result is returned.
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

}
