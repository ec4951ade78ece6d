#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QString>

#include <memory>

class QFileSystemModel;
class QListView;
class QMenu;
class QTimer;

namespace Ui {
class TUhtmllib_;
}

// The link-library window "Окно ссылок на Internet - библиотеки". Page "Библиотеки" lists every
// file of LibraryFolder (names editable in place) with add, rename and delete; page "Избранное"
// shows the favourites folder: its folders and files in the tree, the ".url" files of the folder
// chosen there in the list. "Выбрать" reads the chosen file and closes with Accepted, SelectedFile
// and SelectedUrl then holding its full path and address. Folders are listed as the file system
// reports them, so the lists fill in shortly after the window shows.
class TUhtmllib_ : public QDialog {
    Q_OBJECT
public:
    // libraryFolder and favoritesFolder with a trailing "/". The favourites folder is made when
    // missing; an empty name, or a folder that is not there, shows an empty page, never another.
    TUhtmllib_(const QString& libraryFolder, const QString& favoritesFolder, QWidget* parent = nullptr);
    ~TUhtmllib_() override;

    // Opens on page "Избранное" instead of "Библиотеки".
    void showFavoritesPage();
    // Brings the entry fileName of the library page into view and selects it once it is listed.
    void showEntry(const QString& fileName);

    const QString LibraryFolder;
    const QString FavoritesFolder;
    QString SelectedFile;
    QString SelectedUrl;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildModels();
    void buildMenus();
    void connectControls();
    void AddClick();
    void DeleteClick();
    void RenameClick();
    void LibrarySelectClick();
    void FavoritesListSelectClick();
    void FavoritesTreeSelectClick();
    void TimerVisibleTimer();
    void favoritesFolderChosen(const QModelIndex& index);
    // The entry fileName of the library list (exact name, the last match wins), or an invalid index.
    QModelIndex FindItem(const QString& fileName) const;
    void findPending();
    // choose() on the selected entry of view, or noneMessage when none is selected.
    void chooseSelected(const QListView* view, const QFileSystemModel* model, const char* noneMessage);
    // Reads path and closes with Accepted; an unreadable file is told and keeps the window open.
    void choose(const QString& path);
    // The path of the selected entry of view ("" when none is selected).
    QString selectedPath(const QListView* view, const QFileSystemModel* model) const;
    void warn(const char* text);

    std::unique_ptr<Ui::TUhtmllib_> ui;
    QFileSystemModel* m_libraryModel = nullptr;
    QFileSystemModel* m_treeModel = nullptr;
    QFileSystemModel* m_favoritesModel = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QTimer* TimerVisible = nullptr;
    QString m_pendingFind;      // the entry to bring into view once listed
    QPersistentModelIndex m_found;
    bool m_shown = false;
};
