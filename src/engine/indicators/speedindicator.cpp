#include "engine/indicators/speedindicator.h"

#include "engine/controls/paintutil.h"
#include "platform/color.h"

#include <QPainter>

#include <algorithm>
#include <limits>

namespace {
int clampToInt(qint64 v)
{
    return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
constexpr qint64 kMsPerMinute = 60000;
}

TSpeedIndicator::TSpeedIndicator(QWidget* parent, const lintora::platform::Clock& clock)
    : IndicatorFrame(parent)
    , m_clock(&clock)
{
}

void TSpeedIndicator::SetProgressCharset(int position)
{
    const qint64 delta = static_cast<qint64>(position) - m_progress;
    m_countDelta = clampToInt(delta);
    m_progress = position;
    const qint64 now = m_clock->timeOfDayMs();
    if (m_restarted) {
        m_restarted = false;
        m_lastSampleMs = now;
        return;
    }
    const qint64 elapsed = now - m_lastSampleMs;
    // A step back is never reading: it would pull the shown speed below zero.
    if (elapsed > 0 && delta >= 0)
        addSample(clampToInt(delta * kMsPerMinute / elapsed));
    SetSpeedValue(average());
    m_lastSampleMs = now;
}

int TSpeedIndicator::GetInertnost()
{
    m_inertnost = m_window[0];
    return m_inertnost;
}

void TSpeedIndicator::SetInertnost(int n)
{
    m_inertnost = std::clamp(n, 1, kMaxInertnost);
    m_window[0] = m_inertnost;
}

void TSpeedIndicator::addSample(int sample)
{
    // The window size slot may still hold 0 (never set): use a window of one sample then.
    const int n = std::clamp<int>(m_window[0], 1, kMaxInertnost);
    if (m_count < n) {
        ++m_count;
        m_window[m_count] = sample;
    } else {
        m_count = n;
        std::copy(m_window.begin() + 2, m_window.begin() + n + 1, m_window.begin() + 1);
        m_window[n] = sample;
    }
}

int TSpeedIndicator::average() const
{
    if (m_count <= 0)
        return 0;
    qint64 sum = 0;
    for (int i = 1; i <= m_count; ++i)
        sum += m_window[i];
    return clampToInt(sum / m_count);
}

void TSpeedIndicator::SetSpeedValue(int speed)
{
    m_speed = speed;
    m_lit = m_valueMax > 0 ? static_cast<qint64>(speed) * m_countIndicator / m_valueMax : 0;
    update();
    if (m_label)
        m_label->SetText(QString::number(speed));
    if (auto handler = OnSpeedIndicatorTime)
        handler(this, speed);
}

void TSpeedIndicator::SetValueMax(int value)
{
    m_valueMax = value;
    update();
}

void TSpeedIndicator::SetCountIndicator(int count)
{
    m_countIndicator = count;
    update();
}

void TSpeedIndicator::SetValueX(int v)
{
    m_valueX = v;
    update();
}

void TSpeedIndicator::SetValueY(int v)
{
    m_valueY = v;
    update();
}

void TSpeedIndicator::SetValueW(int v)
{
    m_valueW = v;
    update();
}

void TSpeedIndicator::SetValueDeltaH(int v)
{
    m_valueDeltaH = v;
    update();
}

void TSpeedIndicator::SetValueIntervalH(int v)
{
    m_valueIntervalH = v;
    update();
}

void TSpeedIndicator::SetColorOn(TColor color)
{
    m_colorOn = color;
    update();
}

void TSpeedIndicator::SetColorOff(TColor color)
{
    m_colorOff = color;
    update();
}

void TSpeedIndicator::render(QPainter& p)
{
    p.fillRect(rect(), lintora::platform::toQColor(GetColor(), palette()));
    const qint64 count = m_countIndicator;
    if (count <= 0)
        return;
    // Only cells that can reach the bitmap are drawn, in their drawing order.
    const qint64 step = m_valueIntervalH;
    qint64 first = 0;
    qint64 last = count - 1;
    if (step > 0) {
        first = std::max<qint64>(0, (-static_cast<qint64>(m_valueY) - std::abs(m_valueDeltaH)) / step - 1);
        last = std::min<qint64>(last, (static_cast<qint64>(height()) - m_valueY) / step + 1);
    } else if (step < 0) {
        first = std::max<qint64>(0, (static_cast<qint64>(m_valueY) - height()) / -step - 1);
        last = std::min<qint64>(last, (static_cast<qint64>(m_valueY) + std::abs(m_valueDeltaH)) / -step + 1);
    } else {
        first = last;
    }
    for (qint64 i = first; i <= last; ++i) {
        const qint64 y = m_valueY + i * step;
        if (y < std::numeric_limits<int>::min() / 2 || y > std::numeric_limits<int>::max() / 2)
            continue;
        const TColor color = i < count - m_lit ? m_colorOff : m_colorOn;
        lintora::engine::drawRectangle(p, m_valueX, static_cast<int>(y), m_valueX + m_valueW,
                                       static_cast<int>(y) + m_valueDeltaH, color, color);
    }
}
