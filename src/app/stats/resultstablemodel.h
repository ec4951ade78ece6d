#pragma once

#include "engine/history/resultsfile.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace lintora::app {

// The rows of the results table: number, date, time, characters read, whole minutes and speed
// of every record, in file order. Texts are made when a view asks for them, so a table of
// 100,000 results fills in the time it takes to copy the records.
class ResultsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 6;

    explicit ResultsTableModel(QObject* parent = nullptr);

    // The header texts, one per column.
    void SetHeaders(const QStringList& headers);
    // Replaces every row.
    void SetResults(std::vector<TReadingResult> results);
    // Texts of a row's cells as the table shows them (empty for another row).
    QString CellText(int row, int column) const;
    // Text of column 1..5 (date, time, characters, whole minutes, speed) of a record.
    static QString FieldText(const TReadingResult& r, int column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_headers;
    std::vector<TReadingResult> m_results;
};

}
