/*
 * Shows the owner chooser's bitmap and passes left presses, as an x coordinate, to it. A left
 * release inside the widget after such a press calls the owner's Click.
 */
#include "engine/controls/screene.h"

#include "engine/controls/valuespeed.h"

#include <QMouseEvent>
#include <QPainter>

TScreene::TScreene(TValueSpeed& owner)
    : QWidget(&owner)
    , m_owner(owner)
{
}

void TScreene::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // paintBitmap re-renders the whole chooser on every paint.
    p.drawImage(0, 0, m_owner.paintBitmap());
}

void TScreene::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_owner.MouseDownAt(e->position().toPoint().x());
}

void TScreene::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (rect().contains(e->position().toPoint()))
        m_owner.Click();
}
