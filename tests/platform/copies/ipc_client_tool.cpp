// The sending side of the copy-to-copy tests, run as its own process. It creates no application
// object and links no GUI, as a second copy that only decides and forwards.
//   ipc_client_tool [--as-nobody [--keep-dac-override]] COMMAND ...
//     mutex NAME [hold]                        created | existed | failed; "hold" keeps it until stdin closes
//     find CLASS TITLE                         found <pid> | none
//     send CLASS TITLE app|main MSG WPARAM LPARAM   result <n> | noresult | none
//     activate CLASS TITLE                     sent | failed | none
//     raw SOCKET HEX [EXTRA]                   sends the bytes, then EXTRA more zero bytes, on a plain
//                                              connection: reply <hex> | closed | noconnect
#include "platform/copies/appwindow.h"
#include "platform/copies/namedmutex.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

using namespace lintora::platform;

namespace {

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Becomes user and group 65534. With keepDacOverride the process keeps the power to pass folder
// permissions, so it reaches another user's socket and only the peer check can stop it.
bool becomeNobody(bool keepDacOverride)
{
    if (keepDacOverride && ::prctl(PR_SET_KEEPCAPS, 1L, 0L, 0L, 0L) != 0)
        return false;
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        return false;
    if (keepDacOverride) {
        __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] {};
        data[0].effective = data[0].permitted = 1u << CAP_DAC_OVERRIDE;
        if (::syscall(SYS_capset, &header, data) != 0)
            return false;
    }
    return ::getuid() == 65534 && ::geteuid() == 65534;
}

QByteArray rawExchange(const QByteArray& path, const QByteArray& bytes)
{
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    if (path.size() >= static_cast<qsizetype>(sizeof addr.sun_path))
        return "noconnect";
    std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return "noconnect";
    if (::send(fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) != bytes.size())
        return "closed";
    if (bytes.size() < 32)
        ::shutdown(fd, SHUT_WR); // an incomplete frame: tell the receiver nothing more comes
    QByteArray reply;
    char buf[64];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        reply.append(buf, n);
        if (reply.size() >= 16)
            break;
    }
    ::close(fd);
    return reply.isEmpty() ? QByteArray("closed") : "reply " + reply.toHex();
}

quint64 number(const char* text)
{
    return std::strtoull(text, nullptr, 0);
}

}

int main(int argc, char** argv)
{
    int i = 1;
    if (i < argc && std::strcmp(argv[i], "--as-nobody") == 0) {
        ++i;
        bool keep = false;
        if (i < argc && std::strcmp(argv[i], "--keep-dac-override") == 0) {
            keep = true;
            ++i;
        }
        if (!becomeNobody(keep)) {
            say("cannot-drop");
            return 3;
        }
    }
    if (i >= argc)
        return 2;
    const QByteArray command = argv[i++];
    const int left = argc - i;
    char** a = argv + i;

    if (command == "mutex" && left >= 1) {
        const MutexState s = createProcessMutex(QString::fromUtf8(a[0]));
        say(s == MutexState::Created ? "created" : s == MutexState::AlreadyExisted ? "existed" : "failed");
        if (left >= 2 && std::strcmp(a[1], "hold") == 0) {
            char c;
            while (::read(0, &c, 1) > 0 || errno == EINTR) {
            }
        }
        return 0;
    }
    if (command == "raw" && (left == 2 || left == 3)) {
        QByteArray bytes = QByteArray::fromHex(a[1]);
        if (left == 3)
            bytes.append(QByteArray(static_cast<qsizetype>(number(a[2])), '\0'));
        say(rawExchange(a[0], bytes));
        return 0;
    }
    if (left < 2)
        return 2;
    const auto window = findApplicationWindow(QString::fromUtf8(a[0]), QString::fromUtf8(a[1]));
    if (command == "find") {
        say(window ? "found " + QByteArray::number(window->pid) : QByteArray("none"));
        return 0;
    }
    if (!window) {
        say("none");
        return 0;
    }
    if (command == "activate") {
        say(setForegroundWindow(*window) ? "sent" : "failed");
        return 0;
    }
    if (command == "send" && left == 6) {
        const WindowTarget target = std::strcmp(a[2], "app") == 0 ? WindowTarget::Application : WindowTarget::MainWindow;
        const auto result = sendMessage(*window, target, static_cast<quint32>(number(a[3])), number(a[4]),
                                        static_cast<LPARAM>(number(a[5])));
        say(result ? "result " + QByteArray::number(*result) : QByteArray("noresult"));
        return 0;
    }
    return 2;
}
