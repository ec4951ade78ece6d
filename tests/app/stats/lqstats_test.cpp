/*
 * Drives the statistics window and its save window over a results file written with putResults,
 * with a fixed clock standing for now. ShowStatistics is the entry point: it reads the globals
 * StatisticsSeconds and StatisticsPosition and offers the save window only when something was read
 * since the last time. The statistics window follows, and on the normal path seconds go back to 0
 * and the position to the one passed in. Modal windows are answered from inside by whenModal
 * callbacks registered before the call that opens them. Other tests open TLqStats_ directly
 * through the fixture and inspect its table, summary grid, chart bars and hover text, down to
 * truncated and out-of-range records.
 */
#include "app/stats/lqsaver.h"
#include "app/stats/lqstats.h"
#include "engine/fakeclock.h"
#include "platform/application.h"
#include "statstestkit.h"

#include <QDir>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>

using lintora::platform::encodeDateTime;
using lintora::platform::LintoraApplication;
using lintora::test::FixedClock;
using lintora::test::kDay;
using lintora::test::kNoon;
using lintora::test::putResults;
using lintora::test::readBytes;
using lintora::test::resultRecord;
using lintora::test::resultsWithSpeeds;
using lintora::test::whenModal;

namespace {

// Non-Latin expected strings are written as UTF-8 literals and converted here.
QString ru(const char* utf8) { return QString::fromUtf8(utf8); }

// Reads through the view's model, so it serves both grids. An index out of range gives an invalid
// QVariant and so an empty string.
QString cell(const QAbstractItemView* table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

QStringList rowTexts(const QAbstractItemView* table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        texts << cell(table, row, c);
    return texts;
}

class StatsWindow : public ::testing::Test {
protected:
    // A statistics window over the program's results file, shown (offscreen) without a pending result.
    TLqStats_& open(const QByteArray& results)
    {
        // Each call rewrites the results file. Reassigning form destroys the window from an
        // earlier open in the same test once the new one is built.
        putResults(results);
        form = std::make_unique<TLqStats_>(GetResultsPath(), clock);
        form->show();
        QApplication::processEvents();
        return *form;
    }
    // The colour of the chart's pixel at the middle of bar index.
    QColor barColour(int index)
    {
        // A bar that does not exist gives an invalid QColor, which compares unequal to every
        // colour a test expects. The grab is of the viewport, and BarCentre's point is read in its
        // coordinates.
        const std::optional<QPoint> centre = form->Chart1->BarCentre(index);
        if (!centre)
            return {};
        return form->Chart1->viewport()->grab().toImage().pixelColor(*centre);
    }

    // Windows built by open and every ShowStatistics call read the time from this clock, which is
    // why saved rows show 12:00:00.
    FixedClock clock {encodeDateTime(2024, 3, 1, 12, 0, 0)};
    std::unique_ptr<TLqStats_> form;
};

TEST_F(StatsWindow, SaveWindowOffersTheResultAndSavesItWithTheClocksDateAndTime)
{
    struct Case {
        const char* name;
        int32_t seconds;
        int32_t from; // StatisticsPosition; the text position is 5000
        bool canSave;
        const char* minutes;
        const char* characters;
        const char* speed;
    };
    // Characters are 5000 minus from, and speed is characters per minute: 1000 in 179 s is 335.2,
    // shown as 335, with 179/60 shown as 2 minutes. 1000 in 180 s gives 333; moving back from 9000
    // gives -4000 characters in 5 minutes, so -800.
    const Case cases[] = {
        {"one second short", 179, 4000, false, "2", "1000", "335"},
        {"three minutes", 180, 4000, true, "3", "1000", "333"},
        {"moved back in the text", 300, 9000, true, "5", "-4000", "-800"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty results file, so the row count and the file bytes reflect
        // this case alone.
        putResults({});
        StatisticsSeconds = c.seconds;
        StatisticsPosition = c.from;
        bool offered = false;
        // The statistics window opens only after the save window closes, so its handler is
        // registered from inside the first one.
        whenModal<TLqSaveR_>([&](TLqSaveR_* save) {
            offered = true;
            EXPECT_EQ(save->OKBtn->isEnabled(), c.canSave);
            // A result too short to save is marked: the minutes colour is 0x0000FA, Label4 is
            // filled with (250, 0, 0) and the window gets a tooltip. A savable result has none of
            // these.
            EXPECT_EQ(save->dtime_->GetColor() == 0x0000FA, !c.canSave);
            EXPECT_EQ(save->Label4->autoFillBackground() && save->Label4->palette().color(QPalette::Window) == QColor(250, 0, 0),
                      !c.canSave);
            EXPECT_EQ(save->toolTip(),
                      c.canSave ? QString() : ru("Для записи результата время непрерывного чтения должно быть >=3 мин."));
            EXPECT_EQ(save->date_->GetCaption(), QStringLiteral("01.03.2024"));
            EXPECT_EQ(save->time_->GetCaption(), QStringLiteral("12:00:00"));
            EXPECT_EQ(save->dtime_->GetCaption(), QLatin1String(c.minutes));
            EXPECT_EQ(save->simv_->GetCaption(), QLatin1String(c.characters));
            EXPECT_EQ(save->speed_->GetCaption(), QLatin1String(c.speed));
            (c.canSave ? save->OKBtn : save->CancelBtn)->click();
            whenModal<TLqStats_>([&](TLqStats_* stats) {
                EXPECT_EQ(stats->Results->rowCount(), c.canSave ? 1 : 0);
                stats->reject();
            });
        });
        ShowStatistics(5000, clock);
        EXPECT_TRUE(offered);
        // Both answers clear the pending result: seconds become 0 and the position becomes 5000,
        // the one passed in.
        EXPECT_EQ(StatisticsSeconds, 0);
        EXPECT_EQ(StatisticsPosition, 5000);
        const QByteArray saved = readBytes(GetResultsPath());
        // The saved record carries the clock's day and noon and 5000 - from characters.
        if (c.canSave)
            EXPECT_EQ(saved, resultRecord(c.seconds, 5000 - c.from, kDay, kNoon));
        else
            EXPECT_TRUE(saved.isEmpty());
    }
}

TEST_F(StatsWindow, NothingReadSinceTheLastTimeOpensNoSaveWindow)
{
    struct Case {
        const char* name;
        int32_t seconds;
        int32_t from;
    };
    // Zero seconds, or a position equal to the current one, means nothing was read. The statistics
    // window opens straight away over the existing row, and the file is left as it was.
    const Case cases[] = {{"no seconds", 0, 1000}, {"no characters", 600, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putResults(resultsWithSpeeds({300}));
        StatisticsSeconds = c.seconds;
        StatisticsPosition = c.from;
        whenModal<TLqStats_>([](TLqStats_* stats) {
            // The queued activation has run by now.
            QApplication::processEvents();
            EXPECT_EQ(QApplication::activeModalWidget(), stats);
            EXPECT_EQ(stats->Results->rowCount(), 1);
            stats->reject();
        });
        ShowStatistics(5000, clock);
        EXPECT_EQ(StatisticsSeconds, 0);
        EXPECT_EQ(StatisticsPosition, 5000);
        EXPECT_EQ(readBytes(GetResultsPath()), resultsWithSpeeds({300}));
    }
}

TEST_F(StatsWindow, FolderInPlaceOfTheFileShowsTheErrorAndOpensNoWindow)
{
    ASSERT_TRUE(QFile::remove(GetResultsPath()) || !QFile::exists(GetResultsPath()));
    // A folder at the results path makes reading it fail. The failure must reach the error
    // presenter as an I/O error, no statistics window may open, and the globals must keep 400 and
    // 100.
    ASSERT_TRUE(QDir().mkpath(GetResultsPath()));
    StatisticsSeconds = 400;
    StatisticsPosition = 100;
    QStringList shown;
    LintoraApplication::setErrorPresenter([&](const QString& message) { shown << message; });
    bool windowSeen = false;
    // A 1 ms timer samples the active modal widget while events run, to notice a statistics window
    // becoming modal.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { windowSeen |= qobject_cast<TLqStats_*>(QApplication::activeModalWidget()) != nullptr; });
    watch.start(1);
    // From the event loop, the way the main window's command calls it.
    QTimer::singleShot(0, [this] { ShowStatistics(5000, clock); });
    // Up to 50 passes of at most 20 ms each, stopping as soon as a message arrives.
    for (int k = 0; k < 50 && shown.isEmpty(); ++k)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // The presenter is cleared and the folder removed before the asserts, so a failing ASSERT does
    // not leave them to later tests.
    LintoraApplication::setErrorPresenter({});
    QDir().rmdir(GetResultsPath());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().startsWith(QStringLiteral("I/O error"))) << shown.front().toStdString();
    EXPECT_FALSE(windowSeen);
    EXPECT_EQ(StatisticsSeconds, 400);
    EXPECT_EQ(StatisticsPosition, 100);
}

TEST_F(StatsWindow, TableAndSummaryShowEveryRecordWithTheBestAndTheLowest)
{
    // Speeds 300, 500, 120, 500. The table has six columns with a row number first; the summary's
    // first row is the best and its second the lowest.
    TLqStats_& w = open(resultsWithSpeeds({300, 500, 120, 500}));
    EXPECT_EQ(w.Results->columnCount(), 6);
    EXPECT_EQ(w.Results->headerData(5, Qt::Horizontal).toString(), ru("Средняя скорость (зн/мин)"));
    ASSERT_EQ(w.Results->rowCount(), 4);
    EXPECT_EQ(rowTexts(w.StringGrid1, 1), (QStringList {QStringLiteral("2"), QStringLiteral("01.03.2024"),
                                                          QStringLiteral("12:00:00"), QStringLiteral("500"),
                                                          QStringLiteral("1"), QStringLiteral("500")}));
    // The later of two equal speeds is the best.
    EXPECT_EQ(rowTexts(w.StringGrid2, 0), (QStringList {QStringLiteral("01.03.2024"), QStringLiteral("12:00:00"),
                                                         QStringLiteral("500"), QStringLiteral("1"), QStringLiteral("500")}));
    EXPECT_EQ(cell(w.StringGrid2, 1, 4), QStringLiteral("120"));
    EXPECT_EQ(w.ResultLabels.at(0), ru("01.03.2024; 12:00:00; 300 зн/мин"));
    EXPECT_EQ(w.Chart1->ShownBars(), 4);
    // Red falls on the bar that is both the last and the best in every case shown here, blue on
    // the lowest, and green on the others.
    EXPECT_EQ(barColour(3), QColor(250, 0, 0));
    EXPECT_EQ(barColour(2), QColor(0, 0, 250));
    EXPECT_EQ(barColour(1), QColor(0, 200, 0));
    EXPECT_EQ(barColour(0), QColor(0, 200, 0));
}

TEST_F(StatsWindow, OneRecordIsRedAndTwoOfOneDayGiveTwoBars)
{
    open(resultsWithSpeeds({300}));
    EXPECT_EQ(barColour(0), QColor(250, 0, 0));

    open(resultsWithSpeeds({300, 400}));
    EXPECT_EQ(form->Chart1->ShownBars(), 2);
    EXPECT_EQ(barColour(0), QColor(0, 0, 250));
    EXPECT_EQ(barColour(1), QColor(250, 0, 0));
    // BarIndexAt must map each bar's centre back to that bar's index.
    EXPECT_EQ(form->Chart1->BarIndexAt(*form->Chart1->BarCentre(0)), 0);
    EXPECT_EQ(form->Chart1->BarIndexAt(*form->Chart1->BarCentre(1)), 1);
}

// The speed axis prints each of its labels once, however close the speeds lie.
TEST_F(StatsWindow, TheSpeedAxisNamesEveryLineOnce)
{
    // The cases cover no results, one speed, two speeds 2 apart, and a span crossing zero. Each
    // must give at least two labels, none repeated, on an axis that covers every speed.
    const std::vector<std::vector<int32_t>> cases = {{}, {2}, {100, 102}, {300, 400}, {-5, 7}};
    for (const std::vector<int32_t>& speeds : cases) {
        QByteArray results;
        for (int32_t speed : speeds)
            results += resultRecord(60, speed);
        open(results);
        const auto axes = form->Chart1->chart()->axes(Qt::Vertical);
        ASSERT_EQ(axes.size(), 1);
        const auto* axis = qobject_cast<QValueAxis*>(axes.first());
        ASSERT_NE(axis, nullptr);
        QStringList labels;
        for (int i = 0; i < axis->tickCount(); ++i) {
            // Tick values are rebuilt evenly from min to max and printed with no decimals. For min
            // 100, max 102 and 5 ticks the values 100, 100.5, 101, 101.5, 102 print as 100 100 101
            // 102 102, which the duplicate check would catch.
            const qreal value = axis->min() + i * (axis->max() - axis->min()) / (axis->tickCount() - 1);
            labels << QString::asprintf("%.0f", value);
        }
        EXPECT_GE(labels.size(), 2) << speeds.size();
        EXPECT_EQ(labels.removeDuplicates(), 0) << labels.join(QLatin1Char(' ')).toStdString();
        for (int speed : speeds) {
            EXPECT_LE(axis->min(), speed);
            EXPECT_GE(axis->max(), speed);
        }
    }
}

TEST_F(StatsWindow, ChartShowsThirtyOneBarsAPageAndTheTimerEnablesThePageButtons)
{
    QByteArray results;
    // 32 results on consecutive days: the first page shows 31 bars and the second page holds the
    // one left over.
    for (int k = 0; k < 32; ++k)
        results += resultRecord(60, 100 + k, kDay + k);
    TLqStats_& w = open(results);
    EXPECT_EQ(w.Chart1->NumPages(), 2);
    EXPECT_EQ(w.Chart1->ShownBars(), 31);
    // Timer1Timer is called directly to update the page buttons. On page 1 only the forward button
    // is enabled, on the last page only the back one, and clicks past either end leave the page
    // unchanged.
    w.Timer1Timer();
    EXPECT_FALSE(w.SpeedButton1->isEnabled());
    EXPECT_TRUE(w.SpeedButton2->isEnabled());

    w.SpeedButton2->click();
    EXPECT_EQ(w.Chart1->Page(), 2);
    EXPECT_EQ(w.Chart1->ShownBars(), 1);
    // The last result is the best; its bar is the first slot of page 2.
    EXPECT_EQ(barColour(31), QColor(250, 0, 0));
    w.Timer1Timer();
    EXPECT_TRUE(w.SpeedButton1->isEnabled());
    EXPECT_FALSE(w.SpeedButton2->isEnabled());
    w.SpeedButton2->click();
    EXPECT_EQ(w.Chart1->Page(), 2);

    w.SpeedButton1->click();
    EXPECT_EQ(w.Chart1->Page(), 1);
    w.SpeedButton1->click();
    EXPECT_EQ(w.Chart1->Page(), 1);
}

TEST_F(StatsWindow, HoverOverABarShowsItsResultInAWhiteBox)
{
    TLqStats_& w = open(resultsWithSpeeds({150, 300}));
    const QPoint centre = *w.Chart1->BarCentre(1);
    // The move is sent straight to the viewport with no button held. Two pixels near the bar's
    // centre must then be white and black.
    QMouseEvent move(QEvent::MouseMove, centre, w.Chart1->viewport()->mapToGlobal(centre), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.Chart1->viewport(), &move);
    EXPECT_EQ(w.Chart1->HoverText(), ru("01.03.2024; 12:00:00; 300 зн/мин"));
    const QImage picture = w.Chart1->viewport()->grab().toImage();
    EXPECT_EQ(picture.pixelColor(centre + QPoint(0, 8)), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(centre + QPoint(-1, -11)), QColor(Qt::black));

    // A held key or button, or a move beside the bars, shows nothing new.
    QMouseEvent held(QEvent::MouseMove, QPoint(3, 3), w.Chart1->viewport()->mapToGlobal(QPoint(3, 3)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.Chart1->viewport(), &held);
    EXPECT_EQ(w.Chart1->HoverText(), ru("01.03.2024; 12:00:00; 300 зн/мин"));
    // Only a plain move away from every bar clears the text; the held-button move before it kept
    // the old one.
    QMouseEvent beside(QEvent::MouseMove, QPoint(3, 3), w.Chart1->viewport()->mapToGlobal(QPoint(3, 3)), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.Chart1->viewport(), &beside);
    EXPECT_EQ(w.Chart1->HoverText(), QString());
}

TEST_F(StatsWindow, ClearAsksAndCancelKeepsTheFile)
{
    const QByteArray results = resultsWithSpeeds({300, 500});
    TLqStats_& w = open(results);
    struct Case {
        const char* name;
        QMessageBox::StandardButton answer;
        int rowsAfter;
    };
    // Cancel first, then OK, on the same window. The rows stay at 2 after Cancel and drop to 0
    // after OK, which also empties the file, both summary rows and the chart.
    const Case cases[] = {{"cancel", QMessageBox::Cancel, 2}, {"ok", QMessageBox::Ok, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool asked = false;
        whenModal<QMessageBox>([&](QMessageBox* box) {
            asked = true;
            EXPECT_EQ(box->windowTitle(), ru("Внимание!"));
            EXPECT_EQ(box->text(), ru("Подтвердите очистку всей таблицы результата!"));
            box->button(c.answer)->click();
        });
        w.ToolButton1->click();
        EXPECT_TRUE(asked);
        EXPECT_EQ(w.Results->rowCount(), c.rowsAfter);
    }
    EXPECT_EQ(readBytes(GetResultsPath()).size(), 0);
    EXPECT_EQ(rowTexts(w.StringGrid2, 0), QStringList(5, QString()));
    EXPECT_EQ(rowTexts(w.StringGrid2, 1), QStringList(5, QString()));
    EXPECT_EQ(w.Chart1->ShownBars(), 0);
}

TEST_F(StatsWindow, DeletingRowsAsksNothingAndTheSummaryFollows)
{
    TLqStats_& w = open(resultsWithSpeeds({300, 900, 100}));
    // The best, without a question.
    w.StringGrid1->setCurrentIndex(w.Results->index(1, 0));
    w.ToolButton2->click();
    EXPECT_EQ(readBytes(GetResultsPath()), resultsWithSpeeds({300, 100}));
    EXPECT_EQ(cell(w.StringGrid2, 0, 4), QStringLiteral("300"));
    EXPECT_EQ(cell(w.StringGrid2, 1, 4), QStringLiteral("100"));
    EXPECT_EQ(cell(w.StringGrid1, 1, 0), QStringLiteral("2"));

    // The current row stays on the last one left.
    w.ToolButton2->click();
    EXPECT_EQ(readBytes(GetResultsPath()), resultsWithSpeeds({300}));
    EXPECT_EQ(w.StringGrid1->currentIndex().row(), 0);
    w.ToolButton2->click();
    EXPECT_EQ(readBytes(GetResultsPath()).size(), 0);
    EXPECT_EQ(rowTexts(w.StringGrid2, 0), QStringList(5, QString()));
    EXPECT_EQ(rowTexts(w.StringGrid2, 1), QStringList(5, QString()));
    // No row left: nothing to delete.
    w.ToolButton2->click();
    EXPECT_EQ(readBytes(GetResultsPath()).size(), 0);
}

TEST_F(StatsWindow, BadFilesOpenWithWholeRecordsAndNoCrash)
{
    struct Size {
        int size;
        int rows;
    };
    // A cut record at the end of the file is dropped: 1 and 103 bytes give no row, 105 bytes give
    // one and 258 give two. The hover label list must have as many entries as the table has rows.
    for (const Size& s : {Size {1, 0}, Size {103, 0}, Size {105, 1}, Size {208 + 50, 2}}) {
        SCOPED_TRACE(s.size);
        QByteArray bytes = resultsWithSpeeds({300, 400, 500});
        bytes.truncate(s.size);
        open(bytes);
        EXPECT_EQ(form->Results->rowCount(), s.rows);
        EXPECT_EQ(form->ResultLabels.size(), s.rows);
    }

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Record {
        const char* name;
        QByteArray bytes;
        const char* date;
        const char* time;
        const char* speed;
    };
    // Out-of-range values must neither crash nor fail. Zero or negative seconds give speed 0, a
    // date that is NaN, infinite or far away shows empty, and a time of five days shows 0:00:00.
    const Record records[] = {
        {"zero seconds", resultRecord(0, 1000), "01.03.2024", "12:00:00", "0"},
        {"minus one second", resultRecord(-1, 1000), "01.03.2024", "12:00:00", "0"},
        {"minimum over minimum", resultRecord(INT_MIN, INT_MIN), "01.03.2024", "12:00:00", "0"},
        {"maximum in one second", resultRecord(1, INT_MAX), "01.03.2024", "12:00:00", "128849018820"},
        {"date not a number", resultRecord(60, 60, nan), "", "12:00:00", "60"},
        {"date plus infinity", resultRecord(60, 60, inf), "", "12:00:00", "60"},
        {"date minus infinity", resultRecord(60, 60, -inf), "", "12:00:00", "60"},
        {"date far away", resultRecord(60, 60, 1e300), "", "12:00:00", "60"},
        {"time of five days", resultRecord(60, 60, kDay, 5.0), "01.03.2024", "0:00:00", "60"},
    };
    QByteArray all;
    for (const Record& r : records)
        all += r.bytes;
    TLqStats_& w = open(all);
    ASSERT_EQ(w.Results->rowCount(), static_cast<int>(std::size(records)));
    for (int k = 0; k < static_cast<int>(std::size(records)); ++k) {
        SCOPED_TRACE(records[k].name);
        EXPECT_EQ(cell(w.StringGrid1, k, 1), QLatin1String(records[k].date));
        EXPECT_EQ(cell(w.StringGrid1, k, 2), QLatin1String(records[k].time));
        EXPECT_EQ(cell(w.StringGrid1, k, 5), QLatin1String(records[k].speed));
    }
    EXPECT_EQ(cell(w.StringGrid2, 0, 4), QStringLiteral("128849018820"));
}

TEST_F(StatsWindow, StaysMaximisedOnTheAvailableArea)
{
    TLqStats_& w = open(resultsWithSpeeds({300}));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(w.isMaximized());
    // The window offers neither a minimise nor a maximise button, and a request to minimise or
    // restore is turned back to maximised.
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    for (Qt::WindowState request : {Qt::WindowMinimized, Qt::WindowNoState}) {
        SCOPED_TRACE(int(request));
        w.setWindowState(request);
        QApplication::processEvents();
        EXPECT_TRUE(w.isMaximized());
        EXPECT_FALSE(w.isMinimized());
        // Offscreen windows keep a small frame of their own; the real-window test checks the exact area.
        EXPECT_GE(w.width(), area.width() - 8);
        EXPECT_GE(w.height(), area.height() - 8);
    }
}

}
