// Cost of the reading indicators per word taken: one position through the indicator panel (a
// volume update and a speed sample over a full window of 50 and of 1000 samples), and one
// repaint of the whole indicator panel off screen. Prints p50, p99 and the worst case.

#include "engine/indicators/mainindicators.h"
#include "engine/controls/paintutil.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A clock that moves 150 ms per reading, as a word every 150 ms would.
class SteppingClock : public lintora::platform::Clock {
public:
    qint64 timeOfDayMs() const override { return m_ms += 150; }
    qint64 monotonicMs() const override { return m_ms; }

private:
    mutable qint64 m_ms = 8 * 3600 * 1000;
};

void report(const char* name, std::vector<double> us)
{
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * double(us.size())))]; };
    std::printf("%-40s runs %zu  p50 %.2f us  p99 %.2f us  max %.2f us\n", name, us.size(), at(0.50), at(0.99),
                us.back());
}

std::vector<double> time(int runs, const std::function<void(int)>& run)
{
    for (int i = 0; i < 50; ++i)
        run(i);
    std::vector<double> us;
    us.reserve(size_t(runs));
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        run(i);
        us.push_back(double(timer.nsecsElapsed()) / 1e3);
    }
    return us;
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SteppingClock clock;
    std::unique_ptr<TPanelShowSpeed> panel(lintora::engine::createPanelShowSpeed1(nullptr, clock));
    panel->SetIndicatorValueMax(50000000);
    int position = 0;
    for (int window : {50, 1000}) {
        panel->GetSpeedIndicator()->SetInertnost(window);
        for (int i = 0; i < window; ++i)
            panel->SetIndicatorValue(position += 7);
        const auto name = window == 50 ? "position, window of 50" : "position, window of 1000";
        report(name, time(20000, [&](int) { panel->SetIndicatorValue(position += 7); }));
    }
    report("repaint of the indicator panel", time(2000, [&](int) { (void)lintora::engine::renderToImage(*panel); }));
    return 0;
}
