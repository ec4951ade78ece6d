/*
 * Defines what copies exchange: a JSON description file named after the publishing pid, a 32-byte
 * request frame and a 16-byte reply frame, plus reading a connected peer's credentials. Frames are
 * written and read at fixed offsets in little-endian through put and get, into zero-filled
 * buffers, so unused bytes are always zero. Each decoder answers nothing for short input, a wrong
 * magic or values outside the known ones.
 */
#include "platform/copies/appwire.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace lintora::platform::wire {

namespace {
constexpr quint32 kRequestMagic = 0x4D57544C; // "LTWM"
constexpr quint32 kReplyMagic = 0x5257544C;   // "LTWR"
// decodeRequest rejects any frame carrying another version byte.
constexpr quint8 kVersion = 1;

// No bounds check: callers keep at + sizeof(T) within the buffer, which the fixed sizes and the
// length checks in the decoders ensure.
template <typename T>
void put(QByteArray& out, int at, T value)
{
    qToLittleEndian(value, out.data() + at);
}

template <typename T>
T get(QByteArrayView in, int at)
{
    return qFromLittleEndian<T>(in.data() + at);
}
}

// For folder /f and pid 42 this gives /f/app-42.sock.
QString socketPath(const QString& folder, qint64 pid)
{
    return folder + QStringLiteral("/app-%1.sock").arg(pid);
}

QString infoPath(const QString& folder, qint64 pid)
{
    return folder + QStringLiteral("/app-%1.info").arg(pid);
}

QByteArray encodeDescription(const Description& d)
{
    QJsonObject o;
    o.insert(QStringLiteral("class"), d.className);
    o.insert(QStringLiteral("title"), d.title);
    // pid and stamp are written as decimal strings and read back with toLongLong, so the full
    // 64-bit value comes back exactly.
    o.insert(QStringLiteral("pid"), QString::number(d.pid));
    o.insert(QStringLiteral("activated"), QString::number(d.activatedNs));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<Description> decodeDescription(QByteArrayView bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.toByteArray());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue cls = o.value(QStringLiteral("class"));
    const QJsonValue title = o.value(QStringLiteral("title"));
    bool pidOk = false;
    bool stampOk = false;
    Description d;
    d.pid = o.value(QStringLiteral("pid")).toString().toLongLong(&pidOk);
    d.activatedNs = o.value(QStringLiteral("activated")).toString().toLongLong(&stampOk);
    // Class and title must be JSON strings and pid positive; the stamp may be any parsable value,
    // zero included.
    if (!cls.isString() || !title.isString() || !pidOk || !stampOk || d.pid <= 0)
        return std::nullopt;
    d.className = cls.toString();
    d.title = title.toString();
    return d;
}

qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QByteArray encodeRequest(const Request& r)
{
    // Layout: magic at 0, version at 4, kind at 5, target at 6, zero byte at 7, msg at 8, zeros at
    // 12 to 15, wParam at 16, lParam at 24, ending at 32.
    QByteArray out(kRequestSize, '\0');
    put<quint32>(out, 0, kRequestMagic);
    put<quint8>(out, 4, kVersion);
    put<quint8>(out, 5, static_cast<quint8>(r.kind));
    put<quint8>(out, 6, static_cast<quint8>(r.target));
    put<quint32>(out, 8, r.msg);
    put<quint64>(out, 16, r.wParam);
    put<qint64>(out, 24, r.lParam);
    return out;
}

std::optional<Request> decodeRequest(QByteArrayView in)
{
    // Bytes past the first 32 are ignored.
    if (in.size() < kRequestSize || get<quint32>(in, 0) != kRequestMagic || get<quint8>(in, 4) != kVersion)
        return std::nullopt;
    const quint8 kind = get<quint8>(in, 5);
    const quint8 target = get<quint8>(in, 6);
    // Unknown kind or target values are rejected before the casts, so the enums only ever hold
    // declared values.
    if ((kind != quint8(Kind::Message) && kind != quint8(Kind::Activate))
        || (target != quint8(WindowTarget::Application) && target != quint8(WindowTarget::MainWindow)))
        return std::nullopt;
    Request r;
    r.kind = static_cast<Kind>(kind);
    r.target = static_cast<WindowTarget>(target);
    r.msg = get<quint32>(in, 8);
    r.wParam = get<quint64>(in, 16);
    r.lParam = get<qint64>(in, 24);
    return r;
}

QByteArray encodeReply(const Reply& r)
{
    QByteArray out(kReplySize, '\0');
    put<quint32>(out, 0, kReplyMagic);
    put<quint32>(out, 4, r.delivered ? 1u : 0u);
    put<qint64>(out, 8, r.result);
    return out;
}

std::optional<Reply> decodeReply(QByteArrayView in)
{
    if (in.size() < kReplySize || get<quint32>(in, 0) != kReplyMagic)
        return std::nullopt;
    Reply r;
    // Only exactly 1 counts as delivered; any other value reads as not delivered.
    r.delivered = get<quint32>(in, 4) == 1;
    r.result = get<qint64>(in, 8);
    return r;
}

std::optional<Peer> peerOf(int socketFd)
{
    struct ucred cred {};
    socklen_t len = sizeof cred;
    // A length other than sizeof cred is treated as a failure, as is a negative descriptor.
    if (socketFd < 0 || ::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return std::nullopt;
    return Peer{cred.pid, cred.uid};
}

bool peerIsSameUser(int socketFd)
{
    const auto peer = peerOf(socketFd);
    return peer && peer->uid == ::geteuid();
}

}
