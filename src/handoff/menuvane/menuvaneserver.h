#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace lintora::handoff {

// Serves an object as menuvane.Application at /Application on one bus connection for a limited
// life. Calls run one at a time on the thread the server and object live on, so a call that has
// begun always finishes and is answered before the server ends.
class MenuvaneServer : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Serving, NameTaken, Failed };

    // object stays owned by the caller and must outlive the server.
    MenuvaneServer(QDBusConnection connection, QObject* object, std::chrono::milliseconds life,
                   QObject* parent = nullptr);
    ~MenuvaneServer() override;

    // Publishes the object, then asks for the name without queueing. Serving: the life runs from
    // now. NameTaken: another copy holds the name (nothing stays published). Failed: no connection,
    // or the bus refused.
    Outcome start();

Q_SIGNALS:
    // The life is over (the name was given back and every call taken was answered) or the bus
    // went away. Emitted once.
    void ended();

private Q_SLOTS:
    void onDisconnected();

private:
    void endLife();
    void finish();
    void releaseName();
    void withdraw();

    QDBusConnection m_connection;
    QObject* m_object;
    QTimer m_life;
    bool m_published = false;
    bool m_holdsName = false;
    bool m_ended = false;
};

}
