#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

#include <chrono>

class QDBusPendingCallWatcher;
class TApplication;

namespace lintora::handoff {

// Serves the object as menuvane.Application at /Application on one bus connection while it is
// used. The name is held until `life` has passed with no call in progress; then it is given back,
// so the bus starts a fresh copy for the next caller, and the calls that still reach this copy
// (routed here before the release, or sent to this copy itself by callers that had not heard of
// the release) are answered until `linger` has passed without one. Then the server ends.
//
// The connection stops reading while the calls it holds are large (the bus library's limit on
// received messages), so nothing here waits for an answer of the bus without going on serving.
class MenuvaneServer : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Serving, NameTaken, Failed };

    // object stays owned by the caller and must outlive the server.
    MenuvaneServer(QDBusConnection connection, TApplication* object, std::chrono::milliseconds life,
                   std::chrono::milliseconds linger, QObject* parent = nullptr);
    ~MenuvaneServer() override;

    // Publishes the object, then asks for the name without queueing, serving the calls that come
    // meanwhile, however long the bus takes to answer. Serving: the first life runs from now.
    // NameTaken: another copy holds the name. Failed: no connection, or the bus refused or went
    // away. Unless Serving, nothing stays published; calls taken meanwhile are still answered,
    // and the server ends (hasEnded()) once they are.
    Outcome start();

    // ended() was emitted: nothing is left to serve.
    bool hasEnded() const { return m_state == State::Ended; }

Q_SIGNALS:
    // The server is done (the name was given back and every call taken was answered) or the bus
    // went away. Emitted once.
    void ended();

private Q_SLOTS:
    void onDisconnected();

private:
    enum class State { Idle, Starting, Holding, Releasing, Lingering, Ending, Ended };

    void onBusyChanged(bool busy);
    void afterIdle();
    void onReleased();
    void finish();
    void end();
    void withdraw();
    QDBusPendingCallWatcher* askBus(const QString& method, const QVariantList& arguments);

    QDBusConnection m_connection;
    TApplication* m_object;
    QTimer m_life;
    std::chrono::milliseconds m_lingerFor;
    State m_state = State::Idle;
    bool m_published = false;
    bool m_pinging = false;
    bool m_answeredSincePing = false;
};

}
