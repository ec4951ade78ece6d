/*
 * Serves test pages over raw POSIX sockets. The constructor binds a free loopback port and starts
 * an accept thread, which starts one thread per connection to run serve(). serve reads up to the
 * end of the headers, looks up the lower-cased path in m_pages under the mutex, and writes a 404,
 * a whole page, or a held page's start. The destructor sets m_stop, which ends every loop, then
 * joins the acceptor before the connection threads.
 */
#include "pageserver.h"

#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lintora::test {
namespace {

bool waitReadable(int fd, int ms)
{
    // Answers false on a timeout or a poll error. The short waits used by the callers let their
    // loops recheck m_stop.
    pollfd p {fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

void sendAll(int fd, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL keeps a peer that closed early from raising SIGPIPE and killing the test
        // process.
        const ssize_t n = ::send(fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        // On an error or a zero-byte send, the rest of the answer is dropped silently.
        if (n <= 0)
            return;
        sent += n;
    }
}

}

PageServer::PageServer()
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // sin_port stays 0, so bind picks a free port; getsockname then reads the chosen port back.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listenFd, 64) != 0
        || ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (m_listenFd >= 0)
            ::close(m_listenFd);
        // -1 makes isListening() false, and no accept thread is started.
        m_listenFd = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

PageServer::~PageServer()
{
    m_stop = true;
    if (m_acceptor.joinable())
        m_acceptor.join();
    // The acceptor is joined first, so m_threads can no longer grow while this loop walks it.
    for (std::thread& t : m_threads)
        t.join();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
}

void PageServer::addPage(const QString& path, const QByteArray& html)
{
    const std::lock_guard lock(m_mutex);
    // The key is lower-cased, so the lookup in serve matches any case. Adding the same path again
    // replaces the page.
    m_pages[path.toLower()] = Page {html, false};
}

void PageServer::addHeldPage(const QString& path, const QByteArray& start)
{
    const std::lock_guard lock(m_mutex);
    m_pages[path.toLower()] = Page {start, true};
}

QString PageServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void PageServer::acceptLoop()
{
    while (!m_stop) {
        if (!waitReadable(m_listenFd, 50))
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            m_threads.emplace_back([this, fd] { serve(fd); });
    }
}

void PageServer::serve(int fd)
{
    QByteArray request;
    char buffer[4096];
    // Reads only until the blank line that ends the headers; a request body is never read.
    while (!m_stop && !request.contains("\r\n\r\n")) {
        if (!waitReadable(fd, 50))
            continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, n);
    }
    // "GET /Abc.html HTTP/1.1" splits into three words, and word 1 is the path. If nothing
    // arrived, the request is empty, the split gives one empty word, and the answer is 404.
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    Page page;
    bool found = false;
    if (words.size() >= 2) {
        const std::lock_guard lock(m_mutex);
        // The path is matched exactly as sent, so a query string or percent escapes make it a
        // different key.
        const auto it = m_pages.find(QString::fromUtf8(words.at(1)).toLower());
        if (it != m_pages.end()) {
            // The page is copied while the lock is held, so the slow send below runs without the
            // mutex.
            page = it->second;
            found = true;
        }
    }
    if (!found) {
        sendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    } else if (page.held) {
        // No Content-Length is sent, so the client cannot tell that the page has ended.
        sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n\r\n" + page.body);
        // The connection stays open until the destructor sets m_stop.
        while (!m_stop)
            ::usleep(20000);
    } else {
        sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                        + QByteArray::number(page.body.size()) + "\r\nConnection: close\r\n\r\n" + page.body);
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

}
