#include "engine/indicators/lqztimerindicator.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMsPerDay = 86400000.0;
// Ten thousand years: far beyond any reading time.
constexpr double kMaxDays = 10000.0 * 366;
}

TLqzTimerIndicator::TLqzTimerIndicator(QWidget* parent, const lintora::platform::Clock& clock)
    : TextCellFrame(parent)
    , m_clock(&clock)
    , m_lastTickMs(clock.monotonicMs())
{
    timer().start();
}

void TLqzTimerIndicator::SetEnabledTimer(bool on)
{
    // Counting resumes from now: the next tick adds nothing of the time it was off.
    if (on && !m_counting)
        m_lastTickMs = m_clock->monotonicMs();
    m_counting = on;
}

void TLqzTimerIndicator::SetStartTime(TTime t)
{
    m_process = 0;
    m_startTime = t;
    update();
}

TTime TLqzTimerIndicator::GetTimeProcess() const { return m_process; }

void TLqzTimerIndicator::SetTimeProcess(TTime t)
{
    // The stored duration is kept as it is, so a continued text's time is not rounded on every
    // save; garbage from a file is kept finite and not negative.
    m_process = !std::isfinite(t) || t <= 0 ? 0.0 : std::min(t, kMaxDays);
    update();
}

void TLqzTimerIndicator::TimerTick()
{
    const qint64 now = m_clock->monotonicMs();
    const qint64 elapsed = now - m_lastTickMs;
    if (m_counting && elapsed > 0)
        m_process = std::min(m_process + static_cast<double>(elapsed) / kMsPerDay, kMaxDays);
    m_lastTickMs = now;
    m_text = TimeToStr(GetTimeProcess());
    update();
    if (auto handler = OnTimeIndicator)
        handler(this, GetTimeProcess());
}

void TLqzTimerIndicator::render(QPainter& p)
{
    lintora::engine::drawTextCell(p, size(), m_colors, m_text);
}
