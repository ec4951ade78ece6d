/*
 * Keeps the volume read and draws it as a bar. Each setter stores its field and schedules a
 * repaint. SetValue also writes the number into the linked cell and, once ValueMax is positive,
 * raises OnLineIndicator with the percentage. percent and filledWidth work in 64 bits and limit
 * the result to int. render draws the text twice at one position: once over the whole bar in the
 * off colours, and once clipped to the filled part in the on colours.
 */
#include "engine/indicators/lineindicator.h"

#include "engine/controls/paintutil.h"
#include "platform/color.h"

#include <QPainter>

#include <algorithm>
#include <limits>

namespace {
int clampToInt(qint64 v)
{
    // Brings a 64-bit result back into int; for example, 5000000000 becomes 2147483647.
    return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}

TLineIndicator::TLineIndicator(QWidget* parent)
    : IndicatorFrame(parent)
{
}

void TLineIndicator::SetValue(int value)
{
    m_value = value;
    update();
    if (m_label)
        m_label->SetText(QString::number(value));
    if (m_valueMax > 0) {
        if (auto handler = OnLineIndicator)
            handler(this, value, percent());
    }
}

void TLineIndicator::SetValueMax(int value)
{
    m_valueMax = value;
    update();
}

void TLineIndicator::SetColorOn(TColor color)
{
    m_colorOn = color;
    update();
}

void TLineIndicator::SetColorOff(TColor color)
{
    m_colorOff = color;
    update();
}

void TLineIndicator::SetColorFontOn(TColor color)
{
    m_colorFontOn = color;
    update();
}

void TLineIndicator::SetColorFontOff(TColor color)
{
    m_colorFontOff = color;
    update();
}

int TLineIndicator::percent() const
{
    if (m_valueMax <= 0)
        return 0;
    // For example, Value 250 of 1000 gives 25. Value 1500 of 1000 gives 150, so the text can pass
    // 100%.
    return clampToInt(static_cast<qint64>(m_value) * 100 / m_valueMax);
}

int TLineIndicator::filledWidth() const
{
    if (m_valueMax <= 0)
        return 0;
    // For example, width 63 and Value 250 of 1000 give 15750 / 1000 = 15 filled pixels.
    return clampToInt(static_cast<qint64>(width()) * m_value / m_valueMax);
}

QString TLineIndicator::percentText() const
{
    return QString::number(percent()) + QLatin1Char('%');
}

void TLineIndicator::render(QPainter& p)
{
    using lintora::platform::toQColor;
    const QString text = percentText();
    const QFontMetrics fm = p.fontMetrics();
    const int x = (width() - fm.horizontalAdvance(text)) / 2;
    const int y = (height() - fm.height()) / 2;

    p.fillRect(rect(), toQColor(m_colorOff));
    p.save();
    p.setClipRect(rect());
    p.setPen(toQColor(m_colorFontOff));
    lintora::engine::drawTextAt(p, x, y, text);
    p.restore();

    const int filled = filledWidth();
    if (m_valueMax > 0 && filled > 0) {
        // A Value above ValueMax gives more than the width, and min keeps the bar inside. A
        // negative Value gives no bar at all.
        const QRect bar(0, 0, std::min(filled, width()), height());
        p.fillRect(bar, toQColor(m_colorOn));
        p.save();
        p.setClipRect(bar);
        p.setPen(toQColor(m_colorFontOn));
        lintora::engine::drawTextAt(p, x, y, text);
        p.restore();
    }
}
