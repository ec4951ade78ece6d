/*
 * Handles dragging files out of the browser's list and dropping files onto the list or the tree. A
 * filter on the list's viewport records where a left press happened and whether it hit an item;
 * once the pointer has moved far enough with the button held, startDrag hands the selected paths
 * out, with Dragging true for the whole drag. A drop picks a target folder and splits the files
 * into moves and copies, then queues the work with runFileWork instead of doing it inside the drop
 * event. Queued work runs from a zero-delay timer and never while an own drag is in progress;
 * drops that arrive before it runs are chained in arrival order, and OnDropDone fires after each
 * batch.
 */
#include "app/filebrowser/openfile.h"
#include "ui_openfile.h"

#include "app/filebrowser/filedrop.h"
#include "services/fileops/shellfileops.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QTreeView>

// Every event of the list's viewport goes to listMouseEvent, and its answer decides whether the
// event is eaten; any other object falls through to QDialog's filter.
bool TOpenFile_::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->ShellListView1->viewport())
        return listMouseEvent(event);
    return QDialog::eventFilter(watched, event);
}

bool TOpenFile_::listMouseEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            const QPoint at = press->position().toPoint();
            DragStartX = at.x();
            DragStartY = at.y();
            // The point is in viewport coordinates, which is what indexAt expects; a press on
            // empty space leaves m_pressOnItem false, so no drag can start from it.
            m_pressOnItem = m_ui->ShellListView1->indexAt(at).isValid();
        }
        // The press is never eaten, so the view still selects the item under it.
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Clearing the start point means a later move without a fresh press cannot start a
            // drag.
            DragStartX = -1;
            DragStartY = -1;
        }
        return false;
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        // A press on an item may start a drag; one on the empty area selects by dragging as usual.
        if (!(move->buttons() & Qt::LeftButton) || DragStartX == -1 || !m_pressOnItem)
            return false;
        // The Dragging test keeps a second drag from starting while one is already running.
        if (!Dragging && lintora::app::dragDistanceReached(QPoint(DragStartX, DragStartY), move->position().toPoint()))
            startDrag();
        // Once a press has landed on an item, every move with the left button held is eaten, even
        // before the distance is reached, so the view's own drag handling never sees it.
        return true;
    }
    default:
        return false;
    }
}

void TOpenFile_::startDrag()
{
    Dragging = true;
    // The start point is reset before the drag, so moves that arrive after it ends cannot start
    // another drag without a new press.
    DragStartX = -1;
    DragStartY = -1;
    lintora::app::dragFilesOut(m_ui->ShellListView1->viewport(), selectedPaths());
    // Work from drops made during the drag was queued but held back; it is released only after
    // this point.
    Dragging = false;
    // A drop onto this browser during its own drag waited until the drag's loop was over.
    if (m_pendingWork)
        QTimer::singleShot(0, this, &TOpenFile_::runPendingWork);
}

// Drops are chained so they run in order. Example: a drop A during an own drag gives pending = A
// and no timer; a drop B then gives pending = A then B. When the drag ends, startDrag schedules
// runPendingWork, which runs A and then B. A timer is started only when nothing was pending and no
// drag is running; otherwise one is already due, or startDrag will schedule it.
void TOpenFile_::runFileWork(std::function<void()> work)
{
    const bool scheduled = static_cast<bool>(m_pendingWork);
    if (scheduled) {
        m_pendingWork = [first = std::move(m_pendingWork), then = std::move(work)] {
            first();
            then();
        };
    } else {
        m_pendingWork = std::move(work);
    }
    if (!scheduled && !Dragging)
        QTimer::singleShot(0, this, &TOpenFile_::runPendingWork);
}

void TOpenFile_::runPendingWork()
{
    // While a drag runs, the work stays queued and startDrag schedules it again afterwards.
    if (Dragging || !m_pendingWork)
        return;
    const std::function<void()> work = std::move(m_pendingWork);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    // This also means a drop that arrives while this batch runs starts a new batch with its own
    // timer.
    m_pendingWork = nullptr;
    work();
    if (OnDropDone)
        OnDropDone();
}

namespace {

// Moves the names from inside the root and copies the others into target; every collision is
// asked about.
void carryOut(QWidget* owner, const lintora::app::DropPlan& plan, const QString& target)
{
    // Moves run before copies, into the same target; the fourth argument is true only for the
    // moves.
    if (!plan.moves.isEmpty())
        ShellCopyFiles(owner, AOSOf(plan.moves), target, true, false);
    if (!plan.copies.isEmpty())
        ShellCopyFiles(owner, AOSOf(plan.copies), target, false, false);
}

}

void TOpenFile_::DropOnList(const QPoint& Pt, const QStringList& Files)
{
    QTreeView* list = m_ui->ShellListView1;
    QString target = ShownFolder();
    // Pt is in screen coordinates, so it is mapped into the viewport before the hit test. Dropping
    // on a folder item sends the files into that folder; dropping on a file item or on empty space
    // uses the shown folder.
    const QModelIndex under = list->indexAt(list->viewport()->mapFromGlobal(Pt));
    if (under.isValid() && m_listModel->isDir(under))
        target = m_listModel->filePath(under);
    SharedFileList = AOSOf(Files);
    // plan and target are captured by value, so the deferred work does not depend on any later
    // drop.
    const lintora::app::DropPlan plan = lintora::app::planDrop(Files, RootFolder, target, true);
    runFileWork([this, plan, target] { carryOut(this, plan, target); });
}

void TOpenFile_::DropOnTree(const QPoint& Pt, const QStringList& Files)
{
    QTreeView* tree = m_ui->ShellTreeView1;
    QString target = GetShellTreeFolder(tree);
    const QModelIndex under = tree->indexAt(tree->viewport()->mapFromGlobal(Pt));
    // Tree indexes belong to the proxy model and must be mapped back to the file system model
    // before filePath can be read.
    if (under.isValid())
        target = m_treeModel->filePath(m_treeProxy->mapToSource(under));
    SharedFileList = AOSOf(Files);
    const lintora::app::DropPlan plan = lintora::app::planDrop(Files, RootFolder, target, false);
    runFileWork([this, plan, target] { carryOut(this, plan, target); });
}
