#include "handoff/menuvane/application.h"

#include "handoff/handover.h"
#include "handoff/menuvane/menuvaneregistration.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <exception>
#include <optional>

namespace {
// Longer than any caller waits for its answer: a busy bus is slow, it does not make the caller
// someone else.
constexpr int kLookupTimeoutMs = 120000;
}

TApplication::TApplication(uint ownerUid, QDBusConnection asking, QObject* parent)
    : QObject(parent)
    , m_ownerUid(ownerUid)
    , m_asking(std::move(asking))
    , m_readWait(kReadWait)
    , m_link(std::make_shared<Link>())
{
    m_link->object = this;
    m_pool.setMaxThreadCount(1);
}

TApplication::~TApplication()
{
    {
        const std::lock_guard<std::mutex> lock(m_link->guard);
        m_link->object = nullptr;
    }
    m_pool.waitForDone();
}

void TApplication::SetText(const QString& str)
{
    if (!calledFromDBus()) {
        HandOverText(HandOverBytes(str));
        return;
    }
    setDelayedReply(true);
    taken();
    const quint64 id = ++m_lastCall;
    m_calls.insert(id, Call{connection(), message()});
    checkCaller(id, message().service(), str);
}

// Any program on the session bus could otherwise make us write a file and start a program. The
// bus is asked without waiting, so a slow answer holds up no other call.
void TApplication::checkCaller(quint64 id, const QString& caller, const QString& str)
{
    const QDBusMessage ask = lintora::handoff::busDaemonCall(QStringLiteral("GetConnectionUnixUser"), {caller});
    auto* watcher = new QDBusPendingCallWatcher(m_asking.asyncCall(ask, kLookupTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, id, str](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<uint> uid = *w;
        if (uid.isError())
            answer(id, QLatin1String(kErrorCallerUnknown), QStringLiteral("cannot tell which user called: ") + uid.error().message());
        else if (uid.value() != m_ownerUid)
            answer(id, QDBusError::errorString(QDBusError::AccessDenied),
                   QStringLiteral("SetText serves only the user who runs menuvane"));
        else
            handOver(id, str);
    });
}

// The worker gets only the text and hands back only plain values: see answer().
void TApplication::handOver(quint64 id, const QString& str)
{
    const std::chrono::milliseconds wait = m_readWait;
    m_pool.start([this, id, str, wait] {
        QString reason;
        std::optional<HandOverEnd> end; // none: the hand-over threw
        try {
            end = HandOverTextAndWait(HandOverBytes(str), wait, &reason);
        } catch (const std::exception& e) {
            reason = QString::fromLocal8Bit(e.what());
        }
        QMetaObject::invokeMethod(this, [this, id, end, reason] { handedOver(id, end, reason); }, Qt::QueuedConnection);
    });
}

void TApplication::handedOver(quint64 id, std::optional<HandOverEnd> end, const QString& reason)
{
    if (!end || *end == HandOverEnd::NotWatched)
        answer(id, QDBusError::errorString(QDBusError::Failed), reason);
    else if (*end == HandOverEnd::NotWritten)
        answer(id, QLatin1String(kErrorNotWritten), reason);
    else if (*end == HandOverEnd::NotRead)
        answer(id, QLatin1String(kErrorNotRead), reason);
    else
        answer(id);
}

// The bus library counts a received message's bytes until its last copy (an answer made from it
// among them) is released, and stops reading the connection while they pass its limit; the
// release that lets it read on must come on the connection's own thread, else the toolkit cannot
// switch reading back on and the connection stays deaf. So the answer is made, sent and let go
// there, together with the call. Only once the answer is on its way does the call stop counting
// as in progress: whatever the server sends to the bus after that goes out behind it.
void TApplication::answer(quint64 id, const QString& errorName, const QString& errorMessage)
{
    struct Answer {
        Call call;
        QString errorName;
        QString errorMessage;
        void send() const
        {
            call.bus.send(errorName.isEmpty() ? call.message.createReply()
                                              : call.message.createErrorReply(errorName, errorMessage));
        }
    };
    // Swapped out of the list, never copied: no copy may stay behind on this thread.
    auto* made = new Answer{Call{m_calls.value(id).bus, QDBusMessage()}, errorName, errorMessage};
    made->call.message.swap(m_calls[id].message);
    m_calls.remove(id);
    // The bus's interface object lives on the connection's thread. Deleted inside the function:
    // whichever thread lets the function go last would free what it holds.
    const auto sendAndCount = [made, link = m_link] {
        made->send();
        delete made;
        const std::lock_guard<std::mutex> lock(link->guard);
        if (link->object)
            QMetaObject::invokeMethod(link->object, &TApplication::answered, Qt::QueuedConnection);
    };
    if (QObject* connectionThread = made->call.bus.interface())
        QMetaObject::invokeMethod(connectionThread, sendAndCount, Qt::QueuedConnection);
    else
        sendAndCount();
}

void TApplication::taken()
{
    if (m_inProgress++ == 0)
        emit busyChanged(true);
}

void TApplication::answered()
{
    if (--m_inProgress == 0)
        emit busyChanged(false);
}
