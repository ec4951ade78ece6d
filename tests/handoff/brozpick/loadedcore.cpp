#include "loadedcore.h"

#include <csignal>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lintora::test {

namespace {

// The last core the calling process may run on.
int lastAllowedCpu()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return 0;
    int last = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set))
            last = cpu;
    }
    return last;
}

}

bool pinToCpu(int cpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return ::sched_setaffinity(0, sizeof set, &set) == 0;
}

LoadedCore::LoadedCore(int loops) : m_cpu(lastAllowedCpu())
{
    for (int i = 0; i < loops; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Ends with the test process, however that ends.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() == 1 || !pinToCpu(m_cpu))
                ::_exit(1);
            volatile unsigned long spin = 0;
            while (true)
                spin = spin + 1;
        }
        if (pid > 0)
            m_loops.push_back(pid);
    }
}

LoadedCore::~LoadedCore()
{
    for (const pid_t pid : m_loops)
        ::kill(pid, SIGKILL);
    for (const pid_t pid : m_loops)
        ::waitpid(pid, nullptr, 0);
}

bool LoadedCore::running() const
{
    for (const pid_t pid : m_loops) {
        if (::waitpid(pid, nullptr, WNOHANG) != 0)
            return false;
    }
    return !m_loops.empty();
}

}
