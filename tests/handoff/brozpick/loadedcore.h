#pragma once

#include <sys/types.h>

#include <vector>

namespace lintora::test {

// One core of the test's own, kept busy: busy loops pinned to it, started by the object and stopped
// with it, or with the test process should that die first. A browser started pinned to the same
// core (RealBrowser's cpu) gets a share of it only, as on a machine busy with other work.
class LoadedCore {
public:
    // `loops` busy loops on the last core the test may run on.
    explicit LoadedCore(int loops = 2);
    ~LoadedCore();
    LoadedCore(const LoadedCore&) = delete;
    LoadedCore& operator=(const LoadedCore&) = delete;

    int cpu() const { return m_cpu; }
    // True when every loop runs.
    bool running() const;

private:
    int m_cpu = 0;
    std::vector<pid_t> m_loops;
};

// Makes the calling process, and what it starts, run on `cpu` only; false when it cannot.
bool pinToCpu(int cpu);

}
