#include "engine/indicators/lqztimerindicator.h"

#include <cmath>

namespace {
constexpr double kMsPerDay = 86400000.0;
// Ten thousand years: far beyond any reading time, far below qint64 overflow.
constexpr qint64 kMaxMs = 10000LL * 366 * 86400000LL;
}

TLqzTimerIndicator::TLqzTimerIndicator(QWidget* parent, const lintora::platform::Clock& clock)
    : TextCellFrame(parent)
    , m_clock(&clock)
    , m_lastTickMs(clock.monotonicMs())
{
    timer().start();
}

void TLqzTimerIndicator::SetStartTime(TTime t)
{
    m_processMs = 0;
    m_startTime = t;
    update();
}

TTime TLqzTimerIndicator::GetTimeProcess() const
{
    return static_cast<double>(m_processMs) / kMsPerDay;
}

void TLqzTimerIndicator::SetTimeProcess(TTime t)
{
    // A stored duration may be garbage: keep it finite and not negative.
    const double ms = std::isfinite(t) ? std::round(t * kMsPerDay) : 0.0;
    m_processMs = ms <= 0 ? 0 : (ms >= static_cast<double>(kMaxMs) ? kMaxMs : static_cast<qint64>(ms));
    update();
}

void TLqzTimerIndicator::TimerTick()
{
    const qint64 now = m_clock->monotonicMs();
    const qint64 elapsed = now - m_lastTickMs;
    if (m_counting && elapsed > 0)
        m_processMs = elapsed >= kMaxMs - m_processMs ? kMaxMs : m_processMs + elapsed;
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
