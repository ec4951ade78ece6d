#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QThreadPool>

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

Q_SIGNALS:
    // A call was taken while none was in progress, or the last one in progress was answered.
    void busyChanged(bool busy);

public Q_SLOTS:
    // Hands str over to the reading program: the hand-over file gets it in Windows-1251, then the
    // program FileLqzIEExe names is started with "SelectTextInClipboard". Calls run side by side,
    // each answered when its hand-over is done: success whatever the registry values hold, except
    // kErrorNotWritten when the named hand-over file could not be written (nothing is started
    // then). The caller's user comes from the bus: another user gets AccessDenied and nothing
    // happens; when the bus cannot tell, kErrorCallerUnknown.
    void SetText(const QString& str);

private:
    void checkCaller(const QDBusMessage& call, const QString& str);
    void handOver(const QDBusConnection& bus, const QDBusMessage& call, const QString& str);
    void answer(const QDBusConnection& bus, const QDBusMessage& reply);
    void taken();
    void answered();

    uint m_ownerUid;
    QDBusConnection m_asking;
    int m_inProgress = 0;
    QThreadPool m_pool;
};

// The errors SetText answers besides AccessDenied; the message names the reason.
inline constexpr const char* kErrorNotWritten = "menuvane.Error.NotWritten";
inline constexpr const char* kErrorCallerUnknown = "menuvane.Error.CallerUnknown";
