#pragma once

#include <QString>

namespace lintora::app {

// The gate copies of one program pass one at a time while they decide whether they are the first
// copy: an exclusive lock on a file in the private runtime folder, held from before the mutex
// until the copy has found a running copy or published its own endpoint. The system drops it
// when a holder dies, so nothing a killed copy left stops the next start.
class StartGate {
public:
    // Waits up to timeoutMs for the gate of name. A copy that cannot get it in time (or has no
    // runtime folder) goes on without it; isHeld() tells.
    StartGate(const QString& name, int timeoutMs);
    ~StartGate();
    StartGate(const StartGate&) = delete;
    StartGate& operator=(const StartGate&) = delete;

    bool isHeld() const { return m_fd >= 0; }
    // Lets the next copy through; nothing when not held.
    void release();

private:
    int m_fd = -1;
};

}
