/*
 * Handles moving local files by drag and drop. TFileDropAcceptor sits as an event filter on one
 * widget. It reads the file names once at drag enter, lets the filter callback veto them, and
 * hands the same list to the drop callback. droppedFileNames and fileDragData convert between drag
 * data and local paths, and dragFilesOut runs an outgoing copy drag. The path helpers resolve
 * links in the existing folders above a name, so that planDrop can split dropped files into moves
 * (already inside the root) and copies (from outside).
 */
#include "app/filebrowser/filedrop.h"

#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

TFileDropAcceptor::TFileDropAcceptor(QWidget* target, TDropFilterEvent OnFilter, TDropFilesEvent OnDrop)
    : QObject(target), m_target(target), m_onFilter(std::move(OnFilter)), m_onDrop(std::move(OnDrop))
{
    // The widget only receives drag events once drops are enabled on it. The filter then
    // intercepts those events before the widget's own handlers run.
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool TFileDropAcceptor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_target)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        // The list is stored here because the later move and drop events are judged by it alone.
        // It is not re-read from their data.
        m_files = lintora::app::droppedFileNames(enter->mimeData());
        // The filter only runs when there are names, so it can narrow acceptance but can never
        // accept a drag that has no local files.
        bool accept = !m_files.isEmpty();
        if (accept && m_onFilter)
            m_onFilter(this, m_target->mapToGlobal(enter->position().toPoint()), m_files, accept);
        if (accept) {
            enter->setDropAction(Qt::CopyAction);
            enter->accept();
        } else {
            m_files.clear();
            enter->ignore();
        }
        // Returning true consumes the event, so the widget's own drag handling never runs for
        // these event types.
        return true;
    }
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        if (m_files.isEmpty()) {
            move->ignore();
        } else {
            move->setDropAction(Qt::CopyAction);
            move->accept();
        }
        return true;
    }
    // m_files is kept on leave. The next drag enter replaces it, and Files() reports it until
    // then.
    case QEvent::DragLeave:
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // A drag that was refused at enter has an empty m_files, so its drop is ignored and the
        // callback is not called.
        if (!m_onDrop || m_files.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        m_onDrop(this, m_target->mapToGlobal(drop->position().toPoint()), m_files);
        return true;
    }
    default:
        return false;
    }
}

namespace lintora::app {

QStringList droppedFileNames(const QMimeData* data)
{
    QStringList names;
    if (!data || !data->hasUrls())
        return names;
    for (const QUrl& url : data->urls()) {
        // toLocalFile is checked for emptiness as well, so a file URL that yields no path is
        // skipped.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            names.append(url.toLocalFile());
    }
    return names;
}

QMimeData* fileDragData(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

bool dragFilesOut(QWidget* source, const QStringList& paths)
{
    if (paths.isEmpty())
        return false;
    // On the heap, owned by source: the system may still read the data, and may delete the drag,
    // after exec returned.
    auto* drag = new QDrag(source);
    drag->setMimeData(fileDragData(paths));
    return drag->exec(Qt::CopyAction, Qt::CopyAction) == Qt::CopyAction;
}

bool dragDistanceReached(const QPoint& from, const QPoint& to)
{
    // The coordinates are widened to 64 bits before subtracting, so extreme coordinates cannot
    // overflow. Example: from (0,0) to (6,5) gives 11, which is past 10. (5,5) gives exactly 10,
    // which does not count.
    const qint64 distance = qAbs(qint64(to.x()) - from.x()) + qAbs(qint64(to.y()) - from.y());
    return distance > kDragStartDistance;
}

namespace {

// A folder with every link resolved as far as it exists.
QString resolvedFolder(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // A folder that resolves fully uses its canonical path. Otherwise it falls back to resolving
    // its nearest existing parent.
    return canonical.isEmpty() ? resolvedPath(folder) : canonical;
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}

QString resolvedPath(const QString& path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Resolve the nearest folder above that exists; what lies below it is kept as written.
    QString head = QFileInfo(clean).path();
    QString tail = QFileInfo(clean).fileName();
    // Walks upward until a folder exists, moving each missing part into tail. Example: if /a/l
    // links to /b and /a/l/new does not exist, /a/l/new/f.txt becomes /b/new/f.txt. When no level
    // resolves, the cleaned path comes back as is.
    while (!head.isEmpty()) {
        const QString canonical = QFileInfo(head).canonicalFilePath();
        if (!canonical.isEmpty())
            return tail.isEmpty() ? canonical : withSlash(canonical) + tail;
        const QString up = QFileInfo(head).path();
        // path() of the filesystem root is the root itself, which stops the walk there.
        if (up == head)
            break;
        tail = QFileInfo(head).fileName() + QLatin1Char('/') + tail;
        head = up;
    }
    return clean;
}

bool isInsideFolder(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString prefix = withSlash(resolvedFolder(folder));
    const QString resolved = resolvedPath(path);
    // The trailing slash in prefix rules out sibling names, and the length check rules out the
    // path being exactly folder followed by a slash.
    return resolved.size() > prefix.size() && resolved.startsWith(prefix);
}

DropPlan planDrop(const QStringList& files, const QString& rootFolder, const QString& target, bool sameFolderRule)
{
    DropPlan plan;
    if (target.isEmpty())
        return plan;
    // If any dropped file's parent folder is the target, the whole plan is empty, not just that
    // file's part of it.
    if (sameFolderRule) {
        const QString targetFolder = resolvedFolder(target);
        for (const QString& file : files) {
            if (QFileInfo(resolvedPath(file)).path() == targetFolder)
                return plan;
        }
    }
    for (const QString& file : files) {
        if (file.isEmpty())
            continue;
        (isInsideFolder(file, rootFolder) ? plan.moves : plan.copies).append(file);
    }
    return plan;
}

}
