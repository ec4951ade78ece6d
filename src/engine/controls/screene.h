#pragma once

#include <QWidget>

class TValueSpeed;

// The visible picture of the speed chooser: shows the chooser's bitmap and hands mouse presses
// and clicks to it. Its parent is always the chooser.
class TScreene : public QWidget {
    Q_OBJECT
public:
    explicit TScreene(TValueSpeed& owner);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TValueSpeed& m_owner;
    bool m_pressed = false;
};
