#include "platform/appendpoint.h"

#include "platform/appwire.h"
#include "platform/runtimefolder.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace lintora::platform {

namespace {
std::atomic<bool> g_published {false};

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
    if (m_server) {
        // The description goes first, so no search finds a window that no longer answers.
        QFile::remove(wire::infoPath(m_folder, ::getpid()));
        m_server->close();
        g_published = false;
    }
}

bool ApplicationEndpoint::publish(const QString& className, const QString& title)
{
    if (m_server || !QCoreApplication::instance() || QThread::currentThread() != qApp->thread())
        return false;
    bool expected = false;
    if (!g_published.compare_exchange_strong(expected, true))
        return false;
    m_className = className;
    m_title = title;
    m_activatedNs = wire::steadyNowNs();
    if (!listenAndDescribe()) {
        g_published = false;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &ApplicationEndpoint::acceptConnections);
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
    const QString path = wire::socketPath(m_folder, ::getpid());
    auto server = std::make_unique<QLocalServer>(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path); // a socket left by a killed process of the same id
    if (!server->listen(path))
        return false;
    m_server = server.get();
    if (!writeDescription()) {
        m_server = nullptr;
        return false; // closing the server removes its socket
    }
    server.release();
    return true;
}

bool ApplicationEndpoint::isPublished() const
{
    return m_server != nullptr;
}

void ApplicationEndpoint::markActivated()
{
    m_activatedNs = wire::steadyNowNs();
    if (m_server)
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
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // The folder is private already; the peer check keeps out anyone who reaches the socket
        // all the same.
        if (!wire::peerIsSameUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        readRequest(socket);
    }
}

void ApplicationEndpoint::readRequest(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < wire::kRequestSize)
        return;
    // One request per connection.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    const auto request = wire::decodeRequest(socket->read(wire::kRequestSize));
    if (!request) {
        socket->abort();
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
    dispatchWaiting();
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
