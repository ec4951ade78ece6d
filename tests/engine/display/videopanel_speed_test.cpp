// The speed shown while the display reads a text: in every display mode the pace at which the
// text passes, as the volume counter moves.
#include "display/videopanel_testkit.h"
#include "fakeclock.h"

#include "engine/indicators/mainindicators.h"
#include "engine/indicators/panelshowspeed.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace lintora::test;

namespace {

constexpr qint64 kMinute = 60000;
constexpr qint64 kSpan = 15; // seconds

// A text read at an even pace: words that never come again (a word seen a moment ago is shown
// for less time), with commas, full stops and capitals at steady intervals.
QByteArray steadyText()
{
    const QByteArray letters = cp("абвгдежзиклмнопрстуфхцчшэюя");
    const QByteArray capitals = cp("АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЭЮЯ");
    QByteArray text;
    for (int i = 0; text.size() < 12000; ++i) {
        QByteArray word;
        for (int n = i + 1; n > 0; n /= int(letters.size()))
            word += letters[n % letters.size()];
        word += letters.mid(i % 20, 2 + i % 4);
        if (i % 10 == 0)
            word[0] = capitals[letters.indexOf(word[0])];
        text += word + (i % 10 == 9 ? ". " : i % 4 == 3 ? ", " : " ");
    }
    return text;
}

}

// 25 seconds of reading at the reading windows' default pace, the display stepped tick by tick
// (64 a second) on a clock of its own. A take of the text source may cost a millisecond, as
// measuring and drawing do on a busy machine. From 20 s on, the speed shown stays within a fifth
// of the characters that passed per minute.
TEST(PanelSpeed, ShownSpeedIsThePaceOfTheTextInEveryMode)
{
    const struct {
        const char* name;
        int mode;
        int rule;
        int charsPerStep;
        qint64 takeMs;
    } cases[] = {
        {"appearing words, one a unit", dmAppearCentre, grOneWord, 2, 1},
        {"appearing words, three a unit", dmAppearCentre, grThreeWords, 2, 1},
        {"appearing words, a phrase a unit", dmAppearCentre, grPhrase, 2, 0},
        {"scrolling up", dmMoveUp, grOneWord, 2, 1},
        {"scrolling down", dmMoveDown, grOneWord, 2, 1},
        {"pages", dmPages, grOneWord, 2, 1},
        {"running words", dmRunningWords, grOneWord, 2, 1},
        {"running characters, two a step in one millisecond", dmRunningChars, grOneWord, 2, 0},
        {"running characters, two a step, a millisecond each", dmRunningChars, grOneWord, 2, 1},
        {"running characters, twenty a step, a millisecond each", dmRunningChars, grOneWord, 20, 1},
    };
    const QByteArray text = steadyText();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock(10 * 3600 * 1000);
        PanelHarness h(QSize(600, 200));
        std::unique_ptr<TPanelShowSpeed> indicators{lintora::engine::createPanelShowSpeed1(nullptr, clock)};
        TDisplaySettings& s = h.panel->Settings();
        s.DisplayMode = c.mode;
        s.GroupingRule = c.rule;
        s.CharsPerStep = c.charsPerStep;
        s.Delay = 200;
        s.PauseCapital = 1;
        s.PauseComma = 2;
        s.PauseSentenceEnd = 4;
        h.source.SetPanelShowSpeed(indicators.get());
        h.source.OnReadBufer = [&](QObject*, const QByteArray&, qint64, qint64) { clock.advance(c.takeMs); };
        h.open(text);
        h.panel->Start();

        const qint64 start = clock.monotonicMs();
        std::vector<int> volume; // at each tick
        int worst = 0;
        for (qint64 tick = 1; tick <= 50 * 64; ++tick) {
            const qint64 due = start + tick * 15625 / 1000;
            if (clock.monotonicMs() < due)
                clock.advance(due - clock.monotonicMs());
            h.panel->ShowTick();
            h.panel->FetchTick();
            volume.push_back(indicators->GetIndicatorValue());
            // Each second from 35 s on: the characters passed over the last 15 s, per minute.
            if (tick >= 35 * 64 && tick % 64 == 0) {
                const double pace = double(volume.back() - volume[size_t(tick - 1 - kSpan * 64)]) * kMinute / double(kSpan * 1000);
                const int shown = indicators->GetSpeedValue();
                EXPECT_NEAR(shown, pace, pace / 5) << "at " << tick / 64 << " s";
                worst = std::max(worst, int(std::abs(shown - pace) * 100 / pace));
            }
        }
        ASSERT_LT(volume.back(), text.size()) << "the text lasts the whole time";
        ASSERT_GT(volume.back(), 100) << "the display read";
        std::printf("%s: %d characters in 50 s, shown %d, off by up to %d %%\n", c.name, volume.back(),
                    indicators->GetSpeedValue(), worst);
    }
}
