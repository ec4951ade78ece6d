#pragma once

#include "engine/indicators/lqzlabel.h"
#include "platform/clock.h"
#include "platform/datetime.h"

#include <functional>

// Raised at every tick of the time indicator with the accumulated reading time.
using TOnTimeIndicator = std::function<void(QObject* Sender, TTime dtime)>;

// The reading time: a text cell showing the accumulated time, counted by an internal timer that
// runs for the control's whole life. EnabledTimer switches the counting, not the timer.
// Each tick adds the elapsed time since the previous tick, or since counting was switched on when
// that came later (measured on the clock's monotonic time, so a tick across midnight or a clock
// change adds only what really passed, and time while counting was off is never added, even when
// the program did not tick meanwhile).
class TLqzTimerIndicator : public lintora::engine::TextCellFrame {
    Q_OBJECT
    Q_PROPERTY(bool EnabledTimer READ GetEnabledTimer WRITE SetEnabledTimer)
    Q_PROPERTY(int IntervalTimer READ GetIntervalTimer WRITE SetIntervalTimer)
    Q_PROPERTY(double StartTime READ GetStartTime WRITE SetStartTime)
    Q_PROPERTY(double TimeProcess READ GetTimeProcess WRITE SetTimeProcess)
public:
    // clock gives the time; it must outlive the control.
    explicit TLqzTimerIndicator(QWidget* parent = nullptr,
                                const lintora::platform::Clock& clock = lintora::platform::Clock::system());

    // Counting on or off (False in a new control); the timer keeps ticking either way.
    bool GetEnabledTimer() const override { return m_counting; }
    void SetEnabledTimer(bool on) override;

    // Stores the start time of day and resets the accumulated time to 0.
    TTime GetStartTime() const { return m_startTime; }
    void SetStartTime(TTime t);
    // Accumulated reading time (a duration, never negative); a set value is kept as it is.
    TTime GetTimeProcess() const;
    void SetTimeProcess(TTime t);

    // The time text shown (empty until the first tick).
    QString timeText() const { return m_text; }

    // One tick: adds the elapsed time while counting, refreshes the text, raises OnTimeIndicator.
    void TimerTick() override;
    void render(QPainter& p) override;

    TOnTimeIndicator OnTimeIndicator;

private:
    const lintora::platform::Clock* m_clock;
    bool m_counting = false;
    TTime m_startTime = 0;
    TTime m_process = 0;
    qint64 m_lastTickMs;
    QString m_text;
};
