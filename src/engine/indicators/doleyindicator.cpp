/*
 * Paints the pie indicator and converts its angles to sector end points. The angle setters pass
 * angles through anglePoint with the current ValueR and store the points; render measures their
 * directions from the ellipse centre and fills the sector between them.
 */
#include "engine/indicators/doleyindicator.h"

#include "platform/color.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace {
// Rounds toward zero: -2.7 gives -2.
int truncToInt(double v)
{
    return static_cast<int>(std::trunc(v));
}
}

TDoleyIndicator::TDoleyIndicator(QWidget* parent)
    : IndicatorFrame(parent)
{
}

QPoint TDoleyIndicator::anglePoint(qint64 a, int r)
{
    // Folds positive angles into 1..360 and the rest into 0: 361 gives 1, 720 gives 360.
    const int c = a > 0 ? static_cast<int>((a - 1) % 360) + 1 : 0;
    const int h = r / 2;
    // Doubled angle, so cos covers a quarter turn per 45 degrees: c = 0 gives x = h, the top
    // centre, and c = 45 gives 0, the top-left corner.
    const double arg = c * std::numbers::pi / 90.0;
    const double mirror = (90 - c) * std::numbers::pi / 90.0;
    if (c <= 45)
        return {truncToInt(std::cos(arg) * h), 0};
    if (c <= 90)
        return {0, truncToInt(std::cos(mirror) * h)};
    if (c <= 135)
        return {0, r - truncToInt(std::cos(mirror) * h)};
    if (c <= 180)
        return {truncToInt(std::cos(arg) * h), r};
    if (c <= 225)
        return {r - truncToInt(std::cos(arg) * h), r};
    // Covers the whole right side: 225 gives y = 2h, 270 gives h, 315 gives 0.
    if (c <= 315)
        return {r, truncToInt(std::sin(arg) * h) + h};
    return {r - truncToInt(std::cos(arg) * h), 0};
}

void TDoleyIndicator::SetColorOff(TColor color)
{
    m_colorOff = color;
    update();
}

void TDoleyIndicator::SetColorOn(TColor color)
{
    m_colorOn = color;
    update();
}

void TDoleyIndicator::SetValueR(int r)
{
    m_valueR = r;
    update();
}

void TDoleyIndicator::SetAlfa1(int a)
{
    m_alfa1 = a;
    m_point1 = anglePoint(a, m_valueR);
    // 64-bit sum, so two large ints cannot overflow.
    m_point2 = anglePoint(static_cast<qint64>(m_alfa1) + m_alfa2, m_valueR);
    update();
}

void TDoleyIndicator::SetAlfa2(int a)
{
    m_alfa2 = a;
    m_point2 = anglePoint(static_cast<qint64>(m_alfa1) + m_alfa2, m_valueR);
    update();
}

void TDoleyIndicator::SetValue(int v)
{
    m_value = v;
    update();
}

void TDoleyIndicator::SetValueMax(int v)
{
    m_valueMax = v;
    update();
}

void TDoleyIndicator::SetValueX(int v)
{
    m_valueX = v;
    update();
}

void TDoleyIndicator::SetValueY(int v)
{
    m_valueY = v;
    update();
}

void TDoleyIndicator::render(QPainter& p)
{
    using lintora::platform::toQColor;
    p.fillRect(rect(), toQColor(GetColor(), palette()));
    // The ellipse inscribed in (1, 1, Width - 2, Height - 2), right and bottom edges exclusive.
    const QRectF box(1, 1, width() - 3, height() - 3);
    if (box.width() <= 0 || box.height() <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(toQColor(m_colorOff));
    p.drawEllipse(box);
    // The sector runs counter-clockwise from the radial through end point 1 to the radial through
    // end point 2; equal directions give the whole ellipse.
    const QPointF c = box.center();
    // Counter-clockwise degrees; y is negated since screen y grows downward.
    const auto angleOf = [&](QPoint pt) {
        return std::atan2(-(pt.y() - c.y()), pt.x() - c.x()) * 180.0 / std::numbers::pi;
    };
    double start = angleOf(m_point1);
    double span = angleOf(m_point2) - start;
    // Puts the span in (0, 360], so the sector always turns counter-clockwise from point 1.
    while (span <= 0)
        span += 360.0;
    p.setBrush(toQColor(m_colorOn));
    // drawPie takes sixteenths of a degree.
    p.drawPie(box, qRound(start * 16), qRound(span * 16));
    p.restore();
}
