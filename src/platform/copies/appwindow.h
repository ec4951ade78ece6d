#pragma once

// Reaching another running copy of our programs: finding its application window by class and
// title, bringing it to the front and sending it a message. Needs no application object and no
// display, so a second copy decides and forwards before it creates anything.

#include "platform/copies/windowmessage.h"

#include <QString>

#include <optional>

namespace lintora::platform {

// The window class every program's application window carries.
inline constexpr const char* kApplicationWindowClass = "TApplication";

// A running copy's application window, as found.
struct AppWindowRef {
    qint64 pid = 0;
    QString socketPath;
    QString className;
    QString title;
};

// The application window of another living process of this user whose class and title equal the
// given ones exactly (case included); when several match, the most recently activated. The own
// process's window and those of ended processes are skipped. Nothing when none matches.
std::optional<AppWindowRef> findApplicationWindow(const QString& className, const QString& title);

// The application window that process pid published, when its class and title equal the given
// ones and the process still listens; nothing otherwise (the own process included). Unlike the
// search above, it tells copies of the same title apart.
std::optional<AppWindowRef> findApplicationWindowOf(qint64 pid, const QString& className, const QString& title);

// SendMessage: delivers the message to the found program's application or main window and waits,
// without a time-out, until that window's handler has returned on its main thread (a program
// busy with a modal dialog or a conversion answers when that ends). The handler's result; nothing
// when the program cannot be reached, ends before it answers, or has no such window.
std::optional<LRESULT> sendMessage(const AppWindowRef& window, WindowTarget target, quint32 msg, WPARAM wParam,
                                   LPARAM lParam);

// SendMessageTimeout: sendMessage that gives up when the program has not answered within timeoutMs
// milliseconds (0: no limit). Nothing then, as for an unreachable program.
std::optional<LRESULT> sendMessageTimeout(const AppWindowRef& window, WindowTarget target, quint32 msg, WPARAM wParam,
                                          LPARAM lParam, int timeoutMs);

// SetForegroundWindow: asks the found program to bring itself to the front and returns without
// waiting. False when the request could not be handed over.
bool setForegroundWindow(const AppWindowRef& window);

}
