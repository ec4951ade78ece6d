// Stands for a running copy of a reading program: holds its mutex, publishes its application
// window with lintora's class and title, and reports on stdout what reaches it.
//   copy_receiver_tool [--mutex NAME] [--title TITLE] [--answer N] [--quit-on-message]
// Lines out: "ready", "message 0x<msg> <wParam> <lParam>", "activate-request".
// --quit-on-message ends the process inside the first message's handler, before it answers.
// --answer N answers every message with N (0 unless given); --title publishes another title.
#include "app/start/readingprogram.h"
#include "platform/copies/appendpoint.h"
#include "platform/copies/appwindow.h"
#include "platform/copies/namedmutex.h"
#include "platform/copies/windowmessage.h"

#include <QCoreApplication>
#include <QObject>

#include <cstdio>
#include <cstdlib>

using namespace lintora::platform;

namespace {

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class Receiver : public QObject, public WindowMessageReceiver {
public:
    bool quitOnMessage = false;
    LRESULT answer = 0;
    LRESULT handleMessage(quint32 msg, WPARAM wParam, LPARAM lParam) override
    {
        say("message 0x" + QByteArray::number(msg, 16) + ' ' + QByteArray::number(wParam) + ' '
            + QByteArray::number(lParam));
        if (quitOnMessage)
            std::_Exit(0);
        return answer;
    }
};

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--mutex"));
    const QString mutex = at > 0 && at + 1 < args.size() ? args[at + 1] : QStringLiteral("QuelmNavigator");
    createProcessMutex(mutex);
    Receiver receiver;
    receiver.quitOnMessage = args.contains(QStringLiteral("--quit-on-message"));
    const auto valueOf = [&args](const char* option) {
        const qsizetype i = args.indexOf(QString::fromLatin1(option));
        return i > 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
    receiver.answer = valueOf("--answer").toLongLong();
    const QString title = valueOf("--title").isEmpty() ? lintora::app::programTitle() : valueOf("--title");
    ApplicationEndpoint endpoint;
    endpoint.setMainWindow(&receiver);
    endpoint.OnActivateRequest = [](QObject*) { say("activate-request"); };
    if (!endpoint.publish(QString::fromLatin1(kApplicationWindowClass), title)) {
        say("publish-failed");
        return 1;
    }
    say("ready");
    return app.exec();
}
