/*
 * Holds the result records and the header texts, and makes a cell's text only when a view asks
 * through data. Column 0 is the row's 1-based position; columns 1 to 5 come from FieldText.
 * SetResults replaces all rows inside a model reset. SetHeaders announces a change over all six
 * columns.
 */
#include "app/stats/resultstablemodel.h"

namespace lintora::app {

using engine::ResultDateText;
using engine::ResultSpeed;
using engine::ResultTimeText;

ResultsTableModel::ResultsTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void ResultsTableModel::SetHeaders(const QStringList& headers)
{
    m_headers = headers;
    // Signals all kColumns sections even when headers holds fewer texts; headerData answers
    // nothing past the list's end.
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void ResultsTableModel::SetResults(std::vector<TReadingResult> results)
{
    // The reset makes attached views drop their indexes and ask rowCount again. The vector is
    // taken by value and moved in, so a caller that moves its vector avoids a copy.
    beginResetModel();
    m_results = std::move(results);
    endResetModel();
}

QString ResultsTableModel::CellText(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    // The number is the position, not a field of the record: row 0 shows "1".
    return column == 0 ? QString::number(row + 1) : FieldText(m_results[static_cast<size_t>(row)], column);
}

QString ResultsTableModel::FieldText(const TReadingResult& r, int column)
{
    switch (column) {
    case 1: return ResultDateText(r.Date);
    case 2: return ResultTimeText(r.Time);
    case 3: return QString::number(r.Characters);
    case 4: return QString::number(r.Seconds / 60);
    case 5: return QString::number(ResultSpeed(r.Characters, r.Seconds));
    default: return {};
    }
}

int ResultsTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent would be a child level, which has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_results.size());
}

int ResultsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant ResultsTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return CellText(index.row(), index.column());
}

QVariant ResultsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return {};
    return m_headers.at(section);
}

}
