#include "privatedisplay.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lintora::test {

namespace {

bool waitForExit(pid_t pid, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
        const pid_t r = waitpid(pid, nullptr, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD))
            return true;
        usleep(20 * 1000);
    }
    return false;
}

}

PrivateDisplay::PrivateDisplay(const QByteArray& screen)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const QByteArray fdText = QByteArray::number(fds[1]);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    if (pid == 0) {
        close(fds[0]);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The server writes its display number to -displayfd once it accepts connections. Without
        // -noreset it starts over whenever its last client leaves, and refuses whoever connects
        // meanwhile: a program started just as another ended (setup starting lintora) could not
        // connect.
        execlp("Xvfb", "Xvfb", "-displayfd", fdText.constData(), "-screen", "0", screen.constData(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    m_pid = pid;

    QByteArray out;
    pollfd p{fds[0], POLLIN, 0};
    while (!out.contains('\n') && poll(&p, 1, 30000) > 0) {
        char buf[32];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    close(fds[0]);
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (ok)
        m_name = QStringLiteral(":%1").arg(number);
}

PrivateDisplay::~PrivateDisplay()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM); // lets the server remove its lock file and socket
    if (!waitForExit(m_pid, 10000)) {
        kill(m_pid, SIGKILL);
        waitForExit(m_pid, 10000);
    }
}

}
