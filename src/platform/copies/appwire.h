#pragma once

// What travels between copies of our programs: the files that describe a published application
// window and the frames sent to it. Shared by the sending and the receiving side.

#include "platform/copies/windowmessage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace lintora::platform::wire {

// Socket and description of the application window that process pid publishes, in the private
// runtime folder.
QString socketPath(const QString& folder, qint64 pid);
QString infoPath(const QString& folder, qint64 pid);
inline constexpr const char* kInfoPrefix = "app-";
inline constexpr const char* kInfoSuffix = ".info";

struct Description {
    QString className;
    QString title;
    qint64 pid = 0;
    qint64 activatedNs = 0; // steady clock (shared by all processes of the machine)
};
QByteArray encodeDescription(const Description& d);
std::optional<Description> decodeDescription(QByteArrayView bytes);

// Now on the steady clock, in nanoseconds.
qint64 steadyNowNs();

enum class Kind : quint8 { Message = 1, Activate = 2 };

// 32 bytes: magic, version, kind, target, reserved, msg, reserved, wParam, lParam; little-endian.
struct Request {
    Kind kind = Kind::Message;
    WindowTarget target = WindowTarget::MainWindow;
    quint32 msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
inline constexpr int kRequestSize = 32;
QByteArray encodeRequest(const Request& r);
std::optional<Request> decodeRequest(QByteArrayView bytes);

// 16 bytes: magic, delivered (1 when a window handled it), result; little-endian.
struct Reply {
    bool delivered = false;
    LRESULT result = 0;
};
inline constexpr int kReplySize = 16;
QByteArray encodeReply(const Reply& r);
std::optional<Reply> decodeReply(QByteArrayView bytes);

// The user and process at the other end of a connected local socket.
struct Peer {
    qint64 pid = 0;
    quint32 uid = 0;
};
std::optional<Peer> peerOf(int socketFd);
// True when the other end runs as this process's user.
bool peerIsSameUser(int socketFd);

}
