// lintoras's window: the frame and the window profile it keeps in the settings record, and the
// texts it reads through its own buffer under its own caption.
#include "folderchooser.h"
#include "readingtestkit.h"
#include "testutil.h"
#include "ui_tmfslintora.h"

#include "altwin/lintoras/tmfslintora.h"
#include "app/trainer/utrener.h"
#include "engine/display/videopanel.h"
#include "engine/history/propertytextfile.h"
#include "app/start/startword.h"
#include "engine/textsource/readtextfile.h"
#include "services/storage/readsys.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

using namespace lintora::test;

namespace {

constexpr int kProfile1 = 192 + static_cast<int>(sizeof(TWindowProfile));

// A record that uses every byte, so a close that writes more than it should shows.
QByteArray busyRecord()
{
    // Deterministic random filler (seed 11) puts a non-zero value in every byte, so any byte the
    // close rewrites beyond what it should differs from the seeded record.
    QByteArray bytes(sizeof(TDisplaySettings), '\0');
    std::mt19937 random(11);
    for (char& b : bytes)
        b = static_cast<char>(random());
    // The random bytes are then tamed: the fields set below get sane values so the window opens
    // normally, and every other byte keeps its random value.
    TDisplaySettings s = settingsOf(bytes);
    s.WindowStyle = 0;
    s.Hhag = 10;
    s.Vhag = 10;
    s.Delay = 50;
    s.Font.lfHeight = -20;
    std::strcpy(s.Font.lfFaceName, "DejaVu Sans");
    // Profile 1 is cleared and given a 800 x 400 window at (30, 20) with menu and tool bar on;
    // later tests compare the rest of the record against these seeded bytes.
    TWindowProfile& p = s.Profiles[1];
    p = TWindowProfile{};
    p.Top = 20;
    p.Left = 30;
    p.Width = 800;
    p.Height = 400;
    p.ShowToolBar = 1;
    p.ShowMainMenu = 1;
    return settingsBytes(s);
}

// Each test gets its own data folder for the settings, buffer and history files, and a temporary
// folder for the documents it reads; both go away with the fixture.
class LintorasTest : public ::testing::Test {
protected:
    // Showing the window and processing events lets the stored geometry and frame take effect
    // before a test reads them; tests that must see the state set during construction pass false.
    std::unique_ptr<TMFSLintora> create(bool show = true)
    {
        auto window = std::make_unique<TMFSLintora>(true);
        if (show) {
            window->show();
            QApplication::processEvents();
        }
        return window;
    }
    // Reads and writes name files inside the fixture's data folder, where the window keeps its
    // settings record, buffers and history.
    QByteArray stored(const char* name) const { return readBytes(data.file(QString::fromLatin1(name))); }
    void store(const char* name, const QByteArray& bytes) const { put(data.file(QString::fromLatin1(name)), bytes); }

    OwnDataFolder data;
    QTemporaryDir texts;
};

TEST_F(LintorasTest, TheFrameAndTheBoundsFollowProfileOneWhateverTheRecordHolds)
{
    // The available geometry excludes panels and docks, so a window that fits inside it is fully
    // usable on the primary screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        std::function<void(TDisplaySettings&)> seed; // empty: no settings file unless raw
        QByteArray raw;                               // settings file bytes of a wrong size
        bool frame;                                   // menu and tool bar shown (the status bar too, by a record)
        QRect bounds;                                 // empty: only checked to be on screen whole and at least the minimum
    };
    // Cases whose bounds are QRect() depend on the screen and are checked only against the minimum
    // size and the screen; the others expect an exact place and size.
    const Case cases[] = {
        // A first start before setup made the data folder: the default file's window.
        {"no settings file", {}, {}, true, QRect()},
        {"an empty settings file", {}, QByteArray(""), false, QRect(0, 0, 750, 235)},
        {"a settings file one byte too long", {}, QByteArray(int(sizeof(TDisplaySettings)) + 1, '\x01'), false,
         QRect(0, 0, 750, 235)},
        {"frame switched on",
         [](TDisplaySettings& s) {
             // Only this case turns on StatusIndicators, which is why the status bar check below
             // requires a seed as well as a frame.
             s.StatusIndicators = 1;
             s.Profiles[1].ShowToolBar = 1;
             s.Profiles[1].ShowMainMenu = 1;
             s.Profiles[1].Top = 20;
             s.Profiles[1].Left = 30;
             s.Profiles[1].Width = 760;
             s.Profiles[1].Height = 300;
         },
         {}, true, QRect(30, 20, 760, 300)},
        {"a size below the minimum", [](TDisplaySettings& s) { s.Profiles[1].Width = 100; s.Profiles[1].Height = 10; },
         {}, false, QRect(0, 0, 750, 235)},
        {"state, width and place out of range",
         [](TDisplaySettings& s) {
             // State 7, a negative width and a left edge at INT32_MAX all lie outside any usable
             // range, so the window must fall back to a normal state and bounds that fit the
             // screen.
             s.Profiles[1].WindowState = 7;
             s.Profiles[1].Width = -5;
             s.Profiles[1].Left = std::numeric_limits<int32_t>::max();
         },
         {}, false, QRect()},
        {"a place off every screen",
         [](TDisplaySettings& s) {
             s.Profiles[1].Left = -100000;
             s.Profiles[1].Top = -100000;
         },
         {}, false, QRect()},
        {"a huge height",
         [](TDisplaySettings& s) {
             s.Profiles[1].Top = 20;
             s.Profiles[1].Left = 30;
             s.Profiles[1].Width = 750;
             s.Profiles[1].Height = std::numeric_limits<int32_t>::max();
         },
         {}, false, QRect()},
        {"a huge size at the far corner",
         [](TDisplaySettings& s) {
             // The far corner plus a huge width would overflow if added as 32-bit ints; the window
             // must still end up on screen at least at the minimum size.
             s.Profiles[1].Top = std::numeric_limits<int32_t>::max();
             s.Profiles[1].Left = std::numeric_limits<int32_t>::max();
             s.Profiles[1].Width = std::numeric_limits<int32_t>::max();
             s.Profiles[1].Height = 1 << 16;
         },
         {}, false, QRect()},
    };
    // Each case starts from no settings file, so what one case's close wrote never leaks into the
    // next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(data.file(QStringLiteral("ssread.dat")));
        // A seed starts from zeroSettings, so fields it does not set are zero; for example, "a
        // size below the minimum" keeps Top and Left at 0, which is why it expects (0, 0, 750,
        // 235).
        if (c.seed) {
            TDisplaySettings s = zeroSettings();
            c.seed(s);
            store("ssread.dat", settingsBytes(s));
        } else if (!c.raw.isNull()) {
            store("ssread.dat", c.raw);
        }
        auto w = create();
        EXPECT_EQ(w->menuBar()->isVisible(), c.frame);
        EXPECT_EQ(w->toolPanel()->isVisible(), c.frame);
        // The status bar follows its own switch, which no default takes.
        EXPECT_EQ(w->statusPanel()->isVisible(), c.frame && c.seed);
        EXPECT_FALSE(w->isMaximized() || w->isMinimized());
        if (!c.bounds.isEmpty()) {
            EXPECT_EQ(w->frameGeometry().topLeft(), c.bounds.topLeft());
            EXPECT_EQ(w->size(), c.bounds.size());
        } else {
            EXPECT_GE(w->width(), 750);
            EXPECT_GE(w->height(), 235);
            // The frame's top-left is combined with the client size, so the check asks that the
            // window's outer corner and its content extent fit within the available screen area.
            EXPECT_TRUE(screen.contains(QRect(w->frameGeometry().topLeft(), w->size())));
        }
        EXPECT_TRUE(w->isVisible());
        // Whatever was read, the close writes a whole record, and the frame shown.
        w->close();
        // ASSERT stops the case here, because settingsOf on a record of the wrong size would read
        // garbage; an empty or one-byte-too-long file must still come back as exactly one full
        // record.
        ASSERT_EQ(stored("ssread.dat").size(), int(sizeof(TDisplaySettings)));
        const TDisplaySettings closed = settingsOf(stored("ssread.dat"));
        EXPECT_EQ(closed.Profiles[1].ShowMainMenu != 0, c.frame);
        EXPECT_EQ(closed.Profiles[1].ShowToolBar != 0, c.frame);

    }
}

TEST_F(LintorasTest, ClosingWritesProfileOneAndLeavesTheOtherProfilesAsTheyWere)
{
    // The busy record lets the comparisons below catch a close that writes into profile 0, the
    // later profiles, or any byte of profile 1 past its window fields.
    const QByteArray seeded = busyRecord();
    store("ssread.dat", seeded);
    {
        auto w = create();
        // Processing events after the resize and move makes sure the window has taken its new
        // geometry before the close records it.
        w->resize(760, 500);
        w->move(20, 70);
        QApplication::processEvents();
        w->close();
    }
    const QByteArray after = stored("ssread.dat");
    ASSERT_EQ(after.size(), seeded.size());
    // Whatever random value the seed left in the four bytes just before profile 0, the close
    // leaves them holding little-endian 1.
    EXPECT_EQ(after.mid(188, 4), QByteArray::fromHex("01000000"));
    const TDisplaySettings s = settingsOf(after);
    const TWindowProfile& p = s.Profiles[1];
    EXPECT_EQ(p.WindowState, 0);
    EXPECT_EQ(QRect(p.Left, p.Top, p.Width, p.Height), QRect(20, 70, 760, 500));
    // Profile 0 and the profiles after 1 are the seeded bytes; so is the rest of profile 1.
    EXPECT_EQ(after.mid(192, sizeof(TWindowProfile)), seeded.mid(192, sizeof(TWindowProfile)));
    // Only the first 20 bytes of profile 1 may change on close; everything from kProfile1 + 20 to
    // the end of the record must equal the seed.
    EXPECT_EQ(after.mid(kProfile1 + 20), seeded.mid(kProfile1 + 20));

    // A close and start cycle neither moves nor grows the window.
    {
        auto w = create();
        EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(20, 70));
        EXPECT_EQ(w->size(), QSize(760, 500));
        w->close();
    }
    // A second start and close must write byte for byte the same record, so no cycle drifts the
    // position or size by a frame border or grows the window.
    EXPECT_EQ(stored("ssread.dat"), after);
}

TEST_F(LintorasTest, AWindowClosedMaximisedStartsMaximised)
{
    store("ssread.dat", busyRecord());
    {
        auto w = create();
        w->showMaximized();
        // Maximising is carried out asynchronously by the window system, so the test waits for the
        // state instead of reading it at once.
        ASSERT_TRUE(waitUntil([&] { return w->isMaximized(); }));
        w->close();
    }
    const TWindowProfile p = settingsOf(stored("ssread.dat")).Profiles[1];
    // A maximised close stores state 2 in profile 1.
    EXPECT_EQ(p.WindowState, 2);
    // The window is not shown, so the maximised flag seen here was set while the window was built
    // from the record, not by a later show.
    auto w = create(false);
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
}

TEST_F(LintorasTest, TheToolBarHoldsItsCaptionedButtonsInOrder)
{
    store("ssread.dat", busyRecord());
    auto w = create();
    QStringList captions;
    // Only actions backed by a QToolButton are collected, so separators and non-button widgets in
    // the tool bar do not enter the caption list.
    for (QAction* a : w->toolBar()->actions())
        if (auto* b = qobject_cast<QToolButton*>(w->toolBar()->widgetForAction(a)))
            captions << b->text();
    EXPECT_EQ(captions.join(QLatin1Char('|')),
              QString::fromUtf8("Открыть|Буфер|Internet|Поиск|Закрыть|Мастер|Шрифт|Настройки|Тренер|Итог|Пауза"));
    QStringList menus;
    for (QAction* a : w->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus.join(QLatin1Char(' ')), QString::fromUtf8("Файл Текст Настройки ?"));
}

TEST_F(LintorasTest, ADocumentOpensIntoItsOwnBufferUnderItsCaptionAndHeadsTheList)
{
    store("ssread.dat", busyRecord());
    auto w = create();
    lintora::app::ReadingController& c = w->Controller();
    const QString a = put(texts.filePath(QStringLiteral("Anna.txt")), portionsText(40));
    const QString b = put(texts.filePath(QStringLiteral("War.and.Peace.txt")), portionsText(30));

    // The first document is opened and moved to index 10, so its history entry must later hold
    // that non-zero position rather than 0.
    ASSERT_TRUE(c.OpenDocument(a));
    QApplication::processEvents();
    c.ReadTextFile1().GoToIndex(10);
    const qint64 reached = c.ReadTextFile1().PositionText();
    ASSERT_GT(reached, 0);

    ASSERT_TRUE(c.OpenDocument(b));
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Lintora - War.and.Peace"));
    // A document opened by this window is copied into rbufers.txt; the shared rbufer.txt must not
    // be created on this road.
    EXPECT_TRUE(stored("rbufers.txt").startsWith(portionsText(30)));
    EXPECT_FALSE(QFile::exists(data.file(QStringLiteral("rbufer.txt"))));
    const QByteArray history = stored("PropertyText.dat");
    // Opening b puts it at the head of PropertyText.dat at position 0, and pushes a down to entry
    // 1 carrying the position it was left at.
    EXPECT_EQ(lintora::engine::entryDocName(entryOf(history, 0)), b);
    EXPECT_EQ(entryOf(history, 0).Position, 0);
    EXPECT_EQ(lintora::engine::entryDocName(entryOf(history, 1)), a);
    EXPECT_EQ(entryOf(history, 1).Position, reached);

    // The clipboard text is named as such, and is not stored at the head of the list.
    QGuiApplication::clipboard()->setText(QStringLiteral("Clipboard words."));
    // The clipboard text changes the caption, yet the head of the history stays b, since the
    // clipboard text is not stored at the head of the list.
    c.ReadClipboardText();
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Lintora - Текст из буфера обмена"));
    EXPECT_EQ(lintora::engine::entryDocName(entryOf(stored("PropertyText.dat"), 0)), b);
}

TEST_F(LintorasTest, AContinuedTextIsStoredAtThePlaceItContinuesFrom)
{
    store("ssread.dat", busyRecord());
    const QString a = put(texts.filePath(QStringLiteral("Anna.txt")), portionsText(40));
    // The stored position is the byte size of the first 20 portions, so a continued reading must
    // resume at or after it.
    const qint32 at = static_cast<qint32>(portionsText(20).size());
    // The history's only entry names a, with its full size, the position above and a reading time
    // of 0.01 days; 45000.0 is passed as given.
    store("PropertyText.dat", historyBytes(historyEntry(a, static_cast<qint32>(portionsText(40).size()), at, 45000.0, 0.01)));
    auto w = create();
    w->Controller().N24Click();
    QApplication::processEvents();
    const TTextHistoryEntry first = entryOf(stored("PropertyText.dat"), 0);
    EXPECT_EQ(lintora::engine::entryDocName(first), a);
    // The reading time only grows from the stored 0.01 as the continued text is read, so a smaller
    // value would mean it was reset.
    EXPECT_GE(first.Position, at);
    EXPECT_GE(first.ReadDuration, 0.01);
}

TEST_F(LintorasTest, TheStatusBarAndThePauseButtonFollowTheReading)
{
    TDisplaySettings s = settingsOf(busyRecord());
    s.StatusIndicators = 1;
    // The lowest delay moves the reading along quickly, and 400 portions keep it running long
    // enough for the labels and the pause button to be seen mid-reading.
    s.Delay = 1;
    store("ssread.dat", settingsBytes(s));
    auto w = create();
    const QString a = put(texts.filePath(QStringLiteral("Anna.txt")), portionsText(400));
    ASSERT_TRUE(w->Controller().OpenDocument(a));
    // Label 1 must show a whole number with a unit text, label 2 a count with a percentage in
    // brackets, and label 3 a time as h:mm:ss after a word; each starts with one space.
    const QRegularExpression speed(QString::fromUtf8("^ \\d+ зн/мин$"));
    const QRegularExpression volume(QStringLiteral("^ \\d+\\(\\d+%\\)$"));
    const QRegularExpression time(QString::fromUtf8("^ время \\d+:\\d\\d:\\d\\d$"));
    // The labels fill in as the reading runs, so the test polls; on failure it prints the three
    // texts it last saw.
    EXPECT_TRUE(waitUntil([&] {
        return speed.match(w->statusLabel(1)->text()).hasMatch() && volume.match(w->statusLabel(2)->text()).hasMatch()
            && time.match(w->statusLabel(3)->text()).hasMatch();
    })) << w->statusLabel(1)->text().toStdString() << "|" << w->statusLabel(2)->text().toStdString() << "|"
        << w->statusLabel(3)->text().toStdString();
    EXPECT_TRUE(w->statusLabel(0)->text().isEmpty());
    EXPECT_TRUE(w->statusLabel(4)->text().isEmpty());

    // The pause button is found by object name because its caption changes with the reading state.
    auto* pause = w->toolBar()->findChild<QToolButton*>(QStringLiteral("ToolButtonSS"));
    ASSERT_TRUE(waitUntil([&] { return pause->text() == QString::fromUtf8("Пауза"); }));
    // Each click toggles the reading, and the caption follows it, switching between the two texts
    // and back again.
    w->ToolButtonSSClick();
    EXPECT_TRUE(waitUntil([&] { return pause->text() == QString::fromUtf8("Читать"); }));
    w->ToolButtonSSClick();
    EXPECT_TRUE(waitUntil([&] { return pause->text() == QString::fromUtf8("Пауза"); }));
}

TEST_F(LintorasTest, TheTextMenuFollowsTheOpenTextAndTheSettingsBringTheFrameBack)
{
    // An all-zero record hides menu and tool bar, which the later part of this test relies on.
    store("ssread.dat", settingsBytes(zeroSettings()));
    auto w = create();
    // MainMenu1Change refreshes the Text menu's items; with no text open, the find, bookmark and
    // favourites items are disabled.
    w->MainMenu1Change();
    for (const char* name : {"NPopupTextFind", "NPopupTextZakl", "NPopupTextIzbr"})
        EXPECT_FALSE(w->menuItem(name)->isEnabled()) << name;
    ASSERT_TRUE(w->Controller().OpenDocument(put(texts.filePath(QStringLiteral("A.txt")), portionsText(5))));
    w->MainMenu1Change();
    for (const char* name : {"NPopupTextFind", "NPopupTextZakl", "NPopupTextIzbr"})
        EXPECT_TRUE(w->menuItem(name)->isEnabled()) << name;

    // The settings dialog's OK: the frame follows the profile at once.
    TWindowProfile& p = w->form().VideoPanel1->Settings().Profiles[1];
    // The settings dialog is replaced by a function that edits profile 1 inside the display
    // panel's own settings through a reference and returns true, as the dialog's OK would.
    w->Controller().Launchers().settingsDialog = [&p](QWidget*, QWidget*, TVideoPanel*) {
        p.ShowToolBar = 1;
        p.ShowMainMenu = 1;
        return true;
    };
    // Without menu and tool bar, the display panel's menu still reaches the settings.
    ASSERT_FALSE(w->menuBar()->isVisible());
    // N15 is reached while the menu bar is hidden, and its trigger alone must bring back both menu
    // and tool bar.
    w->menuItem("N15")->trigger();
    EXPECT_TRUE(w->menuBar()->isVisible());
    EXPECT_TRUE(w->toolPanel()->isVisible());

    // The indicator area's menu shows the status bar, and the close keeps it.
    w->popup("PopupLeftPanel")->aboutToShow();
    ASSERT_FALSE(w->menuItem("CHLoPanel")->isChecked());
    w->menuItem("CHLoPanel")->trigger();
    EXPECT_TRUE(w->statusPanel()->isVisible());
    w->close();
    // StatusIndicators is read back from the record after close, so showing the status bar from
    // the menu is kept across starts.
    EXPECT_EQ(settingsOf(readBytes(data.file(QStringLiteral("ssread.dat")))).StatusIndicators, 1);
}

}

namespace {

// Every command of the menus, the tool bar and the start page reaches its window or program, and a
// document opened by the wizard goes into this program's own buffer.
TEST_F(LintorasTest, TheCommandsReachTheirWindowsAndTheWizardOpensIntoTheOwnBuffer)
{
    store("ssread.dat", busyRecord());
    auto w = create();
    const QString doc = put(texts.filePath(QStringLiteral("Wizard.txt")), portionsText(5));
    QStringList started;
    lintora::app::ReadingLaunchers& l = w->Controller().Launchers();
    // The wizard calls the open procedure it is handed, so this road really opens the document,
    // and the window's own open path decides which buffer it lands in.
    l.openingWizard = [&](QWidget*, TReadTextFile*, TVideoPanel*, const TOpenDocumentProc& open) {
        started << QStringLiteral("wizard");
        return open(doc);
    };
    l.splash = [&](int, bool autoClose) { started << (autoClose ? QStringLiteral("splash") : QStringLiteral("about")); };
    l.statistics = [&](int32_t) { started << QStringLiteral("statistics"); };
    l.openedTextsList = [&](TPropertyTextFile*, int&, TTime&, QString&, QWidget*) { started << QStringLiteral("list"); };
    // The browser records the last folder name of the root it was given and returns false, so
    // nothing is opened by the browse roads in this test.
    l.browseFile = [&](const QString&, const QString& root, QString&) {
        started << QStringLiteral("browse ") + QFileInfo(root).fileName();
        return false;
    };
    l.openUrl = [&](const QUrl& url) { started << QStringLiteral("open ") + url.fileName(); };
    // The home page address uses a .invalid host, so no real network name is involved; the help
    // cases expect only a URL whose file name is lintora.html.
    l.homePageAddress = [] { return QStringLiteral("http://home.invalid/"); };
    l.trainer = [&] { started << QStringLiteral("trainer"); };
    l.fontDialog = [&](QWidget*, TFontSpec&) {
        started << QStringLiteral("font");
        return false;
    };

    // tool and item build deferred callables; they capture the window by reference and the control
    // name by value, so the lookup happens when a case runs.
    const auto tool = [&w](const char* name) {
        return [&w, name] { w->toolBar()->findChild<QToolButton*>(QString::fromLatin1(name))->click(); };
    };
    const auto item = [&w](const char* name) { return [&w, name] { w->menuItem(name)->trigger(); }; };
    const struct {
        const char* control;
        std::function<void()> use;
        QString started;
    } cases[] = {
        {"start page Мастер", [&w] { w->form().SpeedButton10->click(); }, QStringLiteral("wizard")},
        {"tool bar Мастер", tool("LqButton_4"), QStringLiteral("wizard")},
        {"tool bar Итог", tool("LqButton1"), QStringLiteral("statistics")},
        {"tool bar Тренер", tool("LqButton_9"), QStringLiteral("trainer")},
        {"tool bar Шрифт", tool("LqButton_7"), QStringLiteral("font")},
        {"menu Шрифт текста", item("N42"), QStringLiteral("font")},
        {"menu О программе", item("N14"), QStringLiteral("about")},
        {"menu Справка", item("N19"), QStringLiteral("open lintora.html")},
        {"start page Помощь", [&w] { w->form().SpeedButton11->click(); }, QStringLiteral("open lintora.html")},
        {"menu Список текстов", item("N18"), QStringLiteral("list")},
        {"menu Выбрать из загруженных ранее", item("N30"), QStringLiteral("browse internet")},
        {"menu Личная папка", item("N32"), QStringLiteral("browse ") + QFileInfo(GetPersonalFolder()).fileName()},
    };
    // Each command must start exactly one launcher, with the expected name; a command that started
    // none, or two, fails its case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        started.clear();
        c.use();
        EXPECT_EQ(started, QStringList{c.started});
    }
    // Only the wizard cases open a document, and the last one opened Wizard.txt, so the caption
    // and the own buffer name it.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Lintora - Wizard"));
    EXPECT_TRUE(stored("rbufers.txt").startsWith(portionsText(5)));
}

}

namespace {

// While alive, the open dialog that shows is answered with the file chosen.
class OpenDialogAnswer {
public:
    // The timer polls every 20 ms because the dialog only exists once the command under test has
    // created it; polling is idle until a visible dialog named OpenDialog1 appears under the
    // owner.
    OpenDialogAnswer(QWidget* owner, QString file) : m_file(std::move(file))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, owner] {
            auto* dialog = owner->findChild<QFileDialog*>(QStringLiteral("OpenDialog1"));
            if (!dialog || !dialog->isVisible())
                return;
            // A dialog that would not take the choice is closed, so the test cannot hang.
            if (++m_tries > 50) {
                ADD_FAILURE() << "the open dialog did not take " << m_file.toStdString();
                dialog->reject();
                return;
            }
            lintora::test::choosePathIn(*dialog, m_file);
        });
        // The timer is a member, so it stops when the answer object leaves scope at the end of the
        // road that created it.
        m_timer.start(20);
    }

private:
    QString m_file;
    QTimer m_timer;
    int m_tries = 0;
};

void doubleClick(QWidget* w)
{
    // The event is placed at the widget's centre, with the global position mapped from it, and is
    // sent synchronously, so the double click is handled before sendEvent returns.
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent e(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}

// Every road a document takes into lintoras ends in its own buffer rbufers.txt under the
// document's caption, and so does the clipboard's text (under the caption it found); the start
// document and a handed text use the shared buffer rbufer.txt.
TEST_F(LintorasTest, EveryRoadOfADocumentLandsInTheOwnBufferAndTheHandedOnesInTheShared)
{
    store("ssread.dat", busyRecord());
    auto w = create();
    lintora::app::ReadingController& c = w->Controller();
    lintora::app::ReadingLaunchers& l = c.Launchers();
    QTemporaryDir trainerFolder;
    // The library built as DRILLMATE_DOUBLE is copied under the name libdrillmate.so into the
    // folder the trainer is pointed at, and the script path is handed over through the
    // environment.
    ASSERT_TRUE(QFile::copy(QStringLiteral(DRILLMATE_DOUBLE), trainerFolder.filePath(QStringLiteral("libdrillmate.so"))));
    const QString trainerScript = trainerFolder.filePath(QStringLiteral("script.txt"));
    lintora::app::setTrainerFolder(trainerFolder.path());
    qputenv("DRILLMATE_DOUBLE_SCRIPT", QFile::encodeName(trainerScript));

    QString chosen; // what the browser and the list answer
    // The browser and the text list both answer with whatever chosen holds when they are called;
    // answered sets it just before running the command.
    l.browseFile = [&chosen](const QString&, const QString&, QString& fileName) {
        fileName = chosen;
        return true;
    };
    // The list answers position 5 and a duration of 0.001 along with the chosen file name.
    l.openedTextsList = [&chosen](TPropertyTextFile*, int& position, TTime& duration, QString& fileName, QWidget*) {
        position = 5;
        duration = 0.001;
        fileName = chosen;
    };
    const auto openDialog = [&w](std::function<void()> use) {
        return [&w, use](const QString& doc) {
            OpenDialogAnswer answer(w.get(), doc);
            use();
        };
    };
    const auto item = [&w](const char* name) { return [&w, name] { w->menuItem(name)->trigger(); }; };
    const auto tool = [&w](const char* name) {
        return [&w, name] { w->toolBar()->findChild<QToolButton*>(QString::fromLatin1(name))->click(); };
    };
    const auto answered = [&chosen](std::function<void()> use) {
        return [&chosen, use](const QString& doc) {
            chosen = doc;
            use();
        };
    };
    const auto handed = [](quint32 msg) {
        // handed writes the hand-over file, then delivers the message to the controller, as a
        // second copy of the program would, expecting a result of 0; the 1000 and 0 arguments are
        // passed as given.
        return [msg](lintora::app::ReadingController& c, const QString& handOver) {
            ASSERT_TRUE(setHandOverFile(handOver));
            EXPECT_EQ(c.handleMessage(msg, 1000, 0), 0);
        };
    };
    // A document names the window; a text from the clipboard or handed over is named as the
    // clipboard's text.
    enum class Caption { Document, Clipboard };
    const struct {
        const char* road;
        std::function<void(const QString& doc)> use;
        const char* buffer;
        Caption caption;
    } cases[] = {
        {"menu Открыть", openDialog(item("N27")), "rbufers.txt", Caption::Document},
        {"tool bar Открыть", openDialog(tool("LqButton_1")), "rbufers.txt", Caption::Document},
        {"start page Открыть", openDialog([&w] { w->form().SpeedButton8->click(); }), "rbufers.txt", Caption::Document},
        {"display menu Открыть текст", openDialog(item("N16")), "rbufers.txt", Caption::Document},
        {"menu Выбрать из загруженных ранее", answered(item("N30")), "rbufers.txt", Caption::Document},
        {"menu Личная папка", answered(item("N32")), "rbufers.txt", Caption::Document},
        {"menu Список текстов", answered(item("N18")), "rbufers.txt", Caption::Document},
        {"start page summary", [&w](const QString&) { doubleClick(w->form().Memo2->viewport()); }, "rbufers.txt",
         Caption::Document},
        {"trainer",
         [&](const QString& doc) {
             // The trainer road writes a script line naming the document before clicking the
             // trainer button, so the trainer has a document to hand back.
             put(trainerScript, "now 0 " + QFile::encodeName(doc) + "\n");
             tool("LqButton_9")();
         },
         "rbufers.txt", Caption::Document},
        {"second copy's file name",
         [&](const QString& doc) { handed(lintora::app::WM_FILENAMEINCLIPBOARD)(c, put(texts.filePath(QStringLiteral("handed.txt")), QFile::encodeName(doc))); },
         "rbufers.txt", Caption::Document},
        {"menu Из буфера",
         [&](const QString& doc) {
             QGuiApplication::clipboard()->setText(QString::fromLatin1(readBytes(doc)));
             item("N29")();
         },
         "rbufers.txt", Caption::Clipboard},
        {"tool bar Буфер",
         [&](const QString& doc) {
             QGuiApplication::clipboard()->setText(QString::fromLatin1(readBytes(doc)));
             tool("LqButton_2")();
         },
         "rbufers.txt", Caption::Clipboard},
        {"start document",
         [&w](const QString& doc) {
             w->SetStartDocument(doc);
             w->FormShow();
         },
         "rbufer.txt", Caption::Document},
        {"second copy's text", [&](const QString& doc) { handed(lintora::app::WM_SELECTTEXTINCLIPBOARD)(c, doc); },
         "rbufer.txt", Caption::Clipboard},
    };
    // Each road gets its own document Road<n> with distinct words, so finding those words in a
    // buffer proves this road, not an earlier one, wrote it.
    int n = 0;
    for (const auto& road : cases) {
        SCOPED_TRACE(road.road);
        const QString name = QStringLiteral("Road%1").arg(++n);
        const QByteArray words = "Road " + QByteArray::number(n) + " words.";
        const QString doc = put(texts.filePath(name + QStringLiteral(".txt")), words + "\r\n");
        // The summary continues the text read last: this road's document.
        if (QByteArray(road.road) == "start page summary") {
            ASSERT_TRUE(c.OpenDocument(doc));
            QApplication::processEvents();
        }
        // Both buffers are removed before each road, so "the other buffer does not exist" really
        // means this road did not write it.
        QFile::remove(data.file(QStringLiteral("rbufer.txt")));
        QFile::remove(data.file(QStringLiteral("rbufers.txt")));
        road.use(doc);
        QApplication::processEvents();
        // The other buffer is the one the road must not touch: rbufers.txt for the shared-buffer
        // roads, rbufer.txt for all others.
        const QString other = QString::fromLatin1(road.buffer) == QLatin1String("rbufer.txt") ? QStringLiteral("rbufers.txt")
                                                                                              : QStringLiteral("rbufer.txt");
        EXPECT_TRUE(stored(road.buffer).startsWith(words)) << stored(road.buffer).toStdString();
        EXPECT_FALSE(QFile::exists(data.file(other)));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Lintora - ")
                                        + (road.caption == Caption::Document ? name : QString::fromUtf8("Текст из буфера обмена")));
        EXPECT_TRUE(c.TextOpened());
    }
    // The trainer, its folder and the script variable are reset so later tests do not pick them
    // up.
    CloseTrainer();
    lintora::app::setTrainerFolder(QString());
    qunsetenv("DRILLMATE_DOUBLE_SCRIPT");
}

// The text read last is continued where it was left, with its reading time, or opened anew from
// its start: each road is told apart by what only its own command does.
TEST_F(LintorasTest, TheTextReadLastIsContinuedOrOpenedAnew)
{
    store("ssread.dat", busyRecord());
    const QString a = put(texts.filePath(QStringLiteral("Anna.txt")), portionsText(40));
    const qint32 at = static_cast<qint32>(portionsText(20).size());
    // 0.01 days is 864 seconds, the reading time a continued text must carry on with.
    const double readDays = 0.01; // 864 seconds
    const struct {
        const char* road;
        std::function<void(TMFSLintora&)> use;
        bool continued;
    } cases[] = {
        {"menu Продолжить чтение", [](TMFSLintora& w) { w.menuItem("N24")->trigger(); }, true},
        {"menu Открыть заново", [](TMFSLintora& w) { w.menuItem("N25")->trigger(); }, false},
        {"start page summary", [](TMFSLintora& w) { doubleClick(w.form().Memo2->viewport()); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        // The history is stored again for every case, because the previous case's close rewrote
        // PropertyText.dat.
        store("PropertyText.dat",
              historyBytes(historyEntry(a, static_cast<qint32>(portionsText(40).size()), at, 45000.0, readDays)));
        auto w = create();
        c.use(*w);
        QApplication::processEvents();
        const TReadTextFile& source = w->Controller().ReadTextFile1();
        EXPECT_EQ(source.FileNameDoc(), a);
        // PeriodTime is in days, so multiplying by 86400 gives seconds; both branches allow 30
        // seconds for time spent while the test runs.
        const double readSeconds = source.PeriodTime() * 86400;
        if (c.continued) {
            // A continued text resumes past its start, at index 10 or later, with about 864
            // seconds read; opened anew it starts at index 0 or before with almost no time read.
            EXPECT_GE(source.GetTextIndex(), 10);
            EXPECT_NEAR(readSeconds, readDays * 86400, 30);
        } else {
            EXPECT_LE(source.GetTextIndex(), 0);
            EXPECT_LT(readSeconds, 30);
        }
        // Closing before the next case ends this window's timers.
        w->close();
    }
}

// Without the navigator library the Internet command shows nothing and the reading goes on.
TEST_F(LintorasTest, WithoutTheNavigatorLibraryTheInternetCommandLeavesTheReadingRunning)
{
    store("ssread.dat", busyRecord());
    auto w = create();
    QTemporaryDir noLibrary;
    // An empty temporary folder holds no navigator library, so loading it must fail without
    // showing anything.
    w->Controller().SetNavigatorFolder(noLibrary.path());
    ASSERT_TRUE(w->Controller().OpenDocument(put(texts.filePath(QStringLiteral("A.txt")), portionsText(50))));
    const QString caption = w->windowTitle();
    // The reading must be running before the command, so the checks below show that the command
    // did not stop it.
    ASSERT_TRUE(w->form().VideoPanel1->TimeTest());
    MessageCatcher catcher;
    // A name that menuItem does not find is taken as a tool button, so the menu command N31 and
    // the tool button LqButton_3 share one loop.
    for (const char* road : {"N31", "LqButton_3"}) {
        SCOPED_TRACE(road);
        if (QAction* a = w->menuItem(road))
            a->trigger();
        else
            w->toolBar()->findChild<QToolButton*>(QString::fromLatin1(road))->click();
        EXPECT_TRUE(w->form().VideoPanel1->TimeTest());
        EXPECT_EQ(w->windowTitle(), caption);
    }
    // The catcher records message texts and other windows shown meanwhile; both must stay empty,
    // and the navigator must be reported as not loaded.
    EXPECT_TRUE(catcher.texts().isEmpty());
    EXPECT_TRUE(catcher.otherWindows().isEmpty());
    EXPECT_FALSE(w->Controller().NavigatorLoaded());
}

TEST_F(LintorasTest, TheNavigatorGetsNoInformationPageAndASavedPageOpensIntoTheOwnBuffer)
{
    QTemporaryDir navigator;
    // The library built as STANDIN_LIBRARY is copied under the name libpageloom.so; its calls are
    // logged to calls.log, and the answer variable is set to read.
    ASSERT_TRUE(QFile::copy(QStringLiteral(STANDIN_LIBRARY), navigator.filePath(QStringLiteral("libpageloom.so"))));
    const QString log = navigator.filePath(QStringLiteral("calls.log"));
    qputenv("LINTORA_STANDIN_LOG", QFile::encodeName(log));
    qputenv("LINTORA_STANDIN_ANSWER", "read");
    store("ssread.dat", busyRecord());
    {
        auto w = create();
        w->Controller().SetNavigatorFolder(navigator.path());
        w->menuItem("N31")->trigger();
        const QStringList calls = QString::fromUtf8(readBytes(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Exactly four calls are expected: three setup calls in this order and then one page
        // fetch, with no call for an information page.
        ASSERT_EQ(calls.size(), 4);
        EXPECT_EQ(calls.mid(0, 3),
                  (QStringList{QStringLiteral("SyncApp window"), QStringLiteral("LoadGetPerevod set"),
                               QStringLiteral("LoadGetKodirovka set")}));
        EXPECT_TRUE(calls.at(3).startsWith(QStringLiteral("Get_Text_from_URL_MOD ")));
        // The fetched page's text lands verbatim in the own buffer, and the window stays in
        // reading.
        EXPECT_EQ(stored("rbufers.txt"), QByteArray("net words.\r\n"));
        EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("page")));
        EXPECT_TRUE(w->form().VideoPanel1->TimeTest());
    }
    // The variables are cleared after the block, so the window has already been destroyed and no
    // longer uses them.
    qunsetenv("LINTORA_STANDIN_LOG");
    qunsetenv("LINTORA_STANDIN_ANSWER");
}
