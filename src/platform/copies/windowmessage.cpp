/*
 * Carries posted window messages as Qt events: postWindowMessage queues a WindowMessageEvent for
 * the window, and the window's event() passes it to deliverPostedMessage, which recognises it by
 * its registered type and calls handleMessage.
 */
#include "platform/copies/windowmessage.h"

#include <QCoreApplication>

namespace lintora::platform {

WindowMessageEvent::WindowMessageEvent(quint32 msg, WPARAM wParam, LPARAM lParam)
    : QEvent(eventType())
    , m_msg(msg)
    , m_wParam(wParam)
    , m_lParam(lParam)
{
}

QEvent::Type WindowMessageEvent::eventType()
{
    // Registered once, on first use, so every message event made and checked in the process shares
    // one type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void postWindowMessage(QObject* window, quint32 msg, WPARAM wParam, LPARAM lParam)
{
    if (window)
        QCoreApplication::postEvent(window, new WindowMessageEvent(msg, wParam, lParam));
}

bool deliverPostedMessage(QEvent* event, WindowMessageReceiver& receiver)
{
    if (!event || event->type() != WindowMessageEvent::eventType())
        return false;
    const auto* m = static_cast<WindowMessageEvent*>(event);
    // The result is dropped: no sender waits for a posted message.
    receiver.handleMessage(m->msg(), m->wParam(), m->lParam());
    return true;
}

}
