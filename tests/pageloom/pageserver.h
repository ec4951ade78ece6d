#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lintora::test {

// A small HTTP server on 127.0.0.1 in threads of its own, so it answers while the test's thread
// sits in a modal loop or waits for a process. Paths are matched ignoring case; an unknown path
// gets 404. A held page sends its start and then keeps the connection open without finishing
// until the server stops.
class PageServer {
public:
    PageServer();
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    void addPage(const QString& path, const QByteArray& html);
    void addHeldPage(const QString& path, const QByteArray& start);
    // "http://127.0.0.1:<port><path>"
    QString url(const QString& path) const;
    bool isListening() const { return m_listenFd >= 0; }

private:
    struct Page {
        QByteArray body;
        bool held = false;
    };
    void acceptLoop();
    void serve(int fd);

    int m_listenFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop {false};
    std::mutex m_mutex;
    std::map<QString, Page> m_pages;
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};

}
