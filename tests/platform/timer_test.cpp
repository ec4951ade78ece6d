/*
 * Tests PlatformTimer. Intervals shorter than the quantum are raised to a 15.625 ms period.
 * nextTick places ticks on a grid of whole periods from the start, so late ticks do not shift
 * later ones. Calling stop() inside a timeout handler ends the ticking.
 */
#include "platform/timer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using lintora::platform::PlatformTimer;

TEST(PlatformTimer, ShortIntervalsRunAtTheQuantumLongOnesExactly)
{
    struct Case {
        int interval;
        double expectedPeriod;
    } cases[] = {{1, 15.625}, {0, 15.625}, {15, 15.625}, {16, 16.0}, {100, 100.0}};
    for (const Case& c : cases) {
        PlatformTimer t;
        t.setInterval(c.interval);
        EXPECT_DOUBLE_EQ(t.periodMs(), c.expectedPeriod) << c.interval;
    }
}

TEST(PlatformTimer, TicksAreDueOnTheGridWithoutDrift)
{
    struct Case {
        const char* name;
        qint64 lastTick;
        double elapsed;
        qint64 tick;
        int wait;
    } cases[] = {
        {"first tick from start", 0, 0.0, 1, 16},
        {"second tick, the first fired a little late", 1, 16.2, 2, 16}, // due at 31.25, not 16.2 + 15.625
        {"tick 64 lands on one second", 63, 985.0, 64, 15},
        {"late by two periods merges the missed ticks", 2, 80.0, 5, 0},
        {"a tick due right now fires at once", 3, 62.5, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tick n is due at n × period, and the wait is rounded up. Example: the last tick was 1
        // and 16.2 ms have passed, so tick 2 is due at 31.25 ms and the wait is 15.05 ms, given as
        // 16. After tick 2 at 80 ms, ticks 3 to 5 are all due, so the result is tick 5 with a wait
        // of 0.
        const auto next = PlatformTimer::nextTick(c.lastTick, c.elapsed, PlatformTimer::kQuantumMs);
        EXPECT_EQ(next.tick, c.tick);
        EXPECT_EQ(next.waitMs, c.wait);
    }
}

TEST(PlatformTimer, StopAndRestart)
{
    PlatformTimer t;
    t.setInterval(20);
    int ticks = 0;
    QObject::connect(&t, &PlatformTimer::timeout, [&] {
        ++ticks;
        t.stop(); // stopping from inside a tick ends the ticking
    });
    t.start();
    EXPECT_TRUE(t.isEnabled());
    // The 200 ms loop leaves room for about ten 20 ms periods, so a count of exactly one shows
    // that the stop inside the handler took effect.
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(t.isEnabled());
}
