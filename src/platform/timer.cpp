/*
 * Turns a single-shot precise QTimer into a periodic one. Each firing advances the tick count,
 * arms the timer for the next tick and then emits timeout. Enabling or changing the interval
 * restarts the clock, and tick n is due n periods after that restart, so late firings never
 * accumulate delay.
 */
#include "platform/timer.h"

#include <cmath>

namespace lintora::platform {

PlatformTimer::PlatformTimer(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PlatformTimer::fire);
}

void PlatformTimer::setInterval(int ms)
{
    m_interval = ms < 0 ? 0 : ms;
    if (m_enabled) {
        // Changing the interval restarts the count, as re-arming a system timer does.
        m_clock.start();
        m_tickNumber = 0;
        scheduleNext();
    }
}

double PlatformTimer::periodMs() const
{
    return m_interval < kQuantumMs ? kQuantumMs : static_cast<double>(m_interval);
}

void PlatformTimer::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    if (on) {
        m_clock.start();
        m_tickNumber = 0;
        scheduleNext();
    } else {
        m_timer.stop();
    }
}

PlatformTimer::Next PlatformTimer::nextTick(qint64 lastTick, double elapsedMs, double periodMs)
{
    // Ticks we are late for are merged into the latest one already due, which fires at once.
    qint64 tick = lastTick + 1;
    // For example, with period 15.625, last tick 0 and 50 ms elapsed, tick 1 is raised to
    // floor(3.2)=3, and its wait of -3.125 clamps to 0.
    const auto latestDue = static_cast<qint64>(std::floor(elapsedMs / periodMs));
    if (latestDue > tick)
        tick = latestDue;
    const double wait = tick * periodMs - elapsedMs;
    return {tick, static_cast<int>(std::ceil(wait < 0 ? 0 : wait))};
}

void PlatformTimer::scheduleNext()
{
    const Next next = nextTick(m_tickNumber, m_clock.nsecsElapsed() / 1.0e6, periodMs());
    // Stored one short so that the increment in fire() lands on the tick being fired, with merged
    // ticks counted as done.
    m_tickNumber = next.tick - 1;
    m_timer.start(next.waitMs);
}

void PlatformTimer::fire()
{
    if (!m_enabled)
        return;
    ++m_tickNumber;
    // Armed before the signal, so a handler that calls stop() or setInterval() overrides the timer
    // just started.
    scheduleNext();
    emit timeout();
}

}
