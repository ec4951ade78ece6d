/*
 * Wires the trainer into the main window. bindTrainer points the trainer callbacks at this
 * window's controller and panels, routes the controller's trainer launcher to LqButton_9Click, and
 * attaches a mover to the trainer panel. LqButton_9Click hands the library the callback table and
 * the program title in Windows-1251. The mover filters mouse events on the panel and its children
 * to drag it. It watches resize events on the panel's parent and calls back into Panel12Resize.
 */
#include "app/tmflintora.h"
#include "ui_tmflintora.h"

#include "app/readingprogram.h"
#include "app/utrener.h"
#include "engine/controls/lqbutton.h"
#include "engine/controls/mystatictext.h"
#include "platform/codepage.h"

#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <functional>

using namespace lintora::app;

namespace {

// Moves the trainer panel with the mouse inside its parent, the indicator area, and reports the
// area's size changes.
class TrainerPanelMover : public QObject {
public:
    TrainerPanelMover(QWidget* panel, std::function<void()> onAreaResize)
        : QObject(panel)
        , m_panel(panel)
        , m_onAreaResize(std::move(onAreaResize))
    {
        // Children get the filter too, so a drag can also start on a child; children added after
        // construction are not watched.
        panel->parentWidget()->installEventFilter(this);
        panel->installEventFilter(this);
        for (QWidget* child : panel->findChildren<QWidget*>())
            child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_panel->parentWidget()) {
            if (e->type() == QEvent::Resize)
                m_onAreaResize();
            return false;
        }
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton) {
                m_dragging = true;
                // Offset between the global cursor and the panel position; later moves subtract
                // it, so the panel keeps the same distance to the cursor.
                m_grab = me->globalPosition().toPoint() - m_panel->pos();
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                const QWidget* area = m_panel->parentWidget();
                const QPoint wanted = static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - m_grab;
                // The upper bound max(0, area - panel) keeps the whole panel inside. Example: area
                // 400 wide, panel 150 gives x in 0..250. A panel wider than the area sticks to x
                // 0.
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
        // Returning false lets every event go on to its target, so the panel's own controls still
        // get their clicks.
        return false;
    }

private:
    QWidget* m_panel;
    std::function<void()> m_onAreaResize;
    QPoint m_grab;
    bool m_dragging = false;
};

}

void TMFLintora::bindTrainer()
{
    Ui::TMFLintora& ui = *m_ui;
    setTrainerTarget({m_controller.get(), ui.Panel6, ui.MyTrener, m_myStaticText1});
    // The button reaches the trainer through the controller's launcher, which tests replace.
    m_controller->Launchers().trainer = [this] { LqButton_9Click(); };
    new TrainerPanelMover(ui.MyTrener, [this] { Panel12Resize(); });
}

void TMFLintora::LqButton_9Click()
{
    // A local table is enough: the library copies it during open_main_menu.
    const TTrainerCallbacks callbacks = trainerCallbacks();
    RunTrainer(this, &callbacks, lintora::platform::toCp1251(programTitle()), QByteArrayLiteral("RUS"));
}

void TMFLintora::Panel12Resize()
{
    QWidget* panel = m_ui->MyTrener;
    // Puts the panel at the left edge, flush with Panel12's bottom.
    panel->move(0, m_ui->Panel12->height() - panel->height());
}
