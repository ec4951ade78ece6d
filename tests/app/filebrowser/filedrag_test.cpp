/*
 * Real drag-and-drop tests between the file browser and a drag_peer_tool process, driven by
 * xdotool on a live display. Each test places a ShownBrowser at the top left and starts a Peer
 * whose window lies at (700, 100). xdotool then moves the pointer and presses and releases the
 * button, while waitUntil keeps this process's events running. A drag started here runs inside
 * QDrag's own loop, which those events reach. Results are read from the peer's output lines, the
 * browser's Dragging flag and OnDropDone callback, and the files on disk.
 */
#include "browsertestkit.h"
#include "testutil.h"

#include "app/filebrowser/openfile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using lintora::test::makeTree;
using lintora::test::readBytes;
using lintora::test::ShownBrowser;
using lintora::test::waitUntil;

namespace {

// The peer window's centre on the screen (the tool places it at 700, 100, 300 x 300).
const QPoint kPeer(850, 250);

// Runs xdotool with the arguments to its end, keeping this process's events going meanwhile (a
// drag it starts here runs its own loop inside).
void xdo(const QStringList& arguments)
{
    // xdotool runs as a child process. Waiting with waitUntil rather than waitForFinished keeps
    // events flowing, so the drag it starts in this process can run.
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    // An assertion failure here returns from xdo only; the calling test goes on and fails at its
    // own checks.
    ASSERT_TRUE(xdotool.waitForStarted(5000));
    EXPECT_TRUE(waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 30000));
    // Standard error is printed only when xdotool reports failure, for example a missing display.
    EXPECT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().constData();
}

QStringList pointArgs(const char* command, const QPoint& p)
{
    // For example, ("mousemove", (850, 250)) gives the words "mousemove", "850", "250".
    return {QString::fromLatin1(command), QString::number(p.x()), QString::number(p.y())};
}

// xdotool words that move the pointer to p in small steps and rest there, so the drop target
// under it answers the drag.
QStringList hoverAt(const QPoint& p)
{
    QStringList words;
    // The three steps are p-(8,8), p-(4,4) and p, each followed by 0.15 s. The pointer stays over
    // the target about 0.45 s in all, so enter and move events reach it before the release.
    for (const QPoint& step : {p - QPoint(8, 8), p - QPoint(4, 4), p})
        words << pointArgs("mousemove", step) << QStringLiteral("sleep") << QStringLiteral("0.15");
    return words;
}

// The window of the peer tool in another process.
class Peer {
public:
    explicit Peer(const QStringList& arguments)
    {
        // DRAG_PEER_TOOL is the peer program's path, set by the build. The constructor returns
        // only after the peer has printed "ready", or after the default 10 s wait fails.
        m_process.start(QString::fromLocal8Bit(DRAG_PEER_TOOL), arguments);
        EXPECT_TRUE(waitUntil([&] { return output().contains(QStringLiteral("ready")); }));
        QTest::qWait(200); // mapped and shown
    }
    ~Peer()
    {
        // Killing the peer ends it whatever state its drag is in. The wait makes sure the next
        // Peer does not find the old window on screen.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QStringList output()
    {
        m_text += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QProcess m_process;
    QString m_text;
};

QPoint onScreen(QTreeView* view, const QModelIndex& index)
{
    // visualRect is in viewport coordinates, so the point is mapped from the viewport, not from
    // the view.
    return view->viewport()->mapToGlobal(view->visualRect(index).center());
}

// Shows the browser at the top left, away from the peer, with the keyboard.
void place(ShownBrowser& shown)
{
    // At (10, 10) the browser stays clear of the peer's window, which spans 700–1000 by 100–400.
    shown.browser.move(10, 10);
    shown.browser.activateWindow();
    QTest::qWait(200);
}

}

// Two of three files are selected and the drag starts on a.txt. Moving 8 by 8 makes a city-block
// distance of 16, which is past 10, so the drag starts. The peer should print "ready", then "drop
// 1" (Qt::CopyAction is 1), then one url line per file, which makes at least 4 lines.
TEST(FileDrag, ListDragCarriesTheSelectedPathsToAnotherProgramAsCopy)
{
    QTemporaryDir dir;
    makeTree(dir.path(), {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c d.txt")});
    ShownBrowser shown(dir.path());
    place(shown);
    shown.select({QStringLiteral("a.txt"), QStringLiteral("c d.txt")});
    Peer peer({QStringLiteral("receive")});

    const QPoint from = onScreen(shown.list(), shown.listIndex(QStringLiteral("a.txt")));
    QStringList words = pointArgs("mousemove", from);
    words << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.1")
          << pointArgs("mousemove", from + QPoint(8, 8)) << QStringLiteral("sleep") << QStringLiteral("0.1");
    words << hoverAt(kPeer) << QStringLiteral("mouseup") << QStringLiteral("1");
    bool sawDragging = false;
    // Dragging is only true during the drag, so a 10 ms timer samples it. The timer also fires
    // inside the drag's own loop.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] { sawDragging = sawDragging || shown.browser.Dragging; });
    watch.start();
    xdo(words);
    ASSERT_TRUE(waitUntil([&] { return peer.output().size() >= 4; })) << peer.output().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(sawDragging);
    // The name "c d.txt" arrives percent-encoded, as QUrl::toEncoded gives it.
    EXPECT_EQ(peer.output().mid(1),
              (QStringList{QStringLiteral("drop 1"),
                           QStringLiteral("url ") + QString::fromLatin1(QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.txt"))).toEncoded()),
                           QStringLiteral("url ") + QString::fromLatin1(QUrl::fromLocalFile(dir.filePath(QStringLiteral("c d.txt"))).toEncoded())}));
    EXPECT_FALSE(shown.browser.Dragging);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3) << "a copy takes nothing from here";
}

// The drag is started in two stages: first a move of 5+5, which makes exactly 10 and must not
// start a drag, then a move to 6+5, which makes 11 and must. Once the drag runs, its loop blocks
// the test's own code, so the timer below starts a second xdotool from inside it.
TEST(FileDrag, TenPixelsStartNoDragElevenDoAndEscapeDropsNothing)
{
    QTemporaryDir dir;
    makeTree(dir.path(), {QStringLiteral("a.txt")});
    ShownBrowser shown(dir.path());
    place(shown);
    shown.select({QStringLiteral("a.txt")});
    Peer peer({QStringLiteral("receive")});

    bool sawDragging = false;
    bool escaped = false;
    QTimer watch;
    watch.setInterval(10);
    // The work is done once, on the first tick that sees Dragging. The xdotool is started without
    // waiting, since waiting would block the drag loop it drives.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!shown.browser.Dragging || sawDragging)
            return;
        sawDragging = true;
        // Inside the drag's own loop: over the peer, then Esc, then the button comes up.
        QStringList words = hoverAt(kPeer);
        words << QStringLiteral("key") << QStringLiteral("Escape") << QStringLiteral("sleep") << QStringLiteral("0.2")
              << QStringLiteral("mouseup") << QStringLiteral("1");
        // The process is parented to the timer, so it is deleted with it at the end of the test.
        auto* xdotool = new QProcess(&watch);
        QObject::connect(xdotool, &QProcess::finished, [&] { escaped = true; });
        xdotool->start(QStringLiteral("xdotool"), words);
    });
    watch.start();

    const QPoint from = onScreen(shown.list(), shown.listIndex(QStringLiteral("a.txt")));
    QStringList press = pointArgs("mousemove", from);
    press << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.1")
          << pointArgs("mousemove", from + QPoint(5, 5)) << QStringLiteral("sleep") << QStringLiteral("0.3");
    xdo(press);
    QTest::qWait(200);
    EXPECT_FALSE(sawDragging) << "5 + 5 is not beyond 10";

    // The button is still down from the first xdotool, so this one move continues the same press.
    xdo(pointArgs("mousemove", from + QPoint(6, 5)));
    // escaped turns true when the second xdotool ends; Dragging must also have dropped back to
    // false.
    ASSERT_TRUE(waitUntil([&] { return escaped && !shown.browser.Dragging; }, 30000));
    EXPECT_TRUE(sawDragging);
    QTest::qWait(300);
    for (const QString& line : peer.output())
        EXPECT_FALSE(line.startsWith(QStringLiteral("drop"))) << line.toStdString();
    // a.txt still holds what makeTree wrote, so the escape neither moved nor removed it.
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("a.txt"))), QByteArray("a.txt\n"));
}

TEST(FileDrag, DragsFromAnotherProgramCopyOntoTheListAndMoveFromInsideOntoATreeNode)
{
    QTemporaryDir dir;
    makeTree(dir.path(), {QStringLiteral("root/in.txt"), QStringLiteral("root/sub/"), QStringLiteral("out/o.txt")});
    const QString root = dir.filePath(QStringLiteral("root"));
    ShownBrowser shown(root);
    place(shown);
    ASSERT_TRUE(shown.waitForTreeNode(root + QStringLiteral("/sub")));

    // Each call starts a fresh peer that offers one file. It presses in the peer's centre and
    // moves 20 by 20, which makes 40, past the peer's own threshold of 10. It then hovers over the
    // target and releases. OnDropDone is set before the drag and cleared after, so it never points
    // at a finished lambda's locals.
    const auto dragFromPeer = [&](const QString& file, const QPoint& to) {
        Peer peer({QStringLiteral("send"), file});
        QStringList words = pointArgs("mousemove", kPeer);
        words << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.1")
              << pointArgs("mousemove", kPeer + QPoint(20, 20)) << QStringLiteral("sleep") << QStringLiteral("0.2");
        words << hoverAt(to) << QStringLiteral("mouseup") << QStringLiteral("1");
        bool done = false;
        shown.browser.OnDropDone = [&] { done = true; };
        xdo(words);
        EXPECT_TRUE(waitUntil([&] { return done; }));
        shown.browser.OnDropDone = nullptr;
        // The peer must report "dragged 1" (copy) in both drags, even when the browser moves the
        // file. The move is done by the browser itself, not by the source program deleting the
        // file.
        EXPECT_TRUE(waitUntil([&] { return peer.output().contains(QStringLiteral("dragged 1")); }))
            << peer.output().join(QLatin1Char('|')).toStdString();
    };

    const QWidget* listArea = shown.list()->viewport();
    // A point 20 px above the bottom of the list's viewport lies below its two entries, so the
    // drop goes to the shown folder itself.
    dragFromPeer(dir.filePath(QStringLiteral("out/o.txt")), listArea->mapToGlobal(QPoint(20, listArea->height() - 20)));
    EXPECT_EQ(readBytes(root + QStringLiteral("/o.txt")), QByteArray("out/o.txt\n"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("out/o.txt")))) << "copied, not moved";

    // in.txt lies under the root, so dropping it on the sub node moves it, although it comes from
    // another program.
    dragFromPeer(root + QStringLiteral("/in.txt"), onScreen(shown.tree(), shown.treeIndex(root + QStringLiteral("/sub"))));
    EXPECT_EQ(readBytes(root + QStringLiteral("/sub/in.txt")), QByteArray("root/in.txt\n"));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/in.txt"))) << "moved within the root";
}

TEST(FileDrag, ListDragOntoATreeNodeOfTheSameBrowserMovesAfterTheDrag)
{
    QTemporaryDir dir;
    makeTree(dir.path(), {QStringLiteral("a.txt"), QStringLiteral("sub/")});
    ShownBrowser shown(dir.path());
    place(shown);
    ASSERT_TRUE(shown.waitForTreeNode(dir.filePath(QStringLiteral("sub"))));
    shown.select({QStringLiteral("a.txt")});

    // The file work waits for the drag's loop to end: no question may run inside it.
    bool workedWhileDragging = false;
    bool done = false;
    shown.browser.OnDropDone = [&] {
        workedWhileDragging = shown.browser.Dragging;
        done = true;
    };
    const QPoint from = onScreen(shown.list(), shown.listIndex(QStringLiteral("a.txt")));
    QStringList words = pointArgs("mousemove", from);
    words << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.1")
          << pointArgs("mousemove", from + QPoint(8, 8)) << QStringLiteral("sleep") << QStringLiteral("0.1");
    // The drop point is the sub node's centre in the tree, reached through hoverAt so the tree
    // accepts the drag before the release.
    words << hoverAt(onScreen(shown.tree(), shown.treeIndex(dir.filePath(QStringLiteral("sub")))))
          << QStringLiteral("mouseup") << QStringLiteral("1");
    xdo(words);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(workedWhileDragging);
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("sub/a.txt"))), QByteArray("a.txt\n"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("a.txt")))) << "moved within the root";
}

TEST(FileDrag, BrowserWithItsPopupOnScreen)
{
    QTemporaryDir dir;
    makeTree(dir.path(), {QStringLiteral("book.txt"), QStringLiteral("notes.Txt"), QStringLiteral("x.pdf"),
                          QStringLiteral("sub/a.txt"), QStringLiteral("more/")});
    ShownBrowser shown(dir.path());
    // The title is in Cyrillic, so the screenshot also shows how the title bar renders it.
    shown.browser.setWindowTitle(QString::fromUtf8("Содержание личной папки"));
    place(shown);
    shown.select({QStringLiteral("book.txt")});
    const QPoint at = onScreen(shown.list(), shown.listIndex(QStringLiteral("book.txt")));
    shown.browser.PopupListView()->popup(at);
    ASSERT_TRUE(waitUntil([&] { return shown.browser.PopupListView()->isVisible(); }));
    QTest::qWait(300);
    // LINTORA_SCREENSHOT_DIR is set by the build. grabWindow(0) takes the whole screen, so the
    // menu and the browser are caught together.
    QDir().mkpath(QStringLiteral(LINTORA_SCREENSHOT_DIR));
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    ASSERT_TRUE(shot.save(QStringLiteral(LINTORA_SCREENSHOT_DIR "/file_browser_popup.png")));
    // The menu stands over the list, beside the item it was opened on.
    EXPECT_TRUE(shown.browser.PopupListView()->geometry().contains(at + QPoint(5, 5)));
    // The menu is hidden so it does not stay open over later tests.
    shown.browser.PopupListView()->hide();
}
