#pragma once

#include <QColor>
#include <QWidget>

namespace lintora::services {

// A horizontal gauge: the filled share drawn in the fore colour over the back colour, the
// percentage written in its middle.
class Gauge : public QWidget {
    Q_OBJECT
public:
    explicit Gauge(QWidget* parent = nullptr);

    // Maximum and position as the caller counts (any non-negative scale); the gauge shows
    // Progress * 100 / MaxValue, clamped to 0..100 (0 when MaxValue is 0 or less).
    void setMaxValue(qint64 maxValue);
    void setProgress(qint64 progress);
    qint64 maxValue() const { return m_max; }
    qint64 progress() const { return m_progress; }
    int percentDone() const;

    void setForeColor(const QColor& color);
    void setBackColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 m_max = 100;
    qint64 m_progress = 0;
    QColor m_fore = Qt::black;
    QColor m_back = Qt::white;
};

}
