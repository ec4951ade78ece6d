// The timing rule, the focus pause and the blank pause, stepped tick by tick.
#include "display/videopanel_testkit.h"

#include <gtest/gtest.h>

#include <string>

using lintora::test::cp;
using lintora::test::isUniform;
using lintora::test::PanelHarness;
using lintora::test::panelTimer;
using P = TVideoPanelProbe;

namespace {

struct DueCase {
    const char* name;
    const char* text;
    int32_t delay;
    int32_t pauseSentenceEnd;
    int32_t pauseComma;
    int32_t pauseCapital;
    uint8_t considerLength;
    uint8_t blankPause;
    int32_t blankLength;
    int dueTick;
};

class TimingRule : public ::testing::TestWithParam<DueCase> {};

// The show tick at which a unit first becomes due on a fresh word ring. Each tick is worth 10;
// the repeat term of "слово " is Delay/3 on the first tick (only its trailing empty word is
// recent) and 2*Delay/3 from the second on.
TEST_P(TimingRule, UnitIsDueAtTick)
{
    const DueCase& c = GetParam();
    TVideoPanel panel;
    TDisplaySettings& s = panel.Settings();
    s.Delay = c.delay;
    s.PauseSentenceEnd = c.pauseSentenceEnd;
    s.PauseComma = c.pauseComma;
    s.PauseCapital = c.pauseCapital;
    s.ConsiderLength = c.considerLength;
    s.BlankPause = c.blankPause;
    s.BlankLength = c.blankLength;
    const QByteArray unit = cp(c.text);
    int due = 0;
    for (int tick = 1; tick <= 200 && due == 0; ++tick) {
        if (panel.IsUnitDue(unit))
            due = tick;
    }
    EXPECT_EQ(due, c.dueTick);
    if (due == 0)
        return;
    // The count starts again once the unit was due.
    int again = 0;
    for (int tick = 1; tick <= 200 && again == 0; ++tick) {
        if (panel.IsUnitDue(unit))
            again = tick;
    }
    EXPECT_LE(again, due);
    EXPECT_GE(again, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Panel, TimingRule,
    ::testing::Values(DueCase{"Delay30", "слово ", 30, 0, 0, 0, 0, 0, 0, 2},
                      DueCase{"Delay300", "слово ", 300, 0, 0, 0, 0, 0, 0, 10},
                      DueCase{"SentenceEnd", "слово. ", 300, 5, 0, 0, 0, 0, 0, 15},
                      DueCase{"SentenceEndBySemicolon", "слово; ", 300, 5, 0, 0, 0, 0, 0, 15},
                      DueCase{"Comma", "слово, ", 300, 0, 5, 0, 0, 0, 0, 15},
                      DueCase{"Capital", "Слово ", 300, 0, 0, 5, 0, 0, 0, 15},
                      DueCase{"PausesAdd", "Слово, да. ", 300, 2, 3, 4, 0, 0, 0, 17},
                      DueCase{"ConsiderLength", "слово ", 300, 0, 0, 0, 1, 0, 0, 28},
                      DueCase{"ConsiderLengthNotExactlyOne", "слово ", 300, 0, 0, 0, 2, 0, 0, 10},
                      DueCase{"BlankPause", "слово ", 300, 0, 0, 0, 0, 1, 5, 11},
                      DueCase{"BlankLengthWithoutBlankPause", "слово ", 300, 0, 0, 0, 0, 0, 5, 10},
                      DueCase{"NoDelay", "слово ", 0, 0, 0, 0, 0, 0, 0, 1},
                      DueCase{"NoDelayEmptyUnit", "", 0, 0, 0, 0, 0, 0, 0, 1},
                      DueCase{"EmptyUnit", "", 300, 0, 0, 0, 0, 0, 0, 30},
                      // Values from a damaged settings file are taken in 64 bits.
                      DueCase{"HugeDelay", "слово ", 2147483647, 0, 0, 0, 1, 0, 0, 0},
                      DueCase{"HugePauses", "Слово, да. ", 0, 2147483647, 2147483647, 2147483647, 0, 0, 0, 0},
                      DueCase{"NegativeDelay", "слово ", -500, 0, 0, 0, 0, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// With StopOnFocusLoss and no focus, show ticks change nothing; reading goes on when the focus
// returns. Without the flag reading does not wait for the focus.
TEST(Panel, FocusPause)
{
    for (uint8_t stopOnFocusLoss : {1, 0}) {
        SCOPED_TRACE(int(stopOnFocusLoss));
        PanelHarness h;
        h.panel->Settings().Delay = 30;
        h.panel->Settings().StopOnFocusLoss = stopOnFocusLoss;
        h.panel->SetWindowsFocuse(true);
        h.open("w1 w2 w3 w4 w5 w6 w7 w8 w9");
        ASSERT_EQ(h.units(2).size(), 2u);
        h.step();

        // The next unit is fetched; the first show tick without focus holds fetching.
        h.panel->SetWindowsFocuse(false);
        h.step();
        const QImage picture = P::image(*h.panel).copy();
        const uint64_t serial = P::pendingSerial(*h.panel);
        const uint64_t drawn = P::drawnSerial(*h.panel);
        const qint64 position = h.source.PositionText();
        const QByteArray rest = h.source.TRBufer();
        for (int i = 0; i < 100; ++i)
            h.step();
        if (stopOnFocusLoss) {
            EXPECT_EQ(P::image(*h.panel), picture);
            EXPECT_EQ(P::pendingSerial(*h.panel), serial);
            EXPECT_EQ(P::drawnSerial(*h.panel), drawn);
            EXPECT_EQ(h.source.TRBufer(), rest);
            EXPECT_EQ(h.source.PositionText(), position);
            h.panel->SetWindowsFocuse(true);
            h.step();
            EXPECT_EQ(P::drawnSerial(*h.panel), serial);
            EXPECT_EQ(h.units(2), (std::vector<QByteArray>{"w4 ", "w5 "}));
        } else {
            EXPECT_GT(P::pendingSerial(*h.panel), serial + 3);
        }
    }
}

// BlankLength 5: a due unit starts the blank timer; drawing in mode 0 shows the panel colour alone
// until the blank timer has ticked six times, and its last tick draws the unit again.
TEST(Panel, BlankPauseBetweenUnits)
{
    PanelHarness h;
    TDisplaySettings& s = h.panel->Settings();
    s.Delay = 300;
    s.BlankPause = 1;
    s.BlankLength = 5;
    h.open(cp("Раз два три"));
    auto* blank = panelTimer(*h.panel, "BlankTimer");
    auto period = [&] {
        h.step();
        if (blank->isEnabled())
            h.panel->BlankTick();
    };

    for (int i = 0; i < 200 && !(P::pending(*h.panel) == cp(" Раз ") && !blank->isEnabled()); ++i)
        period();
    ASSERT_EQ(P::pending(*h.panel), cp(" Раз "));
    EXPECT_FALSE(isUniform(P::image(*h.panel)));
    while (!blank->isEnabled())
        h.panel->ShowTick();
    EXPECT_FALSE(isUniform(P::image(*h.panel))) << "the unit stays until the next drawing";
    h.step();
    ASSERT_EQ(P::pending(*h.panel), cp("два "));
    EXPECT_TRUE(isUniform(P::image(*h.panel)));
    for (int i = 0; i < 5; ++i) {
        h.panel->BlankTick();
        h.panel->Redraw();
        EXPECT_TRUE(isUniform(P::image(*h.panel))) << i;
        EXPECT_TRUE(blank->isEnabled());
    }
    h.panel->BlankTick();
    EXPECT_FALSE(blank->isEnabled());
    EXPECT_FALSE(isUniform(P::image(*h.panel)));
    EXPECT_EQ(P::pending(*h.panel), cp("два "));
}

}
