// Runs the 64 Hz platform timer in a real event loop for an exact span and prints how many ticks
// fired, how many were merged after stalls (late by more than a period), and how late the fired
// ones came (p50/p99) against the times they were due.
//   timer_bench [seconds=60]
#include "platform/timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using lintora::platform::PlatformTimer;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const qint64 deadlineNs = qint64(seconds) * 1'000'000'000;

    PlatformTimer timer;
    timer.setInterval(1);
    const double period = timer.periodMs();
    QElapsedTimer clock;
    std::vector<double> lateness;
    lateness.reserve(static_cast<size_t>(seconds) * 70);
    qint64 fired = 0;
    qint64 merged = 0;
    qint64 handled = 0; // the last tick done with, as the timer counts it
    QObject::connect(&timer, &PlatformTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        // A tick that reaches us after the deadline belongs to no span we report.
        if (now >= deadlineNs)
            return;
        const qint64 tick = handled + 1;
        ++fired;
        handled = timer.lastTick();
        merged += handled - tick;
        lateness.push_back(double(now) / 1e6 - double(tick) * period);
    });

    // The stop comes on the deadline itself: a coarse timer may end a long run a few hundred
    // milliseconds early, which hides merged ticks in the count.
    QTimer stop;
    stop.setSingleShot(true);
    stop.setTimerType(Qt::PreciseTimer);
    QObject::connect(&stop, &QTimer::timeout, [&] {
        const qint64 left = deadlineNs - clock.nsecsElapsed();
        if (left > 0)
            stop.start(int((left + 999'999) / 1'000'000));
        else
            app.quit();
    });
    clock.start();
    timer.start();
    stop.start(seconds * 1000);
    app.exec();
    const double ranMs = double(clock.nsecsElapsed()) / 1e6;

    // Ticks 1, 2, ... are due at whole periods from the start; those due before the deadline.
    const auto periodNs = static_cast<qint64>(period * 1e6);
    const qint64 expected = (deadlineNs - 1) / periodNs;
    std::sort(lateness.begin(), lateness.end());
    auto pct = [&](double p) {
        if (lateness.empty())
            return 0.0;
        return lateness[std::min(lateness.size() - 1, static_cast<size_t>(p * double(lateness.size())))];
    };
    std::printf("seconds: %d (the loop ended %.3f ms after the deadline)\n", seconds, ranMs - seconds * 1000.0);
    std::printf("ticks due: %lld; fired: %lld (%.2f%%); merged after stalls: %lld; not yet fired at the deadline: %lld\n",
                static_cast<long long>(expected), static_cast<long long>(fired), 100.0 * double(fired) / double(expected),
                static_cast<long long>(merged), static_cast<long long>(expected - fired - merged));
    std::printf("lateness of the fired ticks p50: %.3f ms\nlateness p99: %.3f ms\nlateness max: %.3f ms\n", pct(0.50),
                pct(0.99), lateness.empty() ? 0.0 : lateness.back());
    return 0;
}
