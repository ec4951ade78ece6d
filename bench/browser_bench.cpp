// The file browser against the command line, in one run:
//  - opened on a folder of 20,000 files until its list shows them all, against `ls -l` of that
//    folder;
//  - a drop copying one 1 GB file and a folder of 10,000 small files into the browser's root,
//    against `cp -r` of the same into another folder.
// The goal is at most 1.5 times the command each time. Runs alternate, three of each, and the best
// of each is printed, so load from other programs falls on both alike.

#include "app/filebrowser/openfile.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double elapsedMs(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

void runCommand(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    process.waitForFinished(-1);
}

bool makeFiles(const QString& folder, int count, const QByteArray& content)
{
    if (!QDir().mkpath(folder))
        return false;
    for (int k = 0; k < count; ++k) {
        QFile file(folder + QStringLiteral("/file%1.txt").arg(k, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return false;
    }
    return true;
}

bool makeBigFile(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk(1 << 20, '\0');
    for (int k = 0; k < chunk.size(); ++k)
        chunk[k] = char(k * 31 + 7);
    for (qint64 written = 0; written < size; written += chunk.size()) {
        if (file.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

// Opens the browser on folder and waits until its list holds count rows.
void openUntilListed(const QString& folder, int count)
{
    TOpenFile_ browser;
    browser.SetRootFolder(folder);
    browser.show();
    QTreeView* list = browser.ShellListView1();
    for (;;) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (list->model() && list->model()->rowCount(list->rootIndex()) >= count)
            break;
    }
    list->viewport()->repaint();
}

// Drops the sources onto the list of a browser on root and waits for the copy to end.
void dropOnto(const QString& root, const QStringList& sources)
{
    TOpenFile_ browser;
    browser.SetRootFolder(root);
    browser.show();
    QApplication::processEvents();
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& source : sources)
        urls.append(QUrl::fromLocalFile(source));
    data.setUrls(urls);
    QWidget* viewport = browser.ShellListView1()->viewport();
    const QPoint at(5, viewport->height() - 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    bool done = false;
    browser.OnDropDone = [&] { done = true; };
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drop);
    while (!done)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void report(const char* what, double ours, double theirs)
{
    std::printf("%-40s browser %9.1f ms   command %9.1f ms   ratio %.2f (goal <= 1.5)\n", what, ours, theirs,
                ours / theirs);
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/browser_bench-XXXXXX"));
    if (!dir.isValid())
        return 1;

    // 1. Listing.
    const QString many = dir.filePath(QStringLiteral("many"));
    if (!makeFiles(many, 20000, "x"))
        return 1;
    double bestOpen = 1e300;
    double bestLs = 1e300;
    for (int run = 0; run < 3; ++run) {
        bestOpen = std::min(bestOpen, elapsedMs([&] { openUntilListed(many, 20000); }));
        bestLs = std::min(bestLs, elapsedMs([&] { runCommand(QStringLiteral("ls"), {QStringLiteral("-l"), many}); }));
    }
    report("open on 20,000 files / ls -l", bestOpen, bestLs);

    // 2. Copying by a drop.
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString big = source + QStringLiteral("/big.bin");
    const QString small = source + QStringLiteral("/small");
    if (!QDir().mkpath(source) || !makeBigFile(big, qint64(1) << 30) || !makeFiles(small, 10000, QByteArray(200, 'a')))
        return 1;
    const QString root = dir.filePath(QStringLiteral("root"));
    const QString other = dir.filePath(QStringLiteral("other"));
    double bestDrop = 1e300;
    double bestCp = 1e300;
    for (int run = 0; run < 3; ++run) {
        QDir(root).removeRecursively();
        QDir(other).removeRecursively();
        QDir().mkpath(root);
        QDir().mkpath(other);
        runCommand(QStringLiteral("sync"), {});
        bestDrop = std::min(bestDrop, elapsedMs([&] { dropOnto(root, {big, small}); }));
        runCommand(QStringLiteral("sync"), {});
        bestCp = std::min(bestCp, elapsedMs([&] { runCommand(QStringLiteral("cp"), {QStringLiteral("-r"), big, small, other}); }));
    }
    if (QFileInfo(root + QStringLiteral("/big.bin")).size() != (qint64(1) << 30)
        || QDir(root + QStringLiteral("/small")).entryList(QDir::Files).size() != 10000) {
        std::printf("the drop did not copy everything\n");
        return 1;
    }
    report("drop of 1 GB + 10,000 files / cp -r", bestDrop, bestCp);
    return 0;
}
