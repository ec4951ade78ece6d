#include "platform/copies/appendpoint.h"

#include "platform/copies/appwire.h"
#include "platform/copies/runtimefolder.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lintora::platform {

namespace {
std::atomic<bool> g_published {false};

// Connections kept at once: far more than copies of our programs ever send together.
constexpr int kMaxConnections = 64;
constexpr size_t kMaxWaiting = 64;
// A connection that has not sent its whole frame by then is cut off.
constexpr int kFrameWaitMs = 5000;
// Pause after running out of descriptors or memory, or losing the listening socket.
constexpr int kRetryMs = 200;

// Replaces the description whole (a search never reads half of one). No sync to disk: the
// runtime folder lives in memory and a description is worthless after a restart anyway.
bool replaceFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray tmpl = target + ".XXXXXX";
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tmpl.constData(), target.constData()) == 0;
    if (!ok)
        ::unlink(tmpl.constData());
    return ok;
}
}

ApplicationEndpoint::ApplicationEndpoint(QObject* parent)
    : QObject(parent)
{
}

ApplicationEndpoint::~ApplicationEndpoint()
{
    if (m_published) {
        // The description goes first, so no search finds a window that no longer answers.
        QFile::remove(wire::infoPath(m_folder, ::getpid()));
        stopListening();
        g_published = false;
    }
    if (m_spareFd >= 0)
        ::close(m_spareFd);
}

bool ApplicationEndpoint::publish(const QString& className, const QString& title)
{
    if (m_published || !QCoreApplication::instance() || QThread::currentThread() != qApp->thread())
        return false;
    bool expected = false;
    if (!g_published.compare_exchange_strong(expected, true))
        return false;
    m_className = className;
    m_title = title;
    m_activatedNs = wire::steadyNowNs();
    if (!m_retry) {
        m_retry = new QTimer(this);
        m_retry->setSingleShot(true);
        m_retry->setInterval(kRetryMs);
        connect(m_retry, &QTimer::timeout, this, [this] {
            if (m_listenFd < 0 && !startListening()) {
                m_retry->start();
                return;
            }
            m_acceptNotifier->setEnabled(true);
            acceptConnections();
        });
    }
    if (!listenAndDescribe()) {
        g_published = false;
        return false;
    }
    m_published = true;
    // A message that waited for a nested loop or a busy spell is taken up when the main loop next
    // goes idle.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (!m_waiting.empty() && canDispatch())
                scheduleDispatch();
        });
    }
    return true;
}

bool ApplicationEndpoint::listenAndDescribe()
{
    m_folder = privateRuntimeFolder();
    if (m_folder.isEmpty())
        return false;
    m_socketPath = wire::socketPath(m_folder, ::getpid());
    if (!startListening())
        return false;
    if (!writeDescription()) {
        stopListening();
        return false;
    }
    return true;
}

bool ApplicationEndpoint::startListening()
{
    const QByteArray path = QFile::encodeName(m_socketPath);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= static_cast<qsizetype>(sizeof addr.sun_path))
        return false;
    std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    ::unlink(path.constData()); // a socket left by a killed process of the same id
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::chmod(path.constData(), 0600) != 0
        || ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        ::unlink(path.constData());
        return false;
    }
    m_listenFd = fd;
    delete m_acceptNotifier;
    m_acceptNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, &ApplicationEndpoint::acceptConnections);
    if (m_spareFd < 0)
        m_spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    return true;
}

void ApplicationEndpoint::stopListening()
{
    delete m_acceptNotifier;
    m_acceptNotifier = nullptr;
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        ::unlink(QFile::encodeName(m_socketPath).constData());
    }
}

// Pauses accepting (or listening) for a moment; a spell without descriptors or memory passes.
void ApplicationEndpoint::retryLater()
{
    if (m_acceptNotifier)
        m_acceptNotifier->setEnabled(false);
    m_retry->start();
}

bool ApplicationEndpoint::isPublished() const
{
    return m_published;
}

void ApplicationEndpoint::markActivated()
{
    m_activatedNs = wire::steadyNowNs();
    if (m_published)
        writeDescription();
}

void ApplicationEndpoint::setMainWindow(QObject* window)
{
    m_mainWindow = window;
}

bool ApplicationEndpoint::writeDescription()
{
    wire::Description d;
    d.className = m_className;
    d.title = m_title;
    d.pid = ::getpid();
    d.activatedNs = m_activatedNs;
    return replaceFile(wire::infoPath(m_folder, d.pid), wire::encodeDescription(d));
}

void ApplicationEndpoint::acceptConnections()
{
    while (m_listenFd >= 0 && acceptOne()) {
    }
}

// Takes one waiting connection; false when there is none, or accepting has to wait.
bool ApplicationEndpoint::acceptOne()
{
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
        adopt(fd);
        return true;
    }
    switch (errno) {
    case EINTR:
    case ECONNABORTED:
        return true;
    case EAGAIN:
#if EAGAIN != EWOULDBLOCK
    case EWOULDBLOCK:
#endif
        return false;
    case EMFILE:
    case ENFILE:
        // Out of descriptors: make room by dropping a connection that sent nothing useful, or
        // take the newcomer with the spare descriptor and turn it away. Left in the queue it
        // would wake us again and again.
        if (dropOldestUnframed())
            return true;
        if (m_spareFd >= 0) {
            ::close(m_spareFd);
            const int refused = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (refused >= 0)
                ::close(refused);
            m_spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (refused >= 0)
                return true;
        }
        retryLater();
        return false;
    case ENOBUFS:
    case ENOMEM:
        retryLater();
        return false;
    default:
        // The listening socket itself failed: listen anew.
        stopListening();
        retryLater();
        return false;
    }
}

void ApplicationEndpoint::adopt(int fd)
{
    // The folder is private already; the peer check keeps out anyone who reaches the socket all
    // the same.
    if (!wire::peerIsSameUser(fd) || (m_connections >= kMaxConnections && !dropOldestUnframed())) {
        ::close(fd);
        return;
    }
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(fd)) {
        ::close(fd);
        delete socket;
        return;
    }
    // Qt reads no further than one frame ahead; the rest stays with the sender.
    socket->setReadBufferSize(wire::kRequestSize);
    ++m_connections;
    m_unframed.emplace_back(socket);
    connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
    QTimer::singleShot(kFrameWaitMs, socket, [this, socket] {
        if (std::find(m_unframed.begin(), m_unframed.end(), socket) != m_unframed.end())
            cutOff(socket);
    });
    readRequest(socket);
}

bool ApplicationEndpoint::dropOldestUnframed()
{
    while (!m_unframed.empty()) {
        const QPointer<QLocalSocket> oldest = m_unframed.front();
        m_unframed.pop_front();
        if (oldest && oldest->state() != QLocalSocket::UnconnectedState) {
            oldest->abort(); // closes its descriptor at once
            oldest->deleteLater();
            return true;
        }
    }
    return false;
}

// Closes the connection; a message it sent that still waits is dropped with it.
void ApplicationEndpoint::cutOff(QLocalSocket* socket)
{
    m_unframed.erase(std::remove(m_unframed.begin(), m_unframed.end(), socket), m_unframed.end());
    m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                                   [socket](const Pending& p) { return p.socket == socket; }),
                    m_waiting.end());
    socket->abort();
    socket->deleteLater();
}

void ApplicationEndpoint::readRequest(QLocalSocket* socket)
{
    const auto unframed = std::find(m_unframed.begin(), m_unframed.end(), socket);
    if (unframed == m_unframed.end()) {
        // One request per connection: anything after it is more than a peer may send.
        if (socket->bytesAvailable() > 0)
            cutOff(socket);
        return;
    }
    if (socket->bytesAvailable() < wire::kRequestSize)
        return;
    m_unframed.erase(unframed);
    const auto request = wire::decodeRequest(socket->read(wire::kRequestSize));
    // Bytes sent together with the frame may still wait in the system, unread by Qt.
    char extra;
    const bool more = socket->bytesAvailable() > 0
        || ::recv(static_cast<int>(socket->socketDescriptor()), &extra, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    if (!request || more || (request->kind == wire::Kind::Message && m_waiting.size() >= kMaxWaiting)) {
        cutOff(socket);
        return;
    }
    if (request->kind == wire::Kind::Activate) {
        socket->disconnectFromServer();
        markActivated();
        if (OnActivateRequest)
            OnActivateRequest(this);
        return;
    }
    m_waiting.push_back(Pending{socket, request->target, request->msg, request->wParam, request->lParam});
    // Never from inside the socket's own signal: a handler that runs a nested loop (a message box,
    // a conversion) would let a sender that goes away delete the socket under its caller.
    scheduleDispatch();
}

bool ApplicationEndpoint::canDispatch() const
{
    return !m_dispatching && QThread::currentThread()->loopLevel() <= 1 && !(IsBusy && IsBusy());
}

void ApplicationEndpoint::scheduleDispatch()
{
    if (m_dispatchScheduled)
        return;
    m_dispatchScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_dispatchScheduled = false;
            dispatchWaiting();
        },
        Qt::QueuedConnection);
}

void ApplicationEndpoint::dispatchWaiting()
{
    if (m_waiting.empty() || !canDispatch())
        return;
    const Pending next = m_waiting.front();
    m_waiting.pop_front();
    wire::Reply reply;
    const QPointer<ApplicationEndpoint> alive(this);
    m_dispatching = true;
    try {
        if (next.target == WindowTarget::Application) {
            reply.delivered = true;
            reply.result = OnApplicationMessage ? OnApplicationMessage(this, next.msg, next.wParam, next.lParam) : 0;
        } else if (auto* receiver = dynamic_cast<WindowMessageReceiver*>(m_mainWindow.data())) {
            reply.delivered = true;
            reply.result = receiver->handleMessage(next.msg, next.wParam, next.lParam);
        }
    } catch (...) {
        // The error goes on to the application's top-level handler; the sender stops waiting
        // and the next message can come.
        if (alive) {
            m_dispatching = false;
            if (next.socket)
                next.socket->abort();
            if (!m_waiting.empty())
                scheduleDispatch();
        }
        throw;
    }
    if (!alive)
        return;
    m_dispatching = false;
    if (next.socket && next.socket->state() == QLocalSocket::ConnectedState) {
        next.socket->write(wire::encodeReply(reply));
        next.socket->flush();
    }
    if (!m_waiting.empty())
        scheduleDispatch();
}

}
