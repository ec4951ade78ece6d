/*
 * Repaints every indicator by rendering into a reused off-screen bitmap and copying it to the
 * widget.
 */
#include "engine/indicators/indicatorframe.h"

#include <QPainter>
#include <QResizeEvent>

namespace lintora::engine {

IndicatorFrame::IndicatorFrame(QWidget* parent)
    : PanelControl(parent)
{
    m_timer.setInterval(1000);
    // Goes through the virtual TimerTick, so a subclass override handles each tick.
    connect(&m_timer, &platform::PlatformTimer::timeout, this, [this] { TimerTick(); });
}

void IndicatorFrame::SetPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void IndicatorFrame::resizeEvent(QResizeEvent* e)
{
    PanelControl::resizeEvent(e);
    update();
}

void IndicatorFrame::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0)
        return;
    // Reallocated only when the size changes; the white fill clears the last frame.
    if (m_bitmap.size() != size())
        m_bitmap = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_bitmap.fill(Qt::white);
    {
        QPainter bp(&m_bitmap);
        bp.setFont(font());
        render(bp);
    }
    QPainter p(this);
    p.drawImage(0, 0, m_bitmap);
}

}
