// A host of the navigator library as the reading programs are: sets shared GL contexts before its
// application object (unless told --no-shared-contexts), shows a main window, loads the library
// by absolute path, calls its exports in the hosts' order and prints what came back:
//   result=<0|1>  file=<FileName>  url=<Url>, one a line.
// While the navigator runs it prints, for a test driving it from outside, "focus <name>" when a
// widget takes the keyboard focus and "menu <name>" when a popup menu is shown (the name is the
// widget's object name, or its nearest named parent's).
// Usage: pageloom_probe_host <data folder> [--no-shared-contexts]

#include "pageloomlib.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

QByteArray nameOf(const QObject* o)
{
    while (o && o->objectName().isEmpty())
        o = o->parent();
    return o ? o->objectName().toUtf8() : QByteArray("-");
}

void report(const char* what, const QObject* o)
{
    std::printf("%s %s\n", what, nameOf(o).constData());
    std::fflush(stdout);
}

class MenuReporter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QMenu*>(watched))
            report("menu", watched);
        return false;
    }
};

}

int main(int argc, char** argv)
{
    const bool shareContexts = !(argc > 2 && std::strcmp(argv[2], "--no-shared-contexts") == 0);
    if (shareContexts)
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QByteArray data = QDir(QString::fromLocal8Bit(argv[1])).absolutePath().toUtf8();
    const QByteArray save = data + "/internet", links = data + "/url", temp = data + "/temp";
    MenuReporter menus;
    app.installEventFilter(&menus);
    QObject::connect(&app, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
        if (now)
            report("focus", now);
    });
    QMainWindow host;
    host.setWindowTitle(QStringLiteral("probe host"));
    host.resize(400, 300);
    host.show();

    int status = 0;
    QTimer::singleShot(0, [&] {
        lintora::test::PageloomLibrary library;
        if (!library.complete()) {
            std::printf("load failed\n");
            status = 3;
            app.quit();
            return;
        }
        library.syncApp(reinterpret_cast<std::intptr_t>(&host));
        library.loadGetPerevod(nullptr);
        library.loadGetKodirovka(nullptr);
        const char* fileName = "111.txt";
        const char* url = "";
        const bool read = library.getTextMod(data.constData(), save.constData(), links.constData(), temp.constData(),
                                             &fileName, "Lintora", "RUS", &url);
        std::printf("result=%d\nfile=%s\nurl=%s\n", read ? 1 : 0, fileName, url);
        std::fflush(stdout);
        app.quit();
    });
    app.exec();
    return status;
}
