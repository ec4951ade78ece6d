/*
 * Implements the sending side of reaching another copy: finding a published application window by
 * reading description files in the private runtime folder, then connecting to its socket to send
 * one request frame and, for messages, read one fixed-size reply. Every connection, including the
 * probe that checks a found window still listens, goes through connectTo, which keeps it only when
 * the peer's user and pid match the found window. Candidates are ordered by activation stamp
 * before probing, so the first one that still listens is returned. Descriptors are held in Fd so
 * that each early return closes them.
 */
#include "platform/copies/appwindow.h"

#include "platform/copies/appwire.h"
#include "platform/files/atomicfile.h"
#include "platform/copies/runtimefolder.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace lintora::platform {

namespace {

// Sole owner of one descriptor, closed when it goes out of scope; copying is deleted so the same
// descriptor is never closed twice, and a negative value means there is nothing to close.
class Fd {
public:
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// A connection to the window's endpoint, made only when the process at the other end is the one
// that was found and runs as this user; -1 otherwise.
int connectTo(const AppWindowRef& window)
{
    const QByteArray path = QFile::encodeName(window.socketPath);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    // sun_path needs room for the path plus a terminating zero; addr is zero-filled, so a path of
    // exactly sizeof sun_path - 1 bytes still ends with a zero byte.
    if (path.isEmpty() || path.size() >= static_cast<qsizetype>(sizeof addr.sun_path))
        return -1;
    std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int rc;
    do
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    while (rc != 0 && errno == EINTR);
    // A socket named after a pid could be listened on by some other process, so the peer's pid and
    // uid must match the found window or the connection is dropped.
    const auto peer = rc == 0 ? wire::peerOf(fd) : std::nullopt;
    if (!peer || peer->uid != ::geteuid() || peer->pid != window.pid) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Loops over partial sends; MSG_NOSIGNAL makes a peer that has closed give an error return instead
// of a SIGPIPE that would end this process.
bool sendAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Fills the whole buffer or fails: a return of 0 means the peer closed before all bytes came, and
// a receive time-out set by the caller makes recv return -1, which also ends in false.
bool receiveAll(int fd, QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::recv(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

}

namespace {

// The description in the file at path, when it names a window of that class and title of another
// process and lies where that process itself would have written it.
std::optional<wire::Description> matchingDescription(const QString& folder, const QString& path,
                                                     const QString& className, const QString& title)
{
    const auto bytes = readWholeFile(path);
    const auto d = bytes ? wire::decodeDescription(*bytes) : std::nullopt;
    // The recorded pid must also name the file it was read from, so a file app-12.info whose
    // description says pid 34 is skipped.
    if (!d || d->pid == ::getpid() || d->className != className || d->title != title
        || wire::infoPath(folder, d->pid) != path)
        return std::nullopt;
    return d;
}

// The described window when its process still listens: a description left by a process that was
// killed names a socket nobody listens on.
std::optional<AppWindowRef> listeningWindow(const QString& folder, const wire::Description& d)
{
    AppWindowRef ref{d.pid, wire::socketPath(folder, d.pid), d.className, d.title};
    // The probe is closed as soon as this returns; only whether connectTo succeeded matters.
    const Fd probe(connectTo(ref));
    if (probe.get() < 0)
        return std::nullopt;
    return ref;
}

}

std::optional<AppWindowRef> findApplicationWindow(const QString& className, const QString& title)
{
    const QString folder = privateRuntimeFolder();
    if (folder.isEmpty())
        return std::nullopt;
    std::vector<wire::Description> candidates;
    const QStringList names = QDir(folder).entryList(
        {QString::fromLatin1(wire::kInfoPrefix) + QLatin1Char('*') + QString::fromLatin1(wire::kInfoSuffix)},
        QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (auto d = matchingDescription(folder, folder + QLatin1Char('/') + name, className, title))
            candidates.push_back(*d);
    // Newest activation first, ties broken by the higher pid: stamps 500 (pid 10) and 700 (pid 20)
    // give pid 20 first.
    std::sort(candidates.begin(), candidates.end(), [](const wire::Description& a, const wire::Description& b) {
        return a.activatedNs != b.activatedNs ? a.activatedNs > b.activatedNs : a.pid > b.pid;
    });
    for (const wire::Description& d : candidates)
        if (auto ref = listeningWindow(folder, d))
            return ref;
    return std::nullopt;
}

std::optional<AppWindowRef> findApplicationWindowOf(qint64 pid, const QString& className, const QString& title)
{
    const QString folder = privateRuntimeFolder();
    if (folder.isEmpty())
        return std::nullopt;
    // Reads only that pid's description, so copies with the same class and title are not mixed up.
    const auto d = matchingDescription(folder, wire::infoPath(folder, pid), className, title);
    return d ? listeningWindow(folder, *d) : std::nullopt;
}

std::optional<LRESULT> sendMessage(const AppWindowRef& window, WindowTarget target, quint32 msg, WPARAM wParam,
                                   LPARAM lParam)
{
    return sendMessageTimeout(window, target, msg, wParam, lParam, 0);
}

std::optional<LRESULT> sendMessageTimeout(const AppWindowRef& window, WindowTarget target, quint32 msg, WPARAM wParam,
                                          LPARAM lParam, int timeoutMs)
{
    const Fd fd(connectTo(window));
    if (fd.get() < 0)
        return std::nullopt;
    // The limit applies to each send and receive call separately, not to the exchange as a whole.
    // For 1500 ms: tv_sec 1, tv_usec 500000.
    if (timeoutMs > 0) {
        timeval tv{};
        tv.tv_sec = timeoutMs / 1000;
        tv.tv_usec = static_cast<suseconds_t>(timeoutMs % 1000) * 1000;
        if (::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0
            || ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0)
            return std::nullopt;
    }
    wire::Request request;
    request.kind = wire::Kind::Message;
    request.target = target;
    request.msg = msg;
    request.wParam = wParam;
    request.lParam = lParam;
    if (!sendAll(fd.get(), wire::encodeRequest(request)))
        return std::nullopt;
    QByteArray answer(wire::kReplySize, '\0');
    if (!receiveAll(fd.get(), answer))
        return std::nullopt;
    const auto reply = wire::decodeReply(answer);
    // An answer saying no window took the message is returned as nothing, the same as an
    // unreachable program.
    if (!reply || !reply->delivered)
        return std::nullopt;
    return reply->result;
}

bool setForegroundWindow(const AppWindowRef& window)
{
    const Fd fd(connectTo(window));
    if (fd.get() < 0)
        return false;
    wire::Request request;
    request.kind = wire::Kind::Activate;
    request.target = WindowTarget::Application;
    // No reply is read, so true only means the frame was written, not that the program came to the
    // front.
    return sendAll(fd.get(), wire::encodeRequest(request));
}

}
