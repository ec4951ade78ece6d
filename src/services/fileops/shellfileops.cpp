/*
 * Implements the path-list file commands on top of the file engine and Qt item views. fileItemOf
 * maps view indexes to paths by unwrapping proxy models down to a QFileSystemModel. pathsOf passes
 * path lists to the engine and honours the list's Count. Copy, move and delete use the caller's
 * prompter when one is given, otherwise a DialogFilePrompter of the matching kind that lives only
 * for that call. Paste reads local files from the clipboard, and mail hands the selection to
 * xdg-email.
 */
#include "services/fileops/shellfileops.h"

#include "services/fileops/fileopdialogs.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QClipboard>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

#include <algorithm>

using lintora::services::DialogFilePrompter;
using lintora::services::FilePrompter;

namespace {

// The file-system model item behind an index of a view, through any proxy models.
struct FileItem {
    // Null when the view's base model is not a QFileSystemModel; callers then skip the item.
    const QFileSystemModel* model = nullptr;
    QModelIndex index;
};

FileItem fileItemOf(const QModelIndex& viewIndex)
{
    QModelIndex index = viewIndex;
    const QAbstractItemModel* model = index.model();
    // Each step maps the index one level down and moves to that proxy's source. An invalid index
    // has no model, so the loop does not run and the result's model is null.
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model)) {
        index = proxy->mapToSource(index);
        model = proxy->sourceModel();
    }
    return {qobject_cast<const QFileSystemModel*>(model), index};
}

QStringList pathsOf(const TAOS& List)
{
    // Only the first Count items are used. Count is clamped, so a negative Count gives no paths
    // and one above the item count gives all of them.
    return List.Items.mid(0, std::clamp<qsizetype>(List.Count, 0, List.Items.size()));
}

int runCopy(QWidget* Owner, const TAOS& List, const QString& DestFolder, bool Move, bool RenameOnCollision,
            FilePrompter* Prompter)
{
    if (Prompter)
        return lintora::services::copyFiles(pathsOf(List), DestFolder, Move, RenameOnCollision, *Prompter);
    // Lives on the stack for this call only, so its progress window is deleted when copyFiles
    // returns.
    DialogFilePrompter dialogs(Owner, Move ? DialogFilePrompter::Kind::Move : DialogFilePrompter::Kind::Copy);
    return lintora::services::copyFiles(pathsOf(List), DestFolder, Move, RenameOnCollision, dialogs);
}

}

bool GetSelectedFiles(QAbstractItemView* ListView, TAOS& List)
{
    // Emptied before the checks so that a missing view, model or selection model still leaves List
    // empty.
    InitAOS(List);
    if (!ListView || !ListView->model() || !ListView->selectionModel())
        return true;
    const QAbstractItemModel* model = ListView->model();
    const QItemSelectionModel* selection = ListView->selectionModel();
    const QModelIndex root = ListView->rootIndex();
    // Only rows directly under the view's root are read, in row order. A row counts when any of
    // its cells is selected, and column 0 supplies the path.
    for (int row = 0; row < model->rowCount(root); ++row) {
        if (!selection->rowIntersectsSelection(row, root))
            continue;
        const FileItem item = fileItemOf(model->index(row, 0, root));
        if (item.model)
            AddToAOS(List, item.model->filePath(item.index));
    }
    return true;
}

int ShellCopyFiles(QWidget* Owner, const TAOS& List, const QString& DestFolder, bool Move, bool RenameOnCollision,
                   FilePrompter* Prompter)
{
    return runCopy(Owner, List, DestFolder, Move, RenameOnCollision, Prompter);
}

int ShellDeleteFiles(QWidget* Owner, const TAOS& List, bool AllowUndo, FilePrompter* Prompter)
{
    if (Prompter)
        return lintora::services::deleteFiles(pathsOf(List), AllowUndo, *Prompter);
    DialogFilePrompter dialogs(Owner, DialogFilePrompter::Kind::Delete);
    return lintora::services::deleteFiles(pathsOf(List), AllowUndo, dialogs);
}

bool PasteFilesFromClipboard(QWidget* Owner, TAOS& List, const QString& DestFolder, FilePrompter* Prompter)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Returning here, before InitAOS, leaves List unchanged.
    if (!data || !data->hasUrls())
        return false;
    QStringList files;
    for (const QUrl& url : data->urls()) {
        // URLs that are not local files, or that give an empty local path, are dropped.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.append(url.toLocalFile());
    }
    if (files.isEmpty())
        return false;
    InitAOS(List);
    for (const QString& file : files)
        AddToAOS(List, file);
    // Rename is off, so collisions go to the prompter; the copy's result is not passed on.
    ShellCopyFiles(Owner, List, DestFolder, false, false, Prompter);
    return true;
}

bool CopyFilesToFolder(QWidget* Owner, const TAOS& List, const QString& DestFolder, FilePrompter* Prompter)
{
    try {
        return ShellCopyFiles(Owner, List, DestFolder, false, false, Prompter) == lintora::services::kShellOk;
    } catch (...) {
        return false;
    }
}

void MailSelectedFiles(QWidget* Owner, QAbstractItemView* ListView)
{
    Q_UNUSED(Owner);
    TAOS files;
    GetSelectedFiles(ListView, files);
    QStringList arguments;
    // Every path gets its own --attach argument; whether xdg-email actually started is not
    // checked.
    for (const QString& path : pathsOf(files))
        arguments << QStringLiteral("--attach") << path;
    QProcess::startDetached(QStringLiteral("xdg-email"), arguments);
    InitAOS(SharedFileList);
}

QString GetShellTreeFolder(QAbstractItemView* TreeView)
{
    if (!TreeView)
        return {};
    const FileItem item = fileItemOf(TreeView->currentIndex());
    if (!item.model || !item.index.isValid())
        return {};
    const QString path = item.model->filePath(item.index);
    // A file gives its containing folder, e.g. /home/u/a.txt gives /home/u.
    return item.model->isDir(item.index) ? path : QFileInfo(path).absolutePath();
}
