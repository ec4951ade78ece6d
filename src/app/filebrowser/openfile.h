#pragma once

#include "services/fileops/copyfolder.h"

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAbstractFileIconProvider;
class QAction;
class QFileSystemModel;
class QMenu;
class QModelIndex;
class QSortFilterProxyModel;
class QTreeView;
class TFileDropAcceptor;

namespace Ui {
class TOpenFile_;
}

// The program's file browser: a folder tree rooted at one folder beside the list of the folder
// selected in it, the choose rule that takes one document of an accepted type, the file chores of
// the list's popup menu, and files dragged in (copied, or moved when they come from inside the
// root) and out (copied). Both views follow changes on disk; no name is edited in place.
class TOpenFile_ : public QDialog {
    Q_OBJECT
public:
    enum class Source { List, Tree };

    explicit TOpenFile_(QWidget* parent = nullptr);
    ~TOpenFile_() override;

    QString RootFolder;    // the tree's root; the test for moving dropped files
    QString CurrentFolder; // as the launcher gave it; read back after OK
    QString ChosenFile;    // full path of the item last taken by the choose rule
    qint32 DragStartX = -1;
    qint32 DragStartY = -1;
    bool Dragging = false;

    // RootFolder := Folder; the tree shows Folder as its one top node.
    void SetRootFolder(const QString& Folder);
    // CurrentFolder := Folder; a non-empty folder under the root is selected in the tree (the list
    // follows); a folder that cannot be selected is ignored.
    void SetCurrentFolder(const QString& Folder);

    // The choose rule on the list's first selected item or the tree's selected folder: a document
    // of an accepted type sets ChosenFile and closes with OK; a folder does nothing; otherwise a
    // message, and the browser stays.
    void ChooseSelected(Source source);

    // The folder the list shows ("" when none).
    QString ShownFolder() const;
    // Shows folder (under the root) in the tree and the list.
    bool SelectFolder(const QString& folder);

    // Handlers of the popup menus.
    void PopupListViewPopup();
    void N1AllSelectClick();
    void N1YarlikClick();
    void N1CopyMyDocClick();
    void N1SendMailClick();
    void N1PasteClick();
    void N1DelClick();
    void N1Click();

    // Drops on the two views (Pt on the screen); the copy or move runs after the drop event.
    void DropOnList(const QPoint& Pt, const QStringList& Files);
    void DropOnTree(const QPoint& Pt, const QStringList& Files);

    // Parts, for tests.
    QTreeView* ShellTreeView1() const;
    QTreeView* ShellListView1() const;
    QMenu* PopupListView() const { return m_popupList; }
    QMenu* PopupTreeView() const { return m_popupTree; }
    QAction* action(const char* name) const;
    // Runs whenever a drop's file work has ended (tests wait on it).
    std::function<void()> OnDropDone;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildViews();
    void buildPopupMenus();
    void listDoubleClicked(const QModelIndex& index);
    void treeCurrentChanged(const QModelIndex& current);
    bool listMouseEvent(QEvent* event);
    void startDrag();
    void runFileWork(std::function<void()> work);
    void runPendingWork();
    QModelIndex treeIndexOf(const QString& folder) const;
    QStringList selectedPaths() const;
    int warn(const QString& text, int icon) const;

    std::unique_ptr<Ui::TOpenFile_> m_ui;
    std::unique_ptr<QAbstractFileIconProvider> m_icons; // outlives the models (declared first)
    QFileSystemModel* m_treeModel = nullptr;
    QSortFilterProxyModel* m_treeProxy = nullptr;
    QFileSystemModel* m_listModel = nullptr;
    QMenu* m_popupList = nullptr;
    QMenu* m_popupTree = nullptr;
    TFileDropAcceptor* m_listDrop = nullptr;
    TFileDropAcceptor* m_treeDrop = nullptr;
    bool m_pressOnItem = false;
    std::function<void()> m_pendingWork;
};

// Shows the browser modally over RootFolder, starting in LastCopyFolder, titled Caption. On OK
// FileName := the chosen file, LastCopyFolder := the browser's CurrentFolder, and true. Cancel,
// an error, or a browser that is already open (it is brought to the front) answer false and
// leave FileName as it was.
bool BrowseFile(const QString& Caption, const QString& RootFolder, QString& FileName);

// The open browser of BrowseFile, or null (tests).
TOpenFile_* OpenBrowser();
