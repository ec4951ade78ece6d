/*
 * Keeps the trainer panel at the bottom left of its parent and lets the left mouse button drag it
 * within that parent. One event filter serves both jobs. It watches the parent for resizes, and
 * the panel and its children for press, move and release. The press records a grab offset that
 * later moves subtract.
 */
#include "app/trainer/trainerpanelmover.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

namespace lintora::app {

TrainerPanelMover::TrainerPanelMover(QWidget* panel)
    : QObject(panel)
    , m_panel(panel)
{
    panel->parentWidget()->installEventFilter(this);
    panel->installEventFilter(this);
    for (QWidget* child : panel->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void TrainerPanelMover::placeAtBottomLeft()
{
    // Example: an area 300 high and a panel 80 high put the panel at (0, 220).
    m_panel->move(0, m_panel->parentWidget()->height() - m_panel->height());
}

bool TrainerPanelMover::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_panel->parentWidget()) {
        if (e->type() == QEvent::Resize)
            placeAtBottomLeft();
        // The parent's events are only observed; returning false leaves them to the parent.
        return false;
    }
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton) {
            m_dragging = true;
            m_grab = me->globalPosition().toPoint() - m_panel->pos();
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            const QWidget* area = m_panel->parentWidget();
            const QPoint wanted = static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - m_grab;
            // Example: area 400 wide, panel 150 gives x in 0..250. When the panel is larger than
            // the area the bound becomes 0 and it sticks to that edge.
            m_panel->move(std::clamp(wanted.x(), 0, std::max(0, area->width() - m_panel->width())),
                          std::clamp(wanted.y(), 0, std::max(0, area->height() - m_panel->height())));
        }
        break;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        break;
    default:
        break;
    }
    return false;
}

}
