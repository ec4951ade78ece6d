#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace lintora::app {

// The trainer's hint panel inside its parent, the indicator area: kept at the area's bottom left
// whenever the area changes size, and dragged with the left mouse button (on the panel or any of
// its children at creation) without leaving the area. Owned by the panel.
class TrainerPanelMover : public QObject {
public:
    explicit TrainerPanelMover(QWidget* panel);

    // Puts the panel at the bottom left of its area.
    void placeAtBottomLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* m_panel;
    QPoint m_grab;
    bool m_dragging = false;
};

}
