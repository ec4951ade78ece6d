// The display-settings dialog over a real display panel in a host that records the messages
// posted to it: what each control writes, what Cancel and the frame's close put back, the
// hand-off program choices and the restart question.
#include "apptestkit.h"
#include "settings/settingskit.h"
#include "testutil.h"
#include "ui_lqtundlg.h"
#include "ui_tmflintora.h"

#include "app/settings/lqtundlg.h"
#include "app/mainwindow/tmflintora.h"
#include "engine/display/videopanel.h"
#include "engine/indicators/panelshowspeed.h"
#include "platform/tcolor.h"
#include "services/storage/lqzreg.h"
#include "services/windows/windowutil.h"

#include <QApplication>
#include <QColor>
#include <QWindow>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

using namespace lintora::test;
using lintora::platform::RGBColor;
using lintora::services::kModalCancel;
using lintora::services::kModalOk;

namespace {

// Indexes the serialised record; the Cancel test reads and overwrites this single byte.
constexpr int kStayOnTopOffset = 192 + 23; // profile 0's StayOnTop

// Each open() builds a fresh RecordingHost and dialog, so looped cases share no state beyond the
// stored settings they set themselves.
class SettingsDialogTest : public ::testing::Test {
protected:
    void open(const TDisplaySettings& s, QSize area = QSize(602, 402))
    {
        // The old dialog goes first, so it never outlives the host it was created over.
        dialog.reset();
        host = std::make_unique<RecordingHost>(area);
        // The record is set and applied to the panel before the dialog exists, so the dialog loads
        // its controls from it.
        host->panel->Settings() = s;
        host->panel->ApplySettings();
        dialog = std::make_unique<TLqTunDLG_>(host.get());
        dialog->SetReferences(host.get(), host->area, host->panel);
        dialog->show();
        // Lets the shown dialog lay out and handle queued events before the test reads its
        // controls.
        QApplication::processEvents();
    }
    Ui::TLqTunDLG_& ui() { return dialog->form(); }
    TDisplaySettings& record() { return host->panel->Settings(); }
    QByteArray recordBytes() { return settingsBytes(record()); }

    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<TLqTunDLG_> dialog;
};

// setCurrentIndex alone does not emit activated, which Qt emits only for user choices; emitting it
// by hand runs the dialog's handlers as a user pick would.
void pick(QComboBox* list, int index)
{
    list->setCurrentIndex(index);
    emit list->activated(index);
}

}

TEST_F(SettingsDialogTest, SpeedBarEndsGiveTheDelayBytes)
{
    const struct {
        const char* name;
        QAbstractSlider::SliderAction action;
        const char* delayBytes;
    } cases[] = {
        {"right end, fastest", QAbstractSlider::SliderToMaximum, "00 00 00 00"},
        {"left end, slowest", QAbstractSlider::SliderToMinimum, "91 01 00 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(goodSettings());
        // triggerAction moves the bar as a user would, running the dialog's slider handlers rather
        // than only changing the value.
        EXPECT_EQ(ui().ScrollBar3->value(), 401 - 150);
        ui().ScrollBar3->triggerAction(c.action);
        dialog->OKBtnClick();
        EXPECT_EQ(dialog->result(), kModalOk);
        // The delay is checked as the four bytes at offset 100 of the serialised record.
        EXPECT_EQ(recordBytes().mid(100, 4), hexBytes(c.delayBytes));
    }
}

TEST_F(SettingsDialogTest, TheIndicatorBoxesPostTheirMessageToTheMainWindowAndNoOtherBoxDoes)
{
    // Each tick and untick: the message is posted (it arrives after the handler) and the main
    // window, reading the live record when it arrives, finds the box's state stored there.
    const struct {
        const char* box;
        quint32 message; // 0: posts nothing
    } cases[] = {
        {"CheckBox2", 0x402}, // "Индикатор скорости"
        {"CheckBox5", 0x403}, // "Индикаторы в строке состояния"
        {"CheckBox9", 0},     {"ShowHintsBtn", 0}, {"CheckBox1", 0}, {"ivritarabika", 0}, {"CheckBox6", 0},
        {"bpause", 0},        {"CheckBox3", 0},    {"cpovtor", 0},   {"CheckBox4", 0},    {"CheckBox12", 0},
        {"CheckBox11", 0},    {"CheckBox13", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        open(goodSettings());
        auto* box = dialog->findChild<QCheckBox*>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        // Each box is flipped away from its loaded state and then back, so both directions are
        // checked and the box ends as loaded.
        for (const bool on : {!box->isChecked(), box->isChecked()}) {
            host->posted.clear();
            box->setChecked(on);
            // Nothing may be recorded yet: a sent message would arrive synchronously, a posted one
            // only when events are processed below.
            EXPECT_TRUE(host->posted.empty()) << "sent instead of posted";
            QApplication::processEvents();
            std::vector<RecordingHost::Posted> expected;
            if (c.message)
                expected.push_back({c.message, 1000, 0, on});
            EXPECT_EQ(host->posted, expected) << "ticked " << on;
        }
    }
}

TEST_F(SettingsDialogTest, ShowThenOkKeepsTheRecordAndTheHeightBarKeepsItsSign)
{
    const struct {
        const char* name;
        int32_t height;
        int shown;
        int moveTo; // -1: not moved
        int32_t after;
    } cases[] = {
        {"character height shown as its size", -32, 32, -1, -32},
        {"a move keeps the negative sign", -32, 32, 40, -40},
        {"too large a height shows the end, untouched", -500, 200, -1, -500},
        {"a cell height stays positive", 24, 24, 40, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDisplaySettings s = goodSettings();
        s.Font.lfHeight = c.height;
        open(s);
        const QByteArray before = settingsBytes(s);
        // The bar shows the height's magnitude: -32 shows 32, a positive 24 shows 24, and -500
        // shows the bar's end at 200.
        EXPECT_EQ(ui().ScrollBar1->value(), c.shown);
        if (c.moveTo >= 0)
            ui().ScrollBar1->setValue(c.moveTo);
        dialog->OKBtnClick();
        EXPECT_EQ(record().Font.lfHeight, c.after);
        // Without a move the whole record must survive OK byte for byte, so showing a clamped
        // value writes nothing back.
        if (c.moveTo < 0) {
            EXPECT_EQ(recordBytes(), before);
        }
    }
}

TEST_F(SettingsDialogTest, ProportionalWidthHoldsTheWidthAtZeroUntilUnchecked)
{
    TDisplaySettings s = goodSettings();
    s.Font.lfWidth = 0;
    open(s);
    // lfWidth 0 loads with the proportional box ticked. While it is ticked, bar moves leave
    // lfWidth at 0; unticking writes the bar's current 70, and ticking again writes 0. The record
    // changes live, without OK.
    EXPECT_TRUE(ui().CheckBox1->isChecked());
    ui().ScrollBar2->setValue(70);
    EXPECT_EQ(record().Font.lfWidth, 0);
    ui().CheckBox1->setChecked(false);
    EXPECT_EQ(record().Font.lfWidth, 70);
    ui().ScrollBar2->setValue(80);
    EXPECT_EQ(record().Font.lfWidth, 80);
    ui().CheckBox1->setChecked(true);
    EXPECT_EQ(record().Font.lfWidth, 0);
}

TEST_F(SettingsDialogTest, EachDisplayModeEnablesItsControls)
{
    const struct {
        int mode;
        const char* enabled;
    } cases[] = {
        {dmAppearCentre, "LHor CHor Lkod_sl kod_sl bpause npause ScrollBarVhag ScrollBarHhag"},
        {dmMoveUp, "LHor CHor Lkolstr kolstr Button5 bpause npause ScrollBarVhag ScrollBarHhag"},
        {dmMoveDown, "LHor CHor Lkolstr kolstr Button5 bpause npause ScrollBarVhag ScrollBarHhag"},
        {dmPages, "LHor CHor Lkolstr kolstr Button5 bpause npause ScrollBarVhag ScrollBarHhag"},
        {dmRunningWords, "ScrollBarHhag"},
        {dmRunningChars, "Lkols_bs kols_bs ScrollBarHhag"},
    };
    // Every control listed here is enabled only in the modes whose case names it; the rest must be
    // disabled.
    const QStringList dependent = QStringLiteral("LHor Lkod_sl Lkolstr Lkols_bs CHor kod_sl bpause npause kolstr "
                                                 "Button5 kols_bs ScrollBarHhag ScrollBarVhag")
                                      .split(QLatin1Char(' '));
    // One dialog serves all modes, so each pick must also disable what the previous mode enabled.
    open(goodSettings());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        pick(ui().Cvidmove, c.mode);
        EXPECT_EQ(record().DisplayMode, c.mode);
        const QStringList enabled = QString::fromLatin1(c.enabled).split(QLatin1Char(' '));
        for (const QString& name : dependent)
            EXPECT_EQ(dialog->findChild<QWidget*>(name)->isEnabled(), enabled.contains(name)) << name.toStdString();
        // The vertical alignment and mode lists stay enabled whatever the mode.
        EXPECT_TRUE(ui().CVer->isEnabled());
        EXPECT_TRUE(ui().Cvidmove->isEnabled());
    }
}

TEST_F(SettingsDialogTest, WindowStyleDecidesWhichWindowBoxesAreOpen)
{
    const struct {
        int style;
        bool hintsEnabled, hintsChecked, fullScreen, toolBar, mainMenu;
    } cases[] = {
        {wpTechno, true, true, false, false, false},
        {wpStandard, false, false, true, true, true},
        {wpMini, false, false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        TDisplaySettings s = goodSettings();
        s.WindowStyle = c.style;
        // Hints are on in every profile, so the box's state reflects the style alone: checked and
        // enabled for wpTechno, unchecked and disabled otherwise.
        for (TWindowProfile& p : s.Profiles)
            p.ShowHints = 1;
        open(s);
        EXPECT_EQ(ui().ShowHintsBtn->isEnabled(), c.hintsEnabled);
        EXPECT_EQ(ui().ShowHintsBtn->isChecked(), c.hintsChecked);
        EXPECT_EQ(ui().CheckBox10->isEnabled(), c.fullScreen);
        EXPECT_EQ(ui().CheckBox11->isEnabled(), c.toolBar);
        EXPECT_EQ(ui().CheckBox13->isEnabled(), c.mainMenu);
        EXPECT_EQ(record().WindowStyle, c.style);
    }
}

TEST_F(SettingsDialogTest, MarginBarsLeaveFiftyPixelsOfText)
{
    const struct {
        const char* name;
        QSize area;
        int moved; // 0 left, 1 top
        int opposite;
        int expectedMax;
        int expected;
    } cases[] = {
        {"left beside a right margin of 300", QSize(602, 402), 0, 300, 600, 250},
        {"right margin above Max - 50: left goes to 0", QSize(602, 402), 0, 580, 600, 0},
        {"top beside a bottom margin of 100", QSize(602, 402), 1, 100, 400, 250},
        {"a reading area 1 pixel wide", QSize(1, 402), 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDisplaySettings s = goodSettings();
        // Both moved margins start at 0, and only the opposite margin is set. An area of 602 gives
        // a bar maximum of 600, 402 gives 400, and a 1-pixel-wide area gives 0.
        s.LeftPosition = s.TopPosition = 0;
        (c.moved == 0 ? s.RightPosition : s.BottomPosition) = c.opposite;
        open(s, c.area);
        QScrollBar* bar = c.moved == 0 ? ui().left_pos : ui().top_pos;
        EXPECT_EQ(bar->maximum(), c.expectedMax);
        EXPECT_GE(ui().right_pos->maximum(), 0);
        // Pushing to the maximum goes through the dialog's limit. Beside a right margin of 300 the
        // left stops at 600 - 300 - 50 = 250; beside 580 the room is negative and it stays at 0.
        // The bar, record and panel must agree.
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        EXPECT_EQ(bar->value(), c.expected);
        EXPECT_EQ(c.moved == 0 ? record().LeftPosition : record().TopPosition, c.expected);
        EXPECT_EQ(c.moved == 0 ? host->panel->LeftPosition() : host->panel->TopPosition(), c.expected);
    }
}

TEST_F(SettingsDialogTest, OkWritesTheChosenProgramBuildsAndCancelNothing)
{
    // The stored Word path matches none of the list's choices, so both lists open with no item
    // shown.
    ASSERT_TRUE(SetInstallFolder(QStringLiteral("/opt/l/")));
    ASSERT_TRUE(SetWordProgramPath(QStringLiteral("/somewhere/other")));
    open(goodSettings());
    EXPECT_EQ(ui().ComboBoxW->currentIndex(), -1);
    EXPECT_EQ(ui().ComboBoxIE->currentIndex(), -1);
    // Choosing item 1 and OK stores the install folder plus "lintoras"; the untouched Word list
    // leaves its path alone.
    pick(ui().ComboBoxIE, 1);
    dialog->OKBtnClick();
    EXPECT_EQ(GetIEProgramPath(), QStringLiteral("/opt/l/lintoras"));
    EXPECT_EQ(GetWordProgramPath(), QStringLiteral("/somewhere/other"));

    // Reopened, the IE list shows the stored choice; changes to both lists then Cancel must store
    // nothing.
    open(goodSettings());
    EXPECT_EQ(ui().ComboBoxIE->currentIndex(), 1);
    pick(ui().ComboBoxIE, 2);
    pick(ui().ComboBoxW, 0);
    dialog->Button4Click();
    EXPECT_EQ(dialog->result(), kModalCancel);
    EXPECT_EQ(GetIEProgramPath(), QStringLiteral("/opt/l/lintoras"));
    EXPECT_EQ(GetWordProgramPath(), QStringLiteral("/somewhere/other"));
}

TEST_F(SettingsDialogTest, StayOnTopAsksOnlyWhenTheUserChangesIt)
{
    const struct {
        const char* name;
        uint8_t stored;
        bool shown;
    } cases[] = {
        {"exactly 1 shows checked", 1, true},
        {"2 is not stay-on-top and asks nothing", 2, false},
        {"0", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With no answers queued, any modal window that appears is recorded in unexpected.
        ModalAnswers answers;
        TDisplaySettings s = goodSettings();
        s.Profiles[0].StayOnTop = c.stored;
        open(s);
        QApplication::processEvents();
        // Only a stored 1 ticks the box. Loading 2 or 0 asks nothing, and OK keeps the stored
        // byte, even the 2.
        EXPECT_EQ(ui().CheckBox8->isChecked(), c.shown);
        dialog->OKBtnClick();
        EXPECT_EQ(record().Profiles[0].StayOnTop, c.stored);
        EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(SettingsDialogTest, ARestartThatCannotStartKeepsProgramDialogAndValue)
{
    // The test program's folder has no restarter.
    QStringList seen;
    // Two boxes are expected, both answered OK: the restart question and then the failure notice,
    // each adding two strings to seen.
    ModalAnswers answers({pressInBox(QMessageBox::Ok, &seen), pressInBox(QMessageBox::Ok, &seen)});
    open(goodSettings());
    host->show();
    // The boxes run modally inside click(), so both are answered by the time it returns.
    ui().CheckBox8->click();
    ASSERT_TRUE(answers.allAnswered());
    EXPECT_EQ(seen, (QStringList{QString::fromUtf8("Внимание, изменения будут произведены после перегрузки программы!"),
                                 QString::fromUtf8("Перезагрузить программу?"), QString::fromUtf8("Внимание!"),
                                 QString::fromUtf8("Не удалось перезапустить программу. Изменения будут произведены "
                                                   "при следующем запуске программы.")}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(host->isVisible());
    // The failed restart still keeps the value 1 and the stay-on-top flag on the host window.
    EXPECT_EQ(record().Profiles[0].StayOnTop, 1);
    EXPECT_TRUE(host->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(answers.unexpected.isEmpty());
}

TEST_F(SettingsDialogTest, FullScreenAnsweredCancelStaysUntilTheDialogsCancel)
{
    // Cancel in the full-screen question keeps the dialog open with FullScreen at 1; only the
    // dialog's own Cancel puts back 0.
    ModalAnswers answers({pressInBox(QMessageBox::Cancel)});
    TDisplaySettings s = goodSettings();
    s.WindowStyle = wpStandard;
    open(s);
    ui().CheckBox10->click();
    ASSERT_TRUE(answers.allAnswered());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(record().FullScreen, 1);
    dialog->Button4Click();
    EXPECT_EQ(record().FullScreen, 0);
}

namespace {

// Changes every kind of control once: colours, boxes, bars, spin edits, lists, margins, and
// stay-on-top (its restart question answered Cancel).
void editEverything(Ui::TLqTunDLG_& ui)
{
    // These five clicks consume the answers the Cancel test queues, four colour choices then
    // Cancel in the restart question; reordering them would pair answers with the wrong windows.
    ui.SpeedButton1->click();
    ui.SpeedButton3->click();
    ui.Button3->click();
    ui.Button5->click();
    ui.CheckBox8->click();
    // Each box is flipped from its loaded state, so the record changes whatever goodSettings
    // holds; this includes both indicator boxes, which post messages.
    for (QCheckBox* box : {ui.CheckBox9, ui.ShowHintsBtn, ui.CheckBox1, ui.ivritarabika, ui.CheckBox6, ui.bpause,
                           ui.CheckBox3, ui.cpovtor, ui.CheckBox2, ui.CheckBox5, ui.CheckBox4, ui.CheckBox12})
        box->setChecked(!box->isChecked());
    ui.ScrollBar1->setValue(77);
    ui.ScrollBar2->setValue(33);
    ui.ScrollBar3->setValue(5);
    ui.ScrollBarHhag->setValue(61);
    ui.ScrollBarVhag->setValue(62);
    // A page step from each bar's current value keeps the move within whatever maximum the area
    // allows.
    for (QScrollBar* bar : {ui.left_pos, ui.top_pos, ui.right_pos, ui.bottom_pos})
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ui.kolstr->setValue(9);
    ui.npause->setValue(12);
    ui.kols_bs->setValue(7);
    ui.koefficient->setValue(88);
    // Item 2 on every list, through pick so each handler runs.
    for (QComboBox* list : {ui.Cvidmove, ui.CHor, ui.CVer, ui.kod_sl, ui.czag, ui.czap, ui.ctot, ui.ctotp})
        pick(list, 2);
}

}

// Cancel restores every byte but the stay-on-top choice and tells the main window to show the
// indicators again; the frame's close restores every byte, posts nothing and leaves the stacking
// as the edits left it.
TEST(SettingsDialogCancel, CancelAndTheFrameCloseRestoreTheRecord)
{
    const struct {
        const char* name;
        std::function<void(TLqTunDLG_&)> close;
        char stayOnTop; // the profile's StayOnTop byte after the close (0 before, 1 edited)
        std::vector<quint32> posted;
        bool cancelButton;
    } cases[] = {
        {"Cancel", [](TLqTunDLG_& d) { d.form().Button4->click(); }, 1, {0x402, 0x403}, true},
        {"the frame's close", [](TLqTunDLG_& d) { d.close(); }, 0, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnDataFolder data;
        put(data.file(QStringLiteral("ssread.dat")), settingsBytes(goodSettings()));
        auto window = std::make_unique<TMFLintora>(true);
        TVideoPanel* panel = window->form().VideoPanel1;
        const QByteArray before = settingsBytes(panel->Settings());
        // The panel loaded from the file must equal goodSettings, so the later byte comparisons
        // start from a known record.
        ASSERT_EQ(before, settingsBytes(goodSettings()));
        std::vector<quint32> messages;
        // Records the message number of each window message with wParam 1000. It returns false, so
        // the window still handles every event.
        struct Recorder : QObject {
            std::vector<quint32>* to;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == lintora::platform::WindowMessageEvent::eventType()) {
                    auto* m = static_cast<lintora::platform::WindowMessageEvent*>(e);
                    if (m->wParam() == 1000)
                        to->push_back(m->msg());
                }
                return false;
            }
        } recorder;
        recorder.to = &messages;
        // Installed before the dialog is shown, to catch the messages posted while the dialog
        // loads.
        window->installEventFilter(&recorder);

        // Answers are consumed in order by editEverything: four colour choosers, then Cancel to
        // the restart question.
        ModalAnswers answers({pickColour(Qt::red), pickColour(Qt::green), pickColour(Qt::blue), pickColour(Qt::cyan),
                              pressInBox(QMessageBox::Cancel)});
        TLqTunDLG_ dialog(window.get());
        dialog.SetReferences(window.get(), window->form().Panel6, panel);
        dialog.show();
        QApplication::processEvents();
        // Loading the two indicator boxes runs their handlers, which tell the main window already.
        EXPECT_EQ(messages, (std::vector<quint32>{0x403, 0x402}));
        messages.clear();
        editEverything(dialog.form());
        ASSERT_TRUE(answers.allAnswered());
        // Without a change, the restore checks below would prove nothing.
        ASSERT_NE(settingsBytes(panel->Settings()), before);
        QApplication::processEvents();
        // Both indicator boxes were unticked: the main window hid what they show at once.
        const lintora::app::ReadingWidgets& widgets = window->Controller().Widgets();
        EXPECT_EQ(messages, (std::vector<quint32>{0x402, 0x403}));
        EXPECT_TRUE(widgets.PanelShowSpeed1->isHidden());
        EXPECT_TRUE(widgets.LoPanel->isHidden());
        messages.clear();
        c.close(dialog);
        QApplication::processEvents();
        EXPECT_EQ(dialog.result(), kModalCancel);

        const TDisplaySettings& s = panel->Settings();
        // The byte starts at 0, so the expected record differs from before only there: Cancel
        // keeps the edit's 1, and the frame's close puts back 0.
        ASSERT_EQ(before.at(kStayOnTopOffset), 0);
        QByteArray expected = before;
        expected[kStayOnTopOffset] = c.stayOnTop;
        EXPECT_EQ(settingsBytes(s), expected);
        // The panel's live properties must follow the restored record, not just its stored bytes.
        EXPECT_EQ(panel->ColorPanel(), s.ColorPanel);
        EXPECT_EQ(panel->ColorLine(), s.ColorLine);
        EXPECT_EQ(panel->VisibleLine(), s.VisibleLine != 0);
        EXPECT_EQ(panel->Hhag(), s.Hhag);
        EXPECT_EQ(panel->Vhag(), s.Vhag);
        EXPECT_EQ(panel->LeftPosition(), s.LeftPosition);
        EXPECT_EQ(panel->TopPosition(), s.TopPosition);
        EXPECT_EQ(panel->RightPosition(), s.RightPosition);
        EXPECT_EQ(panel->BottomPosition(), s.BottomPosition);
        EXPECT_EQ(messages, c.posted);
        if (c.cancelButton) {
            EXPECT_FALSE(widgets.PanelShowSpeed1->isHidden());
            EXPECT_FALSE(widgets.LoPanel->isHidden());
        }
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        window->close();
        QByteArray saved = readBytes(data.file(QStringLiteral("ssread.dat")));
        // Without the messages the window keeps showing the indicators as edited, and its close
        // stores what it shows (bytes 2 and 4-5); every other byte is the restored record's.
        if (c.posted.empty())
            saved.replace(2, 4, expected.mid(2, 4));
        EXPECT_EQ(saved, expected);
        // The recorder is destroyed before the window at the end of the iteration, so it is
        // detached first.
        window->removeEventFilter(&recorder);
    }
}

TEST_F(SettingsDialogTest, BadRecordsOpenAndCancelRestoresEveryByte)
{
    // Copies goodSettings and applies one change, so each case differs from a good record only in
    // the fields it names.
    const auto with = [](auto change) {
        TDisplaySettings s = goodSettings();
        change(s);
        return s;
    };
    const struct {
        const char* name;
        TDisplaySettings s;
        const char* emptyList; // a list that must show no item, or ""
    } cases[] = {
        {"display mode 99", with([](TDisplaySettings& s) { s.DisplayMode = 99; }), "Cvidmove"},
        {"grouping rule -1", with([](TDisplaySettings& s) { s.GroupingRule = -1; }), "kod_sl"},
        {"alignment bytes 7", with([](TDisplaySettings& s) { s.Alignment = 0x0707; }), "CHor"},
        {"line count 0", with([](TDisplaySettings& s) { s.LineCount = 0; }), ""},
        {"line count 1000", with([](TDisplaySettings& s) { s.LineCount = 1000; }), ""},
        {"pause 60", with([](TDisplaySettings& s) { s.PauseComma = 60; }), "czap"},
        {"pause -1", with([](TDisplaySettings& s) { s.PauseCapital = -1; }), "czag"},
        {"delay -5", with([](TDisplaySettings& s) { s.Delay = -5; }), ""},
        {"delay 10^5", with([](TDisplaySettings& s) { s.Delay = 100000; }), ""},
        {"word gap 2^31-1", with([](TDisplaySettings& s) { s.Hhag = INT_MAX; }), ""},
        {"negative margins", with([](TDisplaySettings& s) {
             s.LeftPosition = -5;
             s.TopPosition = INT_MIN;
             s.RightPosition = -1;
             s.BottomPosition = -100;
         }), ""},
        {"Booleans 2", with([](TDisplaySettings& s) {
             for (uint8_t* b : {&s.StatusIndicators, &s.VisibleLine, &s.ConsiderLength, &s.FullScreen,
                                &s.StopOnFocusLoss, &s.ConsiderRepeats, &s.StatusBarVisible, &s.BlankPause,
                                &s.RightToLeft, &s.Profiles[0].ShowHints, &s.Profiles[0].StayOnTop})
                 *b = 2;
             s.ShowSpeedPanel = 2;
             s.ShowReadIndicator = 2;
         }), ""},
        {"a face name without NUL", with([](TDisplaySettings& s) { std::memset(s.Font.lfFaceName, 'A', 32); }), ""},
        {"every count and width out of range", with([](TDisplaySettings& s) {
             s.Font.lfWidth = -7;
             s.Font.lfHeight = INT_MIN;
             s.CharsPerStep = 1000;
             s.BlankLength = -3;
             s.LengthFactor = INT_MAX;
             s.Vhag = INT_MIN;
         }), ""},
    };
    // Each bad record must open without any modal window, show no item in the named list, and come
    // back byte for byte after Cancel, including values the controls could not show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModalAnswers answers;
        open(c.s);
        const QByteArray before = settingsBytes(c.s);
        // An empty name means the case checks no list.
        if (*c.emptyList) {
            EXPECT_EQ(dialog->findChild<QComboBox*>(QString::fromLatin1(c.emptyList))->currentIndex(), -1);
        }
        dialog->Button4Click();
        EXPECT_EQ(recordBytes(), before);
        EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(QLatin1Char(',')).toStdString();
    }
}
