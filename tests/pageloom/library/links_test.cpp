// The link library, the favourites and the start page in the real navigator: the library loaded
// by path into a real application on a private X server, pages from a loopback server, and the
// nested windows driven as a user would.

#include "navigatorkit.h"

#include "pageloom/library/urlfile.h"
#include "services/language/lqzml.h"
#include "platform/codepage.h"

#include <QFileSystemModel>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QTabWidget>
#include <QTreeView>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lintora::test;

namespace {

// chooseInLinkMenu matches action texts exactly, so this must equal the menu's first item
// character for character.
const QString kOpenLibrary = QString::fromUtf8("Открыть папку ссылок на Internet - библиотеки");

// Screenshots go to a fixed folder, which is made first when it is missing.
void screenshot(const char* name)
{
    const QString folder = QStringLiteral(LINTORA_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    // The predicate never holds, so this only spins events for 300 ms and lets the screen repaint
    // before the grab. grabWindow(0) takes the whole screen.
    waitFor([] { return false; }, 300);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    EXPECT_TRUE(shot.save(folder + QLatin1Char('/') + QString::fromLatin1(name))) << name;
}

// Every text becomes "[tr] " + the text.
bool prefixHook(std::uint16_t, const char** text, std::uint16_t* len)
{
    // The buffer is static so the pointer handed back through *text stays valid after the return.
    // Each call overwrites it, so a caller must use one answer before asking for the next.
    static QByteArray answer;
    answer = "[tr] " + QByteArray(*text);
    *text = answer.constData();
    *len = static_cast<std::uint16_t>(answer.size());
    return true;
}

// A link file's bytes for an ASCII address, up to the end of its last line.
QByteArray linkBytes(const QString& address)
{
    // toLatin1 keeps the bytes of an ASCII address as they are. No CR LF follows the last line;
    // callers append it when the file being compared has one, as the add check does and the rename
    // check does not.
    const QByteArray a = address.toLatin1();
    return "[DEFAULT]\r\nBASEURL=" + a + "\r\n\r\n[InternetShortcut]\r\nURL=" + a;
}

QStringList actionTexts(const QMenu* menu)
{
    QStringList items;
    // Separators become "-", so expected lists can spell out the whole menu layout.
    for (const QAction* a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return items;
}

// Opens the link menu with the "Библиотеки" button; answers its items once it is shown.
QStringList shownLinkMenu(QWidget* window)
{
    // The menu is looked up before the click, so the visibility wait watches the same object the
    // click shows.
    auto* menu = control<QMenu>(window, "PopupSsilki");
    click(window, "ToolButton8");
    EXPECT_TRUE(waitFor([&] { return menu->isVisible(); }, 5000));
    return actionTexts(menu);
}

void chooseInLinkMenu(QWidget* window, const QString& text)
{
    auto* menu = control<QMenu>(window, "PopupSsilki");
    // A closed menu is opened first, so the items searched are the ones the menu shows now. It is
    // then closed, so the action runs with no popup open.
    if (!menu->isVisible())
        shownLinkMenu(window);
    menu->close();
    for (QAction* a : menu->actions()) {
        if (a->text() == text) {
            a->trigger();
            return;
        }
    }
    // A missing item fails the test but lets it carry on.
    ADD_FAILURE() << "no item " << text.toStdString();
}

// Answers null when the view's model is not a QFileSystemModel. listed copes with null;
// selectedEntry assumes a model is there.
QFileSystemModel* modelOf(const QAbstractItemView* view) { return qobject_cast<QFileSystemModel*>(view->model()); }

// The names a view lists under its root.
QStringList listed(const QAbstractItemView* view)
{
    QStringList names;
    const QFileSystemModel* model = modelOf(view);
    if (!model)
        return names;
    // Only direct children of the root index are listed, and only those the model has fetched so
    // far. Callers therefore wrap it in waitFor.
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
        names << model->fileName(model->index(row, 0, view->rootIndex()));
    return names;
}

// The selected entry's name, "" when none is selected.
QString selectedEntry(const QAbstractItemView* view)
{
    const QModelIndex current = view->currentIndex();
    // A current index left behind without a selection, as after clearSelection, counts as nothing
    // selected.
    if (!current.isValid() || !view->selectionModel()->isSelected(current))
        return {};
    return modelOf(view)->fileName(current);
}

// Waits until the entry is listed, then selects it.
::testing::AssertionResult selectEntry(QAbstractItemView* view, const QString& name)
{
    QModelIndex found;
    // QFileSystemModel fills its rows asynchronously, so every poll rescans all rows. When names
    // repeat, the last match wins.
    waitFor([&] {
        const QFileSystemModel* model = modelOf(view);
        for (int row = 0; model && row < model->rowCount(view->rootIndex()); ++row) {
            const QModelIndex entry = model->index(row, 0, view->rootIndex());
            if (model->fileName(entry) == name)
                found = entry;
        }
        return found.isValid();
    }, 10000);
    if (!found.isValid())
        return ::testing::AssertionFailure() << name.toStdString() << " is not listed";
    // setCurrentIndex also selects the entry under the view's selection mode, which selectedEntry
    // then reports.
    view->setCurrentIndex(found);
    return ::testing::AssertionSuccess();
}

// Types a new name into the editor of the selected entry and presses Enter; answers whether the
// view took the name. The folder's model lists the folder from a thread of its own: a listing taken
// before the last rename and delivered after it takes the entry away for a moment, closing an
// editor open on it without its text, as a user's would; the name is typed again then.
::testing::AssertionResult renameInPlace(QAbstractItemView* view, const QString& typed)
{
    // The old name is kept, so each retry reselects the same entry by name; an index taken earlier
    // may no longer be valid.
    const QString before = selectedEntry(view);
    for (int attempt = 1; attempt <= 5; ++attempt) {
        // Stops when the entry is no longer listed, and the attempt then counts as failed.
        if (!selectEntry(view, before))
            break;
        view->edit(view->currentIndex());
        QPointer<QLineEdit> editor;
        // Any visible QLineEdit in the viewport is taken as the editor just opened.
        const auto shownEditor = [&] {
            for (QLineEdit* shown : view->viewport()->findChildren<QLineEdit*>())
                if (shown->isVisible())
                    editor = shown;
            return editor != nullptr;
        };
        if (!waitFor(shownEditor, 10000))
            continue;
        bool committed = false;
        // A commitData signal sent for this very editor is the sign that the view took the typed
        // name. Disconnecting afterwards keeps later edits from writing to this attempt's locals.
        const QMetaObject::Connection commit = QObject::connect(
            view->itemDelegate(), &QAbstractItemDelegate::commitData, [&](QWidget* from) { committed |= from == editor; });
        editor->setText(typed);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &press);
        // Returns once the text was committed or the editor closed or vanished; a close without a
        // commit leads to another attempt.
        waitFor([&] { return committed || !editor || !editor->isVisible(); });
        QObject::disconnect(commit);
        if (committed)
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the typed name " << typed.toStdString() << " was not taken for " << before.toStdString();
}

// The selected entry is name and lies inside the view.
::testing::AssertionResult shownAndSelected(QAbstractItemView* view, const QString& name)
{
    const bool ok = waitFor([&] {
        // Besides being selected, the entry's rectangle must meet the viewport, so it is scrolled
        // into view.
        return selectedEntry(view) == name && view->viewport()->rect().intersects(view->visualRect(view->currentIndex()));
    }, 10000);
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "selected: \"" << selectedEntry(view).toStdString() << "\"";
}

// A port of this machine held bound without listening, so that a connection there is refused at
// once and no other program can take the port meanwhile.
class RefusingPort {
public:
    // The address starts zeroed, so the port asked for is 0 and the system picks a free loopback
    // port. getsockname reads the chosen port back.
    RefusingPort()
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // m_fd comes from its member initializer, which runs before this body. A failed socket,
        // bind or getsockname fails the test.
        const bool bound = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        EXPECT_TRUE(bound);
        // When binding fails the address still holds port 0, so number is 0.
        number = ntohs(address.sin_port);
    }
    // Closing the socket frees the port, and connections to it then stop being refused at once.
    ~RefusingPort() { ::close(m_fd); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int number = 0;

private:
    int m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
};

// The title of the page the view shows, asked of the page itself: whatever ran there before has
// run by then.
QString titleInPage(QWebEngineView* view)
{
    QString title;
    bool answered = false;
    // The result arrives asynchronously on the GUI thread and writes to locals taken by reference.
    // Waiting for answered keeps them alive until it comes.
    view->page()->runJavaScript(QStringLiteral("document.title"), [&](const QVariant& v) {
        title = v.toString();
        answered = true;
    });
    EXPECT_TRUE(waitFor([&] { return answered; }, 10000));
    return title;
}

// Fills the add or rename dialog and presses OK; answers whether the dialog then closed.
bool fillAndConfirm(QWidget* dialog, const QString& name, const QString& address)
{
    control<QLineEdit>(dialog, "name")->setText(name);
    control<QLineEdit>(dialog, "eurl")->setText(address);
    control<QAbstractButton>(dialog, "OKBtn")->click();
    // Lets the OK handler finish its work before visibility is checked. A dialog that refuses the
    // input stays visible.
    QApplication::processEvents();
    return !dialog->isVisible();
}

// Runs a step that opens the modal window name, runs act on it once shown, closes it when act left
// it open, and waits until act has run (the step may block while the window is open, or not).
void withDialog(const char* name, const std::function<void()>& open, const std::function<void(QWidget*)>& act)
{
    bool done = false;
    // The watch lives until withDialog returns. act runs from the shown callback, so it works
    // while open() may still be blocked in the dialog's modal loop.
    const auto watch = whenShown(name, [&](QWidget* dialog) {
        act(dialog);
        // Only a dialog that act left open is rejected; one already closed by OK is left alone.
        if (dialog->isVisible())
            static_cast<QDialog*>(dialog)->reject();
        done = true;
    });
    open();
    // Fails, naming the window, when it never showed or act never finished within waitFor's
    // default time.
    EXPECT_TRUE(waitFor([&] { return done; })) << name;
}

class LinksTest : public NavigatorTest {
protected:
    // libDir comes from the fixture as UTF-8 bytes.
    QString lib(const QString& name) const { return QString::fromUtf8(libDir) + QLatin1Char('/') + name; }
    QStringList libEntries() const
    {
        // Hidden and System entries are included, so FIFOs, dot-files and leftovers all show up in
        // the comparisons.
        return QDir(QString::fromUtf8(libDir)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // The link library window opened from the link menu's first item.
    void inLibrary(QWidget* window, const std::function<void(QWidget*)>& act)
    {
        // The library window is reached the way a user reaches it, through the first item of the
        // link menu.
        withDialog("TUhtmllib_", [&] { chooseInLinkMenu(window, kOpenLibrary); }, act);
    }
    QString page(const char* path, const QByteArray& html)
    {
        // The page is served by the fixture's loopback server; its full address is answered.
        server.addPage(QString::fromUtf8(path), html);
        return server.url(QString::fromUtf8(path));
    }
};

}

TEST_F(LinksTest, LinkMenuListsTheLibraryAndLoadsWhatIsChosen)
{
    const QString a = page("/a.html", "<title>A page</title>a");
    const QString b = page("/b.html", "<title>B page</title>b");
    // Served under the percent-encoded path of the name used for the link file written further
    // down.
    page("/%E6%9B%B8", "<title>shu</title>book");
    const QString startPage = lib(QStringLiteral("start/start.htm"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(startPage).absolutePath()));
    // The start page is copied from the distribution into the library's start folder, where the
    // start panel looks for it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(LINTORA_PROGRAM_DIR "/../dist/url/start/start.htm"), startPage));
    const QString startUrl = QUrl::fromLocalFile(startPage).toString();

    ASSERT_FALSE(callNavigator([&](QWidget* window) {
        auto* browser = control<QWebEngineView>(window, "WebBrowser1");
        // The start panel leads to the start page.
        QWidget* panelText = control<QWidget>(window, "StaticText1");
        ASSERT_TRUE(panelText->isVisible());
        // A press and release at (5, 5), sent straight to the panel text, act as a left click.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), panelText->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), panelText->mapToGlobal(QPointF(5, 5)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(panelText, &press);
        QApplication::sendEvent(panelText, &release);
        ASSERT_TRUE(waitFor([&] { return currentHistoryEntry(window) == startUrl; }));
        EXPECT_EQ(browser->title(), QString::fromUtf8("Навигатор Lintora: с чего начать"));
        screenshot("navigator_start_page.png");

        // With an empty library the menu holds only the open item and a separator.
        EXPECT_EQ(shownLinkMenu(window), (QStringList {kOpenLibrary, QStringLiteral("-")}));
        control<QMenu>(window, "PopupSsilki")->close();

        ASSERT_TRUE(WriteUrlFile(lib(QStringLiteral("b.url")), b));
        ASSERT_TRUE(WriteUrlFile(lib(QStringLiteral("A.URL")), a));
        ASSERT_TRUE(WriteUrlFile(lib(QString::fromUtf8("書.url")), server.url(QString::fromUtf8("/書"))));
        // The set covers a non-".url" file, a folder named like a link and a FIFO. The menu below
        // lists the FIFO and drops the other two, strips ".url" and ".URL" alike, and orders "A"
        // before "b".
        put(lib(QStringLiteral("c.txt")), "[InternetShortcut]\r\nURL=http://txt/\r\n");
        ASSERT_TRUE(QDir().mkpath(lib(QStringLiteral("d.url"))));
        ASSERT_EQ(::mkfifo(QFile::encodeName(lib(QStringLiteral("z.url"))).constData(), 0600), 0);
        EXPECT_EQ(shownLinkMenu(window), (QStringList {kOpenLibrary, QStringLiteral("-"), QStringLiteral("A"),
                                                       QStringLiteral("b"), QStringLiteral("z"), QString::fromUtf8("書")}));
        screenshot("navigator_link_menu.png");

        chooseInLinkMenu(window, QStringLiteral("A"));
        EXPECT_TRUE(waitFor([&] { return currentHistoryEntry(window) == a && addressBox(window)->currentText() == a; }));

        {
            // Reading the FIFO fails with one error box, and the address box keeps the page loaded
            // before.
            MessageBoxCloser boxes;
            chooseInLinkMenu(window, QStringLiteral("z"));
            EXPECT_EQ(boxes.texts, QStringList {QString::fromUtf8("Ошибка чтения файла!")});
            EXPECT_EQ(addressBox(window)->currentText(), a);
        }

        // Stored percent-encoded, the address still leads to the same page.
        EXPECT_TRUE(readBytes(lib(QString::fromUtf8("書.url"))).contains("/%E6%9B%B8\r\n"));
        chooseInLinkMenu(window, QString::fromUtf8("書"));
        EXPECT_TRUE(waitFor([&] { return browser->title() == QLatin1String("shu"); }));

        // "Перейти в начало" in the address menu and in the drop-down of "Назад".
        for (const char* item : {"N10", "N7"}) {
            // N10 is the address-menu item and N7 the one in the "Назад" drop-down, both checked
            // the same way.
            SCOPED_TRACE(item);
            ASSERT_TRUE(openAddress(window, a));
            trigger(window, item);
            EXPECT_TRUE(waitFor([&] { return currentHistoryEntry(window) == startUrl; }));
            // Focus is only required while the window is active; an inactive window gets no focus.
            EXPECT_TRUE(control<QWidget>(window, "WebBrowser1")->hasFocus() || !window->isActiveWindow());
        }
        // Closing the window ends callNavigator's run.
        window->close();
    }));
}

TEST_F(LinksTest, LibraryWindowAddsRenamesDeletesAndChooses)
{
    const QString u1 = page("/u1.html", "<title>one</title>one");
    const QString u2 = page("/u2.html", "<title>two</title>two");
    const QString u3 = page("/u3.html", "<title>three</title>three");
    ASSERT_TRUE(callNavigator([&](QWidget* window) {
        inLibrary(window, [&](QWidget* library) {
            EXPECT_EQ(library->windowTitle(), QString::fromUtf8("Окно ссылок на Internet - библиотеки"));
            // The library window maximizes itself once shown.
            EXPECT_TRUE(waitFor([&] { return library->isMaximized(); }, 5000));
            auto* list = control<QListView>(library, "ShellListView1");

            // ToolButton8 in the library opens the add dialog.
            withDialog("TUhtml3_", [&] { click(library, "ToolButton8"); }, [&](QWidget* dialog) {
                EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Добавить библиотеку"));
                // As with focus elsewhere, an inactive dialog is excused.
                EXPECT_TRUE(control<QLineEdit>(dialog, "name")->hasFocus() || !dialog->isActiveWindow());
                control<QLineEdit>(dialog, "name")->setText(QStringLiteral("x"));
                control<QLineEdit>(dialog, "eurl")->setText(u1);
                screenshot("link_add_dialog.png");
                EXPECT_TRUE(fillAndConfirm(dialog, QStringLiteral("x"), u1));
            });
            // A file the add dialog writes ends with CR LF after its last line. A file rewritten
            // by the rename dialog does not, as checked a few steps below.
            EXPECT_EQ(readBytes(lib(QStringLiteral("x.url"))), linkBytes(u1) + "\r\n");
            EXPECT_TRUE(shownAndSelected(list, QStringLiteral("x.url")));
            screenshot("link_library.png");

            {
                SCOPED_TRACE("nothing selected");
                // With nothing selected, delete (ToolButton9) only warns, with its own caption.
                list->clearSelection();
                MessageBoxCloser boxes;
                click(library, "ToolButton9");
                EXPECT_EQ(boxes.texts, QStringList {QString::fromUtf8("Не выбран файл!")});
                EXPECT_EQ(boxes.captions, QStringList {QString::fromUtf8("Внимание!")});
            }
            {
                SCOPED_TRACE("answered No");
                ASSERT_TRUE(selectEntry(list, QStringLiteral("x.url")));
                // The confirm box is answered No, so x.url must stay; the listing right after
                // checks that.
                MessageBoxCloser boxes(QMessageBox::No);
                click(library, "ToolButton9");
                EXPECT_EQ(boxes.texts, QStringList {QString::fromUtf8("Удалить выбранный объект?")});
            }
            EXPECT_EQ(libEntries(), QStringList {QStringLiteral("x.url")});

            ASSERT_TRUE(selectEntry(list, QStringLiteral("x.url")));
            // N3 opens the rename dialog, filled from the selected file: its name without ".url"
            // and the address read from it.
            withDialog("TUhtmlRen_", [&] { trigger(library, "N3"); }, [&](QWidget* dialog) {
                EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Изменить название и адрес библиотеки"));
                EXPECT_EQ(control<QLineEdit>(dialog, "name")->text(), QStringLiteral("x"));
                EXPECT_EQ(control<QLineEdit>(dialog, "eurl")->text(), u1);
                EXPECT_TRUE(fillAndConfirm(dialog, QStringLiteral("y"), u2));
            });
            // Renaming replaces x.url with y.url and leaves no second entry.
            EXPECT_EQ(libEntries(), QStringList {QStringLiteral("y.url")});
            EXPECT_EQ(readBytes(lib(QStringLiteral("y.url"))), linkBytes(u2)) << "no CR LF after the last line";
            EXPECT_EQ(ReadUrlFile(lib(QStringLiteral("y.url"))), std::optional<QString>(u2));
            EXPECT_TRUE(shownAndSelected(list, QStringLiteral("y.url")));

            // Renamed in place, typed into the list: the link keeps its ".url" (and so its place in
            // the link menu) whether it was typed or not, and keeps its address.
            const std::pair<const char*, const char*> inPlace[] = {{"inplace", "inplace.url"}, {"y.url", "y.url"}};
            // A typed name without ".url" gets it appended; one with it is kept as typed. Either
            // way the address survives.
            for (const auto& [typed, file] : inPlace) {
                SCOPED_TRACE(typed);
                EXPECT_TRUE(renameInPlace(list, QString::fromUtf8(typed)));
                EXPECT_TRUE(waitFor([&] { return libEntries() == QStringList {QString::fromUtf8(file)}; }))
                    << libEntries().join(QLatin1Char(',')).toStdString();
                EXPECT_EQ(ReadUrlFile(lib(QString::fromUtf8(file))), std::optional<QString>(u2));
                // The entry is selected again for the next step, as a rename can move the current
                // index.
                ASSERT_TRUE(selectEntry(list, QString::fromUtf8(file)));
            }

            {
                SCOPED_TRACE("answered Yes");
                MessageBoxCloser boxes(QMessageBox::Yes);
                click(library, "ToolButton9");
                EXPECT_EQ(boxes.texts, QStringList {QString::fromUtf8("Удалить выбранный объект?")});
            }
            // Yes deletes the file, and the list then empties once the model notices.
            EXPECT_TRUE(libEntries().isEmpty());
            EXPECT_TRUE(waitFor([&] { return listed(list).isEmpty(); }));

            // N2 is a second way to the same add dialog.
            withDialog("TUhtml3_", [&] { trigger(library, "N2"); },
                       [&](QWidget* dialog) { EXPECT_TRUE(fillAndConfirm(dialog, QStringLiteral("three"), u3)); });
            EXPECT_TRUE(shownAndSelected(list, QStringLiteral("three.url")));
            {
                SCOPED_TRACE("nothing selected");
                list->clearSelection();
                MessageBoxCloser boxes;
                // N1 ("Выбрать") with nothing selected warns and does not close.
                trigger(library, "N1");
                EXPECT_EQ(boxes.texts, QStringList {QString::fromUtf8("Не выбрана библиотека!")});
            }
            ASSERT_TRUE(selectEntry(list, QStringLiteral("three.url")));
            trigger(library, "N1");
            EXPECT_FALSE(library->isVisible()) << "\"Выбрать\" closes the window";
        });
        // The chosen link is loaded.
        // Reading an empty page would leave its message open.
        ASSERT_TRUE(waitFor([&] { return currentHistoryEntry(window) == u3; }));
        click(window, "ToolButton13");
    }));
    EXPECT_EQ(QString::fromUtf8(url), u3);
}

TEST_F(LinksTest, BadNamesAndPlacesAreRefusedAndCostNothing)
{
    const QString address = QStringLiteral("http://lib.example/");
    ASSERT_TRUE(WriteUrlFile(lib(QStringLiteral("p.url")), QStringLiteral("http://p/")));
    ASSERT_TRUE(WriteUrlFile(lib(QStringLiteral("q.url")), QStringLiteral("http://q/")));
    const QByteArray p = readBytes(lib(QStringLiteral("p.url")));
    const QByteArray q = readBytes(lib(QStringLiteral("q.url")));
    // The FIFO is listed in the library while the folder named d.url is not, as the expected list
    // below shows.
    ASSERT_EQ(::mkfifo(QFile::encodeName(lib(QStringLiteral("z.url"))).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(lib(QStringLiteral("d.url"))));

    callNavigator([&](QWidget* window) {
        inLibrary(window, [&](QWidget* library) {
            auto* list = control<QListView>(library, "ShellListView1");
            const QStringList expected {QStringLiteral("p.url"), QStringLiteral("q.url"), QStringLiteral("z.url")};
            EXPECT_TRUE(waitFor([&] { return listed(list) == expected; })) << listed(list).join(QLatin1Char(' ')).toStdString();
            {
                SCOPED_TRACE("choosing a FIFO");
                ASSERT_TRUE(selectEntry(list, QStringLiteral("z.url")));
                MessageBoxCloser boxes;
                // Choosing the FIFO gives a read error and keeps the library open.
                trigger(library, "N1");
                EXPECT_EQ(boxes.texts, QStringList {QString::fromUtf8("Ошибка чтения файла!")});
                EXPECT_TRUE(library->isVisible());
            }

            struct AddCase {
                const char* name;
                QString typed;
                std::function<void()> spoil;
                const char* message;
            };
            const QString lib_ = QString::fromUtf8(libDir);
            // Empty and blank names are both refused with the same message. A folder already
            // sitting at w.url turns the add into a write error.
            const AddCase adds[] = {
                {"empty name", QString(), [] {}, "Не указано название библиотеки!"},
                {"blank name", QStringLiteral("  \t"), [] {}, "Не указано название библиотеки!"},
                {"a folder in the file's place", QStringLiteral("w"), [&] { QDir().mkpath(lib(QStringLiteral("w.url"))); },
                 "Ошибка записи файла!"},
            };
            for (const AddCase& c : adds) {
                SCOPED_TRACE(c.name);
                // The spoiling step runs before the snapshot, so the folder it makes counts as
                // already there and the entries must not change further.
                c.spoil();
                const QStringList before = libEntries();
                MessageBoxCloser boxes;
                withDialog("TUhtml3_", [&] { click(library, "ToolButton8"); }, [&](QWidget* dialog) {
                    EXPECT_FALSE(fillAndConfirm(dialog, c.typed, address)) << "the dialog stays open";
                });
                EXPECT_EQ(boxes.texts, QStringList {QString::fromUtf8(c.message)});
                EXPECT_EQ(libEntries(), before);
            }
            // root ignores permission bits, so the read-only case runs only for other users.
            if (::geteuid() != 0) {
                SCOPED_TRACE("read-only library");
                ::chmod(libDir.constData(), 0555);
                MessageBoxCloser boxes;
                withDialog("TUhtml3_", [&] { click(library, "ToolButton8"); }, [&](QWidget* dialog) {
                    EXPECT_FALSE(fillAndConfirm(dialog, QStringLiteral("ro"), address));
                });
                ::chmod(libDir.constData(), 0755);
                EXPECT_EQ(boxes.texts, QStringList {QString::fromUtf8("Ошибка записи файла!")});
                EXPECT_FALSE(QFileInfo::exists(lib(QStringLiteral("ro.url"))));
            }
            {
                SCOPED_TRACE("rename onto an existing name");
                ASSERT_TRUE(selectEntry(list, QStringLiteral("p.url")));
                MessageBoxCloser boxes;
                // Renaming p to an existing name is refused, and the bytes of both files stay
                // unchanged.
                withDialog("TUhtmlRen_", [&] { trigger(library, "N3"); }, [&](QWidget* dialog) {
                    EXPECT_FALSE(fillAndConfirm(dialog, QStringLiteral("q"), QStringLiteral("http://new/")));
                });
                EXPECT_EQ(boxes.texts, QStringList {QString::fromUtf8("Библиотека с таким названием уже есть!")});
                EXPECT_EQ(readBytes(lib(QStringLiteral("p.url"))), p);
                EXPECT_EQ(readBytes(lib(QStringLiteral("q.url"))), q);
            }
            {
                SCOPED_TRACE("300 Cyrillic letters");
                MessageBoxCloser boxes;
                const QStringList before = libEntries();
                withDialog("TUhtml3_", [&] { click(library, "ToolButton8"); }, [&](QWidget* dialog) {
                    // 300 letters go in, and the name comes out cut to 125 letters plus ".url". In
                    // UTF-8 these letters take two bytes each, so that is 250 + 4 = 254 bytes.
                    EXPECT_TRUE(fillAndConfirm(dialog, QString(300, QChar(0x0416)), address));
                });
                const QString expected = QString(125, QChar(0x0416)) + QStringLiteral(".url");
                EXPECT_EQ(libEntries().size(), before.size() + 1);
                EXPECT_TRUE(libEntries().contains(expected));
                EXPECT_TRUE(shownAndSelected(list, expected));
                EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char(' ')).toStdString();
            }
            // Closes the library itself, since this act leaves it open.
            static_cast<QDialog*>(library)->reject();
        });

        // Ten megabytes of noise as a link: no address, nothing loaded, no harm.
        QByteArray noise(10 * 1024 * 1024, '\0');
        QRandomGenerator generator(24);
        // The fixed seed 24 makes the noise repeatable. size()/4 words of 32 bits fill all 10 MiB.
        generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        put(lib(QStringLiteral("noise.url")), noise);
        MessageBoxCloser boxes;
        chooseInLinkMenu(window, QStringLiteral("noise"));
        QApplication::processEvents();
        EXPECT_TRUE(boxes.texts.isEmpty());
        // Panel11 stays visible, which means nothing was loaded; no message box appeared either.
        EXPECT_TRUE(control<QWidget>(window, "Panel11")->isVisible()) << "nothing was loaded";
        window->close();
    });
}

TEST_F(LinksTest, AddingTheCurrentPageKeepsItsTitleAndTheLibraryItsFolder)
{
    const QString evil = page("/evil.html", "<title>../evil/x</title>evil");
    const QString closing = page("/close.html", QByteArray("<meta charset=\"utf-8\"><title>") + QString::fromUtf8("Закрыть").toUtf8()
                                                    + "</title>x");
    const QDir data(QString::fromUtf8(dataDir));
    // The hook prefixes every interface text with "[tr] ", so the dialog's own texts can be told
    // apart from a page title.
    pageloom().loadGetPerevod(&prefixHook);
    callNavigator([&](QWidget* window) {
        ASSERT_TRUE(openAddress(window, evil));
        // The library window makes its favourites folder; the title adds nothing beside it.
        ASSERT_TRUE(data.mkpath(QStringLiteral("favorites")));
        const QStringList dataBefore = data.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // Confirmed, the library opens to show the new entry.
        bool libraryShown = false;
        // Confirming the add opens the library. There the title's slashes have become spaces:
        // "../evil/x" gives ".. evil x.url".
        const auto library = whenShown("TUhtmllib_", [&](QWidget* window) {
            EXPECT_TRUE(shownAndSelected(control<QListView>(window, "ShellListView1"), QStringLiteral(".. evil x.url")));
            static_cast<QDialog*>(window)->reject();
            libraryShown = true;
        });
        withDialog("TUhtml3_", [&] { trigger(window, "N4"); }, [&](QWidget* dialog) {
            EXPECT_EQ(control<QLineEdit>(dialog, "name")->text(), QStringLiteral("../evil/x"));
            EXPECT_EQ(control<QLineEdit>(dialog, "eurl")->text(), evil);
            screenshot("link_add_page_dialog.png");
            EXPECT_TRUE(fillAndConfirm(dialog, QStringLiteral("../evil/x"), evil));
        });
        EXPECT_TRUE(waitFor([&] { return libraryShown; }));
        EXPECT_EQ(libEntries(), QStringList {QStringLiteral(".. evil x.url")});
        EXPECT_EQ(ReadUrlFile(lib(QStringLiteral(".. evil x.url"))), std::optional<QString>(evil));
        EXPECT_EQ(data.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), dataBefore);
        // The title's "../evil" made nothing outside the data folder.
        EXPECT_FALSE(QFileInfo::exists(data.filePath(QStringLiteral("../evil"))));

        // A title that equals an interface text is no interface text.
        ASSERT_TRUE(openAddress(window, closing));
        withDialog("TUhtml3_", [&] { trigger(window, "N4"); }, [&](QWidget* dialog) {
            EXPECT_EQ(control<QLineEdit>(dialog, "name")->text(), QString::fromUtf8("Закрыть"));
            // The title keeps its text, while the identical Cancel text gets the hook's prefix.
            EXPECT_EQ(control<QAbstractButton>(dialog, "CancelBtn")->text(), QString::fromUtf8("[tr] Закрыть"));
        });
        window->close();
    });
    // After the navigator has closed, the library still holds only the entry added from the first
    // page.
    EXPECT_EQ(libEntries(), QStringList {QStringLiteral(".. evil x.url")});
}

TEST_F(LinksTest, FavouritesLeadToTheLinksOfTheirFolders)
{
    const QString favorites = QString::fromUtf8(dataDir) + QStringLiteral("/favorites");
    const QString target = page("/fav.html", "<title>fav</title>fav");
    // The test starts from a data folder with no favourites folder.
    ASSERT_FALSE(QFileInfo::exists(favorites));
    ASSERT_TRUE(callNavigator([&](QWidget* window) {
        // A fresh data folder: the page shows the favourites folder, made for it, and nothing above.
        inLibrary(window, [&](QWidget* library) {
            auto* pages = control<QTabWidget>(library, "PageControl1");
            // TabSheet2 holds the favourites tree and list, both of which must be rooted at the
            // folder just made.
            pages->setCurrentWidget(control<QWidget>(library, "TabSheet2"));
            EXPECT_TRUE(QFileInfo(favorites).isDir());
            for (const char* name : {"ShellTreeView1", "ShellListView2"}) {
                SCOPED_TRACE(name);
                auto* view = control<QAbstractItemView>(library, name);
                ASSERT_TRUE(modelOf(view));
                EXPECT_EQ(modelOf(view)->filePath(view->rootIndex()), favorites);
                EXPECT_TRUE(listed(view).isEmpty()) << listed(view).join(QLatin1Char(' ')).toStdString();
            }
            screenshot("link_library_favorites_fresh.png");
        });
        // A favourites folder that cannot be made shows nothing at all.
        ASSERT_TRUE(QDir(favorites).removeRecursively());
        // A file in the folder's place keeps the folder from being made. Both views then list
        // nothing, and their rowCount under the root is 0.
        put(favorites, "not a folder");
        withDialog("TUhtmllib_", [&] { click(window, "SpeedButton2"); }, [&](QWidget* library) {
            for (const char* name : {"ShellTreeView1", "ShellListView2"}) {
                SCOPED_TRACE(name);
                auto* view = control<QAbstractItemView>(library, name);
                EXPECT_TRUE(listed(view).isEmpty()) << listed(view).join(QLatin1Char(' ')).toStdString();
                EXPECT_EQ(view->model() ? view->model()->rowCount(view->rootIndex()) : 0, 0);
            }
            MessageBoxCloser boxes;
            trigger(library, "N6");
            // N6 with nothing listed warns once.
            EXPECT_EQ(boxes.texts, QStringList {QString::fromUtf8("Не выбрана ссылка!")});
        });
        // Removing the file lets the next opening make the folder again.
        ASSERT_TRUE(QFile::remove(favorites));

        withDialog("TUhtmllib_", [&] { click(window, "SpeedButton2"); }, [&](QWidget* library) {
            EXPECT_TRUE(QFileInfo(favorites).isDir());
            // Opened with SpeedButton2, the library starts on the favourites tab.
            EXPECT_EQ(control<QTabWidget>(library, "PageControl1")->currentWidget()->objectName(), QStringLiteral("TabSheet2"));
        });
        ASSERT_TRUE(QDir().mkpath(favorites + QStringLiteral("/sub")));
        ASSERT_TRUE(WriteUrlFile(favorites + QStringLiteral("/sub/f.url"), target));
        put(favorites + QStringLiteral("/sub/notes.txt"), "x");
        ASSERT_TRUE(WriteUrlFile(favorites + QStringLiteral("/top.url"), QStringLiteral("http://top/")));

        withDialog("TUhtmllib_", [&] { click(window, "SpeedButton2"); }, [&](QWidget* library) {
            auto* tree = control<QTreeView>(library, "ShellTreeView1");
            auto* list = control<QListView>(library, "ShellListView2");
            {
                SCOPED_TRACE("nothing chosen");
                MessageBoxCloser boxes;
                trigger(library, "N6");
                // N6 and N8 each warn once with nothing chosen.
                trigger(library, "N8");
                EXPECT_EQ(boxes.texts, (QStringList {QString::fromUtf8("Не выбрана ссылка!"), QString::fromUtf8("Не выбрана ссылка!")}));
            }
            ASSERT_TRUE(selectEntry(tree, QStringLiteral("sub")));
            {
                SCOPED_TRACE("a folder chosen in the tree");
                MessageBoxCloser boxes;
                // N8 on a folder chosen in the tree gives no box and keeps the library open. The
                // list then shows only that folder's ".url" file, not notes.txt.
                trigger(library, "N8");
                QApplication::processEvents();
                EXPECT_TRUE(boxes.texts.isEmpty());
                EXPECT_TRUE(library->isVisible());
            }
            EXPECT_TRUE(waitFor([&] { return listed(list) == QStringList {QStringLiteral("f.url")}; }))
                << listed(list).join(QLatin1Char(' ')).toStdString();
            ASSERT_TRUE(selectEntry(list, QStringLiteral("f.url")));
            screenshot("link_library_favorites.png");
            // N6 on a chosen link loads it and closes the library.
            trigger(library, "N6");
            EXPECT_FALSE(library->isVisible());
        });
        EXPECT_TRUE(waitFor([&] { return currentHistoryEntry(window) == target; }));
        click(window, "ToolButton13");
    }));
    EXPECT_EQ(QString::fromUtf8(url), target);
}

// Addresses from link files, favourites, the address list, the address box and the host load only
// when a page can be loaded from them; script and inline content are refused and never run.
TEST_F(LinksTest, OnlyPageAddressesLoadFromWhereverTheyCome)
{
    const QString base = page("/base.html", "<title>base</title>base");
    const QString http = page("/target.html", "<title>target</title>target");
    // Nothing listens on this port, so the https load fails quickly and the browser shows its own
    // error page. The request still counts as a load.
    const RefusingPort refusing;
    struct Scheme {
        const char* name;
        QString address;
        bool loads;
    };
    const Scheme schemes[] = {
        {"http", http, true},
        {"https", QStringLiteral("https://127.0.0.1:%1/target.html").arg(refusing.number), true},
        {"file", QUrl::fromLocalFile(fixture(LINTORA_FIXTURES_DIR, QStringLiteral("local.htm"))).toString(), true},
        {"javascript", QStringLiteral("javascript:document.title='ran';void 0"), false},
        {"data", QStringLiteral("data:text/html,<title>data</title>data"), false},
    };
    const QString refused = QString::fromUtf8("Навигатор открывает только адреса http, https, ftp и file!");
    const QString favorites = QString::fromUtf8(dataDir) + QStringLiteral("/favorites");
    ASSERT_TRUE(QDir().mkpath(favorites));
    QByteArray list;
    // The address list file holds each scheme's address on a CR LF line, so the address-list
    // source finds every one of them.
    for (const Scheme& scheme : schemes)
        list += scheme.address.toUtf8() + "\r\n";
    put(QString::fromUtf8(dataDir) + QStringLiteral("/urlitems.txt"), list);

    struct Source {
        const char* name;
        std::function<void(QWidget*, const QString&)> open;
    };
    const Source sources[] = {
        {"library link",
         [&](QWidget* window, const QString& address) {
             ASSERT_TRUE(WriteUrlFile(lib(QStringLiteral("link.url")), address));
             chooseInLinkMenu(window, QStringLiteral("link"));
         }},
        {"favourite",
         [&](QWidget* window, const QString& address) {
             ASSERT_TRUE(WriteUrlFile(favorites + QStringLiteral("/fav.url"), address));
             withDialog("TUhtmllib_", [&] { click(window, "SpeedButton2"); }, [&](QWidget* library) {
                 ASSERT_TRUE(selectEntry(control<QListView>(library, "ShellListView2"), QStringLiteral("fav.url")));
                 trigger(library, "N6");
             });
         }},
        {"address list entry",
         [&](QWidget* window, const QString& address) {
             QComboBox* box = addressBox(window);
             const int index = box->findText(address);
             ASSERT_GE(index, 0);
             // Emitting activated stands in for a user picking the entry from the list.
             emit box->activated(index);
         }},
        {"typed address", typeAddress},
    };
    // What the main browser loads from now on, while the answer lives.
    const auto watchLoads = [](QWidget* window, QList<QWebEngineLoadingInfo>& loads) {
        // The QObject is the connection's context. Destroying it disconnects the handler, so loads
        // is never written after the caller's list is gone.
        auto watch = std::make_unique<QObject>();
        QObject::connect(control<QWebEngineView>(window, "WebBrowser1")->page(), &QWebEnginePage::loadingChanged,
                         watch.get(), [&loads](const QWebEngineLoadingInfo& load) { loads << load; });
        return watch;
    };
    const auto ended = [](const QList<QWebEngineLoadingInfo>& loads, const QString& address) {
        return std::any_of(loads.begin(), loads.end(), [&](const QWebEngineLoadingInfo& load) {
            // A load of the address counts as ended once it reports any status other than started,
            // whether it finished or failed.
            return load.url() == QUrl(address) && load.status() != QWebEngineLoadingInfo::LoadStartedStatus;
        });
    };
    // Loaded, the browser was asked for the address (it shows the page, or its own page for one
    // that failed); refused, the user is told so once, nothing began loading and the page shown
    // stays as it was.
    const auto expectLoadedOrRefused = [&](QWidget* window, const Scheme& scheme, const MessageBoxCloser& boxes,
                                           const QList<QWebEngineLoadingInfo>* loads, const QString& before) {
        auto* view = control<QWebEngineView>(window, "WebBrowser1");
        if (scheme.loads) {
            // The requested URL is checked, not the title, because the https case ends on the
            // browser's error page.
            EXPECT_TRUE(waitFor([&] { return view->page()->requestedUrl() == QUrl(scheme.address); }))
                << view->page()->requestedUrl().toString().toStdString();
            EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char(' ')).toStdString();
            // The next case begins once this load is over.
            EXPECT_TRUE(!loads || waitFor([&] { return ended(*loads, scheme.address); }));
            return;
        }
        // A refusal shows one box, leaves the title as it was and starts no load in the watched
        // list.
        EXPECT_TRUE(waitFor([&] { return !boxes.texts.isEmpty(); }, 10000));
        EXPECT_EQ(titleInPage(view), before);
        EXPECT_EQ(boxes.texts, QStringList {refused});
        EXPECT_TRUE(!loads || loads->isEmpty()) << loads->constFirst().url().toString().toStdString();
    };
    // The page each case starts from, typed into the address box.
    const auto showBase = [&](QWidget* window) {
        // showBase uses a watch of its own, so the base load is never counted against a case.
        QList<QWebEngineLoadingInfo> loads;
        const auto watch = watchLoads(window, loads);
        typeAddress(window, base);
        return waitFor([&] { return ended(loads, base); })
            && titleInPage(control<QWebEngineView>(window, "WebBrowser1")) == QLatin1String("base");
    };

    ASSERT_FALSE(callNavigator([&](QWidget* window) {
        for (const Source& source : sources) {
            for (const Scheme& scheme : schemes) {
                SCOPED_TRACE(std::string(source.name) + ", " + scheme.name);
                ASSERT_TRUE(showBase(window));
                MessageBoxCloser boxes;
                QList<QWebEngineLoadingInfo> loads;
                // The case's watch is made after the base page has ended, so it sees only the
                // case's own loads.
                const auto watch = watchLoads(window, loads);
                // Each of the four sources is tried with all five addresses, every time starting
                // from the base page.
                source.open(window, scheme.address);
                expectLoadedOrRefused(window, scheme, boxes, &loads, QStringLiteral("base"));
            }
        }
        window->close();
    }));

    // The host's start address, in a window of its own each.
    for (const Scheme& scheme : schemes) {
        SCOPED_TRACE(std::string("start address, ") + scheme.name);
        MessageBoxCloser boxes;
        // The start address is passed as callNavigator's second argument; each scheme gets a fresh
        // navigator. The previous title is empty, since nothing was shown before.
        ASSERT_FALSE(callNavigator([&](QWidget* window) {
            expectLoadedOrRefused(window, scheme, boxes, nullptr, QString());
            if (!scheme.loads) {
                // A refused start address leaves Panel11 showing, because nothing was loaded.
                EXPECT_TRUE(control<QWidget>(window, "Panel11")->isVisible()) << "nothing was loaded";
            }
            window->close();
        }, scheme.address.toUtf8()));
    }
}
