#include "handoff/menuvane/application.h"

#include "handoff/handover.h"
#include "handoff/menuvane/menuvaneregistration.h"
#include "platform/codepage.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <exception>

namespace {
// Longer than any caller waits for its answer: a busy bus is slow, it does not make the caller
// someone else.
constexpr int kLookupTimeoutMs = 120000;
}

TApplication::TApplication(uint ownerUid, QDBusConnection asking, QObject* parent)
    : QObject(parent)
    , m_ownerUid(ownerUid)
    , m_asking(std::move(asking))
{
}

TApplication::~TApplication()
{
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
    checkCaller(message(), str);
}

// Any program on the session bus could otherwise make us write a file and start a program. The
// bus is asked without waiting, so a slow answer holds up no other call.
void TApplication::checkCaller(const QDBusMessage& call, const QString& str)
{
    const QDBusMessage ask = lintora::handoff::busDaemonCall(QStringLiteral("GetConnectionUnixUser"), {call.service()});
    const QDBusConnection bus = connection();
    auto* watcher = new QDBusPendingCallWatcher(m_asking.asyncCall(ask, kLookupTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, bus, call, str](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<uint> uid = *w;
        if (uid.isError()) {
            answer(bus, call.createErrorReply(QLatin1String(kErrorCallerUnknown),
                                              QStringLiteral("cannot tell which user called: ") + uid.error().message()));
        } else if (uid.value() != m_ownerUid) {
            answer(bus, call.createErrorReply(QDBusError::AccessDenied,
                                              QStringLiteral("SetText serves only the user who runs menuvane")));
        } else {
            m_pool.start([this, bus, call, str] { handOver(bus, call, str); });
        }
    });
}

// Runs on a worker thread.
void TApplication::handOver(const QDBusConnection& bus, const QDBusMessage& call, const QString& str)
{
    QDBusMessage reply;
    try {
        QString notWritten;
        HandOverText(HandOverBytes(str), &notWritten);
        reply = notWritten.isEmpty() ? call.createReply()
                                     : call.createErrorReply(QLatin1String(kErrorNotWritten), notWritten);
    } catch (const std::exception& e) {
        reply = call.createErrorReply(QDBusError::Failed, QString::fromLocal8Bit(e.what()));
    }
    answer(bus, reply);
}

// Any thread: the answer goes out first, then the call stops counting as in progress.
void TApplication::answer(const QDBusConnection& bus, const QDBusMessage& reply)
{
    bus.send(reply);
    QMetaObject::invokeMethod(this, &TApplication::answered, Qt::QueuedConnection);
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
