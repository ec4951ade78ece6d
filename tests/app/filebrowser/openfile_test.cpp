/*
 * Tests of the TOpenFile_ file browser dialog and its drop helpers, run in one process. Each test
 * builds a folder with makeTree and shows the dialog with ShownBrowser. It then drives the dialog
 * through its slots, its popup actions by object name, and synthetic mouse, key and drag events,
 * while a ModalWatch answers and records every box and folder chooser. Outside programs the
 * browser starts, such as xdg-open and xdg-email, are replaced on PATH by RecordingProgram scripts
 * that log their arguments. The pure functions isInsideFolder, planDrop and dragDistanceReached
 * are checked directly against tables of cases.
 */
#include "browsertestkit.h"
#include "testutil.h"

#include "app/filebrowser/filedrop.h"
#include "app/filebrowser/openfile.h"
#include "platform/toolkittranslations.h"
#include "services/fileops/aos.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDateTime>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using lintora::test::makeTree;
using lintora::test::ModalWatch;
using lintora::test::put;
using lintora::test::readBytes;
using lintora::test::SeenBox;
using lintora::test::ShownBrowser;
using lintora::test::waitUntil;

namespace {

// The box texts and caption the browser is expected to show: the refusal for other file types, the
// refusal when nothing is chosen, and the caption all boxes share.
const QString kOnlyTypes = QString::fromUtf8("Можно выбирать только файлы с расширением TXT, HTM, HTML, DOC или RTF!");
const QString kNoDocument = QString::fromUtf8("Не выбран документ!");
const QString kCaution = QString::fromUtf8("Внимание!");

// The extensions come in mixed case ("notes.Txt", "b.HTM") to show the type rule ignores case.
// x.pdf is a type that is refused, and sub is a folder.
const QStringList kChooseTree{QStringLiteral("a.txt"), QStringLiteral("notes.Txt"), QStringLiteral("b.HTM"),
                              QStringLiteral("c.rtf"), QStringLiteral("d.doc"),     QStringLiteral("x.pdf"),
                              QStringLiteral("sub/")};

QStringList namesIn(const QString& folder)
{
    // Sorted by name, with hidden and system entries, so two folder states compare as equal lists.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A program of that name first on PATH which writes each argument on a line of its own to log.
class RecordingProgram {
public:
    RecordingProgram(const QString& name)
    {
        // The log lies in this object's own temporary folder, so each recorder starts with an
        // empty log.
        m_log = m_dir.filePath(QStringLiteral("log"));
        const QString program = m_dir.filePath(name);
        // The script appends each argument on its own line to the log, then a "--end" line. A
        // second run would append after the first run's lines.
        put(program, QByteArray("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '") + m_log.toUtf8()
                         + "'; done\nprintf '%s\\n' '--end' >> '" + m_log.toUtf8() + "'\n");
        ::chmod(QFile::encodeName(program).constData(), 0755);
        m_oldPath = qgetenv("PATH");
        // Prepending makes this folder win over the system program of the same name. The
        // destructor puts the old PATH back.
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
    }
    ~RecordingProgram() { qputenv("PATH", m_oldPath); }
    // The arguments of the first run (waits for it).
    QStringList arguments() const
    {
        // waitUntil gives up after 10 s. If "--end" never came, indexOf answers -1 and mid(0, -1)
        // returns every line read.
        waitUntil([&] { return readBytes(m_log).contains("--end\n"); });
        QStringList lines = QString::fromUtf8(readBytes(m_log)).split(QLatin1Char('\n'));
        return lines.mid(0, lines.indexOf(QStringLiteral("--end")));
    }

private:
    QTemporaryDir m_dir;
    QString m_log;
    QByteArray m_oldPath;
};

enum class Trigger { OpenButton, ChooseItem, DoubleClick, Enter };

void runTrigger(ShownBrowser& shown, Trigger trigger, const QString& clicked)
{
    switch (trigger) {
    case Trigger::OpenButton:
        // Each case reaches the same choose rule by a different road: the Open button, the popup's
        // choose action, a double click on the item, or Return in the list.
        shown.browser.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        break;
    case Trigger::ChooseItem:
        // The popup is prepared before its choose action is triggered, as when a user opens the
        // menu.
        shown.browser.PopupListViewPopup();
        shown.browser.action("N1Vibor")->trigger();
        break;
    case Trigger::DoubleClick: {
        // The events of a real double click: the first click, then the second press as a double click.
        const QPoint at = shown.list()->visualRect(shown.listIndex(clicked)).center();
        QTest::mouseClick(shown.list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(shown.list()->viewport(), Qt::LeftButton, {}, at);
        break;
    }
    case Trigger::Enter:
        // Return goes to the focused widget, so the list takes focus first.
        shown.list()->setFocus();
        QTest::keyClick(shown.list(), Qt::Key_Return);
        break;
    }
}

}

TEST(FileBrowser, ChooseRuleDecidesByTypeWhicheverWayItRuns)
{
    QTemporaryDir dir;
    makeTree(dir.path(), kChooseTree);
    struct Case {
        QStringList selected;
        bool closes;
        QString chosen;  // when it closes
        QString message; // the box that appears, "" for none
    };
    // A mixed selection of a.txt and x.pdf closes and chooses a.txt, the first selected, which
    // select makes the current item. A folder alone neither closes nor shows a box. Nothing
    // selected shows the no-document box.
    const QList<Case> cases{
        {{QStringLiteral("a.txt")}, true, QStringLiteral("a.txt"), {}},
        {{QStringLiteral("notes.Txt")}, true, QStringLiteral("notes.Txt"), {}},
        {{QStringLiteral("b.HTM")}, true, QStringLiteral("b.HTM"), {}},
        {{QStringLiteral("c.rtf")}, true, QStringLiteral("c.rtf"), {}},
        {{QStringLiteral("d.doc")}, true, QStringLiteral("d.doc"), {}},
        {{QStringLiteral("x.pdf")}, false, {}, kOnlyTypes},
        {{QStringLiteral("sub")}, false, {}, {}},
        {{}, false, {}, kNoDocument},
        {{QStringLiteral("a.txt"), QStringLiteral("x.pdf")}, true, QStringLiteral("a.txt"), {}},
    };
    for (Trigger trigger : {Trigger::OpenButton, Trigger::ChooseItem, Trigger::DoubleClick, Trigger::Enter}) {
        for (const Case& c : cases) {
            const bool several = c.selected.size() > 1;
            // A double click needs an item; the menu's "Выбрать" is off for none and for several.
            if (trigger == Trigger::DoubleClick && (c.selected.isEmpty() || several))
                continue;
            if (trigger == Trigger::ChooseItem && (c.selected.isEmpty() || several))
                continue;
            SCOPED_TRACE(testing::Message() << int(trigger) << " " << c.selected.join(QLatin1Char(',')).toStdString());
            ShownBrowser shown(dir.path());
            shown.select(c.selected);
            // The watch starts after the selection is made, so it records only the boxes the
            // trigger raises.
            ModalWatch boxes;
            const bool folderItemMenu = trigger == Trigger::ChooseItem && c.selected == QStringList{QStringLiteral("sub")};
            runTrigger(shown, trigger, c.selected.value(0));
            // A short wait lets the dialog's hiding and any queued work finish before its state is
            // read.
            QTest::qWait(20);
            // The dialog counts as closed when it is no longer visible.
            EXPECT_EQ(!shown.browser.isVisible(), c.closes);
            if (c.closes) {
                EXPECT_EQ(shown.browser.result(), QDialog::Accepted);
                EXPECT_EQ(shown.browser.ChosenFile, dir.filePath(c.chosen));
            }
            EXPECT_EQ(boxes.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
            // The no-document box must carry a warning icon. Every other box must offer OK alone.
            for (const SeenBox& box : boxes.boxes) {
                EXPECT_EQ(box.caption, kCaution);
                if (box.text == kNoDocument) {
                    EXPECT_EQ(box.icon, QMessageBox::Warning);
                } else {
                    EXPECT_EQ(box.buttons, QMessageBox::Ok);
                }
            }
            // For a folder the menu's choose action is disabled, which is why the folder case
            // expects no box.
            if (folderItemMenu) {
                EXPECT_FALSE(shown.browser.action("N1Vibor")->isEnabled());
            }
            // For a folder, a double click opens it instead of choosing it.
            if (trigger == Trigger::DoubleClick && c.selected == QStringList{QStringLiteral("sub")}) {
                EXPECT_EQ(shown.browser.ShownFolder(), dir.filePath(QStringLiteral("sub")))
                    << "a double click on a folder opens it";
            }
        }
    }
}

namespace {

// Runs act on the browser of BrowseFile once it shows its root's list.
void whenBrowserOpen(std::function<void(TOpenFile_*)> act)
{
    // BrowseFile runs the dialog modally, so the action is queued with a zero timer and runs
    // inside that modal loop. It waits for OpenBrowser to answer a visible dialog before acting on
    // it. An assertion failure there ends only the lambda.
    QTimer::singleShot(0, [act = std::move(act)] {
        ASSERT_TRUE(waitUntil([] { return OpenBrowser() && OpenBrowser()->isVisible(); }));
        act(OpenBrowser());
    });
}

}

TEST(FileBrowser, BrowseFileAnswersTheChosenFileAndKeepsItsFolder)
{
    QTemporaryDir dir;
    makeTree(dir.path(), {QStringLiteral("a.txt"), QStringLiteral("sub/s.txt")});
    const QString sub = dir.filePath(QStringLiteral("sub"));
    // LastCopyFolder is global and set to sub, so the browser must open there rather than at the
    // root given to BrowseFile.
    LastCopyFolder = sub;

    QString title;
    bool secondAnswer = true;
    whenBrowserOpen([&](TOpenFile_* browser) {
        title = browser->windowTitle();
        QString untouched = QStringLiteral("keep");
        // A second BrowseFile while the first is still open must answer false and leave its name
        // argument as it was.
        secondAnswer = BrowseFile(QStringLiteral("second"), dir.path(), untouched);
        EXPECT_EQ(untouched, QStringLiteral("keep"));
        auto* list = browser->ShellListView1();
        // One row in sub proves the list shows s.txt alone. Row 0 is then that file.
        ASSERT_TRUE(waitUntil([&] { return browser->ShownFolder() == sub && list->model()->rowCount(list->rootIndex()) == 1; }));
        list->selectionModel()->select(list->model()->index(0, 0, list->rootIndex()),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        browser->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    });
    QString fileName = QStringLiteral("before");
    EXPECT_TRUE(BrowseFile(QStringLiteral("Книги"), dir.path(), fileName));
    EXPECT_EQ(title, QStringLiteral("Книги"));
    EXPECT_FALSE(secondAnswer) << "a second browser while one is open";
    EXPECT_EQ(fileName, dir.filePath(QStringLiteral("sub/s.txt")));
    // LastCopyFolder still holds sub after the browser closes.
    EXPECT_EQ(LastCopyFolder, sub) << "the browser hands back the folder it was given";
    // Once BrowseFile returns, no browser is registered as open.
    EXPECT_EQ(OpenBrowser(), nullptr);

    // Cancel: nothing chosen, the name as it was.
    whenBrowserOpen([](TOpenFile_* browser) { browser->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click(); });
    EXPECT_FALSE(BrowseFile(QStringLiteral("Книги"), dir.path(), fileName));
    EXPECT_EQ(fileName, dir.filePath(QStringLiteral("sub/s.txt")));
    // LastCopyFolder is cleared so later tests do not start in a deleted temporary folder.
    LastCopyFolder.clear();
}

TEST(FileBrowser, ListPopupFollowsSelectionAndClipboard)
{
    QTemporaryDir dir;
    makeTree(dir.path(), {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("sub/")});
    struct Case {
        QStringList selected;
        bool choose, shortcut, other; // "Выбрать"; "На рабочий стол"; copy, mail, delete, "В выбранную папку"
    };
    // Rules: with nothing selected, only the always-on actions work. With one file, every action
    // works. With one folder, everything except choose works. With two files, choose and the
    // desktop shortcut are off.
    const QList<Case> cases{
        {{}, false, false, false},
        {{QStringLiteral("a.txt")}, true, true, true},
        {{QStringLiteral("sub")}, false, true, true},
        {{QStringLiteral("a.txt"), QStringLiteral("b.txt")}, false, false, true},
    };
    for (bool filesOnClipboard : {true, false}) {
        // setMimeData hands the data to the clipboard, which owns it from then on. Only file URLs
        // count as files to paste; a path as plain text does not.
        auto* data = new QMimeData;
        if (filesOnClipboard)
            data->setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.txt")))});
        else
            data->setText(dir.filePath(QStringLiteral("a.txt")));
        QApplication::clipboard()->setMimeData(data);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << filesOnClipboard << " " << c.selected.join(QLatin1Char(',')).toStdString());
            ShownBrowser shown(dir.path());
            shown.select(c.selected);
            // The actions are checked with the popup open, after the selection is made.
            shown.browser.PopupListView()->popup(shown.list()->mapToGlobal(QPoint(20, 20)));
            EXPECT_EQ(shown.browser.action("N1Vibor")->isEnabled(), c.choose);
            EXPECT_EQ(shown.browser.action("N1Yarlik")->isEnabled(), c.shortcut);
            for (const char* name : {"N1Copy", "N1SendMail", "N1Del", "N1CopyMyDoc"})
                EXPECT_EQ(shown.browser.action(name)->isEnabled(), c.other) << name;
            EXPECT_EQ(shown.browser.action("N1Paste")->isEnabled(), filesOnClipboard);
            for (const char* name : {"N1AllSelect", "N1", "N1Close"})
                EXPECT_TRUE(shown.browser.action(name)->isEnabled()) << name;
            shown.browser.PopupListView()->hide();
        }
    }
    // The clipboard is cleared so later tests start without file URLs on it.
    QApplication::clipboard()->clear();
}

TEST(FileBrowser, NoNameIsEditedInPlace)
{
    QTemporaryDir dir;
    makeTree(dir.path(), {QStringLiteral("a.txt"), QStringLiteral("sub/")});
    ShownBrowser shown(dir.path());
    // The tree node must be laid out before its rect can be clicked.
    ASSERT_TRUE(shown.waitForTreeNode(dir.filePath(QStringLiteral("sub"))));
    for (QTreeView* view : {shown.list(), shown.tree()}) {
        const QModelIndex item = view == shown.list() ? shown.listIndex(QStringLiteral("a.txt"))
                                                      : shown.treeIndex(dir.filePath(QStringLiteral("sub")));
        const QPoint at = view->visualRect(item).center();
        // A click, then a second click slower than the double-click interval, then F2, are the
        // usual triggers for editing an item in place. None of them may open an editor.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at); // a slow second click
        QTest::qWait(50);
        QTest::keyClick(view, Qt::Key_F2);
        QTest::qWait(50);
        EXPECT_EQ(view->indexWidget(view->currentIndex()), nullptr);
        for (QLineEdit* editor : view->findChildren<QLineEdit*>())
            EXPECT_FALSE(editor->isVisible());
    }
    // Both names on disk stay as they were.
    EXPECT_EQ(namesIn(dir.path()), (QStringList{QStringLiteral("a.txt"), QStringLiteral("sub")}));
}

TEST(FileBrowser, NewFolderTakesTheFirstFreeName)
{
    const QString plain = QString::fromUtf8("Новая папка");
    const QString one = plain + QStringLiteral(" (1)");
    const QString two = plain + QStringLiteral(" (2)");
    struct Case {
        QStringList present;
        QString made;
    };
    // A file of the plain name counts as taken, just as a folder does. Free names are tried in
    // order: plain, then " (1)", then " (2)".
    const QList<Case> cases{
        {{}, plain},
        {{plain + QLatin1Char('/')}, one},
        {{plain + QLatin1Char('/'), one + QLatin1Char('/')}, two},
        {{plain}, one}, // a file of that name
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        makeTree(dir.path(), c.present);
        ShownBrowser shown(dir.path());
        shown.browser.N1Click();
        EXPECT_TRUE(QFileInfo(dir.filePath(c.made)).isDir()) << c.made.toStdString();
        // Exactly one entry is added to the folder.
        EXPECT_EQ(namesIn(dir.path()).size(), c.present.size() + 1);
    }
    // A dangling link holds its name too.
    QTemporaryDir dir;
    // QFileInfo::exists is false for a dangling link, yet its name is still taken, so the new
    // folder must be " (1)".
    ASSERT_EQ(::symlink("/nonexistent/target", QFile::encodeName(dir.filePath(plain)).constData()), 0);
    ShownBrowser shown(dir.path());
    shown.browser.N1Click();
    EXPECT_TRUE(QFileInfo(dir.filePath(one)).isDir());
}

TEST(FileBrowser, DesktopShortcutIsALinkEntry)
{
    QTemporaryDir dir;
    // The name holds a line break followed by a key line. It must not split the shortcut file into
    // a second key.
    const QString evil = QStringLiteral("evil\nExec=rm -rf x.txt");
    makeTree(dir.path(), {QStringLiteral("book.txt"), evil});
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The desktop folder is removed first, so the browser must make it again to save the shortcut.
    QDir(desktop).removeRecursively();

    ShownBrowser shown(dir.path());
    shown.select({QStringLiteral("book.txt")});
    {
        ModalWatch boxes;
        shown.browser.N1YarlikClick();
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Ярлык создан на рабочем столе!")});
        for (const SeenBox& box : boxes.boxes) {
            EXPECT_EQ(box.caption, kCaution);
            EXPECT_EQ(box.icon, QMessageBox::Information);
        }
    }
    // The entry is named from the file's base name, "book" without ".txt", with a ".desktop"
    // ending.
    const QString entry = desktop + QString::fromUtf8("/Ярлык для book.desktop");
    const QByteArray text = readBytes(entry);
    EXPECT_TRUE(text.contains("\nType=Link\n")) << text.constData();
    EXPECT_TRUE(text.contains("\nURL=" + QUrl::fromLocalFile(dir.filePath(QStringLiteral("book.txt"))).toEncoded() + "\n"))
        << text.constData();
    QProcess validate;
    // desktop-file-validate must be installed. Its exit code 0 means the entry passes the desktop
    // entry rules.
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    ASSERT_TRUE(validate.waitForFinished(20000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().constData();

    // A name with a line break and a key in it makes no line and no key of its own.
    shown.select({evil});
    {
        ModalWatch boxes;
        shown.browser.N1YarlikClick();
    }
    const QStringList made = QDir(desktop).entryList(QDir::Files);
    // Two shortcut files exist: the one for book.txt and the one for the odd name.
    ASSERT_EQ(made.size(), 2);
    for (const QString& name : made) {
        for (const QByteArray& line : readBytes(desktop + QLatin1Char('/') + name).split('\n'))
            EXPECT_FALSE(line.startsWith("Exec")) << name.toStdString();
    }

    // A desktop that is a file.
    QDir(desktop).removeRecursively();
    // A plain file stands where the desktop folder should be. The browser must report an error box
    // with a critical icon and leave the file's bytes unchanged.
    put(desktop, "not a folder");
    shown.select({QStringLiteral("book.txt")});
    ModalWatch boxes;
    shown.browser.N1YarlikClick();
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Ошибка создания ярлыка!")});
    for (const SeenBox& box : boxes.boxes) {
        EXPECT_EQ(box.caption, kCaution);
        EXPECT_EQ(box.icon, QMessageBox::Critical);
    }
    EXPECT_EQ(readBytes(desktop), QByteArray("not a folder"));
    QFile::remove(desktop);
}

TEST(FileBrowser, CopyIntoAChosenFolderOffersToOpenIt)
{
    QTemporaryDir dir;
    QTemporaryDir target;
    makeTree(dir.path(), {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    // The folder chooser is expected to start on the desktop, so that folder is made to exist.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    ShownBrowser shown(dir.path());
    shown.select({QStringLiteral("a.txt"), QStringLiteral("b.txt")});

    {
        // Cancelling the chooser copies nothing and shows no box after it.
        ModalWatch cancel; // no folder chosen: nothing copied
        shown.browser.N1CopyMyDocClick();
        EXPECT_EQ(cancel.chooserTitles, QStringList{QString::fromUtf8("Выбирите папку, куда будете копировать файлы")});
        EXPECT_EQ(cancel.chooserStarts,
                  QStringList{QDir(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)).absolutePath()});
        EXPECT_TRUE(cancel.texts().isEmpty());
        EXPECT_TRUE(namesIn(target.path()).isEmpty());
    }

    // xdg-open is replaced by a recorder, so answering Yes to the box logs the folder URL instead
    // of opening a window.
    RecordingProgram opener(QStringLiteral("xdg-open"));
    ModalWatch watch;
    watch.folderToChoose = target.path();
    watch.answers = {QMessageBox::Yes};
    shown.browser.N1CopyMyDocClick();
    EXPECT_EQ(watch.boxes, (std::vector<SeenBox>{{kCaution, QString::fromUtf8("Открыть папку, куда были скопированы файлы?"),
                                                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No}}));
    EXPECT_EQ(namesIn(target.path()), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    // xdg-open gets the target as one fully encoded file URL.
    EXPECT_EQ(opener.arguments(), QStringList{QUrl::fromLocalFile(target.path()).toString(QUrl::FullyEncoded)});
    // A copy leaves both sources in place.
    EXPECT_EQ(namesIn(dir.path()), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

TEST(FileBrowser, DeleteAsksAndRemovesForGood)
{
    QTemporaryDir dir;
    makeTree(dir.path(), {QStringLiteral("a.txt"), QStringLiteral("sub/deep/c.txt"), QStringLiteral("keep.txt")});
    ShownBrowser shown(dir.path());
    // Both a file and a folder with nested content are selected, so the confirmation covers
    // recursive removal.
    shown.select({QStringLiteral("a.txt"), QStringLiteral("sub")});
    {
        ModalWatch no;
        no.answers = {QMessageBox::No};
        shown.browser.N1DelClick();
        // Answering No shows exactly one question and removes nothing, not even sub/deep/c.txt.
        EXPECT_EQ(no.texts().size(), 1);
    }
    EXPECT_EQ(namesIn(dir.path()), (QStringList{QStringLiteral("a.txt"), QStringLiteral("keep.txt"), QStringLiteral("sub")}));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("sub/deep/c.txt"))));

    ModalWatch yes;
    yes.answers = {QMessageBox::Yes};
    shown.browser.N1DelClick();
    EXPECT_EQ(yes.texts().size(), 1);
    EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("keep.txt")});
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    // namesIn answers an empty list for a missing folder too, so this holds whether or not a trash
    // folder exists.
    EXPECT_TRUE(namesIn(trash + QStringLiteral("/files")).isEmpty()) << "deleted for good, not into the trash";
}

TEST(FileBrowser, MailAttachesEachSelectedFile)
{
    QTemporaryDir dir;
    // A leading dash and a space in names check that each path reaches xdg-email as one argument
    // and is not read as an option.
    makeTree(dir.path(), {QStringLiteral("-a.txt"), QStringLiteral("b c.txt"), QStringLiteral("d.txt")});
    ShownBrowser shown(dir.path());
    shown.select({QStringLiteral("-a.txt"), QStringLiteral("b c.txt")});
    RecordingProgram mail(QStringLiteral("xdg-email"));
    // A leftover entry is put in SharedFileList first. It must be gone afterwards, so the list
    // holds nothing once the mail is sent.
    AddToAOS(SharedFileList, QStringLiteral("/left/over"));
    shown.browser.N1SendMailClick();
    // One --attach before each file, in the list's order.
    QStringList attached = mail.arguments();
    // Expected order is ["--attach", p1, "--attach", p2]. takeAt(0) leaves [p1, "--attach", p2],
    // then takeAt(1) leaves [p1, p2].
    ASSERT_EQ(attached.size(), 4);
    EXPECT_EQ(attached.takeAt(0), QStringLiteral("--attach"));
    EXPECT_EQ(attached.takeAt(1), QStringLiteral("--attach"));
    // Sorting removes the dependence on the order in which the list yields the selected files.
    attached.sort();
    EXPECT_EQ(attached, (QStringList{dir.filePath(QStringLiteral("-a.txt")), dir.filePath(QStringLiteral("b c.txt"))}));
    EXPECT_EQ(SharedFileList.Count, 0);
    // Sending mail does not close the browser.
    EXPECT_TRUE(shown.browser.isVisible());
}

TEST(FileBrowser, PasteCopiesClipboardFilesIntoTheShownFolder)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    makeTree(dir.path(), {QStringLiteral("sub/")});
    makeTree(outside.path(), {QStringLiteral("p.txt")});
    auto* data = new QMimeData;
    // A web URL sits beside the local file on the clipboard. The local file must arrive in the
    // shown folder sub, and the source must stay.
    data->setUrls({QUrl::fromLocalFile(outside.filePath(QStringLiteral("p.txt"))), QUrl(QStringLiteral("https://x.invalid/"))});
    QApplication::clipboard()->setMimeData(data);
    ShownBrowser shown(dir.path(), dir.filePath(QStringLiteral("sub")));
    shown.browser.N1PasteClick();
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("sub/p.txt"))), readBytes(outside.filePath(QStringLiteral("p.txt"))));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(QStringLiteral("p.txt"))));
    QApplication::clipboard()->clear();
}

// ---- drops

namespace {

// Where a drop lands: the list's empty area, a folder item in the list, a tree node, or the tree's
// empty area.
enum class Target { ListEmpty, ListFolder, TreeNode, TreeEmpty };

// Sends a drag enter and a drop of urls to the target's viewport and waits for the file work;
// answers whether the drag was accepted.
bool dropOn(ShownBrowser& shown, Target target, const QString& folderItem, const QList<QUrl>& urls)
{
    QWidget* viewport = nullptr;
    QPoint at;
    switch (target) {
    case Target::ListEmpty:
        viewport = shown.list()->viewport();
        // A point 5 px in from the bottom-left corner of the viewport, below the few items of
        // these folders.
        at = QPoint(5, viewport->height() - 5);
        break;
    case Target::ListFolder:
        viewport = shown.list()->viewport();
        at = shown.list()->visualRect(shown.listIndex(folderItem)).center();
        break;
    case Target::TreeNode:
        viewport = shown.tree()->viewport();
        // A tree node must be laid out before its rect gives a drop point.
        EXPECT_TRUE(shown.waitForTreeNode(folderItem));
        at = shown.tree()->visualRect(shown.treeIndex(folderItem)).center();
        break;
    case Target::TreeEmpty:
        viewport = shown.tree()->viewport();
        at = QPoint(5, viewport->height() - 5);
        break;
    }
    QMimeData data;
    data.setUrls(urls);
    // Both copy and move are offered, as a file manager would.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    // A refused enter means no drop is sent at all, which is how refusal tests read the false
    // answer.
    if (!enter.isAccepted())
        return false;
    bool done = false;
    // The done flag is set only after the enter is accepted, and the callback is cleared
    // afterwards so it never points at this frame's locals.
    shown.browser.OnDropDone = [&] { done = true; };
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drop always reports copy, even when the browser moves. The source program must then not
    // delete anything itself.
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    // The file work must not run inside the drop event, so done is still false right after
    // sendEvent.
    EXPECT_FALSE(done) << "the file work runs after the drop event";
    EXPECT_TRUE(waitUntil([&] { return done; }));
    shown.browser.OnDropDone = nullptr;
    return true;
}

}

TEST(FileBrowser, DropCopiesFromOutsideAndMovesFromInsideTheRoot)
{
    // <tmp>/x/internet is the root; <tmp>/x/internet2 lies beside it.
    const QStringList layout{QStringLiteral("x/internet/in.txt"), QStringLiteral("x/internet/sub/s.txt"),
                             QStringLiteral("x/internet2/a.txt"), QStringLiteral("out/o.txt")};
    struct Case {
        const char* what;
        QStringList dropped; // relative to <tmp>
        Target target;
        QStringList after; // every file under <tmp> afterwards
    };
    // untouched lists every file of layout. plus adds new paths to it, and with swaps one path for
    // another, both sorted to match the walk below.
    const QStringList untouched{QStringLiteral("out/o.txt"), QStringLiteral("x/internet/in.txt"),
                                QStringLiteral("x/internet/sub/s.txt"), QStringLiteral("x/internet2/a.txt")};
    const auto plus = [&](QStringList more) {
        more += untouched;
        more.sort();
        return more;
    };
    const auto with = [](QStringList files, const QString& gone, const QString& added) {
        files.removeAll(gone);
        files.append(added);
        files.sort();
        return files;
    };
    // Cases: outside files are copied and files under the root are moved. internet2 shares the
    // root's name prefix yet lies outside, so it is copied. A mixed drop copies o.txt and moves
    // in.txt. If any name already lies in the target folder, nothing changes at all, not even the
    // outside copy. A folder dropped on its own node also changes nothing.
    const QList<Case> cases{
        {"outside onto the list", {QStringLiteral("out/o.txt")}, Target::ListEmpty, plus({QStringLiteral("x/internet/o.txt")})},
        {"inside onto the list", {QStringLiteral("x/internet/sub/s.txt")}, Target::ListEmpty,
         with(untouched, QStringLiteral("x/internet/sub/s.txt"), QStringLiteral("x/internet/s.txt"))},
        {"one of them already in the shown folder", {QStringLiteral("out/o.txt"), QStringLiteral("x/internet/in.txt")},
         Target::ListEmpty, plus({})},
        {"mixed onto a list folder", {QStringLiteral("out/o.txt"), QStringLiteral("x/internet/in.txt")}, Target::ListFolder,
         with(plus({QStringLiteral("x/internet/sub/o.txt")}), QStringLiteral("x/internet/in.txt"),
              QStringLiteral("x/internet/sub/in.txt"))},
        {"beside the root onto a list folder", {QStringLiteral("x/internet2/a.txt")}, Target::ListFolder,
         plus({QStringLiteral("x/internet/sub/a.txt")})},
        {"beside the root onto a tree node", {QStringLiteral("x/internet2/a.txt")}, Target::TreeNode,
         plus({QStringLiteral("x/internet/sub/a.txt")})},
        {"inside onto a tree node", {QStringLiteral("x/internet/in.txt")}, Target::TreeNode,
         with(untouched, QStringLiteral("x/internet/in.txt"), QStringLiteral("x/internet/sub/in.txt"))},
        {"outside onto the tree's empty area", {QStringLiteral("out/o.txt")}, Target::TreeEmpty,
         plus({QStringLiteral("x/internet/o.txt")})},
        {"a file onto its own folder's node", {QStringLiteral("x/internet/sub/s.txt")}, Target::TreeNode, plus({})},
        {"a folder onto its own node", {QStringLiteral("x/internet/sub")}, Target::TreeNode, plus({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh tree, so cases do not see each other's moves.
        QTemporaryDir dir;
        makeTree(dir.path(), layout);
        const QString root = dir.filePath(QStringLiteral("x/internet"));
        ShownBrowser shown(root);
        QList<QUrl> urls;
        for (const QString& name : c.dropped)
            urls.append(QUrl::fromLocalFile(dir.filePath(name)));
        ModalWatch boxes; // the refusal of a folder onto itself is a message
        // A list folder item is found by its name in the shown folder, but a tree node needs the
        // full path.
        ASSERT_TRUE(dropOn(shown, c.target, c.target == Target::ListFolder ? QStringLiteral("sub") : root + QStringLiteral("/sub"),
                           urls));
        QStringList after;
        // Every file below the temporary folder, hidden ones too, is listed by its relative path.
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            after.append(QDir(dir.path()).relativeFilePath(it.next()));
        after.sort();
        EXPECT_EQ(after, c.after);
        // Every file still holds what it was made with (its original name).
        for (const QString& name : after)
            EXPECT_TRUE(layout.contains(QString::fromUtf8(readBytes(dir.filePath(name)).trimmed()))) << name.toStdString();
    }
}

TEST(FileBrowser, DropRefusesWhatIsNoLocalFile)
{
    QTemporaryDir dir;
    makeTree(dir.path(), {QStringLiteral("a.txt")});
    ShownBrowser shown(dir.path());
    for (Target target : {Target::ListEmpty, Target::TreeEmpty}) {
        // A web URL is refused, and so is an empty URL list.
        EXPECT_FALSE(dropOn(shown, target, {}, {QUrl(QStringLiteral("https://example.invalid/a.txt"))}));
        EXPECT_FALSE(dropOn(shown, target, {}, {}));
        // A plain text that looks like a path is no file either.
        QMimeData text;
        text.setText(dir.filePath(QStringLiteral("a.txt")));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
        QApplication::sendEvent(target == Target::ListEmpty ? shown.list()->viewport() : shown.tree()->viewport(), &enter);
        EXPECT_FALSE(enter.isAccepted());
    }
    // None of the refused drops changed the folder.
    EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("a.txt")});
}

TEST(FileBrowser, DroppedNameThatCollidesIsAskedAbout)
{
    QTemporaryDir dir;
    makeTree(dir.path(), {QStringLiteral("root/sub/")});
    // Both files are written by put with distinct contents, so the check below shows which one
    // won.
    put(dir.filePath(QStringLiteral("root/o.txt")), "the root's own");
    put(dir.filePath(QStringLiteral("out/o.txt")), "from outside");
    ShownBrowser shown(dir.filePath(QStringLiteral("root")));
    ModalWatch boxes;
    // Answering No to the one collision question keeps both files as they were.
    boxes.answers = {QMessageBox::No};
    ASSERT_TRUE(dropOn(shown, Target::ListEmpty, {}, {QUrl::fromLocalFile(dir.filePath(QStringLiteral("out/o.txt")))}));
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("root/o.txt"))), QByteArray("the root's own"));
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("out/o.txt"))), QByteArray("from outside"));
}

TEST(FileBrowser, MoveIsDecidedByWhereEachNameLies)
{
    QTemporaryDir dir;
    makeTree(dir.path(), {QStringLiteral("x/internet/a.txt"), QStringLiteral("x/internet2/a.txt"),
                          QStringLiteral("x/internet/sub/b.txt")});
    const QString root = dir.filePath(QStringLiteral("x/internet"));
    ASSERT_EQ(::symlink(QFile::encodeName(root).constData(), QFile::encodeName(dir.filePath(QStringLiteral("alias"))).constData()), 0);
    struct Case {
        QString path;
        bool inside;
    };
    // Paths are judged after cleaning and resolving links. sub/../a.txt and a link to the root
    // lead inside. The root itself, with or without a slash, is not inside. internet2 and
    // ../internet2 share a prefix but lie outside. A missing path under the root still counts as
    // inside, and an empty path is never inside.
    const QList<Case> cases{
        {root + QStringLiteral("/a.txt"), true},
        {root + QStringLiteral("/sub/b.txt"), true},
        {root + QStringLiteral("/sub/../a.txt"), true},
        {root, false},
        {root + QStringLiteral("/"), false},
        {dir.filePath(QStringLiteral("x/internet2/a.txt")), false},
        {root + QStringLiteral("/../internet2/a.txt"), false},
        {dir.filePath(QStringLiteral("alias/a.txt")), true}, // a link to the root leads inside
        {root + QStringLiteral("/gone/missing.txt"), true},
        {QStringLiteral("/etc/passwd"), false},
        {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lintora::app::isInsideFolder(c.path, root), c.inside) << c.path.toStdString();
    // An empty root contains nothing.
    EXPECT_FALSE(lintora::app::isInsideFolder(root + QStringLiteral("/a.txt"), QString()));

    // a.txt under the root is planned as a move and the internet2 file as a copy. Each name is
    // judged on its own.
    const auto plan = lintora::app::planDrop({root + QStringLiteral("/a.txt"), dir.filePath(QStringLiteral("x/internet2/a.txt"))},
                                             root, root + QStringLiteral("/sub"), true);
    EXPECT_EQ(plan.moves, QStringList{root + QStringLiteral("/a.txt")});
    EXPECT_EQ(plan.copies, QStringList{dir.filePath(QStringLiteral("x/internet2/a.txt"))});
    // b.txt already lies in the target sub. With the last argument true the plan is empty, while
    // with false the same drop does plan work.
    EXPECT_TRUE(lintora::app::planDrop({root + QStringLiteral("/sub/b.txt")}, root, root + QStringLiteral("/sub"), true).isEmpty());
    EXPECT_FALSE(lintora::app::planDrop({root + QStringLiteral("/sub/b.txt")}, root, root + QStringLiteral("/sub"), false).isEmpty());
}

TEST(FileBrowser, DragStartsBeyondTenPixelsCityBlock)
{
    struct Case {
        QPoint to;
        bool starts;
    };
    // The threshold is a city-block distance above 10, with signs ignored. (5,5) and (10,0) make
    // exactly 10 and do not start a drag. (6,5), (-6,-5) and (0,11) make 11 and do.
    for (const Case& c : {Case{{5, 5}, false}, Case{{6, 5}, true}, Case{{-6, -5}, true}, Case{{10, 0}, false},
                          Case{{0, 11}, true}, Case{{0, 0}, false}})
        EXPECT_EQ(lintora::app::dragDistanceReached(QPoint(100, 100), QPoint(100, 100) + c.to), c.starts)
            << c.to.x() << "," << c.to.y();
}

TEST(FileBrowser, AwkwardNamesAndEntriesCostNothing)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    makeTree(dir.path(), {QStringLiteral("sub/"), QStringLiteral("keep.txt")});
    // The names hold a line break, both quote marks and a leading dash. The last is 251 + 4 = 255
    // ASCII characters, so 255 bytes, the usual longest name on Linux file systems.
    const QStringList names{QStringLiteral("line\nbreak.txt"), QStringLiteral("quo\"te's.txt"), QStringLiteral("-leading.txt"),
                            QString(251, QLatin1Char('n')) + QStringLiteral(".txt")};
    for (const QString& name : names)
        put(outside.filePath(name), name.toUtf8());
    // Not UTF-8, a dangling link, a FIFO and an unreadable folder.
    const QByteArray raw = QFile::encodeName(outside.path()) + "/bad\xff\xfe.txt";
    // A name with bytes that are not valid UTF-8 can only be made with the raw POSIX call,
    // bypassing QString.
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::symlink("/nonexistent/target", QFile::encodeName(outside.filePath(QStringLiteral("dangling"))).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(outside.filePath(QStringLiteral("fifo"))).constData(), 0644), 0);
    // "closed" is filled before its mode is set to 0, so it holds a file that cannot be read. Its
    // mode is set back to 0700 at the end so the temporary folder can remove it.
    QDir().mkdir(outside.filePath(QStringLiteral("closed")));
    put(outside.filePath(QStringLiteral("closed/inner.txt")), "inner");
    ::chmod(QFile::encodeName(outside.filePath(QStringLiteral("closed"))).constData(), 0);

    ShownBrowser shown(dir.path());
    const QString sub = dir.filePath(QStringLiteral("sub"));
    // Each entry is dropped on its own, so one that fails cannot hide another. Every drop must
    // still be accepted and finish.
    for (const QString& name : QDir(outside.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        SCOPED_TRACE(name.toStdString());
        ModalWatch boxes; // what cannot be copied is a message, never a hang
        ASSERT_TRUE(dropOn(shown, Target::TreeNode, sub, {QUrl::fromLocalFile(outside.filePath(name))}));
    }
    for (const QString& name : names)
        EXPECT_EQ(readBytes(sub + QLatin1Char('/') + name), name.toUtf8()) << name.toStdString();
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("keep.txt"))), QByteArray("keep.txt\n"));
    for (const QString& name : names)
        EXPECT_EQ(readBytes(outside.filePath(name)), name.toUtf8()) << "a copy leaves its source";

    // Each of the names can be chosen in the list.
    ShownBrowser inSub(dir.path(), sub);
    // After each choice the browser is shown again, since choosing a file closes it.
    ModalWatch boxes;
    for (const QString& name : names) {
        inSub.select({name});
        inSub.browser.ChooseSelected(TOpenFile_::Source::List);
        EXPECT_EQ(inSub.browser.ChosenFile, sub + QLatin1Char('/') + name);
        inSub.browser.show();
    }
    // Choosing any of the odd names raises no box.
    EXPECT_TRUE(boxes.texts().isEmpty());

    // A file removed between selecting and acting. Which boxes come depends on when the list
    // notices, so each gets the watcher's default answer (OK, or its escape button).
    inSub.select({names.first()});
    // The file goes away after it was selected but before any action runs on it.
    QFile::remove(sub + QLatin1Char('/') + names.first());
    inSub.browser.N1DelClick();
    // The copy-to-folder chooser gets a folder so that the copy path runs.
    boxes.folderToChoose = outside.path();
    inSub.browser.N1CopyMyDocClick();
    inSub.browser.N1YarlikClick();
    // Whatever boxes came, keep.txt is untouched.
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("keep.txt"))), QByteArray("keep.txt\n"));
    ::chmod(QFile::encodeName(outside.filePath(QStringLiteral("closed"))).constData(), 0700);
}

// Under a desktop locale of another language (the test runs with the C locale), the list shows
// sizes and dates in the interface language, as the toolkit's dialogs do, each whole in its
// column.
TEST(FileBrowser, TheListShowsSizesAndDatesInTheInterfaceLanguage)
{
    QTemporaryDir dir;
    makeTree(dir.path(), {QStringLiteral("sub/")});
    const QString file = put(dir.filePath(QStringLiteral("book.txt")), QByteArray(3000, 'x'));
    const QDateTime when = QFileInfo(file).lastModified();
    for (const QLocale::Language language : {QLocale::Russian, QLocale::Bulgarian}) {
        const QLocale locale(language);
        SCOPED_TRACE(locale.name().toStdString());
        // Translations are installed for the locale, while the process locale stays C.
        lintora::platform::installToolkitTranslations(locale);
        ShownBrowser shown(dir.path());
        QTreeView* list = shown.list();
        const auto cell = [&](const char* name, int column) {
            return list->model()->data(shown.listIndex(QString::fromLatin1(name)).siblingAtColumn(column)).toString();
        };
        // Column 1 must show the size in the locale's own form, and that form must differ from the
        // C locale's, or the check would prove nothing. The same holds for the date in column 3.
        EXPECT_EQ(cell("book.txt", 1), locale.formattedDataSize(3000));
        EXPECT_NE(cell("book.txt", 1), QLocale::c().formattedDataSize(3000));
        EXPECT_EQ(cell("book.txt", 3), locale.toString(when, QLocale::ShortFormat));
        EXPECT_NE(cell("book.txt", 3), QLocale::c().toString(when, QLocale::ShortFormat));
        // A folder shows no size.
        EXPECT_EQ(cell("sub", 1), QString());
        const QFontMetrics metrics(list->font());
        for (const char* name : {"book.txt", "sub"}) {
            for (const int column : {1, 2, 3}) {
                SCOPED_TRACE(std::string(name) + " column " + std::to_string(column));
                // Each column must be wider than its text plus 4 px, so no size or date is cut
                // off.
                EXPECT_GT(list->columnWidth(column), metrics.horizontalAdvance(cell(name, column)) + 4);
            }
        }
    }
    // The C translations are put back so later tests see the default texts.
    lintora::platform::installToolkitTranslations(QLocale::c());
}
