#include "loadedcore.h"

#include <QByteArray>

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lintora::test {

namespace {

// The cores the calling process may run on, the last first.
std::vector<int> allowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return {0};
    std::vector<int> cpus;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
        if (CPU_ISSET(cpu, &set))
            cpus.push_back(cpu);
    }
    return cpus.empty() ? std::vector<int>{0} : cpus;
}

// The lock on `cpu` that every loaded core of this machine takes; -1 when it is held elsewhere
// (or, with `wait`, when it cannot be had).
int lockCpu(int cpu, bool wait)
{
    const QByteArray path = "/tmp/lintora-loaded-core-" + QByteArray::number(cpu) + ".lock";
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}

bool pinToCpu(int cpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return ::sched_setaffinity(0, sizeof set, &set) == 0;
}

LoadedCore::LoadedCore(int loops) : m_loopCount(loops)
{
    // Tests that run at the same time load cores of their own: loops of several tests on one core
    // would leave each browser a fraction of what the test means to give it. When every core is
    // taken, the test waits for the last one.
    const std::vector<int> cpus = allowedCpus();
    m_cpu = cpus.front();
    for (const int cpu : cpus) {
        if ((m_lock = lockCpu(cpu, false)) >= 0) {
            m_cpu = cpu;
            break;
        }
    }
    if (m_lock < 0)
        m_lock = lockCpu(m_cpu, true);
}

void LoadedCore::start()
{
    for (auto i = static_cast<int>(m_loops.size()); i < m_loopCount; ++i) {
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
    if (m_lock >= 0)
        ::close(m_lock);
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
