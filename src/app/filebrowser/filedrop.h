#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

// Files dragged into and out of a window: the drop target of one view and the drag of paths out
// of it. Files travel as text/uri-list file URLs (XDND); only the copy action is offered or taken.

// Asked at drag enter with the names read from the drag; Accept starts true when there are names
// and may be set false. Pt is the screen point.
using TDropFilterEvent = std::function<void(QObject* Sender, const QPoint& Pt, const QStringList& Files, bool& Accept)>;
// The files were dropped at the screen point Pt.
using TDropFilesEvent = std::function<void(QObject* Sender, const QPoint& Pt, const QStringList& Files)>;

// The drop target of one widget (a view's viewport): installed as its event filter, with drops
// turned on. The names are read once at drag enter; a drag offering no local file is refused (no
// drop cursor) and its drop does nothing.
class TFileDropAcceptor : public QObject {
    Q_OBJECT
public:
    // Either event may be empty. The acceptor belongs to target and watches it.
    TFileDropAcceptor(QWidget* target, TDropFilterEvent OnFilter, TDropFilesEvent OnDrop);

    // The names of the drag in progress (from its enter to the next enter).
    const QStringList& Files() const { return m_files; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_target;
    TDropFilterEvent m_onFilter;
    TDropFilesEvent m_onDrop;
    QStringList m_files;
};

namespace lintora::app {

// The local file paths of a drag's data, in its order: file URLs only, other URLs and texts left
// out; empty when there is none.
QStringList droppedFileNames(const QMimeData* data);

// Drag data offering the paths as file URLs (text/uri-list).
QMimeData* fileDragData(const QStringList& paths);

// Starts a drag of the paths out of source (copy only) and returns when it ended: true when a
// target took them. Nothing happens for an empty list.
bool dragFilesOut(QWidget* source, const QStringList& paths);

// A drag starts once the mouse went more than this far from the press point, counted as
// |dx| + |dy|.
inline constexpr int kDragStartDistance = 10;
bool dragDistanceReached(const QPoint& from, const QPoint& to);

// The absolute, clean path of a name; links in the folders above it are resolved where they
// exist (the name itself is kept, so a link is judged by where it lies, not where it points).
QString resolvedPath(const QString& path);

// True when path lies inside folder (not the folder itself): both resolved, folder + "/" as
// prefix, so /x/internet does not hold /x/internet2/a.txt.
bool isInsideFolder(const QString& path, const QString& folder);

// What a drop does: the dropped names that move (those inside root) and those that are copied
// (the others). Empty lists when nothing is done.
struct DropPlan {
    QStringList moves;
    QStringList copies;
    bool isEmpty() const { return moves.isEmpty() && copies.isEmpty(); }
};

// The plan for files dropped into target. With sameFolderRule (the list) nothing is done at all
// when any name's folder is the target itself.
DropPlan planDrop(const QStringList& files, const QString& rootFolder, const QString& target, bool sameFolderRule);

}
