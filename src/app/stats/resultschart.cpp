/*
 * Shows stored bars one page of MaxPointsPerPage at a time, as a stacked bar series over a
 * category axis. Clear and AddBar change only the stored list; Refresh rebuilds the series, the
 * categories and the value axis for the current page, so callers refresh after filling. BarIndexAt
 * and BarCentre map between widget points and bar indexes on the shown page, and the hover text is
 * painted over the chart.
 */
#include "app/stats/resultschart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QMouseEvent>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace lintora::app {

namespace {

// Categories of an axis must differ, yet two results of one day share their date text: every
// label gets invisible marks of its own, and the empty slots of a short page other ones.
constexpr QChar kLabelMark(0x200B);
constexpr QChar kSlotMark(0x2060);
// Lines across the value axis, its two ends included.
constexpr int kTickCount = 5;

}

ResultsChart::ResultsChart(QWidget* parent)
    : QChartView(parent)
    , m_series(new QStackedBarSeries)
    , m_axisX(new QBarCategoryAxis)
    , m_axisY(new QValueAxis)
{
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundBrush(QColor(192, 192, 192));
    chart->setBackgroundRoundness(0);
    chart->setPlotAreaBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(true);
    chart->addSeries(m_series);
    m_axisX->setLabelsAngle(-90);
    m_axisY->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(m_axisX, Qt::AlignBottom);
    chart->addAxis(m_axisY, Qt::AlignLeft);
    m_series->attachAxis(m_axisX);
    m_series->attachAxis(m_axisY);
    setChart(chart);
    setRubberBand(QChartView::NoRubberBand);
    setDragMode(QGraphicsView::NoDrag);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    Refresh();
}

void ResultsChart::Clear()
{
    m_bars.clear();
}

void ResultsChart::AddBar(qint64 value, const QString& label, QColor color)
{
    m_bars.push_back(Bar {value, label, color});
}

int ResultsChart::NumPages() const
{
    // Ceiling division with at least one page: 0 bars give 1 page, and MaxPointsPerPage + 1 bars
    // give 2.
    return std::max<int>(1, static_cast<int>((m_bars.size() + MaxPointsPerPage - 1) / MaxPointsPerPage));
}

void ResultsChart::SetPage(int page)
{
    m_page = page;
    Refresh();
}

int ResultsChart::ShownBars() const
{
    // The bars from the first shown one onward, capped at one page. With pages of 10, 23 bars show
    // 3 on page 3.
    return std::clamp(BarCount() - firstShown(), 0, MaxPointsPerPage);
}

void ResultsChart::Refresh()
{
    // Clamping here also pulls the page back after bars are removed: page 3 becomes page 1 once
    // only one page is left.
    m_page = std::clamp(m_page, 1, NumPages());
    const int first = firstShown();
    const int shown = ShownBars();
    m_series->clear();
    QStringList categories;
    std::vector<QBarSet*> sets;
    qreal low = 0;
    qreal high = 0;
    for (int j = 0; j < MaxPointsPerPage; ++j) {
        if (j >= shown) {
            // Empty slots still get a category, each one a run of j + 1 marks, so the axis keeps a
            // full page width and no two empty slots share a name.
            categories << QString(j + 1, kSlotMark);
            continue;
        }
        const Bar& bar = m_bars[static_cast<size_t>(first + j)];
        QString label = bar.label + kLabelMark;
        // A repeated date gets one more mark for each equal label earlier on the page.
        while (categories.contains(label))
            label += kLabelMark;
        categories << label;
        // There is one set per colour, holding a value at every slot: 0 everywhere except where
        // its own bars stand. Because the series stacks the sets, each slot shows just its own
        // bar.
        auto set = std::find_if(sets.begin(), sets.end(), [&](QBarSet* s) { return s->color() == bar.color; });
        if (set == sets.end()) {
            auto* s = new QBarSet(QString());
            s->setColor(bar.color);
            s->setPen(Qt::NoPen);
            for (int k = 0; k < MaxPointsPerPage; ++k)
                s->append(0);
            sets.push_back(s);
            set = sets.end() - 1;
        }
        (*set)->replace(j, static_cast<qreal>(bar.value));
        // low and high start at 0, so the range always includes zero: speeds 40 to 90 give 0 to 90
        // before nice numbers are applied.
        low = std::min(low, static_cast<qreal>(bar.value));
        high = std::max(high, static_cast<qreal>(bar.value));
    }
    m_series->append(QList<QBarSet*>(sets.begin(), sets.end()));
    m_axisX->setCategories(categories);
    // An empty page or all-zero bars would give an empty range, so it becomes 0 to 1.
    if (high <= low)
        high = low + 1;
    m_axisY->setTickCount(kTickCount);
    m_axisY->setRange(low, high);
    m_axisY->applyNiceNumbers();
    // Speeds are whole numbers: steps below one would print one label several times (0 0 0 1 1 1).
    if (m_axisY->max() - m_axisY->min() < m_axisY->tickCount() - 1) {
        const qreal from = std::floor(m_axisY->min());
        const int steps = std::max(1, static_cast<int>(std::ceil(m_axisY->max() - from)));
        m_axisY->setRange(from, from + steps);
        m_axisY->setTickCount(steps + 1);
    }
    viewport()->update();
}

int ResultsChart::BarIndexAt(QPoint pos) const
{
    const QPointF inChart = chart()->mapFromScene(mapToScene(pos));
    if (!chart()->plotArea().contains(inChart))
        return -1;
    const QPointF value = chart()->mapToValue(inChart, m_series);
    const int j = qRound(value.x());
    // In value space x is the slot index. A point counts only within half a bar width of the slot
    // centre, and only with y between 0 and the bar's value, so negative bars are hit as well.
    if (j < 0 || j >= ShownBars() || std::abs(value.x() - j) > m_series->barWidth() / 2)
        return -1;
    const qreal barValue = static_cast<qreal>(m_bars[static_cast<size_t>(firstShown() + j)].value);
    if (value.y() < std::min<qreal>(0, barValue) || value.y() > std::max<qreal>(0, barValue))
        return -1;
    return firstShown() + j;
}

std::optional<QPoint> ResultsChart::BarCentre(int index) const
{
    const int j = index - firstShown();
    if (j < 0 || j >= ShownBars())
        return std::nullopt;
    const qreal barValue = static_cast<qreal>(m_bars[static_cast<size_t>(index)].value);
    // The centre lies at half the bar's height over its slot and is mapped from chart values
    // through the scene to widget coordinates.
    const QPointF inChart = chart()->mapToPosition(QPointF(j, barValue / 2), m_series);
    return mapFromScene(chart()->mapToScene(inChart));
}

void ResultsChart::SetHoverText(QPoint pos, const QString& text)
{
    m_hoverPos = pos;
    m_hoverText = text;
    viewport()->update();
}

void ResultsChart::mouseMoveEvent(QMouseEvent* event)
{
    QChartView::mouseMoveEvent(event);
    if (OnMouseMove)
        OnMouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
}

void ResultsChart::drawForeground(QPainter* painter, const QRectF& rect)
{
    QChartView::drawForeground(painter, rect);
    if (m_hoverText.isEmpty())
        return;
    painter->save();
    // Resetting the transform draws the box in viewport pixels at the mouse position instead of in
    // scene coordinates.
    painter->resetTransform();
    const int x = m_hoverPos.x();
    const int y = m_hoverPos.y();
    const int w = painter->fontMetrics().horizontalAdvance(m_hoverText);
    painter->setPen(Qt::black);
    painter->setBrush(Qt::white);
    // The box spans (x - 1, y - 11) to (x + w + 2, y + 10), right and bottom edges excluded.
    painter->drawRect(QRect(x - 1, y - 11, w + 2, 20));
    painter->drawText(QRect(x, y - 10, w + 1, 20), Qt::AlignLeft | Qt::AlignTop, m_hoverText);
    painter->restore();
}

}
