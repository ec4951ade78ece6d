// The navigator against a bare web view, alternating in one run, medians of several rounds:
//   start: a host process started until the page is shown (the navigator library loaded by path
//          and opened on the page, against a program that only shows the page in a web view);
//   read:  "Читать" on a 20 MB page until its file is written, against the bare view's innerText
//          and a plain write of it.
// Run under a display (e.g. xvfb-run -a); prints a table, never fails on time. The goal is a
// ratio of at most 1.5.

#include "pageloom/pageloom.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <dlfcn.h>

namespace {

const int kRounds = qEnvironmentVariableIntValue("PAGELOOM_BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("PAGELOOM_BENCH_ROUNDS") : 3;

template <class F>
F exported(void* library, const char* name)
{
    return reinterpret_cast<F>(::dlsym(library, name));
}

// Calls the navigator on url; act runs on its window once the page is shown.
bool runNavigator(const QString& folder, const QString& url, const std::function<void(QWidget*)>& act)
{
    static void* library = ::dlopen(LINTORA_PROGRAM_DIR "/libpageloom.so", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    auto* mod = exported<decltype(&::Get_Text_from_URL_MOD)>(library, "Get_Text_from_URL_MOD");
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        auto* view = window ? window->findChild<QWebEngineView*>(QStringLiteral("WebBrowser1")) : nullptr;
        auto* status = window ? window->findChild<QLabel*>(QStringLiteral("Panel5")) : nullptr;
        if (view && status && view->url() == QUrl(url) && status->text() == QString::fromUtf8("Готово")) {
            watch.stop();
            act(window);
        }
    });
    watch.start(1);
    const QByteArray data = folder.toUtf8(), save = data + "/internet", temp = data + "/temp";
    const QByteArray start = url.toUtf8();
    const char* fileName = "111.txt";
    const char* address = start.constData();
    return mod(data.constData(), save.constData(), data.constData(), temp.constData(), &fileName, "", "RUS", &address);
}

// Shows url in a bare web view; act runs once it has loaded and calls done when it has finished.
void runBare(const QString& url, const std::function<void(QWebEngineView&, const std::function<void()>&)>& act)
{
    QWebEngineView view;
    view.showMaximized();
    QEventLoop loop;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&] { act(view, [&loop] { loop.quit(); }); });
    view.load(QUrl(url));
    loop.exec();
}

int childMain(const QString& mode, const QString& folder, const QString& url)
{
    if (mode == QLatin1String("navigator")) {
        runNavigator(folder, url, [](QWidget* window) { window->close(); });
        return 0;
    }
    QWebEngineView view;
    view.showMaximized();
    QObject::connect(&view, &QWebEngineView::loadFinished, qApp, &QCoreApplication::quit);
    view.load(QUrl(url));
    return QApplication::exec();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timeChild(const QString& self, const QString& mode, const QString& folder, const QString& url)
{
    QElapsedTimer clock;
    clock.start();
    QProcess::execute(self, {QStringLiteral("--child"), mode, folder, url});
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void writePages(const QString& folder)
{
    QFile small(folder + QStringLiteral("/small.html"));
    small.open(QIODevice::WriteOnly);
    small.write("<html><head><title>small</title></head><body>Привет, мир!</body></html>");
    QFile big(folder + QStringLiteral("/big.html"));
    big.open(QIODevice::WriteOnly);
    big.write("<html><head><title>big</title></head><body>");
    const QByteArray paragraph = "<p>" + QByteArray("Строка текста для чтения. ").repeated(80) + "</p>\n";
    for (qsizetype written = 0; written < 20 * 1024 * 1024; written += paragraph.size())
        big.write(paragraph);
    big.write("</body></html>");
}

}

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("--child"))
        return childMain(args.at(2), args.at(3), args.at(4));

    QTemporaryDir root;
    for (const char* sub : {"internet", "temp"})
        QDir(root.path()).mkpath(QString::fromLatin1(sub));
    writePages(root.path());
    const QString smallUrl = QUrl::fromLocalFile(root.filePath(QStringLiteral("small.html"))).toString();
    const QString bigUrl = QUrl::fromLocalFile(root.filePath(QStringLiteral("big.html"))).toString();

    std::vector<double> startNav, startBare, readNav, readBare;
    for (int round = 0; round < kRounds; ++round) {
        startNav.push_back(timeChild(args.at(0), QStringLiteral("navigator"), root.path(), smallUrl));
        startBare.push_back(timeChild(args.at(0), QStringLiteral("bare"), root.path(), smallUrl));

        QElapsedTimer clock;
        runNavigator(root.path(), bigUrl, [&](QWidget* window) {
            clock.start();
            window->findChild<QToolButton*>(QStringLiteral("ToolButton13"))->click();
        });
        readNav.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);

        runBare(bigUrl, [&](QWebEngineView& view, const std::function<void()>& done) {
            clock.start();
            view.page()->runJavaScript(QStringLiteral("document.body.innerText"), [&, done](const QVariant& text) {
                QFile out(root.filePath(QStringLiteral("bare.txt")));
                out.open(QIODevice::WriteOnly);
                out.write(text.toString().toUtf8());
                out.close();
                readBare.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
                done();
            });
        });
        std::fprintf(stderr, "round %d done\n", round + 1);
    }
    const auto row = [](const char* what, double ours, double bare) {
        std::printf("%-28s %10.1f ms %10.1f ms %8.2fx\n", what, ours, bare, ours / bare);
    };
    std::printf("%-28s %13s %13s %9s\n", "median", "navigator", "bare view", "ratio");
    row("start until page shown", median(startNav), median(startBare));
    row("read 20 MB page to a file", median(readNav), median(readBare));
    return 0;
}
