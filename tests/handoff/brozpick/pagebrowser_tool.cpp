// A small browser for the page picker's tests, on Qt's web view as browsers built on it are: shows
// one local page with the accessibility bus forced on, and answers commands on its standard
// input, one a line:
//   raise        raises and activates its window             -> "raised"
// Prints "loaded <ok>" when the page has loaded.
//   pagebrowser_tool PAGEFILE TITLE
#include <QApplication>
#include <QSocketNotifier>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWebEngineView view;
    view.setWindowTitle(QString::fromUtf8(argv[2]));
    view.setGeometry(40, 40, 700, 500);
    QObject::connect(&view, &QWebEngineView::loadFinished, [](bool ok) { say("loaded " + QByteArray::number(ok)); });
    view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    view.show();

    QByteArray input;
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QApplication::quit();
            return;
        }
        input.append(buffer, n);
        while (input.contains('\n')) {
            const QByteArray command = input.left(input.indexOf('\n')).trimmed();
            input.remove(0, input.indexOf('\n') + 1);
            if (command == "raise") {
                view.raise();
                view.activateWindow();
                say("raised");
            }
        }
    });
    return QApplication::exec();
}
