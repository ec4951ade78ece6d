#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

enum class HandOverEnd;

// The object menuvane serves at /Application: the interface menuvane.IMenuvaneHandoff with its one
// method SetText and nothing else (no signals, no properties).
class TApplication : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "menuvane.IMenuvaneHandoff")

public:
    // Only callers running as ownerUid are served (as a rule the program's own effective uid).
    // asking: a connection to the same bus of its own, for asking the bus who called. The serving
    // connection stops reading while the calls it holds are large, so an answer there could wait
    // behind calls that wait for it.
    TApplication(uint ownerUid, QDBusConnection asking, QObject* parent = nullptr);
    // Waits for the hand-overs under way.
    ~TApplication() override;

    // Calls taken and not answered yet.
    int callsInProgress() const { return m_inProgress; }

    // How long one hand-over waits for the reading program started for it to read the hand-over
    // file (kReadWait unless set).
    void setReadWait(std::chrono::milliseconds wait) { m_readWait = wait; }

Q_SIGNALS:
    // A call was taken while none was in progress, or the last one in progress was answered.
    void busyChanged(bool busy);

public Q_SLOTS:
    // Hands str over to the reading program: the hand-over file gets it in Windows-1251, then the
    // program FileLqzIEExe names is started with "SelectTextInClipboard". Hand-overs follow one
    // another in the order the calls were taken: the next text is written only once the program
    // started for the one before has read the file (its receipt came), or has ended, or the read
    // wait has passed. Each call is answered when its hand-over is done: success whatever the
    // registry values hold, except kErrorNotWritten when the named hand-over file could not be
    // written (nothing is started then), kErrorNotRead when the program started ended without
    // reading it or did not read it within the wait, and Failed, naming the cause, when there was
    // no way to wait for the read (nothing is written or started then).
    // The caller's user comes from the bus: another user gets AccessDenied and nothing happens;
    // when the bus cannot tell, kErrorCallerUnknown.
    void SetText(const QString& str);

private:
    // A call taken and not answered yet. Its copies live on this object's thread; the last one is
    // let go on the connection's own thread (answer()).
    struct Call {
        QDBusConnection bus{QString()};
        QDBusMessage message;
    };

    void checkCaller(quint64 id, const QString& caller, const QString& str);
    void handOver(quint64 id, const QString& str);
    void handedOver(quint64 id, std::optional<HandOverEnd> end, const QString& reason);
    void answer(quint64 id, const QString& errorName = {}, const QString& errorMessage = {});
    void taken();
    void answered();

    // How an answer sent on the connection's thread reaches this object, while it lives.
    struct Link {
        std::mutex guard;
        TApplication* object = nullptr;
    };

    uint m_ownerUid;
    QDBusConnection m_asking;
    int m_inProgress = 0;
    std::chrono::milliseconds m_readWait;
    QHash<quint64, Call> m_calls;
    quint64 m_lastCall = 0;
    // One thread: the hand-overs' file work, one after another, on plain data only.
    QThreadPool m_pool;
    std::shared_ptr<Link> m_link;
};

// How long a hand-over waits for its reader: a reading program starting on a busy desktop.
inline constexpr std::chrono::milliseconds kReadWait{10000};

// The errors SetText answers besides AccessDenied; the message names the reason.
inline constexpr const char* kErrorNotWritten = "menuvane.Error.NotWritten";
inline constexpr const char* kErrorCallerUnknown = "menuvane.Error.CallerUnknown";
inline constexpr const char* kErrorNotRead = "menuvane.Error.NotRead";
