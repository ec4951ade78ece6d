// Random frames sent to a published application endpoint in this process, and the same bytes
// through the frame decoders. What must hold: only one complete, well-formed request frame and
// nothing more is ever handled, a message frame gets exactly one reply that says what the handler
// answered, anything else gets no reply and is cut off, and what the decoders take encodes back to
// the same frame.
#include "platform/copies/appendpoint.h"
#include "platform/copies/appwire.h"
#include "platform/copies/runtimefolder.h"

#include "fuzzcommon.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cerrno>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace lintora::fuzz;
using namespace lintora::platform;

namespace {

struct Handled {
    int messages = 0;
    int activations = 0;
    quint32 msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
Handled g_handled;

LRESULT answerFor(quint32 msg, WPARAM wParam, LPARAM lParam)
{
    return static_cast<LRESULT>(msg) ^ static_cast<LRESULT>(wParam) ^ lParam;
}

// The application object and the endpoint, made once for the whole run.
QString endpointSocket()
{
    static int argc = 1;
    static char name[] = "endpoint_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static ApplicationEndpoint endpoint;
    static const QString socket = [] {
        const QString runtime = folder() + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("LINTORA_RUNTIME_DIR", QFile::encodeName(runtime));
        endpoint.OnApplicationMessage = [](QObject*, quint32 msg, WPARAM wParam, LPARAM lParam) {
            ++g_handled.messages;
            g_handled.msg = msg;
            g_handled.wParam = wParam;
            g_handled.lParam = lParam;
            return answerFor(msg, wParam, lParam);
        };
        endpoint.OnActivateRequest = [](QObject*) { ++g_handled.activations; };
        if (!endpoint.publish(QStringLiteral("TFuzz"), QStringLiteral("Endpoint under fuzz")))
            return QString();
        return wire::socketPath(privateRuntimeFolder(), QCoreApplication::applicationPid());
    }();
    return socket;
}

int connectTo(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || name.size() >= qsizetype(sizeof address.sun_path))
        return -1;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Runs the endpoint's events until the other side has answered and closed, or closed, or the
// time is up. The bytes it sent back, and whether it closed.
QByteArray pump(int fd, int ms, bool* closed)
{
    QByteArray got;
    *closed = false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms && !*closed) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1) <= 0)
            continue;
        char buffer[64];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            *closed = true;
        else if (n > 0)
            got.append(buffer, n);
        if (got.size() >= wire::kReplySize)
            break;
    }
    return got;
}

void checkDecoders(const QByteArray& input)
{
    if (const auto request = wire::decodeRequest(input)) {
        const QByteArray again = wire::encodeRequest(*request);
        check(again.size() == wire::kRequestSize, "an encoded request is not one frame");
        const auto back = wire::decodeRequest(again);
        check(back && back->kind == request->kind && back->target == request->target && back->msg == request->msg
                  && back->wParam == request->wParam && back->lParam == request->lParam,
              "a request does not come back through its frame");
        // Only the reserved bytes may differ from the input's first frame.
        for (int i = 0; i < wire::kRequestSize; ++i)
            check(i == 7 || (i >= 12 && i < 16) || again.at(i) == input.at(i), "a request's frame differs outside its reserved bytes");
    }
    if (const auto reply = wire::decodeReply(input)) {
        const auto back = wire::decodeReply(wire::encodeReply(*reply));
        check(back && back->delivered == reply->delivered && back->result == reply->result,
              "a reply does not come back through its frame");
    }
    if (const auto d = wire::decodeDescription(input)) {
        check(d->pid > 0, "a description without a process");
        const auto back = wire::decodeDescription(wire::encodeDescription(*d));
        check(back && back->className == d->className && back->title == d->title && back->pid == d->pid
                  && back->activatedNs == d->activatedNs,
              "a description does not come back");
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString socket = endpointSocket();
    check(!socket.isEmpty(), "the endpoint could not be published");
    const QByteArray input = bytesOf(data, size);
    checkDecoders(input);
    if (size > 4096)
        return 0;

    const int fd = connectTo(socket);
    check(fd >= 0, "the endpoint does not take connections");
    g_handled = Handled{};
    check(input.isEmpty() || ::send(fd, input.constData(), size_t(input.size()), MSG_NOSIGNAL) == input.size(),
          "the frame could not be sent whole");
    const auto request = input.size() == wire::kRequestSize ? wire::decodeRequest(input) : std::nullopt;
    bool closed = false;
    // A frame not yet complete is waited for: a short look shows it is not handled meanwhile.
    const QByteArray answer = pump(fd, input.size() < wire::kRequestSize ? 20 : 2000, &closed);
    ::close(fd);

    if (!request) {
        check(g_handled.messages == 0 && g_handled.activations == 0, "a frame that is not one request was handled");
        check(answer.isEmpty(), "a frame that is not one request was answered");
        if (input.size() >= wire::kRequestSize)
            check(closed, "a sender of a bad frame was not cut off");
    } else if (request->kind == wire::Kind::Activate) {
        check(g_handled.activations == 1 && g_handled.messages == 0, "an activation was not handled once");
        check(answer.isEmpty() && closed, "an activation was answered or left open");
    } else {
        check(g_handled.messages == (request->target == WindowTarget::Application ? 1 : 0), "a message was not handled once");
        const auto reply = wire::decodeReply(answer);
        check(answer.size() == wire::kReplySize && reply, "a message did not get one reply");
        if (request->target == WindowTarget::Application) {
            check(g_handled.msg == request->msg && g_handled.wParam == request->wParam && g_handled.lParam == request->lParam,
                  "the handler got other values than the frame's");
            check(reply->delivered && reply->result == answerFor(request->msg, request->wParam, request->lParam),
                  "the reply does not carry the handler's answer");
        } else {
            check(!reply->delivered && reply->result == 0, "a message without a main window was answered as delivered");
        }
    }
    // The endpoint takes its side of the closed connection down.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return 0;
}
