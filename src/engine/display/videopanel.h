#pragma once

#include "engine/displaysettings.h"
#include "engine/display/layoutstate.h"
#include "engine/display/qtdrawtarget.h"
#include "engine/display/runningline.h"
#include "engine/textsource/readtextfile.h"
#include "platform/tcolor.h"

#include <QByteArray>
#include <QFrame>
#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>

namespace lintora::platform {
class PlatformTimer;
}

// Events of the display panel. Sender is the TVideoPanel that raises them.
// Raised by the three colour setters with the record's ColorPanel, ColorLine and VisibleLine.
using TOnSetColor = std::function<void(QObject* Sender, TColor ColorPanel, TColor ColorLine, bool VisibleLine)>;
// Raised by the four margin setters with the four margin properties.
using TOnLTWHPosition =
    std::function<void(QObject* Sender, int left_value, int top_value, int right_value, int bottom_value)>;
// Click on the display, and a change of its size (after the display has been drawn at the new size).
using TNotifyEvent = std::function<void(QObject* Sender)>;

struct TVideoPanelProbe;

// The reading display. Pulls words (display modes 0 to 4) or tagged characters (mode 5) from its
// linked text source, groups them into units by the display mode and the grouping rule, decides by
// the timing rule when the next unit is due, and draws the display into an off-screen image the
// size of its contents, which paintEvent only copies.
//
// Three timers on the main thread drive it: the fetch timer (FetchTick every 15.625 ms, always),
// the show timer (ShowTick every Interval ms while reading) and the blank timer (BlankTick every
// 15.625 ms during a blank pause). Intervals below 15.625 ms run at that period (64 Hz), which is
// what the reading speeds, the blank pause and the speed scale are calibrated in: the reading
// windows set Interval 1. While the show timer runs at the fetch period, each fetch step follows a
// show step in the same wakeup, so the two always alternate. The tick methods are public, so the
// grouping and the timing can be stepped tick by tick.
//
// Units are Windows-1251 text (tagged text in mode 5). The panel owns its settings record; the
// owning window loads, edits and saves that record in place (Settings()).
//
// Events of the text source are raised from inside FetchTick; their handlers may stop the panel,
// show a text, unlink the text source, or delete the panel itself.
class TVideoPanel : public QFrame {
    Q_OBJECT
public:
    explicit TVideoPanel(QWidget* parent = nullptr);
    ~TVideoPanel() override;
    TVideoPanel(const TVideoPanel&) = delete;
    TVideoPanel& operator=(const TVideoPanel&) = delete;

    // The settings record, owned by the panel for its whole life; zero bytes at creation.
    TDisplaySettings& Settings() { return m_settings; }
    const TDisplaySettings& Settings() const { return m_settings; }

    // The linked text source, or null. Not owned; unlinked when it is destroyed. Linking also
    // makes the source tag untagged mode-5 characters with the panel's default script.
    TReadTextFile* ReadTextFile() const { return m_source; }
    void SetReadTextFile(TReadTextFile* Source);
    // A widget reference kept for the owner; the display does nothing with it. Not owned.
    QWidget* ParentPanel() const { return m_parentPanel; }
    void SetParentPanel(QWidget* Panel) { m_parentPanel = Panel; }

    // Margins of the text area in pixels. Setting one stores it here and in the same field of the
    // record, then raises OnLTWHPosition.
    int LeftPosition() const { return m_left; }
    void SetLeftPosition(int Value);
    int TopPosition() const { return m_top; }
    void SetTopPosition(int Value);
    int RightPosition() const { return m_right; }
    void SetRightPosition(int Value);
    int BottomPosition() const { return m_bottom; }
    void SetBottomPosition(int Value);

    // Background colour of the display. Write: the panel's colour and the record's ColorPanel,
    // redraw, then OnSetColor.
    TColor ColorPanel() const { return m_colorPanel; }
    void SetColorPanel(TColor Value);
    // Colour of the boundary lines the owner draws. Write: property and record, then OnSetColor.
    TColor ColorLine() const { return m_colorLine; }
    void SetColorLine(TColor Value);
    // Boundary lines shown: the record's VisibleLine (non-zero), so a loaded or restored record
    // shows here as drawn. Write: record (1 or 0), then OnSetColor.
    bool VisibleLine() const { return m_settings.VisibleLine != 0; }
    void SetVisibleLine(bool Value);

    // Interval of the show timer in milliseconds (1000 until set; below 15.625 ms runs at 64 Hz).
    int Interval() const { return m_interval; }
    void SetInterval(int Ms);
    // Line step (Vhag) and word gap (Hhag) in pixels, used by all drawing. Write: store and redraw.
    int Vhag() const { return m_vhag; }
    void SetVhag(int Value);
    int Hhag() const { return m_hhag; }
    void SetHhag(int Value);

    // The reading state: True while the show timer runs. Write, only with a linked text source:
    // the value when the source has a file open, else False, goes to the show timer and to the
    // source's TimerIndicatorEnabled.
    bool TimeTest() const;
    void SetTimeTest(bool Value);
    // Whether the owning window is active; the window sets it on every activation change. With
    // StopOnFocusLoss set, reading waits while it is False. False at creation.
    bool WindowsFocuse() const { return m_windowsFocuse; }
    void SetWindowsFocuse(bool Value) { m_windowsFocuse = Value; }

    TOnSetColor OnSetColor;
    TOnLTWHPosition OnLTWHPosition;
    TNotifyEvent OnClick;
    TNotifyEvent OnResize;

    // With a linked source that has a file open: show timer on, then the source's
    // TimerIndicatorEnabled := True. Otherwise nothing.
    void Start();
    // Show timer off; the linked source's TimerIndicatorEnabled := False.
    void Stop();
    // Shows Text (Windows-1251, tagged or not) at once as one unit laid out like display mode 0,
    // whatever the mode, and stops the show timer (the reading-time indicator is not touched).
    // The line table of the modes is cleared. The text stays on display, also across repaints,
    // resizes and redraws, until the next unit is drawn or the display is cleared.
    void ShowText(const QByteArray& Text);
    // With a linked source that has a file open: forgets the pending unit and the running line,
    // clears the line table and the line being filled and draws the empty display. Words gathered
    // for the next unit stay (a jump within the text goes on with them).
    void ClearDisplay();
    // A new text is about to open: ClearDisplay, and the words gathered for the next unit are
    // dropped as well. Call it while the text before is still open.
    void ClearText();
    // Draws the display again: the shown text, or the current display mode. Like every drawing,
    // it first lays out again what is on display when the record's font or word gap changed
    // since it was laid out.
    void Redraw();
    // Applies the record: ColorPanel and the four margins through their setters (each raising its
    // event), then SetCharset with the record font's lfCharSet.
    void ApplySettings();
    // The default script := Charset; the linked source's current script tag follows it.
    void SetCharset(uint8_t Charset);
    // Draws Mode into the off-screen image and schedules the copy to the screen: -1 the laid-out
    // unit (the shown text while one is on display), 0 the unit (nothing during a blank pause),
    // 1 scrolling up, 2 scrolling down, 3 pages, 4 running words, 5 running characters; any other
    // value only the background.
    void DrawMode(int Mode);

    // Groups Word into the unit in progress by the display mode and the grouping rule; True when
    // that completed a unit, which then becomes the pending unit. AtEnd completes the unit (the
    // end of the text). A unit holds at most 1005 bytes: in mode 0 a word that would overflow it
    // completes the unit without it and begins the next one.
    bool GroupWord(const QByteArray& Word, bool AtEnd);
    // The timing rule for unit U (its text is U up to the first zero byte), evaluated once per show
    // tick: counts the tick and answers True when the unit's dwell has been reached, which also
    // restarts the count. Also puts U's words into the ring of recent words.
    bool IsUnitDue(const QByteArray& U);

    // One fetch step: takes the next word or characters from the source when no complete unit
    // waits. At the end of the text the last unit is completed first; the end is then reported
    // once (through the source's events) and nothing more is fetched until reading restarts or
    // the source has text again.
    void FetchTick();
    // One show step: waits while focus is required and missing; draws a new pending unit; when
    // the pending unit is due, starts the blank pause (when set) and releases fetching.
    void ShowTick();
    // One blank step: after BlankLength + 1 ticks the blank pause ends and the display is drawn.
    void BlankTick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend struct TVideoPanelProbe;

    static constexpr qsizetype MaxUnitBytes = 1005;

    void completeUnit();
    bool ruleCompletes(const QByteArray& Word) const;
    bool sourceExhausted() const;
    void fetchWords(int Mode);
    void fetchChars();
    void placeWordInLines(int Mode);
    void syncFetchTimer();
    void redrawCurrent();
    bool layoutIsCurrent() const;
    void relayout();
    void drawImage(int Mode);
    void ensureImage();
    QSize imageSize() const;
    int drawWidth() const;
    void raiseSetColor();
    void raiseLTWHPosition();

    QPointer<TReadTextFile> m_source;
    QPointer<QWidget> m_parentPanel;
    lintora::platform::PlatformTimer* m_fetchTimer;
    lintora::platform::PlatformTimer* m_showTimer;
    lintora::platform::PlatformTimer* m_blankTimer;

    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
    TColor m_colorPanel = 0;
    TColor m_colorLine = 0;
    int m_interval = 1000;
    int m_vhag = 0;
    int m_hhag = 0;
    bool m_windowsFocuse = false;
    bool m_pressed = false;

    // Reading state.
    bool m_fetchBlocked = true;
    bool m_inFetch = false;
    bool m_endReported = false;
    bool m_carryComplete = false;
    QByteArray m_inProgress;
    int64_t m_wordCounter = 0;
    int64_t m_tickCounter = 0;
    int64_t m_blankCounter = 0;
    QByteArray m_pending;
    uint64_t m_pendingSerial = 0;
    uint64_t m_drawnSerial = 0;
    lintora::engine::RunningLine m_running;

    // What is on display: the layout state of the modes, or a text shown with ShowText.
    std::unique_ptr<TLayoutState> m_layout;
    std::unique_ptr<Tstroki> m_textLines;
    QByteArray m_shownText;
    bool m_showingText = false;
    // The font and word gap of the record that what is on display was measured with.
    LOGFONTA m_layoutFont{};
    int32_t m_layoutGap = 0;
    // The picture's memory: it only grows, so the size changes of a layout settling reuse memory
    // already touched instead of paying for fresh pages at each one.
    QImage m_imageStore;
    QImage m_image; // the contents' part of m_imageStore
    QtDrawTarget m_target;

    TDisplaySettings m_settings;
};
