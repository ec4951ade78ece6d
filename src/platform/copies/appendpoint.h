#pragma once

#include "platform/copies/windowmessage.h"

#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>

class QSocketNotifier;
class QTimer;

namespace lintora::platform {

// The receiving side of a program's application window: makes the window findable by class and
// title for other copies and the installer (findApplicationWindow) and takes the messages and
// activation requests they send. Lives on the main thread; needs a Q*Application.
//
// Messages are handled one at a time, in order of arrival, from the event loop (never inside a
// connection's own signal), and only while no nested event loop runs (a modal dialog, or a
// conversion waiting in a local loop) and IsBusy, when set, answers false; until then a message
// waits and its sender keeps waiting. A sender that goes away meanwhile, or while its message is
// handled, gets no answer and costs nothing. Activation requests are handled at once. Only
// processes of this user are heard.
//
// A connection carries one request frame. A peer that sends more than that, or nothing complete
// within a few seconds, is cut off, and at most a bounded number of connections is kept: when the
// bound or the process's descriptor limit is reached, the oldest connection without a complete
// frame is dropped to make room. The endpoint keeps listening through such spells.
class ApplicationEndpoint : public QObject {
    Q_OBJECT
public:
    explicit ApplicationEndpoint(QObject* parent = nullptr);
    ~ApplicationEndpoint() override;

    // Publishes the application window with this class and title (one per process). Publishing
    // counts as an activation. A name left behind by an ended process of the same id is taken
    // over. False when there is no application object or private runtime folder, the endpoint
    // cannot be made, or this process publishes one already.
    bool publish(const QString& className, const QString& title);
    bool isPublished() const;

    // Records now as the moment the program was last activated; searches prefer the most recent.
    // An activation request counts as one.
    void markActivated();

    // The main window: receives messages for WindowTarget::MainWindow through its
    // WindowMessageReceiver::handleMessage. Null, gone or not a receiver: such messages are
    // answered as undelivered.
    void setMainWindow(QObject* window);
    QObject* mainWindow() const { return m_mainWindow; }

    // Handler of messages for the application window itself; unset, they are answered with 0.
    std::function<LRESULT(QObject* Sender, quint32 msg, WPARAM wParam, LPARAM lParam)> OnApplicationMessage;
    // Another copy asks this program to come to the front.
    std::function<void(QObject* Sender)> OnActivateRequest;
    // True while the program cannot take a message (messages then wait).
    std::function<bool()> IsBusy;

private:
    struct Pending {
        QPointer<QLocalSocket> socket;
        WindowTarget target;
        quint32 msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    bool listenAndDescribe();
    bool startListening();
    void stopListening();
    void retryLater();
    void acceptConnections();
    bool acceptOne();
    void adopt(int fd);
    bool dropOldestUnframed();
    void cutOff(QLocalSocket* socket);
    void readRequest(QLocalSocket* socket);
    void dispatchWaiting();
    bool canDispatch() const;
    void scheduleDispatch();
    bool writeDescription();

    bool m_published = false;
    int m_listenFd = -1;
    int m_spareFd = -1; // given up for a moment to take and refuse a connection at the descriptor limit
    QSocketNotifier* m_acceptNotifier = nullptr;
    QTimer* m_retry = nullptr;
    int m_connections = 0;
    std::deque<QPointer<QLocalSocket>> m_unframed; // oldest first
    QPointer<QObject> m_mainWindow;
    QString m_folder;
    QString m_socketPath;
    QString m_className;
    QString m_title;
    qint64 m_activatedNs = 0;
    std::deque<Pending> m_waiting;
    bool m_dispatching = false;
    bool m_dispatchScheduled = false;
};

}
