/*
 * Turns text positions into a reading speed in characters per minute and shows it as a column of
 * cells. SetProgressCharset pairs each position's step with the clock's time of day and gathers
 * steps until at least kMinSampleMs have passed. It then pushes a sample of characters and
 * milliseconds into a sliding window of Inertnost samples. SetSpeedValue stores the window's
 * average, counts the lit cells, writes the linked cell and raises OnSpeedIndicatorTime. render
 * fills the background and draws CountIndicator cells, with the last lit ones in the on colour.
 */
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
    // The difference is taken in 64 bits, so a jump between extreme positions cannot overflow.
    const qint64 delta = static_cast<qint64>(position) - m_progress;
    m_countDelta = clampToInt(delta);
    m_progress = position;
    const qint64 now = m_clock->timeOfDayMs();
    // The first position after a restart only sets a baseline. It adds no sample and updates no
    // speed, so the speed shown stays as it was.
    if (m_restarted) {
        m_restarted = false;
        m_lastSampleMs = now;
        m_pendingChars = 0;
        return;
    }
    const qint64 elapsed = now - m_lastSampleMs;
    if (delta < 0 || elapsed < 0) {
        // A step back is never reading, and an interval across midnight has no length.
        m_pendingChars = 0;
        m_lastSampleMs = now;
    } else {
        // Positions within one moment (several taken in one display step) are one sample: as
        // samples of their own, the few milliseconds between them would read as a huge pace.
        m_pendingChars += delta;
        // For example, steps of 5 characters a few milliseconds apart add up here. They leave as
        // one sample holding their sum and the whole interval.
        if (elapsed >= kMinSampleMs) {
            addSample({m_pendingChars, elapsed});
            m_pendingChars = 0;
            m_lastSampleMs = now;
        }
    }
    SetSpeedValue(average());
}

int TSpeedIndicator::GetInertnost()
{
    return m_inertnost;
}

void TSpeedIndicator::SetInertnost(int n)
{
    m_inertnost = std::clamp(n, 1, kMaxInertnost);
}

void TSpeedIndicator::addSample(Sample sample)
{
    // The window size may still be 0 (never set): use a window of one sample then.
    const int n = std::clamp(m_inertnost, 1, kMaxInertnost);
    if (m_count < n) {
        m_window[size_t(m_count)] = sample;
        ++m_count;
    } else {
        // When the window is full, the oldest sample drops, the rest move one place down and the
        // new one goes last.
        m_count = n;
        std::copy(m_window.begin() + 1, m_window.begin() + n, m_window.begin());
        m_window[size_t(n - 1)] = sample;
    }
}

int TSpeedIndicator::average() const
{
    qint64 chars = 0;
    qint64 ms = 0;
    for (int i = 0; i < m_count; ++i) {
        chars += m_window[size_t(i)].chars;
        ms += m_window[size_t(i)].ms;
    }
    // Uses totals rather than an average of rates. For example, samples of (300 chars, 60000 ms)
    // and (100, 20000) give 400 * 60000 / 80000 = 300. No time at all gives 0.
    return ms > 0 ? clampToInt(chars * kMsPerMinute / ms) : 0;
}

void TSpeedIndicator::SetSpeedValue(int speed)
{
    m_speed = speed;
    // For example, speed 1500 with 10 cells and ValueMax 7500 gives 15000 / 7500 = 2 cells lit.
    // With ValueMax 0 or less, no cell is lit.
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
        // Cell i sits at y = ValueY + i * step, and the bounds keep only the i whose cell can meet
        // 0..height, padded by one cell. For example, step 3, ValueY 1, DeltaH 2 and height 32
        // give first 0 and last min(9, 31 / 3 + 1) = 9.
        first = std::max<qint64>(0, (-static_cast<qint64>(m_valueY) - std::abs(m_valueDeltaH)) / step - 1);
        last = std::min<qint64>(last, (static_cast<qint64>(height()) - m_valueY) / step + 1);
    } else if (step < 0) {
        first = std::max<qint64>(0, (static_cast<qint64>(m_valueY) - height()) / -step - 1);
        last = std::min<qint64>(last, (static_cast<qint64>(m_valueY) + std::abs(m_valueDeltaH)) / -step + 1);
    } else {
        // With no step, all cells overlap and the last one drawn would cover the rest, so only
        // that one is drawn.
        first = last;
    }
    for (qint64 i = first; i <= last; ++i) {
        const qint64 y = m_valueY + i * step;
        // Skips positions far outside the int range, which keeps the cast and y + ValueDeltaH
        // within int.
        if (y < std::numeric_limits<int>::min() / 2 || y > std::numeric_limits<int>::max() / 2)
            continue;
        // Indices from count - lit upward are lit; with a positive step, these are the lowest
        // cells.
        const TColor color = i < count - m_lit ? m_colorOff : m_colorOn;
        lintora::engine::drawRectangle(p, m_valueX, static_cast<int>(y), m_valueX + m_valueW,
                                       static_cast<int>(y) + m_valueDeltaH, color, color);
    }
}
