// A running reader for the installer's tests: publishes an application window with the title
// given, says "ready" on its output, and appends "message <msg> <wParam> <lParam>" to the log
// file for each message; WM_CLOSE ends it.
//   lintora_fake_reader_tool TITLE LOGFILE
#include "platform/copies/appendpoint.h"
#include "platform/copies/appwindow.h"
#include "platform/copies/windowmessage.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>

using namespace lintora::platform;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString log = QString::fromLocal8Bit(argv[2]);
    lintora::platform::ApplicationEndpoint endpoint;
    endpoint.OnApplicationMessage = [&](QObject*, quint32 msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        QFile file(log);
        if (file.open(QIODevice::Append))
            file.write("message " + QByteArray::number(msg) + ' ' + QByteArray::number(wParam) + ' '
                       + QByteArray::number(lParam) + '\n');
        file.close();
        if (msg == lintora::platform::WM_CLOSE)
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        return 0;
    };
    if (!endpoint.publish(QString::fromLatin1(lintora::platform::kApplicationWindowClass), QString::fromUtf8(argv[1])))
        return 3;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return app.exec();
}
