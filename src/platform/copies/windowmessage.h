#pragma once

#include <QEvent>
#include <QtGlobal>

class QObject;

namespace lintora::platform {

// Window message parameters and result, as wide as on a 64-bit Windows.
using WPARAM = quint64;
using LPARAM = qint64;
using LRESULT = qint64;

inline constexpr quint32 WM_CLOSE = 0x0010;
inline constexpr quint32 WM_USER = 0x0400;

// Which window of a program a message is for: its application window (the one found by class
// and title) or its main window.
enum class WindowTarget : quint8 {
    Application = 0,
    MainWindow = 1,
};

// A main window that receives window messages: posted ones from inside the program and sent ones
// from other copies both arrive here, one at a time, on the main thread.
class WindowMessageReceiver {
public:
    virtual ~WindowMessageReceiver() = default;
    // Handles one message; the result goes back to a sender that waits for it.
    virtual LRESULT handleMessage(quint32 msg, WPARAM wParam, LPARAM lParam) = 0;
};

// A message posted to a window, delivered by the event loop (nested modal loops included).
class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(quint32 msg, WPARAM wParam, LPARAM lParam);
    static QEvent::Type eventType();

    quint32 msg() const { return m_msg; }
    WPARAM wParam() const { return m_wParam; }
    LPARAM lParam() const { return m_lParam; }

private:
    quint32 m_msg;
    WPARAM m_wParam;
    LPARAM m_lParam;
};

// PostMessage: queues the message for the window and returns at once. The window hands it to its
// handleMessage from its event() through deliverPostedMessage. A window destroyed before that
// never receives it.
void postWindowMessage(QObject* window, quint32 msg, WPARAM wParam, LPARAM lParam);

// For a receiving window's event(): when the event is a posted message, calls handleMessage with
// it and answers true; otherwise false.
bool deliverPostedMessage(QEvent* event, WindowMessageReceiver& receiver);

}
