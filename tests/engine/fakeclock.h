#pragma once

#include "platform/clock.h"

namespace lintora::test {

// A clock that stands still until told: time of day and monotonic time move together, and the
// time of day wraps at midnight.
class FakeClock : public lintora::platform::Clock {
public:
    static constexpr qint64 kDayMs = 86400000;

    explicit FakeClock(qint64 timeOfDayMs = 0, qint64 monotonicMs = 1000000)
        : m_timeOfDay(timeOfDayMs)
        , m_monotonic(monotonicMs)
    {
    }

    qint64 timeOfDayMs() const override { return m_timeOfDay; }
    TDateTime now() const override { return 45000.0 + static_cast<double>(m_timeOfDay) / kDayMs; }
    qint64 monotonicMs() const override { return m_monotonic; }

    void advance(qint64 ms)
    {
        m_monotonic += ms;
        m_timeOfDay = ((m_timeOfDay + ms) % kDayMs + kDayMs) % kDayMs;
    }
    // Sets the time of day alone, as a change of the system clock would.
    void setTimeOfDay(qint64 ms) { m_timeOfDay = ms; }

private:
    qint64 m_timeOfDay;
    qint64 m_monotonic;
};

// A clock whose date and time stay at one moment.
class FixedClock : public lintora::platform::Clock {
public:
    explicit FixedClock(TDateTime moment)
        : value(moment)
    {
    }
    TDateTime now() const override { return value; }
    TDateTime value;
};

}
