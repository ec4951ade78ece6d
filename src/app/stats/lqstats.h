#pragma once

#include "app/stats/resultschart.h"
#include "app/stats/resultstablemodel.h"
#include "engine/history/resultsfile.h"
#include "platform/clock.h"

#include "ui_lqstats.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>

class QTimer;

// The statistics window: the chart of reading speeds (a page of bars at a time) and the table of
// results with the best and the lowest one. It keeps the results file open from creation to
// close and, when first shown, offers the pending result for saving. It stays maximised.
class TLqStats_ : public QDialog, public Ui::LqStats_ {
    Q_OBJECT
public:
    // Opens the results file at resultsPath (FormCreate); a failure throws
    // lintora::platform::EInOutError and no window exists. clock gives the date and time of a
    // saved result and must outlive the window.
    TLqStats_(const QString& resultsPath, const lintora::platform::Clock& clock, QWidget* parent = nullptr);
    ~TLqStats_() override;

    // The result offered for saving when the window is first shown.
    void SetPendingResult(int32_t seconds, int32_t characters);
    int32_t PendingSeconds() const { return m_pendingSeconds; }
    int32_t PendingCharacters() const { return m_pendingCharacters; }

    // Refills the table, the summary rows, the chart and ResultLabels from the file.
    void FillDisplay();
    // Offers the pending result when both its counts are non-zero (runs once, after the first show).
    void FormActivate();
    // Enables the page buttons for the chart's page and number of pages (every 100 ms).
    void Timer1Timer();
    void SpeedButton1Click();
    void SpeedButton2Click();
    // Clears the table after the user's OK.
    void ToolButton1Click();
    // Deletes the current row of the table, without asking.
    void ToolButton2Click();
    // Hover box with the result under the mouse, when no button or modifier key is held.
    void Chart1MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);

    // One text per record in file order: date; time; speed and the unit.
    QStringList ResultLabels;
    // The rows StringGrid1 shows.
    lintora::app::ResultsTableModel* Results;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void done(int result) override;

private:
    void fillSummaryRow(int row, const lintora::engine::FoundResult& found);
    void keepMaximised();

    const lintora::platform::Clock& m_clock;
    lintora::engine::ResultsFile m_file;
    QTimer* m_timer1;
    int32_t m_pendingSeconds = 0;
    int32_t m_pendingCharacters = 0;
    bool m_activated = false;
};

// Runs the statistics window once for the current text position P: offers the result read since
// the last time (StatisticsSeconds, P - StatisticsPosition), then restarts the counters at 0 and
// P. A results file that cannot be opened throws lintora::platform::EInOutError before any window
// opens, and the counters stay as they were.
void ShowStatistics(int32_t P, const lintora::platform::Clock& clock = lintora::platform::Clock::system());
