/*
 * Runs the display-settings dialog. ShowSettingsDialog builds and places the dialog and hands it
 * its references. The dialog's first own show then copies the panel's live record into m_backup
 * and loads every control from it. From then on each control change writes straight into the live
 * record through the handlers bindHandlers connects. UpdateModeControls enables only the widgets
 * of the chosen display mode. The margin bars are bounded by the reading area and by the opposite
 * margin. Cancel, Esc and the frame's close put the copy back through restoreBackup; OK keeps the
 * edits and stores the two program-build choices.
 */
#include "app/settings/lqtundlg.h"
#include "ui_lqtundlg.h"

#include "app/reading/readingcontroller.h"
#include "app/settings/storedvalues.h"
#include "app/settings/restarter.h"
#include "engine/display/videopanel.h"
#include "engine/formfont.h"
#include "platform/color.h"
#include "platform/copies/windowmessage.h"
#include "platform/windowplacement.h"
#include "services/language/lqzml.h"
#include "services/language/translateform.h"
#include "services/storage/lqzreg.h"
#include "services/storage/settingsfile.h"
#include "services/windows/windowutil.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>
#include <cstring>

using lintora::app::controlValue;
using lintora::app::selectStoredItem;
using lintora::services::kModalCancel;
using lintora::services::kModalOk;

namespace {

// At least this much text area stays between two opposite margins.
constexpr qint64 kMinTextArea = 50;
// Each of the four pause lists gets the items 0 to 49, so a stored pause index selects the item
// showing the same number.
constexpr int kPauseItems = 50;

// Only the Window role of the swatch's own palette changes; its other roles stay as they were.
void paintSwatch(QWidget* swatch, TColor color)
{
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, lintora::platform::toQColor(color, p));
    swatch->setPalette(p);
}

// A null window does nothing, which covers a main window never given or already deleted behind its
// QPointer.
void setStayOnTop(QWidget* window, bool on)
{
    if (!window)
        return;
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    // A window that exists changes its stacking through its native window, so it keeps showing.
    if (QWindow* handle = window->windowHandle()) {
        // overrideWindowFlags records the flags without recreating the native window, unlike
        // setWindowFlags, which would hide a shown widget. The native window's own flag is then
        // set directly.
        window->overrideWindowFlags(flags);
        handle->setFlag(Qt::WindowStaysOnTopHint, on);
    } else {
        // No native window yet: the flag is stored and takes effect when the window is created.
        window->setWindowFlags(flags);
    }
}

// Reads the widget's recorded flag, the one setStayOnTop keeps in step with the native window.
bool staysOnTop(const QWidget* window) { return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
}

// The lists are filled and set to item 0 before bindHandlers runs, so none of this reaches a
// handler or the record.
TLqTunDLG_::TLqTunDLG_(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TLqTunDLG_>())
{
    setFont(lintora::engine::formFont());
    m_ui->setupUi(this);
    // Freezes the dialog at the size the form file gives it.
    setFixedSize(size());
    m_colorDialog = lintora::app::makeColorDialog(this);
    for (QComboBox* list : {m_ui->czag, m_ui->czap, m_ui->ctot, m_ui->ctotp})
        for (int i = 0; i < kPauseItems; ++i)
            list->addItem(QString::number(i));
    // Design values: first items.
    for (QComboBox* list : findChildren<QComboBox*>())
        list->setCurrentIndex(0);
    // The copy stays all zero until FormShow takes it from the live record.
    std::memset(&m_backup, 0, sizeof m_backup);
    bindHandlers();
}

TLqTunDLG_::~TLqTunDLG_() = default;

void TLqTunDLG_::SetReferences(QWidget* MainWindow, QWidget* ReadingArea, TVideoPanel* VideoPanel)
{
    m_mainWindow = MainWindow;
    m_readingArea = ReadingArea;
    m_videoPanel = VideoPanel;
}

// Both need a display panel; showEvent starts FormShow only once m_videoPanel is set.
TDisplaySettings& TLqTunDLG_::settings() { return m_videoPanel->Settings(); }
// The profile may be null; every caller here checks before use.
TWindowProfile* TLqTunDLG_::profile() { return activeProfile(settings()); }

void TLqTunDLG_::redraw() { m_videoPanel->Redraw(); }

// Posts msg with wParam 1000 and lParam 0. Nothing is posted when the main window is absent or
// already deleted.
void TLqTunDLG_::postToMain(quint32 msg)
{
    if (m_mainWindow)
        lintora::platform::postWindowMessage(m_mainWindow, msg, 1000, 0);
}

// The load runs once per dialog object, only on a show the program itself starts (not a
// spontaneous one from the window system), and only with a panel. A later show keeps the first
// copy.
void TLqTunDLG_::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous() && !m_shown && m_videoPanel) {
        m_shown = true;
        FormShow();
    }
}

void TLqTunDLG_::FormShow()
{
    // A byte copy of the whole record is taken before any control is loaded, so handlers that fire
    // during loading change only the live record.
    std::memcpy(&m_backup, &settings(), sizeof m_backup);
    loadWindowStyleControls();
    // Maxima come before values because setValue clamps to the bar's range; loading first would
    // cut margins to the designed maxima.
    setMarginMaxima();
    loadControls();
    // Runs last, after Cvidmove shows the stored mode, so the enabled widgets match it.
    UpdateModeControls();
}

void TLqTunDLG_::loadWindowStyleControls()
{
    Ui::TLqTunDLG_& ui = *m_ui;
    const qint64 style = settings().WindowStyle;
    // Techno shows the first profile's ShowHints. Standard and Mini disable the hints box and
    // enable the full-screen and toolbar boxes. Other styles leave these as designed.
    if (style == wpTechno) {
        ui.ShowHintsBtn->setChecked(settings().Profiles[0].ShowHints != 0);
    } else if (style == wpStandard || style == wpMini) {
        ui.ShowHintsBtn->setEnabled(false);
        ui.CheckBox10->setEnabled(true);
        ui.CheckBox11->setEnabled(true);
    }
    // The main-menu box is enabled for every style except Techno and Mini.
    ui.CheckBox13->setEnabled(style != wpTechno && style != wpMini);
}

void TLqTunDLG_::setMarginMaxima()
{
    // Without a reading area the bars keep their designed maxima.
    if (!m_readingArea)
        return;
    // A reading area narrower than 2 pixels leaves no room for a margin.
    const int width = std::max(0, m_readingArea->width() - 2);
    const int height = std::max(0, m_readingArea->height() - 2);
    m_ui->left_pos->setMaximum(width);
    m_ui->right_pos->setMaximum(width);
    m_ui->top_pos->setMaximum(height);
    m_ui->bottom_pos->setMaximum(height);
}

void TLqTunDLG_::loadControls()
{
    Ui::TLqTunDLG_& ui = *m_ui;
    const TDisplaySettings& s = settings();
    {
        // Showing the height never rewrites it: the bar shows its size, the record keeps its sign.
        const QSignalBlocker blocker(ui.ScrollBar1);
        // The bar shows the magnitude of lfHeight, capped at 200; a stored -24 shows as 24. The
        // 64-bit abs keeps INT_MIN from overflowing.
        ui.ScrollBar1->setValue(static_cast<int>(std::min<qint64>(std::abs(qint64{s.Font.lfHeight}), 200)));
    }
    ui.ScrollBar2->setValue(controlValue(s.Font.lfWidth));
    // A stored width of 0 checks CheckBox1; its handler then writes 0 again, so the record is
    // unchanged.
    ui.CheckBox1->setChecked(s.Font.lfWidth == 0);
    // Delay is shown inverted, as SpeedScaleMax minus Delay, so a higher bar position means a
    // shorter delay; the ScrollBar3 handler subtracts back.
    ui.ScrollBar3->setValue(controlValue(lintora::app::ReadingController::SpeedScaleMax - qint64{s.Delay}));
    ui.cpovtor->setChecked(s.ConsiderRepeats != 0);
    if (const TWindowProfile* p = profile())
        ui.CheckBox8->setChecked(p->StayOnTop == 1);
    ui.CheckBox9->setChecked(s.StopOnFocusLoss != 0);
    ui.CheckBox10->setChecked(s.FullScreen != 0);
    if (const TWindowProfile* p = profile()) {
        ui.CheckBox11->setChecked(p->ShowToolBar != 0);
        ui.CheckBox13->setChecked(p->ShowMainMenu != 0);
    }
    // Inverted: the box is checked when StatusBarVisible is 0.
    ui.CheckBox12->setChecked(s.StatusBarVisible == 0);
    ui.CheckBox5->setChecked(s.StatusIndicators != 0);
    // selectStoredItem emits no activated signal, so loading a list writes nothing back.
    selectStoredItem(ui.kod_sl, s.GroupingRule);
    ui.CheckBox3->setChecked(s.ConsiderLength != 0);
    // Visibility is set directly because toggled does not fire when the box already had the loaded
    // state.
    ui.koefficient->setVisible(ui.CheckBox3->isChecked());
    ui.koefficient->setValue(controlValue(s.LengthFactor));
    ui.left_pos->setValue(controlValue(s.LeftPosition));
    ui.right_pos->setValue(controlValue(s.RightPosition));
    ui.top_pos->setValue(controlValue(s.TopPosition));
    ui.bottom_pos->setValue(controlValue(s.BottomPosition));
    ui.CheckBox6->setChecked(s.VisibleLine != 0);
    ui.CheckBox2->setChecked(s.ShowSpeedPanel == 1);
    ui.CheckBox4->setChecked(s.ShowReadIndicator == 1);
    // CVer shows byte 0 of Alignment and CHor byte 1; their handlers write the same bytes back.
    selectStoredItem(ui.CVer, GetAlignByte(s.Alignment, 0));
    selectStoredItem(ui.CHor, GetAlignByte(s.Alignment, 1));
    ui.ScrollBarHhag->setValue(controlValue(s.Hhag));
    ui.ScrollBarVhag->setValue(controlValue(s.Vhag));
    selectStoredItem(ui.czag, s.PauseCapital);
    selectStoredItem(ui.czap, s.PauseComma);
    selectStoredItem(ui.ctot, s.PauseSentenceEnd);
    selectStoredItem(ui.ctotp, s.PauseLineEnd);
    ui.kolstr->setValue(controlValue(s.LineCount));
    ui.bpause->setChecked(s.BlankPause != 0);
    ui.npause->setValue(controlValue(s.BlankLength));
    paintSwatches();
    selectStoredItem(ui.Cvidmove, s.DisplayMode);
    ui.kols_bs->setValue(controlValue(s.CharsPerStep));
    // These two lists load from their own stored values, not from the record, and only OKBtnClick
    // writes them back.
    selectStoredItem(ui.ComboBoxW, GetWordProgramBuild());
    selectStoredItem(ui.ComboBoxIE, GetIEProgramBuild());
    ui.ivritarabika->setChecked(s.RightToLeft != 0);
}

void TLqTunDLG_::paintSwatches()
{
    paintSwatch(m_ui->ColorText, settings().ColorText);
    paintSwatch(m_ui->ColorFon, settings().ColorPanel);
}

void TLqTunDLG_::UpdateModeControls()
{
    Ui::TLqTunDLG_& ui = *m_ui;
    // currentIndex is -1 when selectStoredItem found no item for the stored mode.
    const int mode = ui.Cvidmove->currentIndex();
    // A stored mode that names no item stays as loaded until the user picks one.
    if (mode >= 0)
        settings().DisplayMode = mode;
    // All mode-dependent widgets are disabled first and then only the chosen mode's set is
    // enabled. Switching modes therefore never leaves another mode's widget on, and an unknown
    // mode leaves all of them disabled.
    QWidget* const dependent[] = {ui.LHor, ui.Lkod_sl, ui.Lkolstr, ui.Lkols_bs, ui.CHor, ui.kod_sl, ui.bpause,
                                  ui.npause, ui.kolstr, ui.Button5, ui.kols_bs, ui.ScrollBarHhag, ui.ScrollBarVhag};
    for (QWidget* w : dependent)
        w->setEnabled(false);
    QList<QWidget*> enabled;
    switch (mode) {
    case dmAppearCentre:
        enabled = {ui.LHor, ui.CHor, ui.Lkod_sl, ui.kod_sl, ui.bpause, ui.npause, ui.ScrollBarVhag, ui.ScrollBarHhag};
        break;
    case dmMoveUp:
    case dmMoveDown:
    case dmPages:
        enabled = {ui.LHor,   ui.CHor,   ui.Lkolstr,       ui.kolstr,       ui.Button5,
                   ui.bpause, ui.npause, ui.ScrollBarVhag, ui.ScrollBarHhag};
        break;
    case dmRunningWords:
        // Running words use only the horizontal step bar; running characters add the
        // characters-per-step count and its label.
        enabled = {ui.ScrollBarHhag};
        break;
    case dmRunningChars:
        enabled = {ui.Lkols_bs, ui.kols_bs, ui.ScrollBarHhag};
        break;
    default:
        break;
    }
    for (QWidget* w : enabled)
        w->setEnabled(true);
}

void TLqTunDLG_::ApplyStayOnTop()
{
    // Without a main window the dialog follows the profile directly; otherwise it copies the main
    // window's flag as just set.
    const TWindowProfile* p = profile();
    setStayOnTop(m_mainWindow, p && p->StayOnTop == 1);
    setStayOnTop(this, m_mainWindow ? staysOnTop(m_mainWindow) : p && p->StayOnTop == 1);
}

void TLqTunDLG_::OKBtnClick()
{
    // These choices are stored outside the record, so only OK writes them and Cancel leaves them
    // as they were.
    SetWordProgramBuild(m_ui->ComboBoxW->currentIndex());
    SetIEProgramBuild(m_ui->ComboBoxIE->currentIndex());
    done(kModalOk);
}

void TLqTunDLG_::restoreBackup()
{
    TDisplaySettings& s = settings();
    std::memcpy(&s, &m_backup, sizeof s);
    // The display and the main window show the restored record again; their setters write back
    // what they read (a flag stored as 2 would come back as 1), so the copy is put back once more.
    m_videoPanel->ApplySettings();
    m_videoPanel->SetColorLine(s.ColorLine);
    m_videoPanel->SetVisibleLine(s.VisibleLine != 0);
    m_videoPanel->SetHhag(controlValue(s.Hhag));
    m_videoPanel->SetVhag(controlValue(s.Vhag));
    std::memcpy(&s, &m_backup, sizeof s);
    redraw();
}

void TLqTunDLG_::Button4Click()
{
    restoreBackup();
    // Both messages go out so the main window reads the restored ShowSpeedPanel and
    // StatusIndicators.
    postToMain(WM_APPLYSPEEDINDICATOR);
    postToMain(WM_APPLYSTATUSBAR);
    // The stay-on-top choice survives; a stored value the box shows as it is stays as stored.
    TWindowProfile* p = profile();
    if (p && m_ui->CheckBox8->isChecked() != (p->StayOnTop == 1))
        p->StayOnTop = m_ui->CheckBox8->isChecked() ? 1 : 0;
    // Stacking is applied after the restore, which may have put back the copy's StayOnTop before
    // the box's choice was written again.
    ApplyStayOnTop();
    done(kModalCancel);
}

void TLqTunDLG_::closeEvent(QCloseEvent* event)
{
    // Only a visible, loaded dialog restores here; any other close takes the base handling.
    if (isVisible() && m_shown && m_videoPanel) {
        restoreBackup();
        done(kModalCancel);
        event->accept();
        return;
    }
    QDialog::closeEvent(event);
}

// Once loaded, Esc and any other rejection take the full Cancel path; before a load there is
// nothing to restore.
void TLqTunDLG_::reject()
{
    if (m_shown && m_videoPanel)
        Button4Click();
    else
        done(kModalCancel);
}

bool TLqTunDLG_::chooseColor(TColor current, TColor& chosen)
{
    QColor picked;
    // The one colour dialog made in the constructor is reused; current is converted using the
    // dialog's palette.
    if (!lintora::app::runColorDialog(m_colorDialog, lintora::platform::toQColor(current, palette()), picked))
        return false;
    chosen = lintora::platform::fromQColor(picked);
    return true;
}

void TLqTunDLG_::askRestart()
{
    QMessageBox box(QMessageBox::Question, T("Внимание, изменения будут произведены после перегрузки программы!"),
                    T("Перезагрузить программу?"), QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("RestartQuestion"));
    box.setDefaultButton(QMessageBox::Ok);
    // Only OK restarts; Cancel keeps the new value without a restart.
    if (box.exec() == QMessageBox::Ok)
        restartProgram();
}

void TLqTunDLG_::restartProgram()
{
    if (!lintora::app::startRestarter()) {
        // Nothing was started: the program stays, and the new value is stored at its next close.
        QMessageBox::warning(this, T("Внимание!"),
                             T("Не удалось перезапустить программу. Изменения будут произведены при следующем "
                               "запуске программы."));
        return;
    }
    // The restarter waits for this process to end, so the main window is closed.
    if (m_mainWindow)
        m_mainWindow->close();
    // Ends the modal run with Cancel without restoreBackup, so the edited record stays in place.
    QDialog::done(kModalCancel);
}

// The bars are ordered left, top, right, bottom, so (which + 2) % 4 is the opposite side. The own
// position is capped at its maximum minus the opposite value minus kMinTextArea, and never below
// its minimum. Example: maximum 500 with the right margin at 200 gives a left limit of 500 - 200 -
// 50 = 250, so a drag to 300 is set back to 250.
void TLqTunDLG_::marginScroll(int which)
{
    Ui::TLqTunDLG_& ui = *m_ui;
    QScrollBar* const bars[4] = {ui.left_pos, ui.top_pos, ui.right_pos, ui.bottom_pos};
    QScrollBar* own = bars[which];
    const QScrollBar* opposite = bars[(which + 2) % 4];
    const qint64 limit = qint64{own->maximum()} - opposite->value() - kMinTextArea;
    // actionTriggered comes after the action moved sliderPosition but before value follows, so
    // sliderPosition already holds the new position.
    if (own->sliderPosition() > limit) {
        // Blocked so the correction itself emits none of the bar's change signals.
        const QSignalBlocker blocker(own);
        own->setSliderPosition(static_cast<int>(std::max<qint64>(limit, own->minimum())));
        own->setValue(own->sliderPosition());
    }
    const int position = own->sliderPosition();
    switch (which) {
    case 0: m_videoPanel->SetLeftPosition(position); break;
    case 1: m_videoPanel->SetTopPosition(position); break;
    case 2: m_videoPanel->SetRightPosition(position); break;
    default: m_videoPanel->SetBottomPosition(position); break;
    }
}

bool ShowSettingsDialog(QWidget* MainWindow, QWidget* ReadingArea, TVideoPanel* VideoPanel)
{
    // Stack-allocated; exec returns kModalOk only through OKBtnClick.
    TLqTunDLG_ dialog(MainWindow);
    TranslateForm(&dialog);
    // The flag is set before the first show, so no native window has to be recreated.
    if (MainWindow && staysOnTop(MainWindow))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Falls back to the primary screen when there is no main window or it has no screen; with no
    // screen at all the dialog keeps its default place.
    QScreen* screen = MainWindow && MainWindow->screen() ? MainWindow->screen() : QGuiApplication::primaryScreen();
    if (screen)
        lintora::platform::placeFrameAtBottomRight(&dialog, screen->availableGeometry());
    // The references are handed over before exec, so the first showEvent finds the panel and
    // loads.
    dialog.SetReferences(MainWindow, ReadingArea, VideoPanel);
    return dialog.exec() == kModalOk;
}
