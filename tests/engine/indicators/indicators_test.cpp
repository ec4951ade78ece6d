#include "fakeclock.h"

#include "engine/indicators/lineindicator.h"
#include "engine/indicators/lqztimerindicator.h"
#include "engine/indicators/mainindicators.h"
#include "engine/controls/paintutil.h"
#include "engine/indicators/panelshowspeed.h"
#include "engine/indicators/speedindicator.h"
#include "engine/textsource/readtextfile.h"
#include "platform/color.h"
#include "testutil.h"

#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using lintora::engine::renderToImage;
using lintora::platform::RGBColor;
using lintora::test::FakeClock;

namespace {

constexpr qint64 kMinute = 60000;
const QColor kLit(0, 128, 255);
const QColor kUnlitCell(243, 243, 243);
const QColor kBarOff(228, 228, 228);

struct Fixture {
    FakeClock clock{kMinute};
    std::unique_ptr<TPanelShowSpeed> panel{lintora::engine::createPanelShowSpeed1(nullptr, clock)};
    TSpeedIndicator& speed = *panel->GetSpeedIndicator();
    TLineIndicator& line = *panel->GetLineIndicator();
    TLqzTimerIndicator& time = *panel->GetLqzTimerIndicator();
};

QColor pixel(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

}

TEST(SpeedIndicator, PaceOverTheWindow)
{
    FakeClock clock(kMinute);
    TSpeedIndicator speed(nullptr, clock);
    speed.SetInertnost(3);
    std::vector<std::pair<QObject*, int>> events;
    speed.OnSpeedIndicatorTime = [&](QObject* sender, int s) { events.emplace_back(sender, s); };

    // A new indicator: the first position only starts the sampling.
    int position = 1000;
    speed.SetProgressCharset(position);
    EXPECT_EQ(speed.sampleCount(), 0);
    EXPECT_TRUE(events.empty());

    // One minute apart, positions that advance by 100, 200, 300 and 400 characters; then 600 in
    // three minutes: the window's characters over its time (1300 in five minutes).
    const struct {
        qint64 ms;
        int step;
        int shown;
    } steps[] = {{kMinute, 100, 100}, {kMinute, 200, 150}, {kMinute, 300, 200}, {kMinute, 400, 300},
                 {3 * kMinute, 600, 260}};
    for (const auto& st : steps) {
        SCOPED_TRACE(st.step);
        clock.advance(st.ms);
        position += st.step;
        speed.SetProgressCharset(position);
        EXPECT_EQ(speed.GetCountDeltaCharset(), st.step);
        EXPECT_EQ(speed.GetSpeedValue(), st.shown);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().first, &speed);
        EXPECT_EQ(events.back().second, st.shown);
    }
    EXPECT_EQ(events.size(), 5u);
    EXPECT_EQ(speed.sampleCount(), 3);
}

TEST(SpeedIndicator, OneSampleFromCharactersAndInterval)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr qint64 kShortest = TSpeedIndicator::kMinSampleMs;
    struct Case {
        const char* name;
        qint64 startMs; // time of day of the previous sample
        int from;
        int to;
        qint64 elapsedMs;
        bool sampled;
        int sample;
        int delta;
    } cases[] = {
        {"500 characters in 7 s", 5 * kMinute, 1000, 1500, 7000, true, 4285, 500},
        {"5 characters in the shortest time of a sample", 5 * kMinute, 1000, 1005, kShortest, true, 3000, 5},
        {"a step back is no reading and adds no sample", 5 * kMinute, 9000, 3000, kMinute, false, 0, -6000},
        {"the same millisecond adds no sample yet", 5 * kMinute, 1000, 1500, 0, false, 0, 500},
        {"less than the shortest time adds no sample yet", 5 * kMinute, 1000, 1500, kShortest - 1, false, 0, 500},
        {"interval across midnight adds no sample", FakeClock::kDayMs - 500, 1000, 1500, 1000, false, 0, 500},
        {"two billion characters are limited", 5 * kMinute, 0, 2000000000, kShortest, true, kMax, 2000000000},
        {"from the largest to the smallest position", 5 * kMinute, kMax, kMin, kShortest, false, 0, kMin},
        {"from the smallest to the largest position", 5 * kMinute, kMin, kMax, kMinute, true, kMax, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock(c.startMs);
        TSpeedIndicator speed(nullptr, clock);
        speed.SetInertnost(1);
        speed.SetProgressCharset(c.from);
        ASSERT_EQ(speed.sampleCount(), 0);
        int raised = 0;
        speed.OnSpeedIndicatorTime = [&](QObject*, int) { ++raised; };
        clock.advance(c.elapsedMs);
        speed.SetProgressCharset(c.to);
        EXPECT_EQ(speed.GetCountDeltaCharset(), c.delta);
        EXPECT_EQ(speed.sampleCount(), c.sampled ? 1 : 0);
        EXPECT_EQ(speed.GetSpeedValue(), c.sampled ? c.sample : 0);
        EXPECT_EQ(raised, 1) << "the speed is shown again whether or not a sample was added";
    }
}

// The display takes several characters (display mode 5) or words (a unit of several words) in
// one step, and then shows them for a while. The positions of one step are one sample, so the
// speed shown is the pace at which the text passes, however far apart within the step they fall.
TEST(SpeedIndicator, PositionsOfOneStepAreOneSample)
{
    const struct {
        const char* what;
        int perStep;   // positions per step, one character each
        qint64 apart;  // milliseconds between them
        qint64 period; // milliseconds from one step to the next
    } cases[] = {
        {"two characters in one millisecond", 2, 0, 312},
        {"two characters a millisecond apart", 2, 1, 312},
        {"twenty characters a millisecond apart", 20, 1, 312},
        {"three words a display tick apart", 3, 16, 500},
        {"two characters every tick", 2, 1, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeClock clock(kMinute);
        TSpeedIndicator speed(nullptr, clock);
        speed.SetInertnost(50);
        int position = 0;
        for (int step = 0; step < 400; ++step) {
            for (int i = 0; i < c.perStep; ++i) {
                if (i > 0)
                    clock.advance(c.apart);
                speed.SetProgressCharset(position++);
            }
            clock.advance(c.period - (c.perStep - 1) * c.apart);
        }
        const double pace = double(c.perStep) * kMinute / double(c.period);
        EXPECT_NEAR(speed.GetSpeedValue(), pace, pace / 50) << "pace " << pace;
    }
}

TEST(SpeedIndicator, HugeSamplesNeverTurnTheSpeedNegative)
{
    FakeClock clock(kMinute);
    TSpeedIndicator speed(nullptr, clock);
    speed.SetInertnost(50);
    speed.SetProgressCharset(0);
    int last = -1;
    speed.OnSpeedIndicatorTime = [&](QObject*, int s) { last = s; };
    clock.advance(TSpeedIndicator::kMinSampleMs);
    speed.SetProgressCharset(2000000000);
    EXPECT_EQ(speed.GetSpeedValue(), std::numeric_limits<int>::max());
    EXPECT_EQ(last, speed.GetSpeedValue());

    // Twenty samples near the Integer limit: their sums need 64 bits.
    TSpeedIndicator steady(nullptr, clock);
    steady.SetInertnost(20);
    for (int i = 0; i <= 21; ++i) {
        clock.advance(TSpeedIndicator::kMinSampleMs);
        steady.SetProgressCharset(i * 100000000);
    }
    EXPECT_EQ(steady.sampleCount(), 20);
    EXPECT_EQ(steady.GetSpeedValue(), std::numeric_limits<int>::max());
    // Characters added in one moment, up to the whole Integer range, stay in 64 bits.
    TSpeedIndicator wide(nullptr, clock);
    wide.SetInertnost(1);
    wide.SetProgressCharset(std::numeric_limits<int>::min());
    wide.SetProgressCharset(std::numeric_limits<int>::min() + 2000000000);
    wide.SetProgressCharset(std::numeric_limits<int>::max());
    clock.advance(kMinute);
    wide.SetProgressCharset(std::numeric_limits<int>::max());
    EXPECT_EQ(wide.GetSpeedValue(), std::numeric_limits<int>::max());
}

TEST(SpeedIndicator, WindowSizeIsKeptInRangeAndNeverOverwritten)
{
    {
        // A new control holds 0: samples use a window of one.
        FakeClock clock(kMinute);
        TSpeedIndicator speed(nullptr, clock);
        EXPECT_EQ(speed.GetInertnost(), 0);
        speed.SetProgressCharset(100);
        clock.advance(kMinute);
        speed.SetProgressCharset(700);
        clock.advance(kMinute);
        speed.SetProgressCharset(1000);
        EXPECT_EQ(speed.GetSpeedValue(), 300);
        EXPECT_EQ(speed.sampleCount(), 1);
        EXPECT_EQ(speed.GetInertnost(), 0);
    }
    struct Case {
        int set;
        int held;
    } cases[] = {{0, 1}, {-7, 1}, {1, 1}, {1000, 1000}, {1001, 1000}, {std::numeric_limits<int>::max(), 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        FakeClock clock(kMinute);
        TSpeedIndicator speed(nullptr, clock);
        speed.SetInertnost(c.set);
        EXPECT_EQ(speed.GetInertnost(), c.held);
        for (int i = 1; i <= 1005; ++i) {
            clock.advance(kMinute);
            speed.SetProgressCharset(i * 10);
        }
        EXPECT_EQ(speed.sampleCount(), c.held);
        EXPECT_EQ(speed.GetInertnost(), c.held);
        EXPECT_EQ(speed.GetSpeedValue(), 10);
    }
}

TEST(SpeedIndicator, ColumnLightsFromTheBottom)
{
    Fixture f;
    struct Case {
        int speed;
        int lit;
    } cases[] = {{2250, 3}, {7500, 10}, {99999, 10}, {-5, 0}, {0, 0}, {749, 0}, {750, 1}, {std::numeric_limits<int>::max(), 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        f.speed.SetSpeedValue(c.speed);
        const QImage image = renderToImage(f.speed);
        ASSERT_EQ(image.size(), QSize(40, 32));
        for (int i = 0; i < 10; ++i) {
            const int y = 1 + 3 * i; // cells 2 pixels high, 3 apart, top cell first
            const QColor expected = i >= 10 - c.lit ? kLit : kUnlitCell;
            for (int x : {1, 20, 38}) {
                EXPECT_EQ(pixel(image, x, y), expected) << "cell " << i << " x " << x;
                EXPECT_EQ(pixel(image, x, y + 1), expected) << "cell " << i << " x " << x;
            }
            EXPECT_EQ(pixel(image, 20, y + 2), QColor(Qt::white)) << "gap below cell " << i;
        }
        EXPECT_EQ(pixel(image, 0, 5), QColor(Qt::white));
        EXPECT_EQ(pixel(image, 39, 5), QColor(Qt::white));
        auto* number = f.panel->findChild<TLqzLabel*>(QStringLiteral("LqzLabel2"));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->GetText(), QString::number(c.speed));
    }
}

TEST(LineIndicator, PercentageAndBar)
{
    Fixture f;
    ASSERT_EQ(f.line.size(), QSize(63, 14));
    std::vector<std::pair<int, int>> events;
    f.line.OnLineIndicator = [&](QObject* sender, int absolut, int procenti) {
        EXPECT_EQ(sender, &f.line);
        events.emplace_back(absolut, procenti);
    };
    struct Case {
        int valueMax;
        int value;
        const char* text;
        int filled;
        bool raised;
    } cases[] = {
        {12300, 60, "0%", 0, true},
        {12300, 6150, "50%", 31, true},
        {12300, 12300, "100%", 63, true},
        {0, 6150, "0%", 0, false},
        {-5, 6150, "0%", 0, false},
        {40000000, 30000000, "75%", 47, true},
        {2100000000, 2000000000, "95%", 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " of " + std::to_string(c.valueMax));
        events.clear();
        f.line.SetValueMax(c.valueMax);
        f.line.SetValue(c.value);
        EXPECT_EQ(f.line.percentText(), QString::fromLatin1(c.text));
        EXPECT_EQ(f.line.filledWidth(), c.filled);
        if (c.raised) {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].first, c.value);
            EXPECT_EQ(events[0].second, QString::fromLatin1(c.text).chopped(1).toInt());
        } else {
            EXPECT_TRUE(events.empty());
        }
        auto* number = f.panel->findChild<TLqzLabel*>(QStringLiteral("LqzLabel4"));
        EXPECT_EQ(number->GetText(), QString::number(c.value));

        // Outside the text's box the bar is lit exactly left of the filled width.
        const QImage image = renderToImage(f.line);
        const int textWidth = QFontMetrics(f.line.font()).horizontalAdvance(f.line.percentText());
        const int textLeft = (63 - textWidth) / 2;
        for (int x = 0; x < 63; ++x) {
            if (x >= textLeft - 1 && x <= textLeft + textWidth)
                continue;
            for (int y = 0; y < 14; ++y)
                ASSERT_EQ(pixel(image, x, y), x < c.filled ? kLit : kBarOff) << "x " << x << " y " << y;
        }
    }
}

TEST(TimeIndicator, CountsElapsedTimeWhileCounting)
{
    FakeClock clock(14 * 3600 * 1000); // 14:00
    TLqzTimerIndicator time(nullptr, clock);
    std::vector<TTime> events;
    time.OnTimeIndicator = [&](QObject* sender, TTime t) {
        EXPECT_EQ(sender, &time);
        events.push_back(t);
    };
    EXPECT_TRUE(time.timeText().isEmpty());
    time.SetEnabledTimer(true);
    const double second = 1.0 / 86400.0;

    for (int i = 0; i < 3; ++i) {
        clock.advance(1000);
        time.TimerTick();
    }
    // The first tick measures from the control's creation, not from midnight.
    EXPECT_NEAR(time.GetTimeProcess(), 3 * second, 1e-12);
    EXPECT_EQ(time.timeText(), QStringLiteral("0:00:03"));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_NEAR(events[2], 3 * second, 1e-12);

    // Counting off: the value stays, the text refreshes and the event still comes.
    time.SetEnabledTimer(false);
    clock.advance(1000);
    time.TimerTick();
    clock.advance(5000);
    time.TimerTick();
    EXPECT_NEAR(time.GetTimeProcess(), 3 * second, 1e-12);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_NEAR(events[4], 3 * second, 1e-12);

    // Counting on again: time that passed while off is not added.
    time.SetEnabledTimer(true);
    clock.advance(1000);
    time.TimerTick();
    EXPECT_NEAR(time.GetTimeProcess(), 4 * second, 1e-12);

    // StartTime restarts the count at 0.
    time.SetStartTime(clock.now());
    EXPECT_EQ(time.GetTimeProcess(), 0.0);
    clock.advance(2000);
    time.TimerTick();
    EXPECT_EQ(time.timeText(), QStringLiteral("0:00:02"));
}

TEST(TimeIndicator, TickIntervalsNeverGoNegative)
{
    struct Case {
        const char* name;
        qint64 startOfDay;
        qint64 dayAfter; // time of day shown by the clock at the tick
    } cases[] = {
        {"across midnight", FakeClock::kDayMs - 500, 500},
        {"clock set back an hour", 10 * 3600 * 1000, 9 * 3600 * 1000 + 1000},
        {"clock set forward an hour", 10 * 3600 * 1000, 11 * 3600 * 1000 + 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock(c.startOfDay);
        TLqzTimerIndicator time(nullptr, clock);
        time.SetEnabledTimer(true);
        time.SetTimeProcess(10.0 / 86400.0);
        clock.advance(1000); // one second really passes
        clock.setTimeOfDay(c.dayAfter);
        time.TimerTick();
        EXPECT_EQ(time.timeText(), QStringLiteral("0:00:11"));
    }
    // A stored duration that is negative or not a number never shows as reading time.
    FakeClock clock;
    TLqzTimerIndicator time(nullptr, clock);
    for (double bad : {-0.5, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
        time.SetTimeProcess(bad);
        EXPECT_EQ(time.GetTimeProcess(), 0.0) << bad;
    }
}

// The duration handed in (from the history file) comes back as the same double, and counting
// goes on from it, so a continued text's reading time is not rounded on every save.
TEST(TimeIndicator, KeepsTheStoredDurationAsItIs)
{
    const double stored[] = {0.0123456789, 1.0 / 3.0, 2.5e-9, 1234.5678901};
    for (double d : stored) {
        SCOPED_TRACE(d);
        FakeClock clock;
        TLqzTimerIndicator time(nullptr, clock);
        time.SetTimeProcess(d);
        EXPECT_EQ(time.GetTimeProcess(), d);
        time.SetEnabledTimer(true);
        clock.advance(1000);
        time.TimerTick();
        EXPECT_DOUBLE_EQ(time.GetTimeProcess(), d + 1.0 / 86400.0);
    }
}

TEST(PanelShowSpeed, ForwardsToTheLinkedIndicators)
{
    Fixture f;
    TIndicatorLink& link = *f.panel;
    link.SetIndicatorValueMax(12300);
    EXPECT_EQ(f.line.GetValueMax(), 12300);
    f.clock.advance(kMinute);
    link.SetIndicatorValue(6000);
    f.clock.advance(kMinute);
    link.SetIndicatorValue(6150);
    EXPECT_EQ(f.line.GetValue(), 6150);
    EXPECT_EQ(f.speed.GetProgressCharset(), 6150);
    EXPECT_EQ(f.speed.sampleCount(), 1);
    EXPECT_EQ(f.speed.GetSpeedValue(), 150);
    EXPECT_EQ(f.panel->GetIndicatorValue(), 6150);

    // Text sizes beyond the Integer range are limited to it.
    link.SetIndicatorValueMax(5000000000LL);
    EXPECT_EQ(f.panel->GetIndicatorValueMax(), std::numeric_limits<int>::max());

    // A plain write of the delta takes no sample.
    f.panel->SetCountDeltaCharset(77);
    EXPECT_EQ(f.speed.GetCountDeltaCharset(), 77);
    EXPECT_EQ(f.speed.sampleCount(), 1);

    f.panel->SetSpeedValue(2250);
    EXPECT_EQ(f.speed.GetSpeedValue(), 2250);
    EXPECT_EQ(f.panel->GetMaxSpeedValue(), 7500);

    EXPECT_TRUE(link.GetTimerIndicatorEnabled());
    link.SetTimerIndicatorEnabled(false);
    EXPECT_FALSE(f.time.GetEnabledTimer());
    link.SetPeriodTime(0.25);
    EXPECT_DOUBLE_EQ(link.GetPeriodTime(), 0.25);
    link.SetStartTime(0.5);
    EXPECT_EQ(link.GetPeriodTime(), 0.0);
    EXPECT_EQ(f.panel->GetStartTime(), 0.5);
}

// Opening a text is no reading, however long its conversion held the program (no tick meanwhile),
// and neither is a stop: the time counts from the start of the display, the speed from the new
// text's first position and from the first position after reading goes on.
TEST(PanelShowSpeed, OpeningATextOrAStopIsNoReadingTime)
{
    Fixture f;
    QTemporaryDir dir;
    const QString text = lintora::test::put(dir.filePath(QStringLiteral("rbufert.txt")), "One. Two. Three.");
    TReadTextFile source(nullptr, f.clock);
    source.SetPanelShowSpeed(f.panel.get());
    const double second = 1.0 / 86400.0;

    // The text before: 100 characters a second (6000 a minute) for five seconds.
    f.panel->SetTimerIndicatorEnabled(true);
    for (int i = 0; i <= 5; ++i) {
        f.clock.advance(1000);
        f.panel->SetIndicatorValue(100 * i);
        f.time.TimerTick();
    }
    ASSERT_NEAR(f.time.GetTimeProcess(), 6 * second, 1e-12);
    ASSERT_EQ(f.speed.GetSpeedValue(), 6000);
    const int samples = f.speed.sampleCount();

    // A stop of a minute, then reading on at the same pace.
    f.panel->SetTimerIndicatorEnabled(false);
    f.clock.advance(kMinute);
    f.panel->SetTimerIndicatorEnabled(true);
    f.panel->SetIndicatorValue(500);
    EXPECT_EQ(f.speed.sampleCount(), samples);
    f.clock.advance(1000);
    f.panel->SetIndicatorValue(600);
    EXPECT_EQ(f.speed.GetSpeedValue(), 6000);
    const int before = f.speed.sampleCount();

    // The road: the display stops, the conversion holds the thread for two minutes, the text
    // opens, the display starts.
    f.panel->SetTimerIndicatorEnabled(false);
    f.clock.advance(2 * kMinute);
    source.SetFileName(text);
    source.OpenFile();
    f.panel->SetTimerIndicatorEnabled(true);
    EXPECT_EQ(f.time.GetTimeProcess(), 0.0);
    EXPECT_EQ(f.speed.sampleCount(), before) << "the step back to the first byte is no sample";
    EXPECT_EQ(f.speed.GetSpeedValue(), 6000);

    // Its first unit a moment later, then a second of reading: 200 characters in 995 ms.
    f.clock.advance(5);
    f.panel->SetIndicatorValue(0);
    f.clock.advance(995);
    f.panel->SetIndicatorValue(200);
    f.time.TimerTick();
    EXPECT_NEAR(f.time.GetTimeProcess(), 1 * second, 1e-12);
    EXPECT_EQ(f.time.timeText(), QStringLiteral("0:00:01"));
    EXPECT_EQ(f.speed.sampleCount(), before + 1);
    EXPECT_EQ(f.speed.GetSpeedValue(), (before * 100 + 200) * kMinute / (before * 1000 + 995));
}

// A jump (Home, the arrow and page keys, a bookmark, the navigation window, continuing a text) is
// no reading: the step to the new place adds no sample, so the shown speed never falls below zero
// nor leaps above the reading pace, and the first speed after the jump comes from reading.
TEST(PanelShowSpeed, AJumpIsNoReading)
{
    QByteArray sentences;
    for (int i = 0; i < 200; ++i)
        sentences += "Aaaa bbbb cccc dddd. ";
    QTemporaryDir dir;
    const QString text = lintora::test::put(dir.filePath(QStringLiteral("rbufert.txt")), sentences);
    const struct {
        const char* what;
        std::function<void(TReadTextFile&)> jump;
    } cases[] = {
        {"Home", [](TReadTextFile& s) { s.GoToIndex(0); }},
        {"Left, PgUp", [](TReadTextFile& s) { s.GoToIndex(s.CurrentIndex(0) - 1); }},
        {"Right, PgDn", [](TReadTextFile& s) { s.GoToIndex(s.CurrentIndex(0) + 1); }},
        {"bookmark, navigation window", [](TReadTextFile& s) { s.GoToIndex(150); }},
        {"continuing the text at 80 %",
         [](TReadTextFile& s) {
             s.CloseFile();
             s.OpenFile();
             s.GoToIndex(160);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        TReadTextFile source(nullptr, f.clock);
        source.SetPanelShowSpeed(f.panel.get());
        source.SetFileName(text);
        source.OpenFile();
        std::vector<int> shown;
        f.speed.OnSpeedIndicatorTime = [&shown](QObject*, int speed) { shown.push_back(speed); };
        // One word every 100 ms: five characters, 3000 a minute (a sentence's end a little more).
        const auto read = [&](int words) {
            QByteArray word;
            for (int i = 0; i < words; ++i) {
                f.clock.advance(100);
                ASSERT_TRUE(source.GetNextWord(word));
            }
        };
        // Once the window of 50 samples is full, the shown speed moves between low and high; a
        // change of where the words fall in the window moves it by at most one word's sample (the
        // longest word, "dddd. ", in 100 ms) over the window.
        read(60);
        shown.clear();
        read(60);
        ASSERT_FALSE(shown.empty());
        const auto [low, high] = std::minmax_element(shown.begin(), shown.end());
        ASSERT_GT(*low, 2000);
        ASSERT_LT(*high, 4000);
        const int step = 6 * 600 / f.speed.GetInertnost();
        const int lowest = *low - step;
        const int highest = *high + step;

        shown.clear();
        f.clock.advance(100);
        c.jump(source);
        read(60);
        ASSERT_FALSE(shown.empty());
        // The step of the jump is no sample: every speed shown after it comes from reading at the
        // same pace.
        const auto [slowest, fastest] = std::minmax_element(shown.begin(), shown.end());
        EXPECT_GE(*slowest, lowest);
        EXPECT_LE(*fastest, highest);
    }
}

TEST(PanelShowSpeed, UnlinkedPanelKeepsItsOwnCopies)
{
    TPanelShowSpeed panel;
    panel.SetIndicatorValue(42);
    panel.SetIndicatorValueMax(100);
    panel.SetSpeedValue(900);
    panel.SetMaxSpeedValue(7500);
    panel.SetTimerIndicatorEnabled(true);
    panel.SetStartTime(0.3);
    panel.SetPeriodTime(0.1);
    EXPECT_EQ(panel.GetIndicatorValue(), 42);
    EXPECT_EQ(panel.GetIndicatorValueMax(), 100);
    EXPECT_EQ(panel.GetSpeedValue(), 900);
    EXPECT_EQ(panel.GetMaxSpeedValue(), 7500);
    EXPECT_TRUE(panel.GetTimerIndicatorEnabled());
    EXPECT_EQ(panel.GetStartTime(), 0.3);
    EXPECT_EQ(panel.GetPeriodTime(), 0.0);
}

TEST(PanelShowSpeed, HandlerMayDestroyAnIndicator)
{
    Fixture f;
    f.panel->SetIndicatorValueMax(1000);
    QPointer<TSpeedIndicator> speed = &f.speed;
    f.line.OnLineIndicator = [&](QObject*, int, int) { delete speed.data(); };
    f.panel->SetIndicatorValue(500);
    EXPECT_TRUE(speed.isNull());
    EXPECT_EQ(f.panel->GetSpeedIndicator(), nullptr);
    f.panel->SetIndicatorValue(600);
    EXPECT_EQ(f.panel->GetIndicatorValue(), 600);
    EXPECT_EQ(f.panel->GetSpeedValue(), 0);
}

namespace {
// Derived classes are not the listed classes: hints switch only on exact classes.
class DerivedLabel : public TLqzLabel {
    Q_OBJECT
public:
    using TLqzLabel::TLqzLabel;
};
}

TEST(PanelShowSpeed, AllShowHintReachesExactIndicatorClassesOnly)
{
    Fixture f;
    auto* derived = new DerivedLabel(f.panel.get());
    auto* plain = new lintora::engine::PanelControl(f.panel.get());
    auto* nestedContainer = f.panel->findChild<TPanelShowSpeed*>(QStringLiteral("PanelShowSpeed4"));
    ASSERT_NE(nestedContainer, nullptr);
    auto* deeper = new TPanelShowSpeed(nestedContainer);
    auto* deepLabel = new TLqzLabel(deeper);

    for (bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        f.panel->SetAllShowHint(on);
        EXPECT_EQ(f.panel->GetAllShowHint(), on);
        EXPECT_EQ(f.speed.GetShowHint(), on);
        EXPECT_EQ(f.line.GetShowHint(), on);
        EXPECT_EQ(f.time.GetShowHint(), on);
        EXPECT_EQ(deepLabel->GetShowHint(), on);
        EXPECT_FALSE(derived->GetShowHint());
        EXPECT_FALSE(plain->GetShowHint());
    }
}

TEST(TimeIndicator, ShowsTheTimeInItsOwnColours)
{
    // The main window's time cell: grey with the reading time in blue.
    Fixture f;
    f.time.SetEnabledTimer(true);
    f.clock.advance(4000);
    f.time.TimerTick();
    EXPECT_EQ(f.time.timeText(), QStringLiteral("0:00:04"));
    const QImage image = renderToImage(f.time);
    int background = 0;
    int text = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = pixel(image, x, y);
            background += c == kBarOff;
            text += c.blue() - c.red() > 100;
        }
    }
    EXPECT_EQ(pixel(image, 0, 0), kBarOff);
    EXPECT_GT(background, image.width() * image.height() / 2);
    EXPECT_GT(text, 10) << "the time is drawn in the font colour";
}

TEST(PanelShowSpeed, MainWindowPanelLayout)
{
    Fixture f;
    EXPECT_EQ(f.panel->objectName(), QStringLiteral("PanelShowSpeed1"));
    EXPECT_EQ(f.panel->size(), QSize(120, 73));
    EXPECT_TRUE(f.panel->GetAllShowHint());
    EXPECT_FALSE(f.time.GetShowHint()) << "the time indicator keeps its hints off";
    const QRect inside(0, 0, 120, 73);
    struct Expect {
        const char* name;
        QSize size;
    } parts[] = {{"PanelShowSpeed2", {42, 61}}, {"PanelShowSpeed3", {65, 44}}, {"PanelShowSpeed4", {65, 17}},
                 {"SpeedIndicator1", {40, 32}}, {"LineIndicator1", {63, 14}}};
    std::vector<QRect> containers;
    for (const Expect& e : parts) {
        auto* w = f.panel->findChild<QWidget*>(QString::fromLatin1(e.name));
        ASSERT_NE(w, nullptr) << e.name;
        EXPECT_EQ(w->size(), e.size) << e.name;
        const QRect r(w->mapTo(f.panel.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(r)) << e.name;
        if (QByteArray(e.name).startsWith("PanelShowSpeed"))
            containers.push_back(r);
    }
    for (size_t i = 0; i < containers.size(); ++i)
        for (size_t j = i + 1; j < containers.size(); ++j)
            EXPECT_FALSE(containers[i].intersects(containers[j]));
    // The volume containers are at the right, the time below the volume.
    EXPECT_LT(containers[0].right(), containers[1].left());
    EXPECT_LT(containers[1].bottom(), containers[2].top());
    EXPECT_EQ(f.speed.GetInertnost(), 50);
    auto* header = f.panel->findChild<TLqzLabel*>(QStringLiteral("LqzLabel1"));
    EXPECT_EQ(header->GetText(), QString::fromUtf8(" зн/мин"));
    EXPECT_EQ(header->GetColorOff(), RGBColor(0, 64, 128));
}

#include "indicators_test.moc"
