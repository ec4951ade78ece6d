/*
 * Holds one row of cells for the speed chooser. Each setter clamps or floors its value and
 * repaints the owner. cellAt turns an x coordinate into a cell count, and paintRow draws the cells
 * with the active one in its own colours. The owner uses cellAt to pick ActiveElement and calls
 * paintRow while rendering.
 */
#include "engine/controls/sizesindicatori.h"

#include "engine/controls/paintutil.h"
#include "engine/controls/valuespeed.h"

#include <algorithm>

namespace {
// A negative max is treated as 0, so the result never goes below 0.
int clampTo(int v, int max)
{
    return std::clamp(v, 0, std::max(0, max));
}
}

TSizesIndicatori::TSizesIndicatori(TValueSpeed& owner)
    : QObject(&owner)
    , m_owner(owner)
{
}

void TSizesIndicatori::SetVPosition(int v)
{
    // The owner's current height bounds the value, so a value set before the owner is sized is
    // clamped to the smaller size.
    m_vPosition = clampTo(v, m_owner.height());
    m_owner.update();
}

void TSizesIndicatori::SetHPosition(int v)
{
    m_hPosition = clampTo(v, m_owner.width());
    m_owner.update();
}

void TSizesIndicatori::SetElementHeight(int v)
{
    m_elementHeight = clampTo(v, m_owner.height());
    m_owner.update();
}

void TSizesIndicatori::SetElementWidth(int v)
{
    m_elementWidth = clampTo(v, m_owner.width());
    m_owner.update();
}

void TSizesIndicatori::SetElementCount(int v)
{
    m_elementCount = v <= 0 ? 1 : v;
    m_owner.update();
}

void TSizesIndicatori::SetElementInterval(int v)
{
    m_elementInterval = v <= 0 ? 1 : v;
    m_owner.update();
}

void TSizesIndicatori::SetActiveElement(int v)
{
    // cellAt can return 0, which becomes 1 here, so the first cell is highlighted then.
    m_activeElement = v <= 0 ? 1 : v;
    m_owner.update();
}

void TSizesIndicatori::SetElementPColor(TColor c)
{
    m_elementPColor = c;
    m_owner.update();
}

void TSizesIndicatori::SetElementBColor(TColor c)
{
    m_elementBColor = c;
    m_owner.update();
}

void TSizesIndicatori::SetAElementPColor(TColor c)
{
    m_aElementPColor = c;
    m_owner.update();
}

void TSizesIndicatori::SetAElementBColor(TColor c)
{
    m_aElementBColor = c;
    m_owner.update();
}

int TSizesIndicatori::cellAt(qint64 x) const
{
    // Counts i = 0, 1, ... while x > HPosition + i * step and i < ElementCount.
    if (m_elementCount <= 0 || x <= m_hPosition)
        return 0;
    // ElementInterval starts at 0, so the step is floored at 1 to avoid dividing by zero.
    const qint64 step = std::max(1, m_elementInterval);
    // Ceiling division. Example: HPosition 10, interval 20: x = 35 gives 2, while x = 30 gives 1,
    // because the cell at 30 is not strictly left of it.
    const qint64 cells = (x - m_hPosition + step - 1) / step;
    return static_cast<int>(std::min<qint64>(cells, m_elementCount));
}

void TSizesIndicatori::paintRow(QPainter& p, int width) const
{
    const qint64 step = std::max(1, m_elementInterval);
    qint64 x = 0;
    // The width test uses the previous cell's start, so the first cell that starts at or past
    // width is still drawn before the loop stops.
    for (int i = 0; x < width && i < m_elementCount; ++i) {
        // The multiplication is done in qint64, so a large i times step does not overflow int.
        x = m_hPosition + i * step;
        // i is 0-based while ActiveElement is 1-based, hence the minus one.
        const bool active = i == static_cast<qint64>(m_activeElement) - 1;
        lintora::engine::drawRectangle(p, static_cast<int>(x), m_vPosition, static_cast<int>(x) + m_elementWidth,
                                       m_vPosition + m_elementHeight, active ? m_aElementPColor : m_elementPColor,
                                       active ? m_aElementBColor : m_elementBColor);
    }
}
