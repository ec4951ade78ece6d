#include "platform/windowplacement.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace lintora::platform {

namespace {

// Lives on the window until it has been placed by its real frame.
class BottomRightPlacer : public QObject {
public:
    BottomRightPlacer(QWidget* window, const QRect& area)
        : QObject(window)
        , m_window(window)
        , m_area(area)
    {
        window->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize)
            place();
        return false;
    }

private:
    void place()
    {
        // A window not yet shown reports a frame of its own size at best.
        const QSize frame = m_window->isVisible() ? windowFrame(m_window).size() : m_window->size();
        if (frame == m_placedFor)
            return;
        m_placedFor = frame;
        m_window->move(std::max(m_area.left(), m_area.right() + 1 - frame.width()),
                       std::max(m_area.top(), m_area.bottom() + 1 - frame.height()));
        if (frame != m_window->size()) {
            m_window->removeEventFilter(this);
            deleteLater();
        }
    }

    QWidget* m_window;
    QRect m_area;
    QSize m_placedFor;
};

}

QRect windowFrame(const QWidget* window)
{
    // The window handle asks the platform for the frame each time; the widget keeps the frame it
    // was told at its last move or resize, which the manager's framing need not bring.
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameGeometry() : window->frameGeometry();
}

void placeFrameAtBottomRight(QWidget* window, const QRect& area)
{
    if (window)
        new BottomRightPlacer(window, area);
}

}
