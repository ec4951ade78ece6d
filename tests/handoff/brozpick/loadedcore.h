#pragma once

#include <sys/types.h>

#include <vector>

namespace lintora::test {

// One core of the test's own, kept busy: busy loops pinned to it, started by start() and stopped
// with the object, or with the test process should that die first. A browser started pinned to the same
// core (RealBrowser's cpu) gets a share of it only, as on a machine busy with other work.
class LoadedCore {
public:
    // A core the test may run on that no other loaded core of this machine has at the time, the
    // last such core first; start() sets `loops` busy loops on it.
    explicit LoadedCore(int loops = 2);
    ~LoadedCore();
    LoadedCore(const LoadedCore&) = delete;
    LoadedCore& operator=(const LoadedCore&) = delete;

    int cpu() const { return m_cpu; }
    // What runs on the core until then has it to itself: a browser starts and loads its page in
    // the time a user waits for that.
    void start();
    // True when every loop runs.
    bool running() const;

private:
    int m_cpu = 0;
    int m_loopCount = 0;
    int m_lock = -1; // held while the object lives
    std::vector<pid_t> m_loops;
};

// Makes the calling process, and what it starts, run on `cpu` only; false when it cannot.
bool pinToCpu(int cpu);

}
