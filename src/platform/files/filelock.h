#pragma once

#include <QString>

namespace lintora::platform {

// An exclusive lock on a lock file for the life of the object, for a read-modify-write of a file
// that several processes change. The system drops it when the holder ends, however it ends, so a
// killed writer never holds up the next one. A live writer holds it only for one read and one
// write, so a wait of ten seconds is far beyond that.
class FileLock {
public:
    // Locks the file at path (created, mode 0600, when missing; a link is not followed), waiting
    // at most ten seconds for another holder.
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool isLocked() const { return m_fd >= 0; }
    // errno of the failure when not locked (EWOULDBLOCK after the wait), 0 when locked.
    int failure() const { return m_failure; }

private:
    int m_fd = -1;
    int m_failure = 0;
};

}
