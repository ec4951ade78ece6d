#include "services/conversion/gauge.h"

#include <QPainter>

namespace lintora::services {

namespace {
// One run of the busy block from one end to the other, and how often it moves.
constexpr qint64 kBusyRunMs = 1200;
constexpr int kBusyStepMs = 40;
}

Gauge::Gauge(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_busyTimer.setInterval(kBusyStepMs);
    connect(&m_busyTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void Gauge::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy) {
        m_busyClock.start();
        m_busyTimer.start();
    } else {
        m_busyTimer.stop();
    }
    update();
}

QRect Gauge::busyBlock() const
{
    const QRect all = rect();
    const int width = all.width() / 4;
    // There and back again: the block's left edge goes over the free room in one run, then back.
    const qint64 step = m_busyClock.isValid() ? m_busyClock.elapsed() % (2 * kBusyRunMs) : 0;
    const qint64 run = step < kBusyRunMs ? step : 2 * kBusyRunMs - step;
    const int room = all.width() - width;
    return QRect(all.left() + static_cast<int>(room * run / kBusyRunMs), all.top(), width, all.height());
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
    if (m_busy) {
        p.fillRect(all, m_back);
        p.fillRect(busyBlock(), m_fore);
        return;
    }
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
