/*
 * The speed chooser owns two cell rows and a full-size TScreene child. It renders the background,
 * picture and rows into an off-screen bitmap, which the TScreene child paints. The child hands
 * presses back to MouseDownAt, which maps x to a value and to the cells in each row. SetValue maps
 * a value back to x.
 */
#include "engine/controls/valuespeed.h"

#include "platform/color.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <limits>

TValueSpeed::TValueSpeed(QWidget* parent)
    : PanelControl(parent)
    , m_row1(new TSizesIndicatori(*this))
    , m_row2(new TSizesIndicatori(*this))
    , m_screene(new TScreene(*this))
{
    m_row1->setObjectName(QStringLiteral("SizesIndicatori1"));
    m_row2->setObjectName(QStringLiteral("SizesIndicatori2"));
    // The screene covers the whole chooser, and resizeEvent keeps it that way.
    m_screene->setGeometry(rect());
}

void TValueSpeed::SetPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void TValueSpeed::SetValue(int value)
{
    m_value = value;
    // Example: Max 100, width 200, value 25 gives x = 50.
    const qint64 x = m_max > 0 ? static_cast<qint64>(value) * width() / m_max : 0;
    m_row1->SetActiveElement(m_row1->cellAt(x));
    m_row2->SetActiveElement(m_row2->cellAt(x));
}

void TValueSpeed::MouseDownAt(int x)
{
    const int cell1 = m_row1->cellAt(x);
    m_row1->SetActiveElement(cell1);
    const int cell2 = m_row2->cellAt(x);
    m_row2->SetActiveElement(cell2);
    // Example: x = 50, width 200, Max 100 gives value 25. qint64 keeps x * Max from overflowing.
    const qint64 value = width() > 0 ? static_cast<qint64>(x) * m_max / width() : 0;
    m_value = static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    update();
    if (auto handler = OnClickValueSpeed)
        handler(this, m_value, cell1, cell2);
}

void TValueSpeed::Click()
{
    if (auto handler = OnClick)
        handler(this);
}

void TValueSpeed::render(QPainter& p)
{
    // The whole rect is filled first, so the reused bitmap needs no clearing.
    p.fillRect(rect(), lintora::platform::toQColor(GetColor(), palette()));
    if (!m_picture.isNull())
        p.drawImage(0, 0, m_picture);
    // Row 2 is drawn first so that row 1 lies on top.
    m_row2->paintRow(p, width());
    m_row1->paintRow(p, width());
}

const QImage& TValueSpeed::paintBitmap()
{
    // The bitmap is reallocated only when the size changes; a zero size becomes 1x1.
    if (m_bitmap.size() != size())
        m_bitmap = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&m_bitmap);
    render(p);
    return m_bitmap;
}

void TValueSpeed::resizeEvent(QResizeEvent* e)
{
    PanelControl::resizeEvent(e);
    m_screene->setGeometry(rect());
    update();
}
