#include "services/conversion/gauge.h"

#include <QPainter>

namespace lintora::services {

Gauge::Gauge(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The gauge is redrawn only when the shown percentage changes: callers may report every step.
void Gauge::setMaxValue(qint64 maxValue)
{
    const int before = percentDone();
    m_max = maxValue;
    if (percentDone() != before)
        update();
}

void Gauge::setProgress(qint64 progress)
{
    const int before = percentDone();
    m_progress = progress;
    if (percentDone() != before)
        update();
}

int Gauge::percentDone() const
{
    if (m_max <= 0 || m_progress <= 0)
        return 0;
    if (m_progress >= m_max)
        return 100;
    // In floating point: progress * 100 could leave 64 bits for huge scales.
    return static_cast<int>(static_cast<double>(m_progress) * 100.0 / static_cast<double>(m_max));
}

void Gauge::setForeColor(const QColor& color)
{
    m_fore = color;
    update();
}

void Gauge::setBackColor(const QColor& color)
{
    m_back = color;
    update();
}

void Gauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect all = rect();
    const int filled = all.width() * percentDone() / 100;
    const QRect done(all.left(), all.top(), filled, all.height());
    const QRect rest(all.left() + filled, all.top(), all.width() - filled, all.height());
    p.fillRect(done, m_fore);
    p.fillRect(rest, m_back);
    const QString text = QString::number(percentDone()) + QLatin1Char('%');
    p.setFont(font());
    // The text reads in the back colour over the filled share and in the fore colour over the rest.
    p.setClipRect(done);
    p.setPen(m_back);
    p.drawText(all, Qt::AlignCenter, text);
    p.setClipRect(rest);
    p.setPen(m_fore);
    p.drawText(all, Qt::AlignCenter, text);
}

}
