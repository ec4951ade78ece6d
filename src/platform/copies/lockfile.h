#pragma once

#include <QByteArray>

namespace lintora::platform {

// Lock files whose locks the system drops when the holding process ends, however it ends.

// Opens (creating it, mode 0600) the lock file at path without following a link; -1 on failure.
int openLockFile(const QByteArray& path);

// flock(2) on the open lock file, tried again when a signal interrupts it; 0 on success.
int lockFile(int fd, int operation);

}
