// The X server a test starts for itself: programs that connect while others leave are all let in.

#include "privatedisplay.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// Whether one short-lived client (xdpyinfo) could connect to the display and ended well.
bool clientConnects(const std::string& display)
{
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("XAUTHORITY=", 0) != 0)
            envText.push_back(entry);
    }
    envText.push_back("DISPLAY=" + display);
    std::vector<char*> env;
    for (std::string& entry : envText)
        env.push_back(entry.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char name[] = "xdpyinfo";
    char* argv[] = {name, nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "xdpyinfo", &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}

// Several programs connect one after another, each on its own, so that one often comes just as
// the display's last client leaves (as lintora does when setup starts it and ends).
TEST(PrivateDisplay, ClientsThatComeAsOthersLeaveAreAllLetIn)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdpyinfo")).isEmpty())
        GTEST_SKIP() << "xdpyinfo is needed (x11-utils; scripts/install-deps.sh installs it)";
    lintora::test::PrivateDisplay display;
    ASSERT_TRUE(display.isRunning());
    const std::string name = display.name().toStdString();
    std::atomic<int> refused{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&] {
            for (int i = 0; i < 150; ++i)
                refused += clientConnects(name) ? 0 : 1;
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(refused.load(), 0) << "of 600 clients";
}
