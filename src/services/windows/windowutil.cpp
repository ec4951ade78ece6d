/*
 * Small window helpers: centring on the primary screen, and palette colours for backgrounds and
 * texts.
 */
#include "services/windows/windowutil.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace lintora::services {

void centerOnScreen(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!window || !screen)
        return;
    const QRect area = screen->availableGeometry();
    // Before a window is shown its frame size may not be known, so the larger of frame and widget
    // size is taken in each dimension.
    const QSize frame = window->frameGeometry().size().expandedTo(window->size());
    // A 706 x 613 window in a 1920 x 1040 area at 0,0 goes to 607, 213.
    window->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

void paintBackground(QWidget* w, const QColor& color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Base, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setTextColor(QWidget* w, const QColor& color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    w->setPalette(p);
}

}
