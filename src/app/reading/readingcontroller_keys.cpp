// Reading control and indicators: keys, the speed scale, start and stop, the status labels, the
// indicator panel's visibility, focus, the statistics seconds, font, settings and alignment.
#include "app/reading/readingcontroller.h"

#include "app/settings/fontchooser.h"
#include "app/reading/virtualkey.h"
#include "engine/bookmarks/zakladki.h"
#include "engine/controls/valuespeed.h"
#include "engine/display/videopanel.h"
#include "engine/history/statisticscounters.h"
#include "engine/indicators/panelshowspeed.h"
#include "platform/datetime.h"
#include "services/language/lqzml.h"
#include "services/storage/fontpack.h"
#include "services/storage/settingsfile.h"

#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

namespace lintora::app {

using namespace lintora::platform;

// Wires the widgets' callbacks to this controller; each widget may be absent and is then skipped.
// A click on the display toggles reading, and the indicators write their values into the status
// labels.
void ReadingController::bindReadingControls()
{
    using namespace std::placeholders;
    if (TValueSpeed* scale = m_widgets.ValueSpeed1)
        scale->OnClickValueSpeed = std::bind(&ReadingController::ValueSpeed1ClickValueSpeed, this, _1, _2, _3, _4);
    if (TVideoPanel* video = m_widgets.VideoPanel1)
        video->OnClick = [this](QObject*) { ToggleReading(); };
    if (TPanelShowSpeed* panel = m_widgets.PanelShowSpeed1) {
        if (TSpeedIndicator* speed = panel->GetSpeedIndicator())
            speed->OnSpeedIndicatorTime = [this](QObject*, int Speed) {
                if (m_widgets.LSpeed)
                    m_widgets.LSpeed->setText(QString::number(Speed) + QLatin1Char(' ') + T("зн/мин"));
            };
        if (TLineIndicator* volume = panel->GetLineIndicator())
            volume->OnLineIndicator = [this](QObject*, int absolut, int procenti) {
                if (m_widgets.LObem)
                    m_widgets.LObem->setText(QStringLiteral("%1(%2%)").arg(absolut).arg(procenti));
            };
        if (TLqzTimerIndicator* time = panel->GetLqzTimerIndicator())
            time->OnTimeIndicator = [this](QObject*, TTime dtime) {
                if (m_widgets.LTime)
                    m_widgets.LTime->setText(TimeToStr(dtime));
            };
    }
    if (TZakladki* bookmarks = m_widgets.Zakladki1) {
        bookmarks->OnViborZakl = std::bind(&ReadingController::Zakladki1ViborZakl, this, _1, _2, _3, _4, _5, _6);
        bookmarks->OnStartTime = std::bind(&ReadingController::Zakladki1StartTime, this, _1);
        bookmarks->OnCloseButtonClick = [this](QObject*) { SetBookmarkPanelVisible(false); };
    }
}

// A negative count means no index, and then nothing moves. The target is clamped to 0..count, so a
// target of 12 in a text with count 8 goes to 8.
void ReadingController::jumpToPortion(qint64 target)
{
    const int count = m_readTextFile.IndexCount();
    if (count < 0)
        return;
    // The portion last jumped to may lie beyond a text opened since.
    m_readTextFile.GoToIndex(static_cast<int>(std::clamp<qint64>(target, 0, count)));
}

// Key steps keep the delay within 0..MaxKeyDelay; a step that would leave that range is ignored,
// and the scale follows every change that is made.
void ReadingController::changeDelayByKey(int step)
{
    TDisplaySettings& s = m_widgets.VideoPanel1->Settings();
    if (step < 0 && s.Delay <= 0)
        return;
    if (step > 0 && s.Delay >= MaxKeyDelay)
        return;
    s.Delay += step;
    setScaleFromDelay();
}

// virtualKeyOf gives 0 for a key with no mapping; the key is then left to the frame's own handler.
bool ReadingController::FormKeyPress(QKeyEvent* e)
{
    const quint16 key = virtualKeyOf(e->key(), e->modifiers(), e->nativeScanCode());
    if (key == 0)
        return false;
    FormKeyDown(key);
    e->accept();
    return true;
}

// Each key is tested on its own, without else. Home restarts from the first portion, the back and
// forward keys step one portion within 0..count, plus shortens the delay, minus lengthens it,
// Delete and Escape stop and minimise, and space toggles reading.
void ReadingController::FormKeyDown(quint16 Key)
{
    TVideoPanel* video = m_widgets.VideoPanel1;
    const qint64 last = m_readTextFile.GetTextIndex();
    const qint64 count = m_readTextFile.IndexCount();
    if (Key == VK_HOME && count >= 0) {
        m_readTextFile.GoToIndex(0);
        video->Start();
    }
    if ((Key == VK_LEFT || Key == VK_OEM_COMMA || Key == VK_PRIOR) && last > 0)
        jumpToPortion(last - 1);
    if ((Key == VK_RIGHT || Key == VK_OEM_PERIOD || Key == VK_NEXT) && last < count)
        jumpToPortion(last + 1);
    if (Key == VK_OEM_PLUS || Key == VK_ADD)
        changeDelayByKey(-1);
    if (Key == VK_OEM_MINUS || Key == VK_SUBTRACT)
        changeDelayByKey(+1);
    if (Key == VK_DELETE || Key == VK_ESCAPE) {
        video->Stop();
        m_window.MinimizeWindow();
    }
    if (Key == VK_SPACE)
        ToggleReading();
}

// A higher scale value gives a shorter delay: a value 3 below SpeedScaleMax gives a delay of 3.
void ReadingController::setDelayFromScale()
{
    m_widgets.VideoPanel1->Settings().Delay = SpeedScaleMax - m_widgets.ValueSpeed1->GetValue();
}

void ReadingController::setScaleFromDelay()
{
    if (m_widgets.ValueSpeed1)
        m_widgets.ValueSpeed1->SetValue(SpeedScaleValue(m_widgets.VideoPanel1->Settings().Delay));
}

// The clicked value is clamped to 0..SpeedScaleMax, so the delay can't go negative or above
// SpeedScaleMax.
void ReadingController::ValueSpeed1ClickValueSpeed(QObject*, int Value, int, int)
{
    m_widgets.VideoPanel1->Settings().Delay = SpeedScaleMax - std::clamp(Value, 0, SpeedScaleMax);
}

// Lowers the scale one step (a longer delay), never below 0; the delay is recomputed even when the
// scale is already at 0.
void ReadingController::SpeedButton4Click()
{
    TValueSpeed* scale = m_widgets.ValueSpeed1;
    if (!scale)
        return;
    if (scale->GetValue() > 0)
        scale->SetValue(scale->GetValue() - 1);
    setDelayFromScale();
}

// Raises the scale one step up to its maximum, which shortens the delay.
void ReadingController::SpeedButton6Click()
{
    TValueSpeed* scale = m_widgets.ValueSpeed1;
    if (!scale)
        return;
    if (scale->GetValue() < scale->GetMax())
        scale->SetValue(scale->GetValue() + 1);
    setDelayFromScale();
}

void ReadingController::LqButton5Click()
{
    m_widgets.VideoPanel1->Start();
}

void ReadingController::LqButton6Click()
{
    m_widgets.VideoPanel1->Stop();
}

// The TimeTest flag is the display's running state; N17Click reads and restores the same flag.
void ReadingController::ToggleReading()
{
    TVideoPanel* video = m_widgets.VideoPanel1;
    video->SetTimeTest(!video->TimeTest());
}

void ReadingController::SpeedButton2Click()
{
    m_widgets.VideoPanel1->Stop();
    m_window.MinimizeWindow();
}

// Negative coordinates are raised to 0, so the panel's left and top edges stay inside its parent;
// the right and bottom edges are not checked.
void ReadingController::pullIndicatorPanelInside()
{
    TPanelShowSpeed* panel = m_widgets.PanelShowSpeed1;
    panel->move(std::max(0, panel->x()), std::max(0, panel->y()));
}

void ReadingController::WMUser402()
{
    if (!m_widgets.PanelShowSpeed1)
        return;
    // Only the setting value 1 shows the panel.
    m_widgets.PanelShowSpeed1->setVisible(m_widgets.VideoPanel1->Settings().ShowSpeedPanel == 1);
    pullIndicatorPanelInside();
}

void ReadingController::WMUser403()
{
    if (m_widgets.LoPanel)
        m_widgets.LoPanel->setVisible(m_widgets.VideoPanel1->Settings().StatusIndicators != 0);
}

// The setting is stored even when the panel widget is absent.
void ReadingController::CHShowSpeedClick(bool shown)
{
    m_widgets.VideoPanel1->Settings().ShowSpeedPanel = shown ? 1 : 0;
    if (!m_widgets.PanelShowSpeed1)
        return;
    m_widgets.PanelShowSpeed1->setVisible(shown);
    pullIndicatorPanelInside();
}

void ReadingController::CHLoPanelClick(bool shown)
{
    if (m_widgets.LoPanel)
        m_widgets.LoPanel->setVisible(shown);
    m_widgets.VideoPanel1->Settings().StatusIndicators = shown ? 1 : 0;
}

void ReadingController::Panel14Click()
{
    CHLoPanelClick(false);
}

// Only hides the panel; the ShowSpeedPanel setting is left unchanged.
void ReadingController::SpeedButton5Click()
{
    if (m_widgets.PanelShowSpeed1)
        m_widgets.PanelShowSpeed1->hide();
}

void ReadingController::SetWindowsFocuse(bool active)
{
    m_widgets.VideoPanel1->SetWindowsFocuse(active);
}

void ReadingController::Timer_dinamikaTimer()
{
    // Saturates rather than wrapping after years of running.
    if (StatisticsSeconds < INT32_MAX)
        ++StatisticsSeconds;
}

// Turns the stored log font and text colour into a font spec for the dialog and back, then
// redraws; nothing changes when the dialog is cancelled.
void ReadingController::LqButton_7Click()
{
    TVideoPanel* video = m_widgets.VideoPanel1;
    TDisplaySettings& s = video->Settings();
    TFontSpec font;
    LogFontToFont(s.Font, s.ColorText, font);
    if (!m_launchers.fontDialog(m_window.MessageBoxOwner(), font))
        return;
    FontToLogFont(font, s.Font, s.ColorText);
    video->Redraw();
    video->SetCharset(s.Font.lfCharSet);
}

void ReadingController::LqButton_8Click()
{
    ShowSettingsCommand();
}

// Returns false when the dialog is cancelled. Otherwise the scale is synced to the new delay, and
// hints are shown only when there is an active profile whose ShowHints is non-zero.
bool ReadingController::ShowSettingsCommand()
{
    BusyGuard busy(*this);
    TVideoPanel* video = m_widgets.VideoPanel1;
    if (!m_launchers.settingsDialog(m_window.MessageBoxOwner(), m_widgets.ReadingPanel, video))
        return false;
    setScaleFromDelay();
    const TWindowProfile* profile = activeProfile(video->Settings());
    m_window.SetButtonHints(profile && profile->ShowHints != 0);
    return true;
}

void ReadingController::SetTextAlignment(int which, int value)
{
    TVideoPanel* video = m_widgets.VideoPanel1;
    // Stores the value for one alignment slot, both narrowed to the setting's byte types, then
    // redraws with it.
    SetAlignByte(video->Settings().Alignment, static_cast<int16_t>(which), static_cast<uint8_t>(value));
    video->Redraw();
}

}
