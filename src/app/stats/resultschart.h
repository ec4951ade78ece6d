#pragma once

#include <QChartView>
#include <QColor>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

class QBarCategoryAxis;
class QBarSet;
class QStackedBarSeries;
class QValueAxis;

namespace lintora::app {

// The bar chart of the statistics window: bars with a value, a label and one of three colours,
// shown a page of MaxPointsPerPage bars at a time (the last page keeps the same slots). Grey
// background, white plot area, no legend, title, animation or zoom. Over the chart it can draw
// one hover box: a white rectangle with a text.
class ResultsChart : public QChartView {
    Q_OBJECT
public:
    static constexpr int MaxPointsPerPage = 31;

    explicit ResultsChart(QWidget* parent = nullptr);

    // Drops every bar; the page stays until the next Refresh clamps it.
    void Clear();
    // Makes room for count bars in all.
    void ReserveBars(int count) { m_bars.reserve(static_cast<size_t>(std::max(count, 0))); }
    // Adds a bar after the others; shown at the next Refresh.
    void AddBar(qint64 value, const QString& label, QColor color);
    // Puts the shown page's bars into the chart.
    void Refresh();

    int BarCount() const { return static_cast<int>(m_bars.size()); }
    // Number of pages: at least 1.
    int NumPages() const;
    // The shown page, 1..NumPages.
    int Page() const { return m_page; }
    // Shows page (clamped to 1..NumPages).
    void SetPage(int page);

    // Index (over all bars) of the bar under the viewport point pos, or -1.
    int BarIndexAt(QPoint pos) const;
    // Centre of the bar with index (over all bars) in viewport coordinates, when it is shown.
    std::optional<QPoint> BarCentre(int index) const;
    // Number of bars put into the chart for the shown page.
    int ShownBars() const;

    // Draws text in a white box at pos (viewport coordinates) over the chart until the next
    // call; an empty text draws nothing.
    void SetHoverText(QPoint pos, const QString& text);
    QString HoverText() const { return m_hoverText; }

    // Raised on every mouse move over the chart, with the viewport position.
    std::function<void(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)> OnMouseMove;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    struct Bar {
        qint64 value;
        QString label;
        QColor color;
    };
    int firstShown() const { return (m_page - 1) * MaxPointsPerPage; }

    std::vector<Bar> m_bars;
    int m_page = 1;
    QStackedBarSeries* m_series;
    QBarCategoryAxis* m_axisX;
    QValueAxis* m_axisY;
    QPoint m_hoverPos;
    QString m_hoverText;
};

}
