// The statistics window as a real X window with 40 results: both tabs grabbed to screenshots/,
// and the window kept maximised when asked to minimise or restore; the save window of a result
// too short to be saved.

#include "app/stats/lqsaver.h"
#include "app/stats/lqstats.h"
#include "engine/fakeclock.h"
#include "statstestkit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QScreen>
#include <QTableWidget>

#include <gtest/gtest.h>

using lintora::platform::encodeDateTime;
using lintora::test::FixedClock;
using lintora::test::kDay;
using lintora::test::putResults;
using lintora::test::resultRecord;

namespace {

// Processes events until done() holds or five seconds have passed.
template <class Done>
bool waitFor(Done done)
{
    // done() is checked once more after the loop, so a condition that became true during the last
    // pass still counts; each pass processes events for at most 20 ms.
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Grabs the widget itself, not the screen, into the screenshot folder; a failed save fails the
// test and names the file.
void save(QWidget& w, const QString& name)
{
    QDir().mkpath(QStringLiteral(LINTORA_SCREENSHOT_DIR));
    const QString file = QStringLiteral(LINTORA_SCREENSHOT_DIR "/") + name;
    EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
}

TEST(StatsScreenshots, FortyResultsOnBothTabsOfAMaximisedWindow)
{
    QByteArray results;
    // Record k has 180 + 7k seconds, characters varying with (7k mod 13), and two results a day
    // from kDay. For k = 3 that is 201 seconds and 900 + 37*8 + 33 = 1229 characters on day kDay +
    // 1.
    for (int k = 0; k < 40; ++k)
        results += resultRecord(180 + 7 * k, 900 + 37 * ((k * 7) % 13) + 11 * k, kDay + k / 2, 0.35 + 0.01 * k);
    putResults(results);
    FixedClock clock(encodeDateTime(2024, 3, 1, 12, 0, 0));
    TLqStats_ w(GetResultsPath(), clock);
    w.show();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Shown with no request to maximise, the window must still come to fill the available area
    // exactly.
    ASSERT_TRUE(waitFor([&] { return w.isVisible() && w.frameGeometry() == area; }));
    EXPECT_TRUE(w.isMaximized());
    EXPECT_EQ(w.Results->rowCount(), 40);

    // Hovering bar 4 before the grab puts its hover box into stats_chart.png.
    const QPoint centre = *w.Chart1->BarCentre(4);
    w.Chart1MouseMove(Qt::NoButton, Qt::NoModifier, centre);
    QApplication::processEvents();
    save(w, QStringLiteral("stats_chart.png"));
    w.PageControl1->setCurrentIndex(1);
    QApplication::processEvents();
    save(w, QStringLiteral("stats_table.png"));

    // A request to minimise or restore must leave the window maximised over the same area.
    for (Qt::WindowState request : {Qt::WindowMinimized, Qt::WindowNoState}) {
        SCOPED_TRACE(int(request));
        w.setWindowState(request);
        EXPECT_TRUE(waitFor([&] { return w.isMaximized() && !w.isMinimized() && w.frameGeometry() == area; }));
    }
}

TEST(StatsScreenshots, SaveWindowOneSecondShortOfThreeMinutes)
{
    TLqSaveR_ w;
    // 179 seconds is one short of the three minutes a save needs, so OK must be disabled in the
    // picture.
    w.ShowResult(179, 1000, encodeDateTime(2024, 3, 1, 12, 0, 0));
    w.show();
    ASSERT_TRUE(waitFor([&] { return w.isVisible(); }));
    QApplication::processEvents();
    EXPECT_FALSE(w.OKBtn->isEnabled());
    save(w, QStringLiteral("stats_save_179s.png"));
}

}
