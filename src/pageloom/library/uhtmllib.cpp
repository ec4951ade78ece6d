/*
 * Runs the link-library window. It has three file-system views (the library list, the favourites
 * tree and the favourites list), each fed by its own QFileSystemModel, plus their popup menus and
 * actions. Selecting goes through selectedPath and choose, which reads the ".url" file and closes
 * with Accepted. Models load folders asynchronously, so an entry to bring into view waits in
 * m_pendingFind and is retried on each load signal of the library model. Once found, it becomes a
 * persistent index that TimerVisible scrolls to and selects. Choosing in the favourites tree moves
 * the root of the favourites list.
 */
#include "pageloom/library/uhtmllib.h"

#include "pageloom/library/uhtml0.h"
#include "pageloom/library/urlfile.h"
#include "ui_uhtmllib.h"
#include "services/language/lqzml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

namespace {

// The library's folder, editable in place: a link renamed there keeps its ".url" and gets the name
// the rename dialog would make of what was typed.
class LinkFolderModel : public QFileSystemModel {
public:
    using QFileSystemModel::QFileSystemModel;

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Only edits of the name are rewritten; other roles pass through unchanged.
        if (role != Qt::EditRole)
            return QFileSystemModel::setData(index, value, role);
        QString typed = value.toString();
        // A typed ".url" is dropped first so it is not doubled: "News.URL" becomes "News", which
        // is saved as "News.url".
        if (typed.endsWith(QLatin1String(".url"), Qt::CaseInsensitive))
            typed.chop(4);
        const QString base = lintora::pageloom::linkFileBaseName(typed);
        // An empty base answers false, which refuses the rename, and the view keeps the old name.
        return !base.isEmpty() && QFileSystemModel::setData(index, base + QStringLiteral(".url"), role);
    }
};

// A model of folder, shown in view from there; nothing, and an empty view, when the folder is not
// there: a view without its root would show the whole file system.
QFileSystemModel* showFolder(QAbstractItemView* view, const QString& folder, QDir::Filters filters, bool readOnly,
                             const QStringList& nameFilters = {})
{
    // A missing path is not a directory either, so it is caught here.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return nullptr;
    // Only the library's own list is editable.
    auto* model = readOnly ? new QFileSystemModel(view) : new LinkFolderModel(view);
    // Hidden and system files are added so that every file is listed; "." and ".." are left out.
    model->setFilter(filters | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    model->setReadOnly(readOnly);
    if (!nameFilters.isEmpty()) {
        model->setNameFilters(nameFilters);
        // Files that fail the filter are hidden rather than shown greyed out.
        model->setNameFilterDisables(false);
    }
    // cleanPath drops the trailing "/", so the root path and the index lookup below use the same
    // spelling: "/fav/" becomes "/fav".
    model->setRootPath(QDir::cleanPath(folder));
    model->sort(0);
    const QModelIndex root = model->index(QDir::cleanPath(folder));
    if (!root.isValid()) {
        // The view does not take this model, so it is deleted here rather than left under the view
        // as its child.
        delete model;
        return nullptr;
    }
    view->setModel(model);
    view->setRootIndex(root);
    return model;
}

}

TUhtmllib_::TUhtmllib_(const QString& libraryFolder, const QString& favoritesFolder, QWidget* parent)
    : QDialog(parent), LibraryFolder(libraryFolder), FavoritesFolder(favoritesFolder),
      ui(std::make_unique<Ui::TUhtmllib_>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // Extra width on resizing goes to the second pane of the splitter.
    ui->Splitter1->setStretchFactor(1, 2);
    TimerVisible = new QTimer(this);
    TimerVisible->setObjectName(QStringLiteral("TimerVisible"));
    // The first display waits 100 ms; TimerVisibleTimer then shortens the interval to 10 ms for
    // later starts.
    TimerVisible->setInterval(100);
    // The models come first and the menus before the connections, because connectControls uses
    // both.
    buildModels();
    buildMenus();
    connectControls();
}

TUhtmllib_::~TUhtmllib_() = default;

void TUhtmllib_::buildModels()
{
    m_libraryModel = showFolder(ui->ShellListView1, LibraryFolder, QDir::Files, false);
    // The folder is made before its views are built, so a missing favourites folder still shows,
    // empty. An empty name is skipped.
    if (!FavoritesFolder.isEmpty())
        QDir().mkpath(FavoritesFolder);
    m_treeModel = showFolder(ui->ShellTreeView1, FavoritesFolder, QDir::AllDirs | QDir::Files, true);
    if (m_treeModel) {
        // The model's extra columns (size, type and date) are hidden, leaving the names in the
        // tree.
        for (int column = 1; column < m_treeModel->columnCount(); ++column)
            ui->ShellTreeView1->hideColumn(column);
    }
    // The list starts at the favourites root; favoritesFolderChosen moves it later.
    m_favoritesModel = showFolder(ui->ShellListView2, FavoritesFolder, QDir::Files, true, {QStringLiteral("*.url")});
}

void TUhtmllib_::buildMenus()
{
    // Null entries become separators. The first entry must be an action, because it becomes the
    // menu's default.
    const auto menu = [this](const char* name, std::initializer_list<QAction*> actions) {
        auto* popup = new QMenu(this);
        popup->setObjectName(QString::fromLatin1(name));
        for (QAction* action : actions) {
            if (action)
                popup->addAction(action);
            else
                popup->addSeparator();
        }
        popup->setDefaultAction(*actions.begin());
        return popup;
    };
    PopupMenu1 = menu("PopupMenu1", {ui->N1, nullptr, ui->N2, ui->N3, nullptr, ui->N4, nullptr, ui->N5});
    PopupMenu2 = menu("PopupMenu2", {ui->N6, nullptr, ui->N7});
    PopupMenu3 = menu("PopupMenu3", {ui->N8, nullptr, ui->N9});
}

void TUhtmllib_::connectControls()
{
    const std::pair<QAbstractItemView*, QMenu*> menus[] = {
        {ui->ShellListView1, PopupMenu1}, {ui->ShellListView2, PopupMenu2}, {ui->ShellTreeView1, PopupMenu3}};
    for (const auto& [view, menu] : menus) {
        // The position arrives in viewport coordinates, so it is mapped from the viewport rather
        // than from the view.
        connect(view, &QWidget::customContextMenuRequested, this,
                [view = view, menu = menu](const QPoint& at) { menu->popup(view->viewport()->mapToGlobal(at)); });
    }
    connect(ui->ToolButton8, &QToolButton::clicked, this, &TUhtmllib_::AddClick);
    connect(ui->ToolButton9, &QToolButton::clicked, this, &TUhtmllib_::DeleteClick);
    connect(ui->N1, &QAction::triggered, this, &TUhtmllib_::LibrarySelectClick);
    connect(ui->N2, &QAction::triggered, this, &TUhtmllib_::AddClick);
    connect(ui->N3, &QAction::triggered, this, &TUhtmllib_::RenameClick);
    connect(ui->N4, &QAction::triggered, this, &TUhtmllib_::DeleteClick);
    connect(ui->N6, &QAction::triggered, this, &TUhtmllib_::FavoritesListSelectClick);
    connect(ui->N8, &QAction::triggered, this, &TUhtmllib_::FavoritesTreeSelectClick);
    // These close entries reject the window, so nothing is chosen.
    for (QAction* close : {ui->N5, ui->N7, ui->N9})
        connect(close, &QAction::triggered, this, &QDialog::reject);
    connect(ui->ShellListView1, &QAbstractItemView::doubleClicked, this, &TUhtmllib_::LibrarySelectClick);
    connect(ui->ShellListView2, &QAbstractItemView::doubleClicked, this, &TUhtmllib_::FavoritesListSelectClick);
    connect(ui->ShellTreeView1, &QAbstractItemView::doubleClicked, this, &TUhtmllib_::FavoritesTreeSelectClick);
    connect(TimerVisible, &QTimer::timeout, this, &TUhtmllib_::TimerVisibleTimer);
    // Without a library model nothing retries, so showEntry never finds its entry.
    if (m_libraryModel) {
        // The list fills in as the file system answers: a wanted entry is looked for each time.
        connect(m_libraryModel, &QFileSystemModel::directoryLoaded, this, &TUhtmllib_::findPending);
        connect(m_libraryModel, &QAbstractItemModel::rowsInserted, this, &TUhtmllib_::findPending);
        connect(m_libraryModel, &QAbstractItemModel::layoutChanged, this, &TUhtmllib_::findPending);
    }
    if (m_treeModel) {
        // A selection model exists only after setModel, which happened only when m_treeModel is
        // not null.
        connect(ui->ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &TUhtmllib_::favoritesFolderChosen);
    }
}

void TUhtmllib_::showFavoritesPage() { ui->PageControl1->setCurrentWidget(ui->TabSheet2); }

void TUhtmllib_::showEntry(const QString& fileName)
{
    // The entry is tried at once; if it is not listed yet, the model's signals retry it.
    m_pendingFind = fileName;
    findPending();
}

void TUhtmllib_::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show sets the geometry; later shows keep whatever state the user left.
    if (m_shown)
        return;
    m_shown = true;
    // Centred first, then maximised; without a window manager the state alone does not size it.
    if (QScreen* shown = screen())
        setGeometry(shown->availableGeometry());
    // The geometry is set to the available screen area before maximizing.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TUhtmllib_::AddClick()
{
    QString name;
    QString address;
    QString path;
    // Cancel leaves path empty and returns here. FindItem compares bare file names, so only the
    // file name is passed on.
    if (!ShowAddLinkDialog(this, LibraryFolder, name, address, &path))
        return;
    showEntry(QFileInfo(path).fileName());
}

void TUhtmllib_::DeleteClick()
{
    // A current entry that is not selected does not count, so delete acts only on what the user
    // selected.
    const QString path = selectedPath(ui->ShellListView1, m_libraryModel);
    if (path.isEmpty()) {
        warn("Не выбран файл!");
        return;
    }
    if (QMessageBox::question(this, T("Внимание!"), T("Удалить выбранный объект?"), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes)
        return;
    // The neighbour below (or above) becomes the entry in view once the file is gone.
    const QModelIndex current = ui->ShellListView1->currentIndex();
    // The neighbour's name is taken before removal, while the rows are still in place. Deleting
    // row 3 of 5 keeps row 4's name, deleting the last row keeps the one above, and deleting the
    // only row keeps none.
    const QModelIndex below = current.sibling(current.row() + 1, 0);
    const QModelIndex neighbour = below.isValid() ? below : current.sibling(current.row() - 1, 0);
    const QString next = neighbour.isValid() ? m_libraryModel->fileName(neighbour) : QString();
    if (!QFile::remove(path)) {
        QMessageBox::critical(this, T("Внимание!"), T("Ошибка удаления!"));
        return;
    }
    if (!next.isEmpty())
        showEntry(next);
}

void TUhtmllib_::RenameClick()
{
    QString path = selectedPath(ui->ShellListView1, m_libraryModel);
    if (path.isEmpty()) {
        warn("Не выбрана библиотека!");
        return;
    }
    // The address is read first, so an unreadable file never opens the rename dialog and the
    // dialog gets the current address to edit.
    const std::optional<QString> address = ReadUrlFile(path);
    if (!address) {
        warn("Ошибка чтения файла!");
        return;
    }
    QString newAddress = *address;
    // On OK, path now holds the file's new full path.
    if (ShowRenameLinkDialog(this, LibraryFolder, path, newAddress))
        showEntry(QFileInfo(path).fileName());
}

void TUhtmllib_::LibrarySelectClick()
{
    chooseSelected(ui->ShellListView1, m_libraryModel, "Не выбрана библиотека!");
}

void TUhtmllib_::FavoritesListSelectClick()
{
    chooseSelected(ui->ShellListView2, m_favoritesModel, "Не выбрана ссылка!");
}

void TUhtmllib_::chooseSelected(const QListView* view, const QFileSystemModel* model, const char* noneMessage)
{
    const QString path = selectedPath(view, model);
    if (path.isEmpty())
        warn(noneMessage);
    else
        choose(path);
}

void TUhtmllib_::FavoritesTreeSelectClick()
{
    const QModelIndex index = ui->ShellTreeView1->currentIndex();
    if (!m_treeModel || !index.isValid() || !ui->ShellTreeView1->selectionModel()->isSelected(index)) {
        warn("Не выбрана ссылка!");
        return;
    }
    // A folder is not chosen here; only files go to choose.
    if (!m_treeModel->isDir(index))
        choose(m_treeModel->filePath(index));
}

void TUhtmllib_::favoritesFolderChosen(const QModelIndex& index)
{
    // m_favoritesModel is null when the favourites folder could not be shown.
    if (!index.isValid() || !m_favoritesModel)
        return;
    const QString path = m_treeModel->filePath(index);
    // Choosing a file shows its folder: "/fav/news/a.url" shows "/fav/news".
    const QString folder = m_treeModel->isDir(index) ? path : QFileInfo(path).absolutePath();
    // The root path is set before the index is taken so that the model loads that folder.
    m_favoritesModel->setRootPath(folder);
    ui->ShellListView2->setRootIndex(m_favoritesModel->index(folder));
}

QModelIndex TUhtmllib_::FindItem(const QString& fileName) const
{
    QModelIndex found;
    if (!m_libraryModel)
        return found;
    const QModelIndex root = ui->ShellListView1->rootIndex();
    // The search covers only the direct children of the shown root and compares names exactly,
    // case included. Since it does not stop at the first match, the last match is kept.
    for (int row = 0; row < m_libraryModel->rowCount(root); ++row) {
        const QModelIndex entry = m_libraryModel->index(row, 0, root);
        if (m_libraryModel->fileName(entry) == fileName)
            found = entry;
    }
    return found;
}

void TUhtmllib_::findPending()
{
    if (m_pendingFind.isEmpty())
        return;
    const QModelIndex found = FindItem(m_pendingFind);
    if (!found.isValid())
        return;
    // The name is cleared once found, so later model signals do not move the selection again.
    m_pendingFind.clear();
    // A persistent index follows its row even if rows shift before the timer fires.
    m_found = QPersistentModelIndex(found);
    // The selection is shown from the timer, after the current model signal has returned.
    TimerVisible->start();
}

void TUhtmllib_::TimerVisibleTimer()
{
    // Stopping here makes each start fire once.
    TimerVisible->stop();
    TimerVisible->setInterval(10);
    // The index is invalid when its row was removed before the timer fired.
    if (!m_found.isValid())
        return;
    ui->ShellListView1->scrollTo(m_found);
    ui->ShellListView1->setCurrentIndex(m_found);
    ui->ShellListView1->setFocus();
}

void TUhtmllib_::choose(const QString& path)
{
    // On a failed read SelectedFile and SelectedUrl keep their values and the window stays open.
    const std::optional<QString> address = ReadUrlFile(path);
    if (!address) {
        warn("Ошибка чтения файла!");
        return;
    }
    SelectedFile = path;
    SelectedUrl = *address;
    accept();
}

QString TUhtmllib_::selectedPath(const QListView* view, const QFileSystemModel* model) const
{
    const QModelIndex index = view->currentIndex();
    // A current index that is not selected (for example, after a ctrl-click deselect) counts as no
    // selection.
    if (!model || !index.isValid() || !view->selectionModel()->isSelected(index))
        return {};
    return model->filePath(index);
}

void TUhtmllib_::warn(const char* text)
{
    QMessageBox::warning(this, T("Внимание!"), T(text));
}
