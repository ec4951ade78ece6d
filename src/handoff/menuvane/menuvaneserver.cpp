#include "handoff/menuvane/menuvaneserver.h"

#include "handoff/menuvane/application.h"
#include "handoff/menuvane/menuvaneregistration.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>

#include <limits>

namespace lintora::handoff {

namespace {
const QString kName = QLatin1String(kMenuvaneBusName);
const QString kPath = QLatin1String(kMenuvaneObjectPath);
// RequestName's flag "do not queue" and its answer "primary owner".
constexpr uint kDoNotQueue = 4;
constexpr uint kPrimaryOwner = 1;
// The bus library's "no time-out".
constexpr int kNoLimit = std::numeric_limits<int>::max();
}

MenuvaneServer::MenuvaneServer(QDBusConnection connection, TApplication* object, std::chrono::milliseconds life,
                               std::chrono::milliseconds linger, QObject* parent)
    : QObject(parent)
    , m_connection(std::move(connection))
    , m_object(object)
    , m_lingerFor(linger)
{
    m_life.setSingleShot(true);
    m_life.setInterval(life);
    // The time-out waits behind the calls already handed to this thread.
    connect(&m_life, &QTimer::timeout, this, [this] {
        QMetaObject::invokeMethod(this, &MenuvaneServer::afterIdle, Qt::QueuedConnection);
    });
    connect(m_object, &TApplication::busyChanged, this, &MenuvaneServer::onBusyChanged);
}

MenuvaneServer::~MenuvaneServer()
{
    if (m_state == State::Holding && m_connection.isConnected())
        m_connection.interface()->unregisterService(kName);
    withdraw();
}

MenuvaneServer::Outcome MenuvaneServer::start()
{
    if (m_state != State::Idle || !m_connection.isConnected())
        return Outcome::Failed;
    // A service the bus started would otherwise outlive the bus.
    m_connection.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                         QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), this,
                         SLOT(onDisconnected()));
    if (!m_connection.registerObject(kPath, m_object, QDBusConnection::ExportAllSlots))
        return Outcome::Failed;
    m_published = true;
    m_state = State::Starting;
    // Calls the bus held for a copy it started arrive before the answer, and may be more than the
    // connection reads while they are held: they are served while the answer is awaited.
    QDBusPendingCallWatcher* request = askBus(QStringLiteral("RequestName"), {kName, kDoNotQueue});
    QEventLoop loop;
    connect(request, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    connect(this, &MenuvaneServer::ended, &loop, &QEventLoop::quit);
    if (!request->isFinished())
        loop.exec();
    const QDBusPendingReply<uint> reply = *request;
    request->deleteLater();
    if (m_state == State::Ended)
        return Outcome::Failed;
    if (reply.isError() || reply.value() != kPrimaryOwner) {
        // The calls taken meanwhile are answered all the same: the server ends once they are.
        if (m_object->callsInProgress() > 0) {
            finish();
        } else {
            withdraw();
            m_state = State::Ended;
        }
        return reply.isError() ? Outcome::Failed : Outcome::NameTaken;
    }
    m_state = State::Holding;
    if (m_object->callsInProgress() == 0)
        m_life.start();
    return Outcome::Serving;
}

void MenuvaneServer::onDisconnected()
{
    m_published = false;
    end();
}

void MenuvaneServer::onBusyChanged(bool busy)
{
    if (busy) {
        m_life.stop();
        return;
    }
    switch (m_state) {
    case State::Holding:
    case State::Lingering: m_life.start(); break;
    case State::Ending: finish(); break;
    default: break;
    }
}

void MenuvaneServer::afterIdle()
{
    if (m_life.isActive() || m_object->callsInProgress() > 0)
        return;
    if (m_state == State::Lingering) {
        finish();
    } else if (m_state == State::Holding) {
        m_state = State::Releasing;
        QDBusPendingCallWatcher* release = askBus(QStringLiteral("ReleaseName"), {kName});
        connect(release, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            onReleased();
        });
    }
}

// The bus answers the release after every call it routed here before it, and this thread takes
// those calls before the answer: none is lost, each is served while the copy lingers.
void MenuvaneServer::onReleased()
{
    if (m_state != State::Releasing)
        return;
    m_state = State::Lingering;
    m_life.setInterval(m_lingerFor);
    if (m_object->callsInProgress() == 0)
        m_life.start();
}

// Ends once no call taken is left and the answers sent have reached the bus: a round trip to the
// bus sent after the last answer comes back after it. An answer that goes out while the round
// trip is under way takes another.
void MenuvaneServer::finish()
{
    if (m_state != State::Ending) {
        m_state = State::Ending;
        withdraw();
    }
    if (m_object->callsInProgress() > 0)
        return;
    if (m_pinging) {
        m_answeredSincePing = true;
        return;
    }
    m_pinging = true;
    m_answeredSincePing = false;
    QDBusPendingCallWatcher* ping = askBus(QStringLiteral("GetId"), {});
    connect(ping, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        m_pinging = false;
        if (m_state != State::Ending || m_object->callsInProgress() > 0)
            return;
        if (m_answeredSincePing)
            finish();
        else
            end();
    });
}

void MenuvaneServer::end()
{
    if (m_state == State::Ended)
        return;
    m_state = State::Ended;
    m_life.stop();
    emit ended();
}

void MenuvaneServer::withdraw()
{
    if (m_published && m_connection.isConnected())
        m_connection.unregisterObject(kPath);
    m_published = false;
}

// The bus answers after the calls it routed here before the question, and this connection reads
// no more while the calls it holds are large: an answer can take as long as serving those calls
// does, so it is awaited without a limit (the bus going away ends the wait).
QDBusPendingCallWatcher* MenuvaneServer::askBus(const QString& method, const QVariantList& arguments)
{
    return new QDBusPendingCallWatcher(m_connection.asyncCall(busDaemonCall(method, arguments), kNoLimit), this);
}

}
