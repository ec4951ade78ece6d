/*
 * Exercises the shell-style file operations: copying or moving a list of paths into a folder,
 * deleting, pasting local files from a clipboard URI list, reading selected paths from item views,
 * and handing files to xdg-email. The copy and paste tests pass a ScriptedPrompter, so no dialog
 * opens. QuestionsAreDialogsOverTheOwner instead passes a real owner widget and answers each
 * message box through whenModalShown and clickButton. Files are made with put inside QTemporaryDir
 * folders, and results are checked by listing those folders with namesIn.
 */
#include "modalhelper.h"
#include "fileops/scriptedprompter.h"
#include "services/fileops/fileopdialogs.h"
#include "services/fileops/shellfileops.h"
#include "testutil.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <sys/stat.h>

using namespace lintora::services;
using lintora::test::put;
using lintora::test::readBytes;
using lintora::test::writeBytes;

namespace {

// Builds the list type the operations take from plain paths, through AOSOf.
TAOS listOf(const QStringList& paths) { return AOSOf(paths); }

QStringList namesIn(const QString& folder)
{
    // Gives names only, sorted by name. Hidden and system entries are included so nothing an
    // operation leaves behind is missed. The . and .. entries are excluded, so an empty folder
    // gives an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A list view over a QFileSystemModel (behind a sorting proxy, as a browser may use) showing
// `folder`, loaded.
struct FolderView {
    // Members are destroyed in reverse order of declaration, so the view goes first, then the
    // proxy, then the model: each is destroyed before the object it points to.
    QFileSystemModel model;
    QSortFilterProxyModel proxy;
    QListView view;

    explicit FolderView(const QString& folder)
    {
        // The spy exists before setRootPath is called, so a directoryLoaded signal emitted during
        // that call is still counted. The check below then accepts either a signal already counted
        // or one that arrives within five seconds.
        QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
        const QModelIndex root = model.setRootPath(folder);
        proxy.setSourceModel(&model);
        // A descending sort makes the view's order differ from the model's name order. The
        // selection and mail tests rely on this to show that their order comes from the view.
        proxy.sort(0, Qt::DescendingOrder);
        view.setModel(&proxy);
        // The view only sees proxy indexes, so the model's root index must be mapped through the
        // proxy first.
        view.setRootIndex(proxy.mapFromSource(root));
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(5000));
        QTest::qWait(50);
    }
    void select(const QStringList& names)
    {
        for (const QString& name : names) {
            // Each name is resolved against the model's root path and then mapped to the proxy,
            // because the selection model belongs to the view over the proxy.
            const QModelIndex source = model.index(QDir(model.rootPath()).filePath(name));
            view.selectionModel()->select(proxy.mapFromSource(source), QItemSelectionModel::Select);
        }
    }
};

// Clicks the message box button with the given text.
void clickButton(QWidget* modal, const QString& text)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    // If the modal is not a QMessageBox, ASSERT_NE fails the test and returns from this helper
    // only.
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    // Rejecting the box when no button matches lets the dialog close, so the test reports the
    // failure instead of waiting on an open box.
    box->reject();
}

}

TEST(ShellFileOps, CopyAndMoveKeepTheirArgumentOrder)
{
    struct Case {
        bool move, rename;
        QStringList destAfter;
        bool sourcesKept;
    } cases[] = {
        {false, false, {QStringLiteral("a.txt"), QStringLiteral("b.txt")}, true},
        {true, false, {QStringLiteral("a.txt"), QStringLiteral("b.txt")}, false},
        {false, true, {QStringLiteral("a (2).txt"), QStringLiteral("a.txt"), QStringLiteral("b.txt")}, true},
    };
    for (const Case& c : cases) {
        // Labels each case as move*2+rename: a plain copy is 0, a copy with renaming is 1, and a
        // move is 2.
        SCOPED_TRACE(c.move * 2 + c.rename);
        QTemporaryDir src, dst;
        // Only the renaming case puts an a.txt in the destination beforehand. The copy must then
        // produce "a (2).txt" beside it. The prompter holds no replace answers, so any replace
        // question would fail the test.
        if (c.rename)
            put(dst.filePath(QStringLiteral("a.txt")), "old");
        const TAOS list = listOf(
            {put(src.filePath(QStringLiteral("a.txt")), "a"), put(src.filePath(QStringLiteral("b.txt")), "b")});
        ScriptedPrompter p;
        EXPECT_EQ(ShellCopyFiles(nullptr, list, dst.path(), c.move, c.rename, &p), 0);
        EXPECT_EQ(namesIn(dst.path()), c.destAfter);
        // A move empties the source folder, while both copies keep the two source files.
        EXPECT_EQ(namesIn(src.path()).size(), c.sourcesKept ? 2 : 0);
    }
}

TEST(ShellFileOps, CopyFilesToFolderIsTrueOnlyOnSuccess)
{
    QTemporaryDir src, dst;
    const TAOS list
        = listOf({put(src.filePath(QStringLiteral("a.txt")), "new"), put(src.filePath(QStringLiteral("b.txt")), "b")});
    ScriptedPrompter p;
    // The first copy goes into an empty folder, so there is no conflict and it succeeds.
    EXPECT_TRUE(CopyFilesToFolder(nullptr, list, dst.path(), &p));
    put(dst.filePath(QStringLiteral("a.txt")), "old");
    // a.txt now exists in dst, so exactly one replace question comes. Answering Cancel must make
    // the whole call false and leave the old contents in place.
    p.replaceAnswers = {ReplaceAnswer::Cancel};
    EXPECT_FALSE(CopyFilesToFolder(nullptr, list, dst.path(), &p));
    EXPECT_EQ(readBytes(dst.filePath(QStringLiteral("a.txt"))), "old");
    // A source that does not exist also makes the call false.
    EXPECT_FALSE(CopyFilesToFolder(nullptr, listOf({src.filePath(QStringLiteral("gone"))}), dst.path(), &p));

    // Count says how many of the items are meant.
    TAOS two = list;
    // Items still holds two paths, but Count 1 limits the copy to the first one, a.txt.
    two.Count = 1;
    QTemporaryDir other;
    EXPECT_TRUE(CopyFilesToFolder(nullptr, two, other.path(), &p));
    EXPECT_EQ(namesIn(other.path()), QStringList{QStringLiteral("a.txt")});
}

TEST(ShellFileOps, QuestionsAreDialogsOverTheOwner)
{
    QWidget owner;
    owner.show();
    QTemporaryDir dir, dst;
    const TAOS list
        = listOf({put(dir.filePath(QStringLiteral("a.txt")), "a"), put(dir.filePath(QStringLiteral("b.txt")), "b")});
    QStringList seen;
    // Deleting for good: "Нет" removes nothing, "Да" removes both.
    whenModalShown([&](QWidget* modal) {
        seen << modal->windowTitle();
        clickButton(modal, QStringLiteral("Нет"));
    });
    EXPECT_EQ(ShellDeleteFiles(&owner, list, false), kShellCancelled);
    EXPECT_EQ(namesIn(dir.path()).size(), 2);

    // Copying over an existing file: "Отмена" in the replace question fails the copy.
    put(dst.filePath(QStringLiteral("a.txt")), "old");
    // Only a.txt clashes, so a single replace question appears, and it must have the owner as its
    // parent.
    whenModalShown([&](QWidget* modal) {
        seen << modal->windowTitle();
        EXPECT_EQ(modal->parentWidget(), &owner);
        clickButton(modal, QStringLiteral("Отмена"));
    });
    // No prompter is passed here, so every question comes as a real dialog over the owner.
    EXPECT_FALSE(CopyFilesToFolder(&owner, list, dst.path()));
    EXPECT_EQ(readBytes(dst.filePath(QStringLiteral("a.txt"))), "old");

    // Clicking "Да для всех" in the replace question lets the copy overwrite a.txt with the
    // source's contents.
    whenModalShown([&](QWidget* modal) { clickButton(modal, QStringLiteral("Да для всех")); });
    EXPECT_TRUE(CopyFilesToFolder(&owner, list, dst.path()));
    EXPECT_EQ(readBytes(dst.filePath(QStringLiteral("a.txt"))), "a");

    whenModalShown([&](QWidget* modal) { clickButton(modal, QStringLiteral("Да")); });
    EXPECT_EQ(ShellDeleteFiles(&owner, list, false), kShellOk);
    EXPECT_EQ(namesIn(dir.path()).size(), 0);
    // Only the first and second handlers append titles to seen, so the list holds the delete
    // question and the replace question, in that order.
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("Подтверждение удаления"), QStringLiteral("Подтверждение замены файла")}));

    // A failure is shown, and the result says so.
    whenModalShown([&](QWidget* modal) {
        seen << modal->windowTitle();
        // Accepting the error box closes it, so the copy call can return its result.
        qobject_cast<QMessageBox*>(modal)->accept();
    });
    // When no prompter is passed, a missing source gives the specific kShellFileNotFound result as
    // well as the shown error.
    EXPECT_EQ(ShellCopyFiles(&owner, listOf({dir.filePath(QStringLiteral("gone"))}), dst.path(), false, false),
              kShellFileNotFound);
    EXPECT_EQ(seen.last(), QStringLiteral("Ошибка"));
}

TEST(ShellFileOps, ProgressWindowOfALongOperationCancels)
{
    QWidget owner;
    owner.show();
    // The prompter is built directly so its progress window can be tested. Kind::Move selects the
    // title that is expected below.
    DialogFilePrompter prompter(&owner, DialogFilePrompter::Kind::Move);
    EXPECT_TRUE(prompter.progress(1, 1000, QStringLiteral("/x/a.txt")));
    // The first progress call already makes the window, as a child of the owner.
    auto* window = owner.findChild<QProgressDialog*>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Перемещение"));
    // The window appears once an operation has run for a while (or promises to).
    QTest::qWait(700);
    EXPECT_TRUE(prompter.progress(500, 1000, QStringLiteral("/x/b.txt")));
    EXPECT_TRUE(window->isVisible());
    // The label shows only the file name from the reported path, and the bar's value is the done
    // count.
    EXPECT_EQ(window->labelText(), QStringLiteral("b.txt"));
    EXPECT_EQ(window->value(), 500);
    QPushButton* cancel = window->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Отмена"));
    cancel->click();
    // After Cancel is clicked, the next progress call answers false, which is how the running
    // operation learns to stop.
    EXPECT_FALSE(prompter.progress(600, 1000, QStringLiteral("/x/c.txt")));
}

TEST(ShellFileOps, PasteCopiesLocalFilesFromAUriList)
{
    QTemporaryDir src, dst;
    QString deep = src.path();
    // Five levels of 60-character folder names add 5 × 61 = 305 characters to the source path.
    // This is what pushes b's full path past the 261 characters asserted below.
    for (int i = 0; i < 5; ++i)
        deep += QStringLiteral("/") + QString(60, QChar(u'a' + i));
    // The name holds a semicolon, a space and #, and the pasted copy must keep it unchanged.
    const QString a = put(src.filePath(QStringLiteral("a;b #1.txt")), "one");
    const QString b = put(deep + QStringLiteral("/Кириллица.txt"), "two");
    ASSERT_GT(b.size(), 261);
    QClipboard* clipboard = QGuiApplication::clipboard();
    ScriptedPrompter p;

    // Plain text, even naming files, and lists without local files paste nothing.
    TAOS list = listOf({QStringLiteral("kept")});
    const auto plain = [&] {
        auto* data = new QMimeData;
        // A file URL given as plain text is not a URI list, so it must paste nothing.
        data->setText(QUrl::fromLocalFile(a).toString());
        return data;
    };
    const auto remote = [&] {
        auto* data = new QMimeData;
        data->setUrls({QUrl(QStringLiteral("https://example.org/a.txt"))});
        return data;
    };
    for (QMimeData* data : {plain(), remote()}) {
        // The clipboard takes ownership of each QMimeData, so none of them is deleted here.
        clipboard->setMimeData(data);
        EXPECT_FALSE(PasteFilesFromClipboard(nullptr, list, dst.path(), &p));
        EXPECT_TRUE(namesIn(dst.path()).isEmpty());
        EXPECT_EQ(list.Items, QStringList{QStringLiteral("kept")});
    }

    auto* data = new QMimeData;
    // In a mixed list the remote URL is skipped. The two local files are copied in order and
    // replace the list's Items, with Count 2.
    data->setUrls({QUrl::fromLocalFile(a), QUrl(QStringLiteral("https://example.org/x")), QUrl::fromLocalFile(b)});
    clipboard->setMimeData(data);
    EXPECT_TRUE(PasteFilesFromClipboard(nullptr, list, dst.path(), &p));
    EXPECT_EQ(list.Items, (QStringList{a, b}));
    EXPECT_EQ(list.Count, 2);
    EXPECT_EQ(readBytes(dst.filePath(QStringLiteral("a;b #1.txt"))), "one");
    EXPECT_EQ(readBytes(dst.filePath(QStringLiteral("Кириллица.txt"))), "two");
    EXPECT_TRUE(QFileInfo::exists(a) && QFileInfo::exists(b)) << "pasting copies, never moves";
    // Clears the clipboard so its data does not carry into other tests.
    clipboard->clear();
}

TEST(ShellFileOps, SelectedFilesAndTreeFolder)
{
    QTemporaryDir dir;
    for (const char* name : {"a.txt", "b;c.txt", "d.txt"})
        put(dir.filePath(QString::fromUtf8(name)), name);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    FolderView folder(dir.path());
    // The names are selected out of order, and d.txt is left unselected.
    folder.select({QStringLiteral("a.txt"), QStringLiteral("sub"), QStringLiteral("b;c.txt")});
    // The stale entry must be replaced by the selection, not kept ahead of it.
    TAOS list = listOf({QStringLiteral("stale")});
    EXPECT_TRUE(GetSelectedFiles(&folder.view, list));
    // In the view's order (sorted descending here), full paths.
    EXPECT_EQ(list.Items,
              (QStringList{dir.filePath(QStringLiteral("sub")), dir.filePath(QStringLiteral("b;c.txt")),
                           dir.filePath(QStringLiteral("a.txt"))}));
    EXPECT_EQ(list.Count, 3);

    QFileSystemModel model;
    QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
    model.setRootPath(dir.path());
    QTreeView tree;
    tree.setModel(&model);
    EXPECT_TRUE(loaded.count() > 0 || loaded.wait(5000));
    // With no current index, the tree gives an empty folder.
    EXPECT_EQ(GetShellTreeFolder(&tree), QString());
    tree.setCurrentIndex(model.index(dir.filePath(QStringLiteral("sub"))));
    EXPECT_EQ(GetShellTreeFolder(&tree), dir.filePath(QStringLiteral("sub")));
    // A current folder gives that folder itself. A current file gives the folder that contains it.
    tree.setCurrentIndex(model.index(dir.filePath(QStringLiteral("d.txt"))));
    EXPECT_EQ(GetShellTreeFolder(&tree), dir.path());
}

TEST(ShellFileOps, MailHandsEachFileToXdgEmail)
{
    QTemporaryDir stub, dir;
    const QString record = stub.filePath(QStringLiteral("args"));
    // The stub writes its arguments NUL-separated, then renames the record into place.
    const QByteArray script = "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + QFile::encodeName(record) + ".tmp'\nmv '"
        + QFile::encodeName(record) + ".tmp' '" + QFile::encodeName(record) + "'\n";
    // The stub writes to a .tmp file and then renames it. The record therefore appears complete,
    // and the polling loop below never reads half-written arguments.
    ASSERT_TRUE(writeBytes(stub.filePath(QStringLiteral("xdg-email")), script));
    ASSERT_EQ(::chmod(QFile::encodeName(stub.filePath(QStringLiteral("xdg-email"))).constData(), 0755), 0);
    const QByteArray oldPath = qgetenv("PATH");
    // The stub's folder goes first on PATH, so it is found before any installed xdg-email. The old
    // PATH is put back after the wait below.
    qputenv("PATH", QFile::encodeName(stub.path()) + ":" + oldPath);

    const QString a = put(dir.filePath(QStringLiteral("a;b.txt")), "a");
    // This name holds a double quote, a space and $x. The recorded arguments must show it as one
    // unchanged argument.
    const QString b = put(dir.filePath(QStringLiteral("quote\" $x.txt")), "b");
    put(dir.filePath(QStringLiteral("not selected.txt")), "c");
    FolderView folder(dir.path());
    folder.select({QFileInfo(a).fileName(), QFileInfo(b).fileName()});
    // SharedFileList is filled beforehand, and the test expects MailSelectedFiles to leave it
    // empty.
    SharedFileList = listOf({a, b});

    MailSelectedFiles(nullptr, &folder.view);
    EXPECT_EQ(SharedFileList.Count, 0);
    EXPECT_TRUE(SharedFileList.Items.isEmpty());
    QDeadlineTimer deadline(10000);
    // The record is polled for up to ten seconds, so a stub that runs after MailSelectedFiles
    // returns is still caught.
    while (!QFileInfo::exists(record) && !deadline.hasExpired())
        QTest::qWait(20);
    qputenv("PATH", oldPath);
    // printf ends every argument with a NUL, so the split leaves a trailing empty element. The
    // expected list includes that element.
    const QList<QByteArray> args = readBytes(record).split('\0');
    // The list proxy sorts descending: the quote file comes first.
    EXPECT_EQ(args, (QList<QByteArray>{"--attach", QFile::encodeName(b), "--attach", QFile::encodeName(a), ""}));
}
