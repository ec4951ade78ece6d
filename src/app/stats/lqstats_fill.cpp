/*
 * Rebuilds everything the statistics window shows from the results file. The best and lowest
 * summary rows come first; then one pass over all records feeds the table model, the chart bars
 * and the hover labels together. Each bar's colour comes from comparing its 1-based position with
 * the rows the file reported as best and lowest.
 */
#include "app/stats/lqstats.h"

#include "services/language/lqzml.h"

#include <QStringBuilder>
#include <QTableWidget>

#include <algorithm>
#include <limits>
#include <vector>

using lintora::engine::FoundResult;
using lintora::engine::ResultDateText;
using lintora::engine::ResultSpeed;
using lintora::engine::ResultTimeText;

namespace {

const QColor kBestColor(250, 0, 0);
const QColor kLowestColor(0, 0, 250);
const QColor kOtherColor(0, 200, 0);

}

void TLqStats_::fillSummaryRow(int row, const FoundResult& found)
{
    // Model column 0 is the row number, which the summary grid leaves out, so model column c goes
    // to grid column c - 1.
    for (int column = 1; column < lintora::app::ResultsTableModel::kColumns; ++column)
        StringGrid2->setItem(row, column - 1,
                             new QTableWidgetItem(lintora::app::ResultsTableModel::FieldText(found.Record, column)));
}

void TLqStats_::FillDisplay()
{
    Results->SetHeaders({T("№ п/п"), T("Дата"), T("Время"), T("Прочитано текста (зн)"), T("Время чтения (мин)"),
                         T("Средняя скорость (зн/мин)")});
    // Rows of a result that is gone are emptied, so no old best stays on show.
    StringGrid2->clearContents();
    const FoundResult best = m_file.FindBestResult();
    // A found result with 0 seconds counts as none found, and its row stays empty.
    if (best.Record.Seconds > 0)
        fillSummaryRow(0, best);
    const FoundResult lowest = m_file.FindLowestResult();
    if (lowest.Record.Seconds > 0)
        fillSummaryRow(1, lowest);

    m_file.RewindResults();
    const int count = m_file.LoadedResults();
    std::vector<TReadingResult> records;
    records.reserve(static_cast<size_t>(count));
    Chart1->Clear();
    Chart1->ReserveBars(count);
    ResultLabels.clear();
    ResultLabels.reserve(count);
    const QString unit = T("зн/мин");
    // Results of one day follow each other: their date text is made once.
    QString date;
    // NaN equals no date, so the first record always builds its date text.
    double dateOf = std::numeric_limits<double>::quiet_NaN();
    while (const std::optional<TReadingResult> r = m_file.ReadNextResult()) {
        records.push_back(*r);
        const int n = static_cast<int>(records.size());
        if (!(r->Date == dateOf)) {
            dateOf = r->Date;
            date = ResultDateText(r->Date);
        }
        const qint64 speed = ResultSpeed(r->Characters, r->Seconds);
        // n counts from 1, like best.Row and lowest.Row; when best and lowest are the same row,
        // the best colour wins.
        const QColor color = n == best.Row ? kBestColor : n == lowest.Row ? kLowestColor : kOtherColor;
        Chart1->AddBar(speed, date, color);
        ResultLabels << date % QLatin1String("; ") % ResultTimeText(r->Time) % QLatin1String("; ")
                % QString::number(speed) % QLatin1Char(' ') % unit;
    }

    // The current row is read before SetResults replaces the rows. For example, row 7 with 5 rows
    // left becomes row 4, and no current row (-1) becomes row 0.
    const int currentRow = StringGrid1->currentIndex().row();
    Results->SetResults(std::move(records));
    // A grid always has a current row while it has rows: the one before, or the last one left.
    if (const int rows = Results->rowCount(); rows > 0)
        StringGrid1->setCurrentIndex(Results->index(std::clamp(currentRow, 0, rows - 1), 0));
    Chart1->Refresh();
}
