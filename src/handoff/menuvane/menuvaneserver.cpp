#include "handoff/menuvane/menuvaneserver.h"

#include "handoff/menuvane/menuvaneregistration.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace lintora::handoff {

namespace {
const QString kName = QLatin1String(kMenuvaneBusName);
const QString kPath = QLatin1String(kMenuvaneObjectPath);
}

MenuvaneServer::MenuvaneServer(QDBusConnection connection, QObject* object, std::chrono::milliseconds life,
                               QObject* parent)
    : QObject(parent)
    , m_connection(std::move(connection))
    , m_object(object)
{
    m_life.setSingleShot(true);
    m_life.setInterval(life);
    connect(&m_life, &QTimer::timeout, this, &MenuvaneServer::endLife);
}

MenuvaneServer::~MenuvaneServer()
{
    withdraw();
}

MenuvaneServer::Outcome MenuvaneServer::start()
{
    if (!m_connection.isConnected() || !m_connection.interface())
        return Outcome::Failed;
    // A service the bus started would otherwise outlive the bus.
    m_connection.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                         QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), this,
                         SLOT(onDisconnected()));
    if (!m_connection.registerObject(kPath, m_object, QDBusConnection::ExportAllSlots))
        return Outcome::Failed;
    m_published = true;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = m_connection.interface()->registerService(
        kName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() == QDBusConnectionInterface::ServiceNotRegistered) {
        withdraw();
        return reply.isValid() ? Outcome::NameTaken : Outcome::Failed;
    }
    m_holdsName = true;
    m_life.start();
    return Outcome::Serving;
}

void MenuvaneServer::onDisconnected()
{
    m_life.stop();
    m_published = false;
    m_holdsName = false;
    if (!m_ended) {
        m_ended = true;
        emit ended();
    }
}

// Giving the name back first lets the bus start a fresh copy for the next caller instead of
// routing it to one that is about to end. Calls routed here before that are already queued
// behind this slot; finish() runs after them.
void MenuvaneServer::endLife()
{
    if (m_ended)
        return;
    releaseName();
    QMetaObject::invokeMethod(this, &MenuvaneServer::finish, Qt::QueuedConnection);
}

void MenuvaneServer::finish()
{
    if (m_ended)
        return;
    withdraw();
    // A round trip to the bus: the answers sent before it have reached the bus when it returns.
    if (m_connection.isConnected()) {
        m_connection.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                         QStringLiteral("/org/freedesktop/DBus"),
                                                         QStringLiteral("org.freedesktop.DBus.Peer"),
                                                         QStringLiteral("Ping")));
    }
    m_ended = true;
    emit ended();
}

void MenuvaneServer::releaseName()
{
    if (m_holdsName && m_connection.isConnected())
        m_connection.interface()->unregisterService(kName);
    m_holdsName = false;
}

void MenuvaneServer::withdraw()
{
    releaseName();
    if (m_published && m_connection.isConnected())
        m_connection.unregisterObject(kPath);
    m_published = false;
}

}
