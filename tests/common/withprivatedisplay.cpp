// with_private_display [--screen WxHxD] -- command [arguments...]
// Runs the command with DISPLAY set to an X server of its own and stops the server when the
// command ends (or when this program dies). The test command runs the suite this way: the server
// picks a free display number itself, so other X servers on the machine can neither take its
// number nor end it. Exits with the command's status; 125 when the server did not start.

#include "privatedisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t g_child = 0;

// Ctrl-C, a CI timeout or a hang-up end the command first; the server goes after it.
void passOn(int signal)
{
    if (g_child > 0)
        ::kill(g_child, signal);
}

int usage()
{
    std::fprintf(stderr, "usage: with_private_display [--screen WxHxD] -- command [arguments...]\n");
    return 125;
}

int runCommand(char** command)
{
    const pid_t child = ::fork();
    if (child < 0)
        return 125;
    if (child == 0) {
        ::execvp(command[0], command);
        std::fprintf(stderr, "with_private_display: %s: %s\n", command[0], std::strerror(errno));
        ::_exit(127);
    }
    g_child = child;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return 125;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}

int main(int argc, char** argv)
{
    QByteArray screen = "1920x1080x24";
    int i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "--screen") == 0) {
        screen = argv[i + 1];
        i += 2;
    }
    if (i >= argc || std::strcmp(argv[i], "--") != 0 || i + 1 >= argc)
        return usage();

    struct sigaction action {};
    action.sa_handler = passOn;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);

    const lintora::test::PrivateDisplay display(screen);
    if (!display.isRunning()) {
        std::fprintf(stderr, "with_private_display: the X server did not start\n");
        return 125;
    }
    ::setenv("DISPLAY", display.name().toLocal8Bit().constData(), 1);
    // The display needs no cookie; one from the caller's session would name another server.
    ::unsetenv("XAUTHORITY");
    return runCommand(argv + i + 1);
}
