// Round trip of a window message between two processes: the sender waits until the receiver's
// handler on its main thread has returned and reads its result. Also the whole forwarding of a
// second copy (find the window, ask it to the front, send one message).
//   ipc_roundtrip_bench [count]
#include "platform/copies/appendpoint.h"
#include "platform/copies/appwindow.h"
#include "platform/copies/windowmessage.h"

#include <QCoreApplication>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace lintora::platform;

namespace {

// Stands in for the receiver's main window. Each message returns its lParam plus one, so the
// sender can check every reply: sending i must come back as i + 1.
class Receiver : public QObject, public WindowMessageReceiver {
public:
    LRESULT handleMessage(quint32, WPARAM, LPARAM lParam) override { return lParam + 1; }
};

// Child mode. The endpoint is published under the shared window class and the given title, and
// only then is "ready" printed and flushed. The parent's waitForReadyRead therefore returns only
// once the window can be found.
int runReceiver(int argc, char** argv, const QString& title)
{
    QCoreApplication app(argc, argv);
    Receiver main;
    ApplicationEndpoint endpoint;
    endpoint.setMainWindow(&main);
    endpoint.OnApplicationMessage = [](QObject*, quint32 msg, WPARAM, LPARAM) -> LRESULT {
        // The parent ends the run with WM_CLOSE to the Application target, which leaves the event
        // loop so the child exits.
        if (msg == WM_CLOSE)
            QCoreApplication::quit();
        return 0;
    };
    if (!endpoint.publish(QString::fromLatin1(kApplicationWindowClass), title))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

// Percentiles index the sorted copy at q times n, clamped to the last element. For n = 5000, p50
// is element 2500 and p99 is element 4950.
void report(const char* what, std::vector<double> us)
{
    std::sort(us.begin(), us.end());
    double sum = 0;
    for (double v : us)
        sum += v;
    auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * static_cast<double>(us.size())))]; };
    std::printf("%-34s n=%zu  p50 %.1f us  p99 %.1f us  mean %.1f us  max %.1f us\n", what, us.size(), at(0.50),
                at(0.99), sum / static_cast<double>(us.size()), us.back());
}

template <typename F>
double timeUs(F f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

}

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--receiver")
        return runReceiver(argc, argv, QString::fromUtf8(argv[2]));

    // At least 100 round trips. An unreadable count gives atoi 0 and so 100; with no argument the
    // count is 5000.
    const int count = argc > 1 ? std::max(100, std::atoi(argv[1])) : 5000;
    QTemporaryDir runtime;
    // Set before the receiver is started, so the child inherits the same fresh temporary folder.
    qputenv("LINTORA_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // The parent's process id makes the title unique to this run, so findApplicationWindow meets
    // only this receiver.
    const QString title = QStringLiteral("Round trip %1").arg(QCoreApplication::applicationPid());

    QProcess receiver;
    // The same program, restarted in receiver mode with the title as its second argument.
    receiver.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--receiver"), title});
    if (!receiver.waitForReadyRead(20000)) {
        std::fprintf(stderr, "receiver did not start\n");
        return 1;
    }
    const QString cls = QString::fromLatin1(kApplicationWindowClass);
    const auto window = findApplicationWindow(cls, title);
    if (!window) {
        std::fprintf(stderr, "receiver not found\n");
        return 1;
    }

    // These 200 results are neither timed nor checked.
    for (int i = 0; i < 200; ++i) // warm-up
        sendMessage(*window, WindowTarget::MainWindow, 0x465, 1000, i);

    std::vector<double> roundTrip;
    int wrong = 0;
    for (int i = 0; i < count; ++i) {
        std::optional<LRESULT> result;
        roundTrip.push_back(timeUs([&] { result = sendMessage(*window, WindowTarget::MainWindow, 0x465, 1000, i); }));
        // A missing reply and a value other than i + 1 both count as wrong, and any wrong one
        // makes the exit code 1.
        wrong += (!result || *result != i + 1) ? 1 : 0;
    }
    std::vector<double> secondCopy;
    // Runs max(100, count / 10) times, e.g. 500 for the default 5000. When the window is not found
    // or cannot be brought forward, the send is skipped but the shorter time is still recorded.
    for (int i = 0; i < std::max(100, count / 10); ++i) {
        secondCopy.push_back(timeUs([&] {
            const auto w = findApplicationWindow(cls, title);
            if (w && setForegroundWindow(*w))
                sendMessage(*w, WindowTarget::MainWindow, 0x465, 1000, 0);
        }));
    }
    std::printf("Window message between two processes\n");
    report("sendMessage round trip", roundTrip);
    report("find + activate + sendMessage", secondCopy);
    if (wrong)
        std::printf("wrong or missing results: %d\n", wrong);

    sendMessage(*window, WindowTarget::Application, WM_CLOSE, 1000, 0);
    // Waits up to 20 seconds for the receiver to quit after the close message.
    receiver.waitForFinished(20000);
    return wrong ? 1 : 0;
}
