// The main window's controls and menu items bound to their commands, the keys, the activation
// flag of the display, the popups' enabling and the dragging of the indicator panel.
#include "app/mainwindow/tmflintora.h"
#include "ui_tmflintora.h"

#include "app/reading/readingmenus.h"
#include "engine/controls/lqbutton.h"
#include "engine/display/videopanel.h"
#include "engine/indicators/panelshowspeed.h"
#include "platform/timer.h"

#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include <functional>

using namespace lintora::app;

namespace {

// Runs a command when a left mouse button event of the given type reaches the widget.
class MouseCommand : public QObject {
public:
    // Parented to the widget, so the filter is deleted with it; the callers create it with new and
    // keep no pointer.
    MouseCommand(QWidget* widget, QEvent::Type type, std::function<void()> command)
        : QObject(widget)
        , m_type(type)
        , m_command(std::move(command))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Callers pass only mouse event types, so the cast holds; a press or release of any other
        // button runs nothing.
        if (e->type() == m_type && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            m_command();
        // The event always goes on, so the widget itself still handles the click.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_command;
};

// Moves the indicator panel with the mouse inside its area. The panel may be pulled partly out of
// the area; only the menu item and the settings dialog bring it back.
class PanelDragger : public QObject {
public:
    explicit PanelDragger(QWidget* panel)
        : QObject(panel)
        , m_panel(panel)
    {
        // The filter sits on the panel and on its descendants, so a press on any inner label also
        // starts a drag.
        panel->installEventFilter(this);
        // findChildren searches all levels; tool buttons such as the close button SpeedButton5 are
        // left out so that their clicks still work.
        for (QWidget* child : panel->findChildren<QWidget*>())
            if (!qobject_cast<QToolButton*>(child))
                child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton) {
                m_dragging = true;
                m_pressAt = m->globalPosition().toPoint();
                // Both points are kept at the press, so every move is measured from where the drag
                // began and not from the last move.
                m_panelAt = m_panel->pos();
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                // The panel moves by the mouse's shift since the press: pressed at global (100,
                // 50) with the panel at (10, 24), a move to (130, 60) puts the panel at (40, 34).
                m_panel->move(m_panelAt + static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - m_pressAt);
                // Moves are taken only while a drag runs, so children never see them mid-drag.
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // Taken here, so that it does not reach the indicator area as a click that pauses.
            m_dragging = false;
            // Every release is taken, whatever the button and whether or not a drag ran.
            return true;
        default:
            break;
        }
        return false;
    }

private:
    QWidget* m_panel;
    bool m_dragging = false;
    QPoint m_pressAt;
    QPoint m_panelAt;
};

}

// Looks up the action by object name among the window's descendants; the names come from
// buildPopupMenus, so that must run before bindCommands connects to them.
QAction* TMFLintora::menuItem(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name));
}

// Three helpers bind a controller command to a menu item's triggered signal, to a TLqButton's
// OnClick, or to a QToolButton's clicked signal; several controls may share one command.
void TMFLintora::bindCommands()
{
    Ui::TMFLintora& ui = *m_ui;
    ReadingController* c = m_controller.get();
    const auto item = [this, c](const char* name, void (ReadingController::*command)()) {
        connect(menuItem(name), &QAction::triggered, this, [c, command] { (c->*command)(); });
    };
    const auto button = [c](TLqButton* b, void (ReadingController::*command)()) {
        // Assigning OnClick replaces any earlier handler, so a TLqButton carries one command.
        b->OnClick = [c, command](QObject*) { (c->*command)(); };
    };
    const auto tool = [this, c](QToolButton* b, void (ReadingController::*command)()) {
        connect(b, &QToolButton::clicked, this, [c, command] { (c->*command)(); });
    };

    // Reading control.
    button(ui.LqButton5, &ReadingController::LqButton5Click);
    button(ui.LqButton6, &ReadingController::LqButton6Click);
    tool(ui.SpeedButton2, &ReadingController::SpeedButton2Click);
    tool(ui.SpeedButton4, &ReadingController::SpeedButton4Click);
    tool(ui.SpeedButton6, &ReadingController::SpeedButton6Click);
    // The close button is the one createIndicatorPanel names SpeedButton5; when it is not found,
    // nothing is bound.
    if (auto* close = c->Widgets().PanelShowSpeed1->findChild<QToolButton*>(QStringLiteral("SpeedButton5")))
        tool(close, &ReadingController::SpeedButton5Click);
    new MouseCommand(ui.Panel14, QEvent::MouseButtonRelease, [c] { c->Panel14Click(); });
    new MouseCommand(ui.Panel12, QEvent::MouseButtonRelease, [c] { c->ToggleReading(); });
    // Owned by the indicator panel through its parent, like the MouseCommand objects above.
    new PanelDragger(c->Widgets().PanelShowSpeed1);
    connect(m_timerDinamika, &lintora::platform::PlatformTimer::timeout, this, [c] { c->Timer_dinamikaTimer(); });

    // Display commands.
    button(ui.LqButton_7, &ReadingController::LqButton_7Click);
    // N1 and N3 run the same command as LqButton_7.
    item("N1", &ReadingController::LqButton_7Click);
    item("N3", &ReadingController::LqButton_7Click);
    button(ui.LqButton_8, &ReadingController::LqButton_8Click);
    item("N2", &ReadingController::LqButton_8Click);
    const struct {
        const char* name;
        int which;
        int value;
    } alignments[] = {{"N7", 1, 0}, {"N8", 1, 1}, {"N9", 1, 2}, {"N10", 0, 0}, {"N11", 0, 1}, {"N12", 0, 2}};
    for (const auto& a : alignments)
        connect(menuItem(a.name), &QAction::triggered, this,
                [c, which = a.which, value = a.value] { c->SetTextAlignment(which, value); });
    // buildPopupMenus makes these items checkable, so triggered passes the new check state.
    connect(menuItem("CHShowSpeed"), &QAction::triggered, this, [c](bool on) { c->CHShowSpeedClick(on); });
    connect(menuItem("CHLoPanel"), &QAction::triggered, this, [c](bool on) { c->CHLoPanelClick(on); });

    // Bookmarks.
    item("NAddZakladku", &ReadingController::NAddZakladkuClick);
    item("NDelZakladku", &ReadingController::NDelZakladkuClick);
    item("NClearlZakladki", &ReadingController::NClearlZakladkiClick);
    item("NKommZakladku", &ReadingController::NKommZakladkuClick);
    // Both items show or hide the same bookmark panel, each from its own check state.
    for (const char* name : {"NZakladki", "NPopupTextZakl"})
        connect(menuItem(name), &QAction::triggered, this, [c](bool on) { c->SetBookmarkPanelVisible(on); });

    // The list of read texts and the file commands.
    item("N19", &ReadingController::N19Click);
    item("N17", &ReadingController::N17Click);
    item("N24", &ReadingController::N24Click);
    item("N25", &ReadingController::N25Click);
    item("N29", &ReadingController::N29Click);
    // A scroll area's mouse events reach its viewport, so the double click is watched there.
    new MouseCommand(ui.Memo2->viewport(), QEvent::MouseButtonDblClick, [c] { c->N24Click(); });
    item("NPopupTextIzbr", &ReadingController::NPopupTextIzbrClick);
    item("N30", &ReadingController::N30Click);
    tool(ui.SpeedButton11, &ReadingController::N30Click);
    item("N26", &ReadingController::N26Click);
    new MouseCommand(ui.Label1, QEvent::MouseButtonRelease, [c] { c->N26Click(); });
    item("N28", &ReadingController::N28Click);
    button(ui.LqButton_6, &ReadingController::LqButton_6Click);
    item("NPopupTextFind", &ReadingController::LqButton_6Click);
    button(ui.LqButton_4, &ReadingController::LqButton_4Click);
    tool(ui.SpeedButton10, &ReadingController::LqButton_4Click);
    button(ui.LqButton_10, &ReadingController::LqButton_10Click);
    button(ui.LqButton_9, &ReadingController::LqButton_9Click);

    // Each popup updates its items just before it opens.
    connect(popup("PopupVideoPanel"), &QMenu::aboutToShow, this, &TMFLintora::PopupVideoPanelPopup);
    connect(popup("PopupText"), &QMenu::aboutToShow, this, &TMFLintora::PopupTextPopup);
    connect(popup("PopupLeftPanel"), &QMenu::aboutToShow, this, &TMFLintora::PopupLeftPanelPopup);
    // A focused button would take Space and the arrows from the reading keys.
    for (QToolButton* b : findChildren<QToolButton*>())
        b->setFocusPolicy(Qt::NoFocus);
    // The window itself takes focus by click and by Tab.
    setFocusPolicy(Qt::StrongFocus);
}

void TMFLintora::PopupVideoPanelPopup()
{
    enableBookmarkItems(*m_controller, *this);
}

void TMFLintora::PopupTextPopup()
{
    enableTextItems(*m_controller, *this);
}

void TMFLintora::PopupLeftPanelPopup()
{
    // isHidden reads the panel's own flag, so the check stays right while the reading area around
    // the panel is hidden.
    menuItem("CHShowSpeed")->setChecked(!m_controller->Widgets().PanelShowSpeed1->isHidden());
    menuItem("CHLoPanel")->setChecked(!m_ui->LoPanel->isHidden());
}
