// A running copy for the copy-to-copy tests: publishes its application window and reports on
// stdout what reaches it, one line per event.
//   ipc_receiver_tool --app-title TITLE [--app-class CLASS] [--delay-ms N] [--other] [--hidden]
//                     [--fd-headroom N]
// --hidden leaves the main window unshown, so no activation comes from the window system.
// --fd-headroom lowers the descriptor limit, once published, to N more than are open then.
// Lines out: "ready <pid>", "message <msg> <wParam> <lParam>" when the main window's handler
// starts, "handled" when it returns (after N ms of blocking work), "close-event", "activate-request",
// "modal-open", "modal-closed", "marked", "active <window>", "exit".
// Commands on stdin: "modal" (opens a modal dialog), "close-modal", "mark" (records an
// activation), "active?" (names the active window).
// The handler's result is lParam * 3 + wParam; for message 0x467 it throws an input/output error,
// which the application's top-level handler reports as "error <text>".
#include "platform/application.h"
#include "platform/copies/appendpoint.h"
#include "platform/copies/appwindow.h"
#include "platform/ioerror.h"
#include "platform/copies/mainwindowlink.h"
#include "platform/copies/windowmessage.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using namespace lintora::platform;

namespace {

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class MainWindow : public QWidget, public WindowMessageReceiver {
public:
    int delayMs = 0;

    LRESULT handleMessage(quint32 msg, WPARAM wParam, LPARAM lParam) override
    {
        say("message 0x" + QByteArray::number(msg, 16) + ' ' + QByteArray::number(wParam) + ' '
            + QByteArray::number(lParam));
        if (msg == 0x467)
            throw EInOutError(5, QStringLiteral("handler failed"));
        if (delayMs > 0)
            QThread::msleep(static_cast<unsigned long>(delayMs));
        say("handled");
        return static_cast<LRESULT>(static_cast<quint64>(lParam) * 3u + wParam);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        say("close-event");
        QWidget::closeEvent(event);
    }
};

void limitDescriptors(int headroom)
{
    const int open = static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
    rlimit limit {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(open + headroom);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

QString option(const QStringList& args, const char* name, const QString& fallback = {})
{
    const int at = args.indexOf(QString::fromLatin1(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

}

int main(int argc, char** argv)
{
    LintoraApplication app(argc, argv);
    LintoraApplication::setErrorPresenter([](const QString& text) { say("error " + text.toUtf8()); });
    const QStringList args = app.arguments();

    MainWindow main;
    main.setObjectName(QStringLiteral("mainWindow"));
    main.delayMs = option(args, "--delay-ms", QStringLiteral("0")).toInt();
    main.resize(320, 200);

    QWidget other;
    other.setObjectName(QStringLiteral("otherWindow"));
    other.setAttribute(Qt::WA_QuitOnClose, false);

    ApplicationEndpoint endpoint;
    linkMainWindow(endpoint, &main);
    const auto activate = endpoint.OnActivateRequest;
    endpoint.OnActivateRequest = [activate](QObject* sender) {
        activate(sender);
        say("activate-request");
    };
    const QString cls = option(args, "--app-class", QString::fromLatin1(kApplicationWindowClass));
    if (!endpoint.publish(cls, option(args, "--app-title"))) {
        say("publish-failed");
        return 1;
    }

    if (!args.contains(QStringLiteral("--hidden")))
        main.show();
    if (const int headroom = option(args, "--fd-headroom", QStringLiteral("0")).toInt(); headroom > 0)
        limitDescriptors(headroom);
    if (args.contains(QStringLiteral("--other"))) {
        other.resize(200, 100);
        other.show();
        other.activateWindow();
    }

    QPointer<QDialog> modal;
    QByteArray input;
    QSocketNotifier stdinNotifier(0, QSocketNotifier::Read);
    QObject::connect(&stdinNotifier, &QSocketNotifier::activated, &app, [&] {
        char buf[256];
        const ssize_t n = ::read(0, buf, sizeof buf);
        if (n <= 0) {
            stdinNotifier.setEnabled(false);
            return;
        }
        input.append(buf, n);
        int nl;
        while ((nl = input.indexOf('\n')) >= 0) {
            const QByteArray line = input.left(nl).trimmed();
            input.remove(0, nl + 1);
            if (line == "modal") {
                // Opened from the event loop, not from this handler, as a user's click would.
                QTimer::singleShot(0, &main, [&] {
                    QDialog dialog(&main);
                    dialog.setObjectName(QStringLiteral("modalDialog"));
                    modal = &dialog;
                    QTimer::singleShot(0, &dialog, [] { say("modal-open"); });
                    dialog.exec();
                    say("modal-closed");
                });
            } else if (line == "close-modal") {
                if (modal)
                    modal->accept();
            } else if (line == "mark") {
                endpoint.markActivated();
                say("marked");
            } else if (line == "active?") {
                QWidget* w = QApplication::activeWindow();
                say("active " + (w ? w->objectName().toUtf8() : QByteArray("none")));
            }
        }
    });

    say("ready " + QByteArray::number(static_cast<qint64>(::getpid())));
    const int rc = app.exec();
    say("exit");
    return rc;
}
