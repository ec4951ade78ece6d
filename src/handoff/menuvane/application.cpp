#include "handoff/menuvane/application.h"

#include "handoff/handover.h"
#include "platform/codepage.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>

TApplication::TApplication(uint ownerUid, QObject* parent)
    : QObject(parent)
    , m_ownerUid(ownerUid)
{
}

void TApplication::SetText(const QString& str)
{
    if (calledFromDBus() && !callerIsOwner()) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("SetText serves only the user who runs menuvane"));
        return;
    }
    HandOverText(lintora::platform::toCp1251(str));
}

// Any program on the session bus could otherwise make us write a file and start a program.
bool TApplication::callerIsOwner()
{
    QDBusConnectionInterface* bus = connection().interface();
    if (!bus)
        return false;
    const QDBusReply<uint> uid = bus->serviceUid(message().service());
    return uid.isValid() && uid.value() == m_ownerUid;
}
