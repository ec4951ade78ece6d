// The change handlers of the dialog's controls: each writes its field of the live record.
#include "app/settings/lqtundlg.h"
#include "ui_lqtundlg.h"

#include "app/reading/readingcontroller.h"
#include "app/settings/storedvalues.h"
#include "engine/display/videopanel.h"
#include "services/storage/settingsfile.h"

namespace {

// Any true stores 1 and false stores 0.
uint8_t flag(bool on) { return on ? 1 : 0; }

}

// Called once from the constructor, before FormShow loads values, so loading runs these handlers
// as a user's change would.
void TLqTunDLG_::bindHandlers()
{
    bindRecordHandlers();
    bindColourButtons();
    bindMarginBars();
    Ui::TLqTunDLG_& ui = *m_ui;
    connect(ui.OKBtn, &QPushButton::clicked, this, &TLqTunDLG_::OKBtnClick);
    connect(ui.Button4, &QPushButton::clicked, this, &TLqTunDLG_::Button4Click);
    // Only activated: a loaded selection does not re-run it, and FormShow calls it directly
    // instead.
    connect(ui.Cvidmove, &QComboBox::activated, this, &TLqTunDLG_::UpdateModeControls);
    // Each real change asks the restart question. A toggle matching the stored value, as during
    // loading, returns before asking.
    connect(ui.CheckBox8, &QCheckBox::toggled, this, [this](bool on) {
        TWindowProfile* p = profile();
        // The window stays on top only when the flag is exactly 1: that is what the box shows.
        if (!p || on == (p->StayOnTop == 1))
            return;
        p->StayOnTop = flag(on);
        ApplyStayOnTop();
        askRestart();
    });
    // Compares with nonzero, so any stored nonzero value counts as on and loading asks nothing.
    connect(ui.CheckBox10, &QCheckBox::toggled, this, [this](bool on) {
        if (on == (settings().FullScreen != 0))
            return;
        settings().FullScreen = flag(on);
        askRestart();
    });
}

void TLqTunDLG_::bindRecordHandlers()
{
    Ui::TLqTunDLG_& ui = *m_ui;
    // store is a callable taking the live record and the new state; it is copied into each
    // connection.
    const auto onCheck = [this](QCheckBox* box, auto store) {
        connect(box, &QCheckBox::toggled, this, [this, store](bool on) { store(settings(), on); });
    };
    // field is a member pointer to one byte flag of the profile; with no profile the toggle writes
    // nothing.
    const auto onProfileCheck = [this](QCheckBox* box, uint8_t TWindowProfile::*field) {
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            if (TWindowProfile* p = profile())
                p->*field = flag(on);
        });
    };
    onCheck(ui.CheckBox9, [](TDisplaySettings& s, bool on) { s.StopOnFocusLoss = flag(on); });
    onProfileCheck(ui.CheckBox11, &TWindowProfile::ShowToolBar);
    onProfileCheck(ui.CheckBox13, &TWindowProfile::ShowMainMenu);
    onProfileCheck(ui.ShowHintsBtn, &TWindowProfile::ShowHints);
    onCheck(ui.ivritarabika, [](TDisplaySettings& s, bool on) { s.RightToLeft = flag(on); });
    onCheck(ui.cpovtor, [](TDisplaySettings& s, bool on) { s.ConsiderRepeats = flag(on); });
    onCheck(ui.CheckBox4, [](TDisplaySettings& s, bool on) { s.ShowReadIndicator = flag(on); });
    // Inverted like the load: a checked box stores 0.
    onCheck(ui.CheckBox12, [](TDisplaySettings& s, bool on) { s.StatusBarVisible = flag(!on); });
    connect(ui.CheckBox3, &QCheckBox::toggled, this, [this](bool on) {
        settings().ConsiderLength = flag(on);
        m_ui->koefficient->setVisible(on);
    });
    connect(ui.bpause, &QCheckBox::toggled, this, [this](bool on) {
        settings().BlankPause = flag(on);
        m_ui->npause->setVisible(on);
    });
    connect(ui.CheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        settings().ShowSpeedPanel = flag(on);
        postToMain(WM_APPLYSPEEDINDICATOR);
    });
    connect(ui.CheckBox5, &QCheckBox::toggled, this, [this](bool on) {
        settings().StatusIndicators = flag(on);
        postToMain(WM_APPLYSTATUSBAR);
    });
    // Goes through the panel's own setter instead of writing the record here.
    connect(ui.CheckBox6, &QCheckBox::toggled, this, [this](bool on) { m_videoPanel->SetVisibleLine(on); });
    // Unchecking takes the width bar's current value back into the record.
    connect(ui.CheckBox1, &QCheckBox::toggled, this,
            [this](bool on) { settings().Font.lfWidth = on ? 0 : m_ui->ScrollBar2->value(); });

    connect(ui.ScrollBar1, &QScrollBar::valueChanged, this, [this](int position) {
        // A moved bar keeps the stored kind of height: negative is a character height.
        int32_t& height = settings().Font.lfHeight;
        // Example: a stored -24 with the bar moved to 30 gives -30, and a stored 24 gives 30. A
        // stored 0 takes positive values.
        height = height < 0 ? -position : position;
        redraw();
    });
    connect(ui.ScrollBar2, &QScrollBar::valueChanged, this, [this](int position) {
        // While CheckBox1 is checked the width stays 0 and the bar only redraws.
        if (!m_ui->CheckBox1->isChecked())
            settings().Font.lfWidth = position;
        redraw();
    });
    connect(ui.ScrollBar3, &QScrollBar::valueChanged, this,
            [this](int position) { settings().Delay = lintora::app::ReadingController::SpeedScaleMax - position; });
    // m_videoPanel is passed as the member itself, so the helper sees the panel SetReferences sets
    // after construction.
    lintora::app::bindMarginBars(this, ui.ScrollBarHhag, ui.ScrollBarVhag, m_videoPanel);

    const auto onSpin = [this](QSpinBox* spin, int32_t TDisplaySettings::*field) {
        connect(spin, &QSpinBox::valueChanged, this, [this, field](int value) { settings().*field = value; });
    };
    onSpin(ui.koefficient, &TDisplaySettings::LengthFactor);
    onSpin(ui.kolstr, &TDisplaySettings::LineCount);
    onSpin(ui.npause, &TDisplaySettings::BlankLength);
    onSpin(ui.kols_bs, &TDisplaySettings::CharsPerStep);

    // Lists store what the user picks; loading a selection runs nothing.
    const auto onList = [this](QComboBox* list, int32_t TDisplaySettings::*field) {
        connect(list, &QComboBox::activated, this, [this, field](int index) { settings().*field = index; });
    };
    onList(ui.kod_sl, &TDisplaySettings::GroupingRule);
    onList(ui.czag, &TDisplaySettings::PauseCapital);
    onList(ui.czap, &TDisplaySettings::PauseComma);
    onList(ui.ctot, &TDisplaySettings::PauseSentenceEnd);
    onList(ui.ctotp, &TDisplaySettings::PauseLineEnd);
    // A second connection on kod_sl; slots run in connection order, so the redraw comes after the
    // index was stored.
    connect(ui.kod_sl, &QComboBox::activated, this, [this] { redraw(); });
    connect(ui.CHor, &QComboBox::activated, this, [this](int index) {
        SetAlignByte(settings().Alignment, 1, static_cast<uint8_t>(index));
        redraw();
    });
    connect(ui.CVer, &QComboBox::activated, this, [this](int index) {
        SetAlignByte(settings().Alignment, 0, static_cast<uint8_t>(index));
        redraw();
    });
}

// Text colour writes the record directly, while panel and line colours go through panel setters.
// The active-line colour only writes the record and triggers no redraw.
void TLqTunDLG_::bindColourButtons()
{
    Ui::TLqTunDLG_& ui = *m_ui;
    connect(ui.SpeedButton1, &QToolButton::clicked, this, [this] {
        // chosen is used only when chooseColor returns true.
        TColor chosen = 0;
        if (!chooseColor(settings().ColorText, chosen))
            return;
        settings().ColorText = chosen;
        paintSwatches();
        redraw();
    });
    connect(ui.SpeedButton3, &QToolButton::clicked, this, [this] {
        TColor chosen = 0;
        if (!chooseColor(settings().ColorPanel, chosen))
            return;
        m_videoPanel->SetColorPanel(chosen);
        paintSwatches();
        redraw();
    });
    connect(ui.Button3, &QPushButton::clicked, this, [this] {
        TColor chosen = 0;
        if (chooseColor(settings().ColorLine, chosen))
            m_videoPanel->SetColorLine(chosen);
    });
    connect(ui.Button5, &QPushButton::clicked, this, [this] {
        TColor chosen = 0;
        if (chooseColor(settings().ColorActiveLine, chosen))
            settings().ColorActiveLine = chosen;
    });
}

void TLqTunDLG_::bindMarginBars()
{
    Ui::TLqTunDLG_& ui = *m_ui;
    QScrollBar* const bars[4] = {ui.left_pos, ui.top_pos, ui.right_pos, ui.bottom_pos};
    // A user's scroll only: loading a position moves no margin.
    for (int which = 0; which < 4; ++which)
        connect(bars[which], &QScrollBar::actionTriggered, this, [this, which] { marginScroll(which); });
}
