#pragma once

#include <QString>

namespace lintora::platform {

// What creating a named mutex found.
enum class MutexState {
    Created,        // nobody held a mutex of this name: it is new
    AlreadyExisted, // a living process (this one included) holds it; now this object holds it too
    Failed,         // no private runtime folder or lock file: nothing is held
};

// A per-user named mutex. It exists while any process that created or opened it lives: each holder
// keeps a shared lock on a file in the private runtime folder, and the system drops the lock when
// the process ends, however it ends. Names are case-sensitive; any text may be a name.
class NamedMutex {
public:
    // Creates the mutex, or opens it when it exists; either way this object holds it until it is
    // destroyed (state() tells which).
    explicit NamedMutex(const QString& name);
    ~NamedMutex();
    NamedMutex(NamedMutex&& other) noexcept;
    NamedMutex& operator=(NamedMutex&& other) noexcept;
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    MutexState state() const { return m_state; }

private:
    int m_fd = -1;
    MutexState m_state = MutexState::Failed;
};

// Creates or opens the named mutex and holds it until the process ends; it is never released.
MutexState createProcessMutex(const QString& name);

}
