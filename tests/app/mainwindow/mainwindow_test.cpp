// The main window's creation, start document and close, on the data folder it meets: settings
// and history files of every kind, good and bad.
#include "apptestkit.h"
#include "testutil.h"
#include "ui_tmflintora.h"
#include "../../services/fakehook.h"

#include "app/mainwindow/tmflintora.h"
#include "engine/bookmarks/zakladki.h"
#include "engine/controls/imagelist.h"
#include "engine/controls/lqbutton.h"
#include "engine/controls/valuespeed.h"
#include "engine/display/videopanel.h"
#include "engine/indicators/panelshowspeed.h"
#include "platform/codepage.h"
#include "platform/datetime.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSplitter>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include <sys/stat.h>

using namespace lintora::test;
using lintora::platform::RGBColor;

namespace {

// Fixture for every test in this file. Each test works only on the files of its own data folder,
// reached through data.file: ssread.dat for the settings and PropertyText.dat for the history. The
// settings file is read and written as raw bytes, so a test can plant records of any length,
// including wrong ones, and compare what close leaves behind byte for byte.
class MainWindowTest : public ::testing::Test {
protected:
    // Every test here passes true to the window. Showing is optional because several tests need
    // the window only as a tree of widgets and loaded settings. The one pass of processEvents lets
    // the show take effect before the caller reads geometry or visibility.
    std::unique_ptr<TMFLintora> create(bool show = false)
    {
        auto window = std::make_unique<TMFLintora>(true);
        if (show) {
            window->show();
            QApplication::processEvents();
        }
        return window;
    }
    // Leaves the start page through its "X" (SpeedButton12), as a user would. The margin splitters
    // only get real sizes once the reading area is laid out, so tests of margin widths and of what
    // close stores call this first. Events posted while the first pass runs are handled only in
    // the second pass.
    static void showReadingArea(TMFLintora& w)
    {
        if (!w.isVisible())
            w.show();
        w.SpeedButton12Click();
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // Looked up by object name in the window's child tree, not through the form. findChild returns
    // null when no child has that name.
    static TPanelShowSpeed* indicatorPanel(TMFLintora& w)
    {
        return w.findChild<TPanelShowSpeed*>(QStringLiteral("PanelShowSpeed1"));
    }
    // The part of a widget that its ancestors leave in view.
    static QSize unclippedSize(const QWidget& widget)
    {
        // Starts as the widget's own rectangle. At each step up, the rectangle is moved into the
        // parent's coordinates and cut to the parent's rectangle. Example: a 100x80 panel at (950,
        // 0) in a parent 1000 wide and at least 80 high keeps 50x80. A widget that is fully in
        // view returns its own size.
        QRect seen(QPoint(0, 0), widget.size());
        for (const QWidget* w = &widget; w->parentWidget(); w = w->parentWidget()) {
            seen.translate(w->pos());
            seen &= QRect(QPoint(0, 0), w->parentWidget()->size());
        }
        return seen.size();
    }
    static TValueSpeed* scale(TMFLintora& w) { return w.findChild<TValueSpeed*>(QStringLiteral("ValueSpeed1")); }
    // The whole file as bytes, so a missing or short file simply shows up as a short array.
    QByteArray storedSettings() const { return readBytes(data.file(QStringLiteral("ssread.dat"))); }
    void storeSettings(const QByteArray& bytes) const { put(data.file(QStringLiteral("ssread.dat")), bytes); }

    OwnDataFolder data;
};

// A record that uses many bytes, so a save that moves or drops one shows.
TDisplaySettings busySettings()
{
    // Fills the record with pseudo-random bytes from a fixed seed, so every run gets the same
    // record. Padding and fields the window never reads then hold values other than zero, and a
    // byte that a save shifts or zeroes differs from the input.
    QByteArray bytes(sizeof(TDisplaySettings), '\0');
    std::mt19937 random(7);
    for (char& b : bytes)
        b = static_cast<char>(random());
    TDisplaySettings s = settingsOf(bytes);
    // The fields the window reads are then given values it accepts, so it starts normally. The
    // four margins 30, 40, 50 and 60 are what the round trip expects back at offsets 108, 112, 116
    // and 120.
    s.Font.lfHeight = -24;
    std::strcpy(s.Font.lfFaceName, "DejaVu Sans");
    s.Hhag = 10;
    s.Vhag = 20;
    s.Delay = 90;
    s.DisplayMode = dmAppearCentre;
    s.LeftPosition = 30;
    s.TopPosition = 40;
    s.RightPosition = 50;
    s.BottomPosition = 60;
    s.SpeedPanelLeft = 5;
    s.SpeedPanelTop = 6;
    return s;
}

// While alive, nothing can be written into the folder, not even by root (who is kept out by the
// immutable flag where plain permissions do not stop him).
class ReadOnlyFolder {
public:
    // The owner keeps only read and search rights, so the folder's files can be listed and read
    // but none can be created, renamed or removed. chattr +i is tried as well, and its success is
    // kept because only then must the destructor lift it.
    explicit ReadOnlyFolder(const QString& path)
        : m_path(path)
    {
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
    }
    // Undoes the steps in reverse order. The immutable flag goes first, because while it is set
    // the permissions cannot be changed back. The folder is then left writable, so it can be
    // cleaned up afterwards.
    ~ReadOnlyFolder()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // No copies, so exactly one object lifts the flag and restores the permissions.
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    QString m_path;
    bool m_immutable = false;
};

}

TEST_F(MainWindowTest, AnEmptyDataFolderGivesTheDefaultsAndAWholeSettingsFile)
{
    auto w = create();
    // With no settings file the window falls back to its defaults: no hints, not on top, scale
    // 401, the indicator panel hidden at (0, 0), the status labels hidden and a white display.
    EXPECT_FALSE(w->form().LqButton_1->GetShowHint());
    EXPECT_FALSE(w->form().LqButton5->GetShowHint());
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(scale(*w)->GetValue(), 401);
    EXPECT_TRUE(indicatorPanel(*w)->isHidden());
    EXPECT_EQ(indicatorPanel(*w)->pos(), QPoint(0, 0));
    EXPECT_TRUE(w->form().LoPanel->isHidden());
    EXPECT_EQ(w->form().VideoPanel1->Settings().ColorPanel, RGBColor(255, 255, 255));
    // Once the reading area is laid out, each of the four margin panels is one pixel wide or high.
    showReadingArea(*w);
    for (QWidget* margin : {w->form().Panel7, w->form().Panel8})
        EXPECT_EQ(margin->width(), 1) << margin->objectName().toStdString();
    for (QWidget* margin : {w->form().Panel10, w->form().Panel11})
        EXPECT_EQ(margin->height(), 1) << margin->objectName().toStdString();
    w->close();

    const QByteArray stored = storedSettings();
    // ASSERT, not EXPECT: the offsets read below would run past a shorter file. Close writes the
    // whole record even though nothing was read.
    ASSERT_EQ(stored.size(), 56704);
    EXPECT_EQ(intAt(stored, 188, 4), 0);
    EXPECT_EQ(stored.at(2), 0);
    EXPECT_EQ(intAt(stored, 4, 2), 0);
    // Offsets 108 to 120 hold the four margins, each stored as the one pixel laid out above.
    for (int offset : {108, 112, 116, 120})
        EXPECT_EQ(intAt(stored, offset, 4), 1) << offset;
}

TEST_F(MainWindowTest, TheProfileGivesHintsAndStayOnTopAndTheDelayTheScale)
{
    // zeroSettings leaves every field not set below at zero, so whatever the window shows comes
    // from these fields alone.
    TDisplaySettings s = zeroSettings();
    s.Profiles[0].ShowHints = 1;
    s.Profiles[0].StayOnTop = 1;
    // Profile 1 has StayOnTop cleared. A window that stays on top therefore shows that profile 0
    // is the one read, whatever WindowStyle the record names.
    s.Profiles[1].StayOnTop = 0;
    s.Delay = 150;
    s.WindowStyle = wpStandard; // another build's profile was in use
    s.ShowSpeedPanel = 1;
    s.SpeedPanelLeft = 7;
    s.SpeedPanelTop = 9;
    s.StatusIndicators = 1;
    storeSettings(settingsBytes(s));
    auto w = create();
    EXPECT_TRUE(w->form().LqButton_1->GetShowHint());
    EXPECT_TRUE(w->form().LqButton6->GetShowHint());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // A delay of 150 shows as 251 on the scale, which is 401 less the delay.
    EXPECT_EQ(scale(*w)->GetValue(), 251);
    EXPECT_FALSE(indicatorPanel(*w)->isHidden());
    EXPECT_EQ(indicatorPanel(*w)->pos(), QPoint(7, 9));
    EXPECT_FALSE(w->form().LoPanel->isHidden());
    // The style named in the record is not taken over: the display runs with style 0.
    EXPECT_EQ(w->form().VideoPanel1->Settings().WindowStyle, 0);
}

TEST_F(MainWindowTest, ARoundTripChangesOnlyWhatTheWindowStores)
{
    // The record read back must equal this one except at the bytes the window itself writes. The
    // busy bytes make any other change visible.
    const QByteArray before = settingsBytes(busySettings());
    storeSettings(before);
    {
        auto w = create();
        // The reading area is shown so that the margin splitters hold the stored margins when
        // close reads them back.
        showReadingArea(*w);
        w->close();
    }
    const QByteArray after = storedSettings();
    ASSERT_EQ(after.size(), before.size());
    // These are the byte ranges close may rewrite: offset 2, offsets 4 to 5, offsets 8 to 15 (the
    // indicator panel's position, as the close test shows at 8 and 12), the four margins at 108 to
    // 123, and offsets 188 to 191.
    const auto stores = [](int i) {
        return i == 2 || (i >= 4 && i <= 5) || (i >= 8 && i <= 15) || (i >= 108 && i <= 123) || (i >= 188 && i <= 191);
    };
    for (int i = 0; i < after.size(); ++i) {
        if (!stores(i)) {
            ASSERT_EQ(after.at(i), before.at(i)) << "byte " << i;
        }
    }
    // The margins come back exactly as stored. Laying out the reading area and closing must not
    // shift any of them by a pixel.
    EXPECT_EQ(intAt(after, 108, 4), 30);
    EXPECT_EQ(intAt(after, 112, 4), 40);
    EXPECT_EQ(intAt(after, 116, 4), 50);
    EXPECT_EQ(intAt(after, 120, 4), 60);
}

TEST_F(MainWindowTest, TheStartPageSummarisesTheLastTextRead)
{
    const double when = lintora::platform::encodeDateTime(2024, 3, 5, 14, 7, 9);
    // The duration is encoded as a time on 30.12.1899, the date that a zero entry would show as,
    // so only hours, minutes and seconds make up its value.
    const double duration = lintora::platform::encodeDateTime(1899, 12, 30, 0, 12, 34);
    put(data.file(QStringLiteral("PropertyText.dat")),
        historyBytes(historyEntry(QStringLiteral("/home/u/книги/Война.txt"), 12345, 6000, when, duration)));
    auto w = create();
    // The page shows only the file's name, not its folder. The date is day.month.year, the two
    // counts are plain numbers, and the duration is hours without a leading zero.
    const QString expected = QString::fromUtf8("Последний раз Вы читали текст:\n"
                                               "Война.txt\n"
                                               "-----------------------------\n"
                                               "Дата и время чтения: 05.03.2024 14:07:09\n"
                                               "Объем текста  (зн): 12345\n"
                                               "Прочитано текста  (зн): 6000\n"
                                               "Продолжительность чтения: 0:12:34");
    EXPECT_EQ(w->form().Memo2->toPlainText(), expected);
}

// A first start, or a list of read texts without an entry: no date of 30.12.1899, no volume.
TEST_F(MainWindowTest, WithNoTextReadTheStartPageShowsNoDateOrVolume)
{
    // A missing history file and a file of kFileSize zero bytes must give the same page. The zero
    // date and the zero volume are left out rather than shown as 30.12.1899 and 0.
    for (const bool file : {false, true}) {
        SCOPED_TRACE(file ? "a list of empty entries" : "no list of read texts");
        if (file)
            put(data.file(QStringLiteral("PropertyText.dat")), QByteArray(int(TPropertyTextFile::kFileSize), '\0'));
        auto w = create();
        EXPECT_EQ(w->form().Memo2->toPlainText(),
                  QString::fromUtf8("Последний раз Вы читали текст:\n\n-----------------------------"));
    }
}

TEST_F(MainWindowTest, ThePreparedBufferIsReadUnchangedAndKeptInTheHistory)
{
    // rbufer.txt in the data folder is the file that the "#TempTextInFile" marker stands for.
    const QString buffer = data.file(QStringLiteral("rbufer.txt"));
    put(buffer, sampleText());
    auto w = create();
    w->SetStartDocument(QStringLiteral("#TempTextInFile"));
    // Nothing is read before the window is shown: the start document is opened only once the
    // window is on the screen.
    EXPECT_FALSE(w->IsReady());
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->IsReady());
    TReadTextFile& source = w->Controller().ReadTextFile1();
    EXPECT_TRUE(source.OpenedFile());
    // The text is read from the buffer file itself, while the document's name stays the marker.
    // The marker is what the history keeps below.
    EXPECT_EQ(source.FileName(), buffer);
    EXPECT_EQ(source.FileNameDoc(), QStringLiteral("#TempTextInFile"));
    EXPECT_TRUE(w->form().VideoPanel1->TimeTest());
    // Named as the clipboard's text is, never by its marker.
    EXPECT_EQ(w->form().LCaption->text(), QString::fromUtf8("Текст из буфера обмена"));
    // The start page's panel is skipped and the reading area is shown straight away.
    EXPECT_TRUE(w->form().Panel16->isHidden());
    EXPECT_FALSE(w->form().Panel6->isHidden());
    // Reading must leave the buffer's bytes as they were.
    EXPECT_EQ(readBytes(buffer), sampleText());
    w->close();
    // After close, history entry 0 is this text, with its length equal to the buffer's byte count.
    const TTextHistoryEntry first = entryOf(readBytes(data.file(QStringLiteral("PropertyText.dat"))), 0);
    EXPECT_EQ(lintora::engine::entryDocName(first), QStringLiteral("#TempTextInFile"));
    EXPECT_EQ(first.TextLength, sampleText().size());
}

// A start buffer that cannot be read (a pipe, a folder, none) is told in a box over the main
// window once it is on the screen, its text in the program's language like its caption. A pipe
// never makes the program wait for a writer.
TEST_F(MainWindowTest, AnUnreadableStartBufferIsToldOverTheShownWindowInItsLanguage)
{
    // The fake language hook answers from FakeHook::answers. Keys and answers are stored in
    // Windows-1251, so the box's title and text can be checked to come out in the other language.
    InstalledFakeHook hook;
    const auto translate = [](const char* russian, const char* other) {
        FakeHook::answers.insert(lintora::platform::toCp1251(QString::fromUtf8(russian)),
                                 lintora::platform::toCp1251(QString::fromUtf8(other)));
    };
    translate("Внимание, ошибка чтения буфера программы!", "Грешка при четене на буфера!");
    translate("Файл не существует или его нельзя открыть!", "Файлът не съществува!");
    const QString buffer = data.file(QStringLiteral("rbufer.txt"));
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // There are three ways the buffer can fail. A named pipe blocks a plain open for reading until
    // a writer appears. A folder can take the buffer's name. Or there is no file at all. Each must
    // end in the same single box.
    const Case cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(buffer).constData(), 0600), 0); }},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(buffer)); }},
        {"none", [] {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Both removals run for every case, because the previous case may have left a pipe or a
        // folder under the buffer's name.
        QFile::remove(buffer);
        QDir(buffer).removeRecursively();
        k.make();
        auto w = create();
        w->SetStartDocument(QStringLiteral("#TempTextInFile"));
        QStringList boxes;
        // The box is modal and would stop the test. This timer fires every 10 ms inside the box's
        // own event loop and records the box's title and text. It also records whether the box's
        // parent is this window with its window handle visible, then accepts the box.
        QTimer probe;
        probe.setInterval(10);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            const bool over =
                box->parentWidget() == w.get() && w->windowHandle() && w->windowHandle()->isVisible();
            boxes << box->windowTitle() + QLatin1Char('|') + box->text()
                    + (over ? QStringLiteral("|over") : QStringLiteral("|alone"));
            box->accept();
        });
        probe.start();
        w->show();
        QElapsedTimer waited;
        waited.start();
        // The wait is bounded at 10 s, so a start that never gets ready fails the check below
        // instead of looping without end.
        while (!w->IsReady() && waited.elapsed() < 10000)
            QApplication::processEvents();
        probe.stop();
        EXPECT_TRUE(w->IsReady());
        // Exactly one box, translated, shown over the visible window; a box shown before the
        // window, or a second box, fails this check.
        EXPECT_EQ(boxes, QStringList{QStringLiteral("Грешка при четене на буфера!|Файлът не съществува!|over")});
        // After a failed buffer no text is left open.
        EXPECT_FALSE(w->Controller().ReadTextFile1().OpenedFile());
        w->close();
    }
}

TEST_F(MainWindowTest, AMarginDraggedToNothingKeepsOnePixel)
{
    auto w = create();
    showReadingArea(*w);
    Ui::TMFLintora& ui = w->form();
    // The handles are dragged far past their ends: the left margin by -500 and the bottom one by
    // +5000. Each margin stops at one pixel instead of collapsing to zero.
    dragSplitterHandle(ui.Splitter1, 1, -500);
    dragSplitterHandle(ui.Splitter4, 1, 5000);
    QApplication::processEvents();
    EXPECT_EQ(ui.Panel7->width(), 1);
    EXPECT_EQ(ui.Panel11->height(), 1);
    dragSplitterHandle(ui.Splitter3, 1, 37);
    QApplication::processEvents();
    // The top margin's height is read after its drag so it can be matched with what close stores
    // at offset 112.
    const int top = ui.Panel10->height();
    EXPECT_GT(top, 1);
    w->close();
    const QByteArray stored = storedSettings();
    // Close stores the margins as laid out: left 1, top as measured, bottom 1.
    EXPECT_EQ(intAt(stored, 108, 4), 1);
    EXPECT_EQ(intAt(stored, 112, 4), top);
    EXPECT_EQ(intAt(stored, 120, 4), 1);
}

// The panels that live in the margins are seen whole with the settings a first start copies.
TEST_F(MainWindowTest, FirstStartSettingsShowTheMarginPanelsWhole)
{
    // The settings file the distribution ships for a first start, read from beside the build's
    // program folder.
    storeSettings(readBytes(QStringLiteral(LINTORA_PROGRAM_DIR "/../dist/tunes/ssread.dat")));
    auto w = create(true);
    // A fixed window size, so that the margins in the file and the panels' heights are measured
    // against the same reading area.
    w->resize(1024, 768);
    showReadingArea(*w);
    Ui::TMFLintora& ui = w->form();
    ui.Zakladki1->setVisible(true);
    QApplication::processEvents();
    // Each panel must be visible, not cut by any ancestor, and at least 73 pixels high.
    for (QWidget* panel : {static_cast<QWidget*>(indicatorPanel(*w)), static_cast<QWidget*>(ui.Zakladki1)}) {
        ASSERT_TRUE(panel->isVisible()) << panel->objectName().toStdString();
        EXPECT_EQ(unclippedSize(*panel), panel->size()) << panel->objectName().toStdString();
        EXPECT_GE(panel->height(), 73) << panel->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, TheBookmarkPanelIsWhite)
{
    auto w = create(true);
    w->resize(1024, 768);
    showReadingArea(*w);
    TZakladki* panel = w->form().Zakladki1;
    panel->setVisible(true);
    QApplication::processEvents();
    // grab renders the panel itself, so the colour is the panel's own and not whatever lies over
    // it on the screen.
    const QImage seen = panel->grab().toImage();
    // Below the date bar and above the tabs: the view of the bookmark's text.
    EXPECT_EQ(seen.pixelColor(seen.width() / 2, seen.height() / 2), QColor(255, 255, 255));
}

TEST_F(MainWindowTest, ClosingStoresTheIndicatorPanelAndStatusLabels)
{
    TDisplaySettings s = zeroSettings();
    s.ShowSpeedPanel = 1;
    s.StatusIndicators = 1;
    storeSettings(settingsBytes(s));
    {
        auto w = create();
        indicatorPanel(*w)->findChild<QWidget*>(QStringLiteral("SpeedButton5"));
        // The panel is hidden and moved after loading, so close must store the panel's current
        // state and not what was read.
        indicatorPanel(*w)->hide();
        indicatorPanel(*w)->move(33, 44);
        w->close();
    }
    QByteArray stored = storedSettings();
    // Offset 4 turns 0 for the hidden panel. Offsets 8 and 12 hold its position, 33 and 44. Offset
    // 2 keeps 1 with the status labels left as read.
    EXPECT_EQ(intAt(stored, 4, 2), 0);
    EXPECT_EQ(intAt(stored, 8, 4), 33);
    EXPECT_EQ(intAt(stored, 12, 4), 44);
    EXPECT_EQ(stored.at(2), 1);
    // A new window reads the stored file and starts with the panel hidden.
    auto again = create();
    EXPECT_TRUE(indicatorPanel(*again)->isHidden());
}

TEST_F(MainWindowTest, BadSettingsStartWithDefaultsOrClampedValues)
{
    // Each bad record is written before a window is created. The case then checks the scale value,
    // the indicator panel's position and its visibility at start.
    struct Case {
        const char* name;
        QByteArray bytes;
        int scaleValue;
        QPoint panelAt;
        bool panelShown;
    };
    TDisplaySettings style7 = zeroSettings();
    style7.WindowStyle = 7;
    style7.Delay = -100000;
    TDisplaySettings farOff = zeroSettings();
    farOff.SpeedPanelLeft = -5000;
    farOff.SpeedPanelTop = 2147483647;
    farOff.ShowSpeedPanel = 1;
    farOff.Delay = 2147483647;
    TDisplaySettings minDelay = zeroSettings();
    minDelay.Delay = -2147483647 - 1;
    // A file one byte short or one byte long, even one full of 1s, starts like an empty one. The
    // far-off panel is pulled to x 0 and y 8192. The largest delay gives a scale of 0, while the
    // smallest int delay starts at 401.
    const Case cases[] = {
        {"empty file", QByteArray(), 401, {0, 0}, false},
        {"one byte short", QByteArray(56703, '\x01'), 401, {0, 0}, false},
        {"one byte long", QByteArray(56705, '\x01'), 401, {0, 0}, false},
        {"another build's style and a negative delay", settingsBytes(style7), 401, {0, 0}, false},
        {"indicator panel far off", settingsBytes(farOff), 0, {0, 8192}, true},
        {"smallest delay", settingsBytes(minDelay), 401, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeSettings(c.bytes);
        auto w = create();
        EXPECT_EQ(scale(*w)->GetValue(), c.scaleValue);
        EXPECT_EQ(indicatorPanel(*w)->pos(), c.panelAt);
        EXPECT_EQ(!indicatorPanel(*w)->isHidden(), c.panelShown);
        // Whatever the record names, the display runs with style 0.
        EXPECT_EQ(w->form().VideoPanel1->Settings().WindowStyle, 0);
        showReadingArea(*w);
        w->close();
        // Whatever was read, close writes back a file of the full 56704 bytes.
        EXPECT_EQ(storedSettings().size(), 56704);
    }
}

TEST_F(MainWindowTest, OutOfRangeMarginsAreKeptInsideTheReadingArea)
{
    TDisplaySettings s = zeroSettings();
    // These margins lie below one pixel and far beyond any window: left and bottom are -5, top and
    // right are 100000.
    s.LeftPosition = -5;
    s.TopPosition = 100000;
    s.RightPosition = 100000;
    s.BottomPosition = -5;
    storeSettings(settingsBytes(s));
    auto w = create();
    showReadingArea(*w);
    Ui::TMFLintora& ui = w->form();
    // The negative margins are raised to one pixel. The huge ones are cut to less than the reading
    // area, leaving the display at least one pixel.
    EXPECT_EQ(ui.Panel7->width(), 1);
    EXPECT_EQ(ui.Panel11->height(), 1);
    EXPECT_LT(ui.Panel8->width(), ui.Panel6->width());
    EXPECT_LT(ui.Panel10->height(), ui.Panel6->height());
    EXPECT_GE(ui.VideoPanel1->width(), 1);
    w->close();
    const QByteArray stored = storedSettings();
    // Close stores the clamped values, not the ones read.
    EXPECT_EQ(intAt(stored, 108, 4), 1);
    EXPECT_EQ(intAt(stored, 116, 4), ui.Panel8->width());
}

TEST_F(MainWindowTest, AGarbageHistoryShowsAnEmptyEntryAndIsNotReplacedByNothing)
{
    const QString history = data.file(QStringLiteral("PropertyText.dat"));
    // 1000 bytes of 0xFF match neither the history file's size nor any valid entry.
    QByteArray garbage(1000, '\xFF');
    put(history, garbage);
    auto w = create();
    // The page still opens with its heading, whatever the entry shows below it.
    EXPECT_TRUE(w->form().Memo2->toPlainText().startsWith(QString::fromUtf8("Последний раз Вы читали текст:")));
    w->close();
    // No text was read: the file is left as it was.
    EXPECT_EQ(readBytes(history), garbage);
}

TEST_F(MainWindowTest, AReadOnlyDataFolderStartsAndLosesNoFile)
{
    const QByteArray settings = settingsBytes(busySettings());
    storeSettings(settings);
    const QByteArray history =
        historyBytes(historyEntry(QStringLiteral("/x/a.txt"), 10, 5, 45000.5, 0.001));
    put(data.file(QStringLiteral("PropertyText.dat")), history);
    put(data.file(QStringLiteral("rbufer.txt")), sampleText());
    // The folder is locked only after all three files are in place. If a probe file can still be
    // created, as for root without chattr, the test is skipped, because nothing below would be
    // checked.
    ReadOnlyFolder readOnly(data.data());
    if (QFile(data.file(QStringLiteral("probe"))).open(QIODevice::WriteOnly))
        GTEST_SKIP() << "no way to make a folder read-only for this user";
    {
        auto w = create();
        w->SetStartDocument(QStringLiteral("#TempTextInFile"));
        w->show();
        QApplication::processEvents();
        // The buffer can still be read from a folder that cannot be written.
        EXPECT_TRUE(w->Controller().ReadTextFile1().OpenedFile());
        w->close();
    }
    // Close cannot write here, and both files must be exactly as before, neither truncated nor
    // replaced.
    EXPECT_EQ(storedSettings(), settings);
    EXPECT_EQ(readBytes(data.file(QStringLiteral("PropertyText.dat"))), history);
}

TEST_F(MainWindowTest, AFailedCloseUnderAFileSizeLimitLeavesBothFilesAsTheyWere)
{
    const QByteArray settings = settingsBytes(busySettings());
    storeSettings(settings);
    const QByteArray history =
        historyBytes(historyEntry(QStringLiteral("/x/a.txt"), 10, 5, 45000.5, 0.001));
    put(data.file(QStringLiteral("PropertyText.dat")), history);
    put(data.file(QStringLiteral("rbufer.txt")), sampleText());
    auto w = create();
    w->SetStartDocument(QStringLiteral("#TempTextInFile"));
    w->show();
    QApplication::processEvents();
    {
        // The file size limit of 4096 bytes applies around close only. The 56704-byte settings
        // file cannot be written whole under it, yet both files must keep their old bytes.
        FileSizeLimit limit(4096);
        w->close();
    }
    EXPECT_EQ(storedSettings(), settings);
    EXPECT_EQ(readBytes(data.file(QStringLiteral("PropertyText.dat"))), history);
}

TEST_F(MainWindowTest, CarriesEveryControlAndMenuItemByItsName)
{
    auto w = create();
    QStringList names;
    // Panel15 is not in the list.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23})
        names << QStringLiteral("Panel%1").arg(i);
    for (int i = 1; i <= 10; ++i)
        names << QStringLiteral("Image%1").arg(i) << QStringLiteral("LqButton_%1").arg(i);
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("SpeedButton%1").arg(i);
    for (int i = 2; i <= 6; ++i)
        names << QStringLiteral("LqButton%1").arg(i);
    for (int i = 1; i <= 4; ++i)
        names << QStringLiteral("Splitter%1").arg(i);
    names << QStringLiteral("LCaption") << QStringLiteral("LoPanel") << QStringLiteral("LSpeed")
          << QStringLiteral("LObem") << QStringLiteral("LTime") << QStringLiteral("ValueSpeed1")
          << QStringLiteral("SvetoDiod1") << QStringLiteral("PanelShowSpeed1") << QStringLiteral("MyTrener")
          << QStringLiteral("MyStaticText1") << QStringLiteral("Zakladki1") << QStringLiteral("VideoPanel1")
          << QStringLiteral("Memo1") << QStringLiteral("Memo2") << QStringLiteral("Label1")
          << QStringLiteral("OpenDialog1") << QStringLiteral("ImageList1") << QStringLiteral("ImageList5")
          << QStringLiteral("Timer_dinamika") << QStringLiteral("TimerCaption") << QStringLiteral("TimerFreeLibrary");
    // Each name must be found somewhere under the window, whether as a widget, an action or any
    // other object.
    for (const QString& name : names)
        EXPECT_NE(w->findChild<QObject*>(name), nullptr) << name.toStdString();
    // ReadTextFile1 is reached through the controller, and it too must carry its name.
    EXPECT_EQ(w->Controller().ReadTextFile1().objectName(), QStringLiteral("ReadTextFile1"));

    struct Item {
        const char* menu;
        const char* name;
        const char* caption;
    };
    const Item items[] = {
        {"PopupFile", "N14", "Открыть"}, {"PopupFile", "N15", "Из буфера"}, {"PopupFile", "N17", "Личная папка"},
        {"PopupFile", "N18", "Найти новые тексты книг"}, {"PopupFile", "N19", "Выбрать из загруженных ранее"},
        {"PopupFile", "N29", "Список текстов, открытых ранее"}, {"PopupFile", "N22", "Закрыть"},
        {"PopupText", "NPopupTextFind", "Поиск"}, {"PopupText", "NPopupTextZakl", "Закладки"},
        {"PopupText", "NPopupTextIzbr", "Копировать в личную папку"}, {"PopupTunes", "N1", "Шрифт текста"},
        {"PopupTunes", "N2", "Настройка программы"}, {"PopupVideoPanel", "N3", "Выбрать шрифт"},
        {"PopupVideoPanel", "N7", "по левому краю"}, {"PopupVideoPanel", "N8", "по центру"},
        {"PopupVideoPanel", "N9", "по правому краю"}, {"PopupVideoPanel", "N10", "по верхнему краю"},
        {"PopupVideoPanel", "N11", "по центру"}, {"PopupVideoPanel", "N12", "по нижнему краю"},
        {"PopupVideoPanel", "NZakladki", "Закладки"}, {"PopupVideoPanel", "NAddZakladku", "Добавить закладку"},
        {"PopupVideoPanel", "NKommZakladku", "Добавить свой комментарий"},
        {"PopupVideoPanel", "NDelZakladku", "Удалить закладку"},
        {"PopupVideoPanel", "NClearlZakladki", "Удалить все закладки"},
        {"PopupLeftPanel", "CHShowSpeed", "Индикатор скорости"},
        {"PopupLeftPanel", "CHLoPanel", "Индикаторы в строке состояния"},
        {"PopupOpenOld", "N24", "Продолжить чтение"}, {"PopupOpenOld", "N25", "Открыть заново"},
        {"PopupVopros", "N26", "Домашняя страница программы"}, {"PopupVopros", "N30", "Помощь"},
        {"PopupVopros", "N28", "О программе"},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        // popup returns the menu the window keeps under that name. Each item is found in it by
        // object name and its caption is checked.
        QMenu* menu = w->popup(item.menu);
        ASSERT_NE(menu, nullptr);
        auto* action = menu->findChild<QAction*>(QString::fromLatin1(item.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
    }
    const char* const hints[] = {"Открыть текст", "Читать текст из буфера", "Читать текст из Internet",
                               "Мастер открытия текста", "Закрыть программу", "Поиск текста", "Настройка шрифта",
                               "Настройка программы", "Тренер чтения", "Статистика изменения скорости чтения"};
    // The ten command buttons take no keyboard focus and use images 101 pixels wide. Button i uses
    // image 2i when enabled and 2i+1 when disabled; LqButton_3, for example, uses 4 and 5. Each
    // disabled image must exist.
    for (int i = 0; i < 10; ++i) {
        const auto* b = w->findChild<TLqButton*>(QStringLiteral("LqButton_%1").arg(i + 1));
        EXPECT_EQ(b->GetHint(), QString::fromUtf8(hints[i]));
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(b->GetImageList()->GetWidth(), 101);
        EXPECT_EQ(b->GetIndexEnabled(), 2 * i);
        EXPECT_EQ(b->GetIndexDisabled(), 2 * i + 1);
        EXPECT_FALSE(b->GetImageList()->GetImage(2 * i + 1).isNull());
    }
}
