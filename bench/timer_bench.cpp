// Runs the 64 Hz platform timer in a real event loop and prints how many ticks arrived against the
// expected count and how late they came (p50/p99) relative to their grid times.
//   timer_bench [seconds=60]
#include "platform/timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using lintora::platform::PlatformTimer;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;

    PlatformTimer timer;
    timer.setInterval(1);
    QElapsedTimer clock;
    std::vector<double> lateness;
    lateness.reserve(static_cast<size_t>(seconds) * 70);
    qint64 ticks = 0;
    QObject::connect(&timer, &PlatformTimer::timeout, [&] {
        ++ticks;
        const double now = clock.nsecsElapsed() / 1.0e6;
        // Lateness against the grid slot this tick belongs to.
        const double slot = std::max<double>(1, std::floor(now / PlatformTimer::kQuantumMs));
        lateness.push_back(now - slot * PlatformTimer::kQuantumMs);
    });
    clock.start();
    timer.start();
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();

    const qint64 expected = static_cast<qint64>(seconds * 1000 / PlatformTimer::kQuantumMs);
    std::sort(lateness.begin(), lateness.end());
    auto pct = [&](double p) {
        if (lateness.empty())
            return 0.0;
        return lateness[std::min(lateness.size() - 1, static_cast<size_t>(p * lateness.size()))];
    };
    std::printf("seconds: %d\nticks: %lld of %lld expected (%.2f%%)\nlateness p50: %.3f ms\nlateness p99: %.3f ms\n",
                seconds, static_cast<long long>(ticks), static_cast<long long>(expected),
                100.0 * ticks / expected, pct(0.50), pct(0.99));
    return 0;
}
