/*
 * Runs a modal document picker. A folder tree is limited to one root folder, and a list shows the
 * entries of the folder that is current in the tree. Choosing a file sets ChosenFile and accepts
 * the dialog, but only for the document extensions in acceptedDocument; choosing a folder does
 * nothing. Popup menus are built from the kListMenu and kTreeMenu tables, and their actions are
 * looked up again by object name to connect and enable them. The list model is attached only when
 * the tree first gets a current folder. BrowseFile is the entry point, and g_browser stops a
 * second browser from opening while one exists.
 */
#include "app/filebrowser/openfile.h"
#include "ui_openfile.h"

#include "app/filebrowser/filedrop.h"
#include "platform/filedialoglocale.h"
#include "platform/files/pathpart.h"
#include "services/fileops/shellfileops.h"
#include "services/language/lqzml.h"
#include "services/language/translateform.h"
#include "services/storage/readsys.h"
#include "services/windows/windowutil.h"

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTreeView>
#include <QUrl>

#include <map>
#include <string_view>


namespace {

QString cleanFolder(const QString& folder)
{
    // An empty name stays empty, so callers can treat an empty result as "no folder".
    return folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Lets through the root folder, what lies below it and the folders above it (the path the tree's
// model reaches it by); the root's siblings and theirs stay out.
class RootFolderFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setRoot(const QString& root)
    {
        m_root = root;
        invalidateFilter();
    }

protected:
    // Example with root /home/u/docs. /home passes because the root starts with "/home/", and
    // /home/u/docs/a passes because it lies below the root. /home/v and /home/u/docs2 fail. An
    // empty root hides every row.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (m_root.isEmpty())
            return false;
        // The cast holds because the proxy is only ever given a QFileSystemModel as its source.
        const auto* model = static_cast<const QFileSystemModel*>(sourceModel());
        const QString path = model->filePath(model->index(row, 0, parent));
        return path == m_root || path.startsWith(withSlash(m_root)) || m_root.startsWith(withSlash(path));
    }

private:
    QString m_root;
};

// The list's popup menu as data: item name, caption, and the submenu it sits in ("" for the menu
// itself); "-" is a separator.
struct MenuRow {
    const char* name;
    const char* caption;
    const char* submenu;
};

// Row order matters. A submenu row must come before the rows that name it as their submenu,
// because build looks the submenu up with map::at.
constexpr MenuRow kListMenu[] = {
    {"N1Vibor", "Выбрать", ""},
    {"N2", "-", ""},
    {"N1AllSelect", "Выделить все", ""},
    {"N1Copy", "Копировать", ""},
    {"N1Yarlik", "На рабочий стол (создать ярлык)", "N1Copy"},
    {"N1CopyMyDoc", "В выбранную папку", "N1Copy"},
    {"N1SendMail", "Отправить адресату", ""},
    {"N1Paste", "Вставить", ""},
    {"N1Del", "Удалить", ""},
    {"N3", "-", ""},
    {"N1", "Создать папку", ""},
    {"N4", "-", ""},
    {"N1Close", "Закрыть", ""},
};

constexpr MenuRow kTreeMenu[] = {
    {"N2Vibor", "Выбрать", ""},
    {"N5", "-", ""},
    {"N2Close", "Закрыть", ""},
};

// Whether anything, a dangling link included, has this name.
bool nameTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Only the last extension counts, in any letter case. "a.Txt" and "x.tar.html" pass, while a name
// with no extension fails.
bool acceptedDocument(const QString& path)
{
    static const QStringList accepted{QStringLiteral("TXT"), QStringLiteral("HTM"), QStringLiteral("HTML"),
                                      QStringLiteral("DOC"), QStringLiteral("RTF")};
    return accepted.contains(QFileInfo(path).suffix().toUpper());
}

// Guarded pointer that becomes null once the dialog is destroyed, so BrowseFile can tell whether a
// browser is still open.
QPointer<TOpenFile_> g_browser;

// Icons and type names from the entry's kind and extension alone: the views stay quick on folders
// of many thousand files, where asking the MIME database per file would not.
class QuickIconProvider : public QAbstractFileIconProvider {
public:
    QuickIconProvider()
    {
        m_folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
        m_file = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    }
    QIcon icon(IconType type) const override { return type == Folder ? m_folder : m_file; }
    QIcon icon(const QFileInfo& info) const override { return info.isDir() ? m_folder : m_file; }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return T("Папка");
        const QString suffix = info.suffix();
        // Example: "report.pdf" is shown as type "PDF".
        return suffix.isEmpty() ? T("Файл") : suffix.toUpper();
    }

private:
    QIcon m_folder;
    QIcon m_file;
};

}

TOpenFile_::TOpenFile_(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TOpenFile_>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Locks the dialog at the size the form gave it.
    setFixedSize(size());
    buildViews();
    buildPopupMenus();
    connect(m_ui->OKBtn, &QPushButton::clicked, this, [this] { ChooseSelected(Source::List); });
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // Any drag that carries local files is accepted. What the drop actually does is decided by
    // DropOnList or DropOnTree.
    const TDropFilterEvent anyFiles = [](QObject*, const QPoint&, const QStringList& files, bool& accept) {
        accept = !files.isEmpty();
    };
    m_listDrop = new TFileDropAcceptor(m_ui->ShellListView1->viewport(), anyFiles,
                                       [this](QObject*, const QPoint& pt, const QStringList& files) { DropOnList(pt, files); });
    m_treeDrop = new TFileDropAcceptor(m_ui->ShellTreeView1->viewport(), anyFiles,
                                       [this](QObject*, const QPoint& pt, const QStringList& files) { DropOnTree(pt, files); });
    m_ui->ShellListView1->viewport()->installEventFilter(this);
}

TOpenFile_::~TOpenFile_()
{
    // The models go before the icon provider they use.
    m_ui->ShellListView1->setModel(nullptr);
    m_ui->ShellTreeView1->setModel(nullptr);
    // The proxy is deleted before the tree model that is its source.
    delete m_treeProxy;
    delete m_treeModel;
    delete m_listModel;
}

QTreeView* TOpenFile_::ShellTreeView1() const { return m_ui->ShellTreeView1; }
QTreeView* TOpenFile_::ShellListView1() const { return m_ui->ShellListView1; }

QAction* TOpenFile_::action(const char* name) const { return findChild<QAction*>(QString::fromLatin1(name)); }

void TOpenFile_::buildViews()
{
    QTreeView* tree = m_ui->ShellTreeView1;
    m_treeModel = new QFileSystemModel(this);
    m_icons = std::make_unique<QuickIconProvider>();
    m_treeModel->setIconProvider(m_icons.get());
    m_treeModel->setReadOnly(true);
    // The tree lists folders only, including hidden ones.
    m_treeModel->setFilter(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot);
    m_treeProxy = new RootFolderFilter(this);
    m_treeProxy->setSourceModel(m_treeModel);
    tree->setModel(m_treeProxy);
    for (int column = 1; column < m_treeModel->columnCount(); ++column)
        tree->hideColumn(column);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // With no root set the filter also rejects every row, so the tree stays empty either way.
    tree->setRootIndex(m_treeProxy->index(-1, -1)); // nothing until a root is set
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { treeCurrentChanged(current); });
    // A double click runs the choose rule; its folder stays open, as the rule says.
    connect(tree, &QAbstractItemView::doubleClicked, this, [this] { ChooseSelected(Source::Tree); });

    QTreeView* list = m_ui->ShellListView1;
    // The list model is not attached to the view here. treeCurrentChanged does that on the first
    // folder change.
    m_listModel = new lintora::platform::DefaultLocaleFileModel(this);
    m_listModel->setIconProvider(m_icons.get());
    m_listModel->setReadOnly(true);
    // Unlike the tree, the list shows files as well as folders, including hidden and system
    // entries.
    m_listModel->setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setExpandsOnDoubleClick(false);
    list->setUniformRowHeights(true);
    list->setSortingEnabled(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->header()->setSectionsClickable(false);
    m_ui->Splitter1->setSizes({220, 480});
    connect(list, &QAbstractItemView::doubleClicked, this, &TOpenFile_::listDoubleClicked);
}

void TOpenFile_::buildPopupMenus()
{
    const auto build = [this](QMenu* menu, const auto& rows) {
        std::map<std::string_view, QMenu*> submenus;
        for (const MenuRow& row : rows) {
            // An empty submenu field puts the row in the top menu. A named one must already be in
            // submenus, or at() throws.
            QMenu* owner = *row.submenu ? submenus.at(row.submenu) : menu;
            const QString caption = QString::fromUtf8(row.caption);
            QAction* item = nullptr;
            // Only "N1Copy" becomes a submenu. Its menuAction carries the row's object name, so
            // action("N1Copy") can enable or disable the whole submenu.
            if (std::string_view(row.name) == "N1Copy") {
                QMenu* sub = owner->addMenu(caption);
                submenus[row.name] = sub;
                item = sub->menuAction();
            } else {
                item = caption == QLatin1String("-") ? owner->addSeparator() : owner->addAction(caption);
            }
            item->setObjectName(QString::fromLatin1(row.name));
        }
        // The first row, "N1Vibor" or "N2Vibor", is shown as the default item.
        menu->setDefaultAction(menu->actions().constFirst());
    };
    m_popupList = new QMenu(this);
    m_popupList->setObjectName(QStringLiteral("PopupListView"));
    build(m_popupList, kListMenu);
    m_popupTree = new QMenu(this);
    m_popupTree->setObjectName(QStringLiteral("PopupTreeView"));
    build(m_popupTree, kTreeMenu);

    connect(m_popupList, &QMenu::aboutToShow, this, &TOpenFile_::PopupListViewPopup);
    connect(action("N1Vibor"), &QAction::triggered, this, [this] { ChooseSelected(Source::List); });
    connect(action("N1AllSelect"), &QAction::triggered, this, &TOpenFile_::N1AllSelectClick);
    connect(action("N1Yarlik"), &QAction::triggered, this, &TOpenFile_::N1YarlikClick);
    connect(action("N1CopyMyDoc"), &QAction::triggered, this, &TOpenFile_::N1CopyMyDocClick);
    connect(action("N1SendMail"), &QAction::triggered, this, &TOpenFile_::N1SendMailClick);
    connect(action("N1Paste"), &QAction::triggered, this, &TOpenFile_::N1PasteClick);
    connect(action("N1Del"), &QAction::triggered, this, &TOpenFile_::N1DelClick);
    connect(action("N1"), &QAction::triggered, this, &TOpenFile_::N1Click);
    connect(action("N1Close"), &QAction::triggered, this, &QDialog::reject);
    connect(action("N2Vibor"), &QAction::triggered, this, [this] { ChooseSelected(Source::Tree); });
    connect(action("N2Close"), &QAction::triggered, this, &QDialog::reject);

    QTreeView* list = m_ui->ShellListView1;
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& at) { m_popupList->popup(list->viewport()->mapToGlobal(at)); });
    QTreeView* tree = m_ui->ShellTreeView1;
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& at) {
        // A right click selects the node under it first.
        const QModelIndex under = tree->indexAt(at);
        if (under.isValid())
            tree->setCurrentIndex(under);
        m_popupTree->popup(tree->viewport()->mapToGlobal(at));
    });
}

void TOpenFile_::SetRootFolder(const QString& Folder)
{
    RootFolder = Folder;
    const QString root = cleanFolder(Folder);
    // The cast holds because buildViews always creates m_treeProxy as a RootFolderFilter.
    static_cast<RootFolderFilter*>(m_treeProxy)->setRoot(root);
    QTreeView* tree = m_ui->ShellTreeView1;
    // A missing or non-folder root leaves the tree empty and the current folder unchanged.
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        tree->setRootIndex(m_treeProxy->index(-1, -1));
        return;
    }
    m_treeModel->setRootPath(root);
    const QModelIndex source = m_treeModel->index(root);
    // The tree's root is set to the root folder's parent, so the root folder itself is the single
    // visible top node; the filter hides its siblings.
    tree->setRootIndex(m_treeProxy->mapFromSource(source.parent()));
    const QModelIndex top = m_treeProxy->mapFromSource(source);
    tree->setCurrentIndex(top);
    tree->expand(top);
}

void TOpenFile_::SetCurrentFolder(const QString& Folder)
{
    // CurrentFolder is stored even when it lies outside the root and selecting it fails.
    CurrentFolder = Folder;
    if (!Folder.isEmpty())
        SelectFolder(Folder);
}

QModelIndex TOpenFile_::treeIndexOf(const QString& folder) const
{
    const QString clean = cleanFolder(folder);
    if (clean.isEmpty())
        return {};
    return m_treeProxy->mapFromSource(m_treeModel->index(clean));
}

bool TOpenFile_::SelectFolder(const QString& folder)
{
    const QString root = cleanFolder(RootFolder);
    const QString clean = cleanFolder(folder);
    if (root.isEmpty() || clean.isEmpty() || !QFileInfo(clean).isDir())
        return false;
    // Only the root or folders below it can be selected. Anything else returns false and leaves
    // the tree as it was.
    if (clean != root && !clean.startsWith(withSlash(root)))
        return false;
    const QModelIndex index = treeIndexOf(clean);
    // The index is invalid when the tree model has no node for the folder or the filter hides it.
    if (!index.isValid())
        return false;
    m_ui->ShellTreeView1->setCurrentIndex(index);
    m_ui->ShellTreeView1->scrollTo(index);
    return true;
}

void TOpenFile_::treeCurrentChanged(const QModelIndex& current)
{
    QTreeView* list = m_ui->ShellListView1;
    if (!current.isValid())
        return;
    const QString folder = m_treeModel->filePath(m_treeProxy->mapToSource(current));
    // The list model is attached on the first change, and the columns are fitted only then.
    if (!list->model()) {
        list->setModel(m_listModel);
        lintora::platform::fitFileColumns(*list);
    }
    m_listModel->setRootPath(folder);
    list->setRootIndex(m_listModel->index(folder));
    // Clearing the selection stops selections from the previous folder from carrying over to the
    // new one.
    list->selectionModel()->clear();
}

QString TOpenFile_::ShownFolder() const
{
    const QTreeView* list = m_ui->ShellListView1;
    if (!list->model() || !list->rootIndex().isValid())
        return {};
    return m_listModel->filePath(list->rootIndex());
}

QStringList TOpenFile_::selectedPaths() const
{
    TAOS list;
    GetSelectedFiles(m_ui->ShellListView1, list);
    // Only the first Count items of the filled list count as selected paths.
    return list.Items.mid(0, list.Count);
}

void TOpenFile_::listDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QString path = m_listModel->filePath(index);
    if (QFileInfo(path).isDir())
        SelectFolder(path);
    else
        ChooseSelected(Source::List);
}

int TOpenFile_::warn(const QString& text, int icon) const
{
    // The icon comes in as an int and is cast straight to QMessageBox::Icon, so callers pass
    // QMessageBox::Icon values.
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), T("Внимание!"), text, QMessageBox::Ok,
                    const_cast<TOpenFile_*>(this));
    return box.exec();
}

void TOpenFile_::ChooseSelected(Source source)
{
    QString path;
    bool folder = false;
    if (source == Source::List) {
        // Only the first selected path is considered; the rest of a multiple selection is ignored.
        path = selectedPaths().value(0);
        folder = !path.isEmpty() && QFileInfo(path).isDir();
    } else {
        const QModelIndex current = m_ui->ShellTreeView1->currentIndex();
        if (current.isValid()) {
            path = m_treeModel->filePath(m_treeProxy->mapToSource(current));
            folder = true;
        }
    }
    // A folder is never chosen and shows no message; the folder simply stays open.
    if (folder)
        return;
    if (path.isEmpty()) {
        warn(T("Не выбран документ!"), QMessageBox::Warning);
        return;
    }
    // ChosenFile is set before the extension test, so a refused name stays in it while the dialog
    // remains open.
    ChosenFile = path;
    if (acceptedDocument(path)) {
        accept();
        return;
    }
    warn(T("Можно выбирать только файлы с расширением TXT, HTM, HTML, DOC или RTF!"), QMessageBox::NoIcon);
}

void TOpenFile_::PopupListViewPopup()
{
    // Every selection-dependent item starts disabled and is then re-enabled according to the
    // clipboard and the selection.
    for (const char* name : {"N1Vibor", "N1Del", "N1Copy", "N1Paste", "N1SendMail", "N1CopyMyDoc", "N1Yarlik"})
        action(name)->setEnabled(false);
    // Paste is offered only when the clipboard holds local file URLs, whatever is selected.
    action("N1Paste")->setEnabled(!lintora::app::droppedFileNames(QApplication::clipboard()->mimeData()).isEmpty());
    const QStringList paths = selectedPaths();
    if (paths.isEmpty())
        return;
    action("N1CopyMyDoc")->setEnabled(true);
    // Choosing needs exactly one selected entry, and it must not be a folder.
    action("N1Vibor")->setEnabled(!QFileInfo(paths.first()).isDir() && paths.size() == 1);
    action("N1Yarlik")->setEnabled(paths.size() == 1);
    for (const char* name : {"N1SendMail", "N1Copy", "N1Del"})
        action(name)->setEnabled(true);
}

void TOpenFile_::N1AllSelectClick() { m_ui->ShellListView1->selectAll(); }

void TOpenFile_::N1YarlikClick()
{
    const QStringList paths = selectedPaths();
    if (paths.isEmpty()) {
        warn(T("Не выбран файл!"), QMessageBox::Warning);
        return;
    }
    const QString title = T("Ярлык для") + QLatin1Char(' ') + QFileInfo(paths.first()).completeBaseName();
    if (CreateDesktopShortcut(paths.first(), title))
        warn(T("Ярлык создан на рабочем столе!"), QMessageBox::Information);
    else
        warn(T("Ошибка создания ярлыка!"), QMessageBox::Critical);
}

void TOpenFile_::N1CopyMyDocClick()
{
    if (selectedPaths().isEmpty()) {
        warn(T("Не выбран файл!"), QMessageBox::Warning);
        return;
    }
    QFileDialog chooser(this, T("Выбирите папку, куда будете копировать файлы"), GetDesktopFolder());
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    lintora::platform::followDefaultLocale(chooser);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    chooser.setFileMode(QFileDialog::Directory);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    const QString folder = chooser.selectedFiles().constFirst();
    // The selection is read again into SharedFileList, which the copy call takes as its source.
    if (!GetSelectedFiles(m_ui->ShellListView1, SharedFileList))
        return;
    if (!CopyFilesToFolder(this, SharedFileList, folder)) {
        warn(T("Ошибка при копировании файлов!"), QMessageBox::NoIcon);
        return;
    }
    QMessageBox ask(QMessageBox::Question, T("Внимание!"), T("Открыть папку, куда были скопированы файлы?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    ask.button(QMessageBox::Yes)->setText(T("Да"));
    ask.button(QMessageBox::No)->setText(T("Нет"));
    if (ask.exec() == QMessageBox::Yes) {
        // The desktop's opener, with the folder as a file URL (never a bare path it could take
        // for an option).
        QProcess::startDetached(QStringLiteral("xdg-open"), {QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded)},
                                folder);
    }
}

void TOpenFile_::N1SendMailClick()
{
    // Once the mail step is done, the dialog is shown, raised and activated again so it is back in
    // front.
    MailSelectedFiles(parentWidget(), m_ui->ShellListView1);
    show();
    raise();
    activateWindow();
}

void TOpenFile_::N1PasteClick()
{
    const QString folder = ShownFolder();
    if (!folder.isEmpty())
        PasteFilesFromClipboard(this, SharedFileList, folder);
}

void TOpenFile_::N1DelClick()
{
    if (selectedPaths().isEmpty()) {
        warn(T("Не выбран файл!"), QMessageBox::Warning);
        return;
    }
    try {
        // Any exception thrown while the selection is read or the files are deleted ends up as the
        // error message below.
        if (GetSelectedFiles(m_ui->ShellListView1, SharedFileList))
            ShellDeleteFiles(this, SharedFileList, false);
    } catch (...) {
        warn(T("Ошибка удаления!"), QMessageBox::NoIcon);
    }
}

void TOpenFile_::N1Click()
{
    const QString folder = ShownFolder();
    if (folder.isEmpty())
        return;
    const QString base = withSlash(folder) + lintora::platform::safePathPart(T("Новая папка"));
    QString name = base;
    // Counts upward until a free name is found. Example: if the base name and " (1)" exist, the
    // folder gets " (2)". Dangling links count as taken too.
    for (qint64 n = 1; nameTaken(name); ++n)
        name = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    QDir().mkdir(name);
}

bool BrowseFile(const QString& Caption, const QString& RootFolder, QString& FileName)
{
    // While a browser is open, a second call brings it to the front and returns false at once,
    // without waiting for a choice.
    if (g_browser) {
        g_browser->show();
        g_browser->raise();
        g_browser->activateWindow();
        return false;
    }
    try {
        auto browser = std::make_unique<TOpenFile_>(QApplication::activeWindow());
        // The unique_ptr destroys the dialog when the function returns, and that clears g_browser
        // again.
        g_browser = browser.get();
        TranslateForm(browser.get());
        browser->setWindowTitle(Caption);
        // The root must be set before the current folder, because SelectFolder rejects any folder
        // outside the root.
        browser->SetRootFolder(RootFolder);
        browser->SetCurrentFolder(LastCopyFolder);
        lintora::services::centerOnScreen(browser.get());
        if (browser->exec() != QDialog::Accepted)
            return false;
        // FileName and LastCopyFolder are only written when the dialog was accepted.
        FileName = browser->ChosenFile;
        LastCopyFolder = browser->CurrentFolder;
        return true;
    } catch (...) {
        return false;
    }
}

TOpenFile_* OpenBrowser() { return g_browser; }
