/*
 * Runs copy-to-copy messaging end to end between separate processes. Receiver tool processes
 * publish an application window, print "ready <pid>", take commands on stdin and log what they
 * handle. The client tool finds them by class and title, sends messages, asks for activation or
 * writes raw bytes to their socket. The AppEndpoint tests publish from this process instead, so
 * its event loop must keep turning while a client waits. Each test checks both what the client
 * prints and the lines the receiver logs.
 */
#include "platform/copies/appendpoint.h"
#include "platform/copies/appwindow.h"
#include "platform/copies/appwire.h"
#include "platform/copies/runtimefolder.h"
#include "privatedisplay.h"
#include "toolprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace lintora::platform;
using lintora::test::PrivateDisplay;
using lintora::test::runToEnd;
using lintora::test::ToolProcess;
using lintora::test::windowEnvironment;

namespace {

// The paths of both tool programs come from the IPC_CLIENT_TOOL and IPC_RECEIVER_TOOL definitions.
const QString kClient = QString::fromUtf8(IPC_CLIENT_TOOL);
const QString kReceiver = QString::fromUtf8(IPC_RECEIVER_TOOL);
// Every receiver publishes this title under class kClass, and a lookup must match both exactly.
const QString kTitle = QString::fromUtf8("Lintora - программа-тренажер освоения техники быстрого чтения");
const QString kClass = QStringLiteral("TApplication");

std::unique_ptr<ToolProcess> startReceiver(QStringList args)
{
    // Each receiver runs with windowEnvironment(); the test that needs a private display builds
    // its ToolProcess itself with its own environment.
    auto p = std::make_unique<ToolProcess>(kReceiver, args, windowEnvironment());
    return p;
}

qint64 readyPid(ToolProcess& receiver)
{
    // An empty line means no ready report came, and 0 is returned then, which the callers'
    // ASSERT_GT turns into a failure. mid(6) skips the six characters of "ready ", so "ready 4242"
    // gives 4242.
    const QString line = receiver.waitForLine(QStringLiteral("ready "));
    return line.isEmpty() ? 0 : line.mid(6).toLongLong();
}

QString find(const QString& cls, const QString& title)
{
    // The client prints "found <pid>" or "none"; comparing against found(pid) checks which process
    // was found, not only that one was.
    return runToEnd(kClient, {QStringLiteral("find"), cls, title});
}

QString found(qint64 pid)
{
    return QStringLiteral("found %1").arg(pid);
}

QStringList sendArgs(const char* target, const char* msg, const char* w, const char* l)
{
    // Class and title are fixed to the receiver's. The client parses the numbers with strtoull
    // base 0, so both "0x465" and decimal text work.
    return {QStringLiteral("send"), kClass, kTitle, QString::fromLatin1(target), QString::fromLatin1(msg),
            QString::fromLatin1(w), QString::fromLatin1(l)};
}

// A message frame as the raw command of the client takes it.
QString frameHex(quint32 msg, WPARAM wParam = 0)
{
    // Only msg and wParam are set, and the other fields keep their Request defaults; the client's
    // raw command turns this hex back into bytes with fromHex.
    wire::Request request;
    request.msg = msg;
    request.wParam = wParam;
    return QString::fromLatin1(wire::encodeRequest(request).toHex());
}

QString socketOf(qint64 pid)
{
    // This is the path the receiver with that pid listens on, so raw exchanges skip the class and
    // title lookup.
    return wire::socketPath(privateRuntimeFolder(), pid);
}

// Runs an event loop in this process, as a program's main loop, until the condition holds or the
// time is up.
template <typename Condition>
bool spinUntil(Condition condition, int timeoutMs = 20000)
{
    // Each pass runs a fresh event loop for 20 ms so this process handles its timers and socket
    // events. A blocking wait would leave an endpoint published here unable to answer the client
    // being waited on. The condition is tested before the first pass, and the timeout only between
    // passes.
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

}

TEST(AppWindow, FoundByExactClassAndTitleOnly)
{
    auto receiver = startReceiver({QStringLiteral("--app-title"), kTitle});
    const qint64 pid = readyPid(*receiver);
    ASSERT_GT(pid, 0);

    QString lastChanged = kTitle;
    // Only the final character changes, so a match that compared a prefix or only the length would
    // wrongly succeed.
    lastChanged[lastChanged.size() - 1] = QChar(u'Я');
    struct Case {
        const char* what;
        QString cls;
        QString title;
        bool found;
    } cases[] = {
        {"exact", kClass, kTitle, true},
        {"last character differs", kClass, lastChanged, false},
        {"one character short", kClass, kTitle.chopped(1), false},
        {"one blank more", kClass, kTitle + QLatin1Char(' '), false},
        {"other letter case", kClass, kTitle.toUpper(), false},
        {"the other reading program's title", kClass,
         QString::fromUtf8("Lintora - скорочтение документов Word и Internet Explorer"), false},
        {"other class", QStringLiteral("TApplicatioN"), kTitle, false},
        {"empty class", QString(), kTitle, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every near miss must print "none", not some other pid.
        EXPECT_EQ(find(c.cls, c.title), c.found ? found(pid) : QStringLiteral("none"));
    }
}

TEST(AppWindow, MostRecentlyActivatedCopyIsFound)
{
    // Unshown, so that only the marks below count as activations.
    const QStringList args = {QStringLiteral("--app-title"), kTitle, QStringLiteral("--hidden")};
    auto older = startReceiver(args);
    const qint64 olderPid = readyPid(*older);
    auto newer = startReceiver(args);
    const qint64 newerPid = readyPid(*newer);
    ASSERT_GT(olderPid, 0);
    ASSERT_GT(newerPid, 0);
    // Before any mark, the copy started second is the one found.
    EXPECT_EQ(find(kClass, kTitle), found(newerPid));
    // Asked for by process, each copy is found whichever was activated last.
    for (const qint64 pid : {olderPid, newerPid}) {
        // Looking inside one given process ignores which copy was activated last; even there, a
        // title one character longer is not found.
        const auto own = findApplicationWindowOf(pid, kClass, kTitle);
        ASSERT_TRUE(own.has_value());
        EXPECT_EQ(own->pid, pid);
    }
    EXPECT_FALSE(findApplicationWindowOf(olderPid, kClass, kTitle + QLatin1Char('x')).has_value());

    older->send("mark"); // the user brought it to the front
    // Waiting for "marked" makes sure the activation is recorded before the lookup that follows.
    ASSERT_FALSE(older->waitForLine(QStringLiteral("marked")).isEmpty());
    EXPECT_EQ(find(kClass, kTitle), found(olderPid));
    newer->send("mark");
    ASSERT_FALSE(newer->waitForLine(QStringLiteral("marked")).isEmpty());
    EXPECT_EQ(find(kClass, kTitle), found(newerPid));

    // A killed copy is skipped although its description is left behind.
    newer->kill();
    // The description file of the killed copy is still in the runtime folder, so the lookup must
    // skip it for some reason other than a missing file.
    EXPECT_TRUE(QFile::exists(wire::infoPath(privateRuntimeFolder(), newerPid)));
    EXPECT_EQ(find(kClass, kTitle), found(olderPid));
    EXPECT_FALSE(findApplicationWindowOf(newerPid, kClass, kTitle).has_value());
    older->kill();
    // With both copies killed nothing is found, though their files may remain.
    EXPECT_EQ(find(kClass, kTitle), QStringLiteral("none"));
}

TEST(AppWindow, ActivationRequestBringsTheMainWindowToTheFront)
{
    // The keyboard focus is one per X server: windows of tests running beside this one would take it.
    PrivateDisplay display;
    ASSERT_TRUE(display.isRunning());
    QProcessEnvironment env = windowEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display.name());
    // The xcb platform and this DISPLAY put the receiver's windows on the private X server.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    auto receiver = std::make_unique<ToolProcess>(kReceiver, QStringList{QStringLiteral("--app-title"), kTitle,
                                                                         QStringLiteral("--other")},
                                                  env);
    ASSERT_GT(readyPid(*receiver), 0);
    // Focus changes can take a while on a loaded machine: poll for up to 10 s.
    auto activeIs = [&](const char* name) {
        // Each try asks the receiver over stdin and compares its reply; 200 tries with 50 ms
        // sleeps, plus the reply waits, give the poll its 10 s.
        for (int i = 0; i < 200; ++i) {
            receiver->send("active?");
            if (receiver->waitForLine(QStringLiteral("active ")) == QStringLiteral("active ") + QLatin1String(name))
                return true;
            QThread::msleep(50);
        }
        return false;
    };
    // With --other the receiver starts with another window active, so activation has something to
    // change.
    ASSERT_TRUE(activeIs("otherWindow"));
    // The copy that asks runs on the same display.
    ToolProcess client(kClient, {QStringLiteral("activate"), kClass, kTitle}, env);
    // waitForLine with an empty prefix takes the first line; the client prints "sent" once
    // setForegroundWindow succeeds.
    EXPECT_EQ(client.waitForLine(QString()), QStringLiteral("sent"));
    // The request is logged by the receiver before the focus is checked.
    ASSERT_FALSE(receiver->waitForLine(QStringLiteral("activate-request")).isEmpty());
    EXPECT_TRUE(activeIs("mainWindow"));
}

TEST(AppWindow, SenderGetsTheHandlersResultAfterItReturned)
{
    // --delay-ms makes the receiver's handler hold for 2000 ms before it returns.
    auto receiver = startReceiver({QStringLiteral("--app-title"), kTitle, QStringLiteral("--delay-ms"), QStringLiteral("2000")});
    ASSERT_GT(readyPid(*receiver), 0);
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(runToEnd(kClient, sendArgs("main", "0x465", "1000", "5")), QStringLiteral("result 1015"));
    // Having waited at least 2000 ms shows the client blocked until the handler returned and was
    // not answered early.
    EXPECT_GE(waited.elapsed(), 2000);
    // The receiver logs the parameters as it got them: the message in hex, wParam and lParam in
    // decimal.
    EXPECT_EQ(receiver->waitForLine(QStringLiteral("message")), QStringLiteral("message 0x465 1000 5"));
}

TEST(AppWindow, MessageParametersAndResultTravelWhole)
{
    auto receiver = startReceiver({QStringLiteral("--app-title"), kTitle});
    ASSERT_GT(readyPid(*receiver), 0);
    struct Case {
        const char* msg;
        const char* w;
        const char* l;
        const char* seen;
        const char* result;
    } cases[] = {
        {"0x466", "1000", "0", "message 0x466 1000 0", "result 1000"},
        {"0x465", "0", "-1", "message 0x465 0 -1", "result -3"},
        {"0x10", "18446744073709551615", "1", "message 0x10 18446744073709551615 1", "result 2"},
        {"0xffffffff", "4294967296", "-3074457345618258602", "message 0xffffffff 4294967296 -3074457345618258602",
         "result -9223372032559808510"},
    };
    // The cases put wParam at the unsigned 64-bit maximum and lParam far below zero, so any cut to
    // 32 bits or lost sign would show in the logged parameters or in the result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seen);
        EXPECT_EQ(runToEnd(kClient, sendArgs("main", c.msg, c.w, c.l)), QString::fromLatin1(c.result));
        EXPECT_EQ(receiver->waitForLine(QStringLiteral("message")), QString::fromLatin1(c.seen));
    }
}

TEST(AppWindow, MessageWaitsWhileAModalDialogIsOpen)
{
    auto receiver = startReceiver({QStringLiteral("--app-title"), kTitle});
    ASSERT_GT(readyPid(*receiver), 0);
    receiver->send("modal");
    // Waiting for "modal-open" makes the message arrive while the dialog is already shown.
    ASSERT_FALSE(receiver->waitForLine(QStringLiteral("modal-open")).isEmpty());

    ToolProcess sender(kClient, sendArgs("main", "0x465", "1000", "0"));
    // Long enough for the message to arrive; it must stay unanswered while the dialog is open.
    EXPECT_FALSE(sender.waitForFinished(1500));
    receiver->send("active?"); // the receiver is alive and its event loop runs
    EXPECT_FALSE(receiver->waitForLine(QStringLiteral("active")).isEmpty());
    // -1 means no "message" line was logged, so the handler did not run while the dialog was open.
    EXPECT_EQ(receiver->indexOf(QStringLiteral("message")), -1);

    receiver->send("close-modal");
    // Closing the dialog lets the held message through, and the sender finishes with the handler's
    // result.
    ASSERT_TRUE(sender.waitForFinished());
    EXPECT_EQ(sender.lines().value(0), QStringLiteral("result 1000"));
    EXPECT_FALSE(receiver->waitForLine(QStringLiteral("message")).isEmpty());
    // "modal-closed" comes before "message" in the log, so the handler ran only after the dialog
    // closed.
    EXPECT_LT(receiver->indexOf(QStringLiteral("modal-closed")), receiver->indexOf(QStringLiteral("message")));
}

TEST(AppWindow, CloseToTheApplicationWindowEndsTheProgramThroughItsOrdinaryClose)
{
    auto receiver = startReceiver({QStringLiteral("--app-title"), kTitle});
    ASSERT_GT(readyPid(*receiver), 0);
    // WM_CLOSE to the main window is that window's own message: it reaches its handler and
    // closes nothing.
    EXPECT_EQ(runToEnd(kClient, sendArgs("main", "0x10", "1000", "0")), QStringLiteral("result 1000"));
    EXPECT_EQ(receiver->waitForLine(QStringLiteral("message")), QStringLiteral("message 0x10 1000 0"));
    // A WM_CLOSE handled as the main window's own message leaves the program running.
    EXPECT_TRUE(receiver->isRunning());

    // Sent to the application target instead, it ends the program, and the client gets 0.
    EXPECT_EQ(runToEnd(kClient, sendArgs("app", "0x10", "1000", "0")), QStringLiteral("result 0"));
    ASSERT_TRUE(receiver->waitForFinished());
    EXPECT_EQ(receiver->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(receiver->process().exitCode(), 0);
    // The "close-event" and "exit" lines and exit code 0 show the program ended through its
    // ordinary close and was not killed.
    EXPECT_GE(receiver->indexOf(QStringLiteral("close-event")), 0);
    EXPECT_GE(receiver->indexOf(QStringLiteral("exit")), 0);
    // After the exit the finished copy is no longer found.
    EXPECT_EQ(find(kClass, kTitle), QStringLiteral("none"));
}

TEST(AppWindow, SenderReturnsWhenTheReceiverDiesBeforeAnswering)
{
    auto receiver = startReceiver({QStringLiteral("--app-title"), kTitle, QStringLiteral("--delay-ms"), QStringLiteral("60000")});
    ASSERT_GT(readyPid(*receiver), 0);
    // The sender is started without waiting, and the handler holds for 60 s, so the receiver can
    // be killed while the sender still waits for its answer.
    ToolProcess sender(kClient, sendArgs("main", "0x465", "1000", "0"));
    // The "message" line shows the handler is already running when the kill comes.
    ASSERT_FALSE(receiver->waitForLine(QStringLiteral("message")).isEmpty());
    receiver->kill();
    ASSERT_TRUE(sender.waitForFinished());
    // The sender prints "noresult" as soon as the receiver dies instead of waiting out the 60 s.
    EXPECT_EQ(sender.lines().value(0), QStringLiteral("noresult"));
}

TEST(AppWindow, HandlerErrorReachesTheTopLevelHandlerAndTheNextMessageIsHandled)
{
    auto receiver = startReceiver({QStringLiteral("--app-title"), kTitle});
    ASSERT_GT(readyPid(*receiver), 0);
    // Message 0x467 makes the handler fail: the sender gets no result, and the receiver's
    // top-level handler logs the error.
    EXPECT_EQ(runToEnd(kClient, sendArgs("main", "0x467", "1000", "0")), QStringLiteral("noresult"));
    EXPECT_EQ(receiver->waitForLine(QStringLiteral("error")), QStringLiteral("error handler failed"));
    // The next message is handled as usual: "result 1003".
    EXPECT_EQ(runToEnd(kClient, sendArgs("main", "0x465", "1000", "1")), QStringLiteral("result 1003"));
}

TEST(AppWindow, AnotherUserIsRefused)
{
    auto receiver = startReceiver({QStringLiteral("--app-title"), kTitle});
    const qint64 pid = readyPid(*receiver);
    ASSERT_GT(pid, 0);
    // One frame and one socket path serve all four attempts, so only the sending user differs
    // between them.
    const QString frame = frameHex(0x465, 1000);
    const QString socket = socketOf(pid);
    const QString nobody = QStringLiteral("--as-nobody");

    // Another user neither sees the folder nor reaches the socket through it.
    EXPECT_EQ(runToEnd(kClient, {nobody, QStringLiteral("find"), kClass, kTitle}), QStringLiteral("none"));
    EXPECT_EQ(runToEnd(kClient, {nobody, QStringLiteral("raw"), socket, frame}), QStringLiteral("noconnect"));
    // One that can pass folder permissions reaches the socket, and the peer check refuses it.
    EXPECT_EQ(runToEnd(kClient, {nobody, QStringLiteral("--keep-dac-override"), QStringLiteral("raw"), socket, frame}),
              QStringLiteral("closed"));
    // The same frame from the user itself is answered: the refusal was the user's.
    EXPECT_TRUE(runToEnd(kClient, {QStringLiteral("raw"), socket, frame}).startsWith(QStringLiteral("reply ")));
    // The "active?" round trip makes the receiver finish with the earlier connections before its
    // lines are counted.
    receiver->send("active?");
    ASSERT_FALSE(receiver->waitForLine(QStringLiteral("active")).isEmpty());
    // Exactly one "message" line: only the user's own frame reached the handler.
    EXPECT_EQ(receiver->lines().filter(QStringLiteral("message")).size(), 1);
}

TEST(AppWindow, MalformedFramesAreDroppedAndTheReceiverGoesOn)
{
    auto receiver = startReceiver({QStringLiteral("--app-title"), kTitle});
    const qint64 pid = readyPid(*receiver);
    ASSERT_GT(pid, 0);
    // A default Request encodes to a valid frame; each case changes one byte of it or cuts it
    // short.
    const QByteArray good = wire::encodeRequest(wire::Request{});
    auto patched = [&](int at, char value) {
        QByteArray b = good;
        // Works on a copy, so good stays unchanged for the other cases.
        b[at] = value;
        return b;
    };
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"wrong magic", patched(0, 'X')},
        {"wrong version", patched(4, 9)},
        {"unknown kind", patched(5, 7)},
        {"unknown target", patched(6, 5)},
        {"short frame", good.left(20)},
        {"nothing", QByteArray()},
    };
    // Each malformed frame gets its connection closed with no reply bytes. Frames under 32 bytes,
    // "nothing" included, are followed by a write shutdown from the client, so the receiver sees
    // their end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runToEnd(kClient, {QStringLiteral("raw"), socketOf(pid), QString::fromLatin1(c.bytes.toHex())}),
                  QStringLiteral("closed"));
    }
    // After all the bad frames, a good message is still answered.
    EXPECT_EQ(runToEnd(kClient, sendArgs("main", "0x466", "1000", "0")), QStringLiteral("result 1000"));
    receiver->send("active?");
    ASSERT_FALSE(receiver->waitForLine(QStringLiteral("active")).isEmpty());
    // The log holds only the good message, so no malformed frame reached the handler.
    EXPECT_EQ(receiver->lines().filter(QStringLiteral("message")), QStringList{QStringLiteral("message 0x466 1000 0")});
}

// The remaining tests publish from this test process (a Core application) and send from the
// client program.

TEST(AppEndpoint, NameLeftByAKilledProcessIsTakenOver)
{
    // What a killed process leaves: a socket file nobody listens on, and its description.
    const QString folder = privateRuntimeFolder();
    // An empty folder means there is no runtime folder to work in, and the rest cannot run.
    ASSERT_FALSE(folder.isEmpty());
    // The path is the one this process will publish under, since the endpoint uses ::getpid().
    const QByteArray path = QFile::encodeName(wire::socketPath(folder, ::getpid()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    // Binding creates the socket file; closing it without listening leaves a file that no one
    // accepts connections on.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    // The leftover file is in place before publish is called.
    ASSERT_TRUE(QFile::exists(QFile::decodeName(path)));

    ApplicationEndpoint endpoint;
    int calls = 0;
    // The handler returns msg + w + l: the client sends 0x10 (16), 1000 and 2, so the expected
    // result is 1018.
    endpoint.OnApplicationMessage = [&](QObject* sender, quint32 msg, WPARAM w, LPARAM l) -> LRESULT {
        EXPECT_EQ(sender, &endpoint);
        ++calls;
        return static_cast<LRESULT>(msg) + static_cast<LRESULT>(w) + l;
    };
    // Publishing succeeds even though the leftover socket file holds the name.
    ASSERT_TRUE(endpoint.publish(kClass, QStringLiteral("Taken over")));
    EXPECT_EQ(find(kClass, QStringLiteral("Taken over")), found(::getpid()));

    ToolProcess sender(kClient, {QStringLiteral("send"), kClass, QStringLiteral("Taken over"), QStringLiteral("app"),
                                 QStringLiteral("0x10"), QStringLiteral("1000"), QStringLiteral("2")});
    // Spinning lets this process handle the client's message; waitForFinished afterwards collects
    // the client's output.
    ASSERT_TRUE(spinUntil([&] { return !sender.isRunning(); }));
    sender.waitForFinished();
    EXPECT_EQ(sender.lines().value(0), QStringLiteral("result 1018"));
    EXPECT_EQ(calls, 1);

    // One application window per process.
    ApplicationEndpoint second;
    // A second endpoint in the same process is refused.
    EXPECT_FALSE(second.publish(kClass, QStringLiteral("Second")));
}

TEST(AppEndpoint, MessagesWaitForABusySpellOrANestedLoopAndWithoutAMainWindowAreUndelivered)
{
    ApplicationEndpoint endpoint;
    bool busy = true;
    int calls = 0;
    // While IsBusy returns true, delivery to the handler is held back.
    endpoint.IsBusy = [&] { return busy; };
    endpoint.OnApplicationMessage = [&](QObject*, quint32, WPARAM, LPARAM) -> LRESULT { return ++calls; };
    ASSERT_TRUE(endpoint.publish(kClass, QStringLiteral("Busy")));
    const QStringList toApplication = {QStringLiteral("send"), kClass, QStringLiteral("Busy"), QStringLiteral("app"),
                                       QStringLiteral("0x10"), QStringLiteral("0"), QStringLiteral("0")};

    ToolProcess sender(kClient, toApplication);
    // 1.5 s of spinning with busy set leaves the sender waiting and the handler not yet called.
    EXPECT_FALSE(spinUntil([&] { return !sender.isRunning(); }, 1500));
    EXPECT_EQ(calls, 0);
    busy = false; // nothing else happens: the idle loop takes the message up
    ASSERT_TRUE(spinUntil([&] { return !sender.isRunning(); }));
    sender.waitForFinished();
    EXPECT_EQ(sender.lines().value(0), QStringLiteral("result 1"));

    // A nested loop, as a conversion waiting for its helper program runs one.
    int callsWhileNested = -1;
    // A zero-delay timer starts a 1.5 s nested loop from inside the spin loop; calls is read only
    // once that nested loop has ended.
    QTimer::singleShot(0, [&] {
        QEventLoop nested;
        QTimer::singleShot(1500, &nested, &QEventLoop::quit);
        nested.exec();
        callsWhileNested = calls;
    });
    ToolProcess duringLoop(kClient, toApplication);
    ASSERT_TRUE(spinUntil([&] { return !duringLoop.isRunning(); }));
    duringLoop.waitForFinished();
    // calls was still 1 when the nested loop ended, so the message waited out the nested loop and
    // was handled after it, giving "result 2".
    EXPECT_EQ(callsWhileNested, 1);
    EXPECT_EQ(duringLoop.lines().value(0), QStringLiteral("result 2"));

    // No main window was set.
    ToolProcess toMain(kClient, {QStringLiteral("send"), kClass, QStringLiteral("Busy"), QStringLiteral("main"),
                                 QStringLiteral("0x465"), QStringLiteral("1000"), QStringLiteral("0")});
    // Sent to the main window, which this endpoint never set, the message is not delivered, and
    // the client prints "noresult".
    ASSERT_TRUE(spinUntil([&] { return !toMain.isRunning(); }));
    toMain.waitForFinished();
    EXPECT_EQ(toMain.lines().value(0), QStringLiteral("noresult"));
}

TEST(AppEndpoint, OwnProcessIsNotFound)
{
    ApplicationEndpoint endpoint;
    ASSERT_TRUE(endpoint.publish(kClass, QStringLiteral("Own")));
    // A lookup inside this process skips its own window and finds nothing.
    EXPECT_FALSE(findApplicationWindow(kClass, QStringLiteral("Own")));
    // The same lookup from the separate client process finds this pid.
    EXPECT_EQ(find(kClass, QStringLiteral("Own")), found(::getpid()));
}

namespace {

// Plain connections to a socket that send nothing, made without waiting.
std::vector<int> openIdleConnections(const QString& socket, int count)
{
    // The sockets are non-blocking so connect does not wait when the receiver's backlog is full.
    // Failed attempts are closed and left out, so fewer than count descriptors may come back.
    const QByteArray path = QFile::encodeName(socket);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    std::vector<int> fds;
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
            fds.push_back(fd);
        else if (fd >= 0)
            ::close(fd);
    }
    return fds;
}

// Connections the other end has closed.
int closedByPeer(const std::vector<int>& fds)
{
    int closed = 0;
    for (const int fd : fds) {
        char c;
        // With MSG_DONTWAIT, recv returns 0 only once the peer has closed; an idle open connection
        // fails with EAGAIN and counts nothing.
        closed += ::recv(fd, &c, 1, MSG_DONTWAIT) == 0;
    }
    return closed;
}

}

TEST(AppWindow, FloodOfConnectionsNeitherSilencesTheReceiverNorIsKept)
{
    const struct {
        const char* what;
        QStringList extraArgs;
    } cases[] = {
        {"at the descriptor limit", {QStringLiteral("--fd-headroom"), QStringLiteral("16")}},
        {"within the descriptor limit", {}},
    };
    // The first case runs the receiver with --fd-headroom 16, at its descriptor limit; the second
    // uses the defaults.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto receiver = startReceiver(QStringList{QStringLiteral("--app-title"), kTitle} + c.extraArgs);
        const qint64 pid = readyPid(*receiver);
        ASSERT_GT(pid, 0);
        // Of 200 attempts, more than 100 must connect for the flood to test anything.
        std::vector<int> flood = openIdleConnections(socketOf(pid), 200);
        ASSERT_GT(flood.size(), 100u);

        // Served while the flood is held, and the flood is not all kept.
        EXPECT_EQ(runToEnd(kClient, sendArgs("main", "0x466", "1000", "0")), QStringLiteral("result 1000"));
        // At most 64 connections may still be held open: of 200 opened, at least 136 must have
        // been closed by the receiver.
        EXPECT_GE(closedByPeer(flood), static_cast<int>(flood.size()) - 64);
        for (const int fd : flood)
            ::close(fd);

        // Once the flood is closed, the copy is still found, and a further message is handled:
        // "result 1003".
        EXPECT_EQ(find(kClass, kTitle), found(pid));
        EXPECT_EQ(runToEnd(kClient, sendArgs("main", "0x465", "1000", "1")), QStringLiteral("result 1003"));
    }
}

TEST(AppWindow, PeerSendingMoreThanOneFrameIsCutOffUnheard)
{
    auto receiver = startReceiver({QStringLiteral("--app-title"), kTitle});
    const qint64 pid = readyPid(*receiver);
    ASSERT_GT(pid, 0);
    // Each case sends one valid frame followed by that many zero bytes, and every case must end
    // with the connection closed and no reply.
    const QString frame = frameHex(0x465);
    const struct {
        const char* what;
        const char* extra;
    } cases[] = {
        {"one byte more", "1"},
        {"another frame's worth", "32"},
        {"8 MiB more", "8388608"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runToEnd(kClient, {QStringLiteral("raw"), socketOf(pid), frame, QString::fromLatin1(c.extra)}),
                  QStringLiteral("closed"));
    }
    EXPECT_EQ(runToEnd(kClient, sendArgs("main", "0x466", "1000", "0")), QStringLiteral("result 1000"));
    receiver->send("active?");
    ASSERT_FALSE(receiver->waitForLine(QStringLiteral("active")).isEmpty());
    // Only the good message is logged, so none of the oversized sends reached the handler, not
    // even their first frame.
    EXPECT_EQ(receiver->lines().filter(QStringLiteral("message")), QStringList{QStringLiteral("message 0x466 1000 0")});
}

TEST(AppWindow, ConnectionThatNeverCompletesItsFrameIsClosed)
{
    auto receiver = startReceiver({QStringLiteral("--app-title"), kTitle});
    const qint64 pid = readyPid(*receiver);
    ASSERT_GT(pid, 0);
    std::vector<int> stalled = openIdleConnections(socketOf(pid), 1);
    ASSERT_EQ(stalled.size(), 1u);
    // Four bytes start a frame that never completes; with no shutdown the receiver cannot tell
    // that nothing more will come. MSG_NOSIGNAL turns a write to an already closed connection into
    // an error instead of a signal.
    ASSERT_EQ(::send(stalled[0], "LTWM", 4, MSG_NOSIGNAL), 4);
    QElapsedTimer waited;
    waited.start();
    // Polls every 50 ms, for up to 30 s, for the receiver to close the connection.
    while (closedByPeer(stalled) == 0 && waited.elapsed() < 30000)
        QThread::msleep(50);
    // The receiver closed the stalled connection itself.
    EXPECT_EQ(closedByPeer(stalled), 1);
    ::close(stalled[0]);
}
