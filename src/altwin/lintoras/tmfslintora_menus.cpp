// The popup menus of lintoras's window: the display panel's, the indicator area's and the list
// of read texts of the start page.
#include "altwin/lintoras/tmfslintora.h"
#include "ui_tmfslintora.h"

#include "app/reading/readingmenus.h"
#include "engine/display/videopanel.h"
#include "engine/indicators/panelshowspeed.h"

#include <QCursor>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

using namespace lintora::app;

namespace {

// Captions are Cyrillic literals, so they are decoded as UTF-8. The Latin-1 object name lets
// popup() find a top-level menu by name.
QMenu* newMenu(QWidget* parent, const char* name, const char* caption = "")
{
    auto* menu = new QMenu(QString::fromUtf8(caption), parent);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

// The object name lets the window find an item again by name, as PopupLeftPanelPopup does for
// "CHShowSpeed" and "CHLoPanel".
QAction* newItem(QMenu* menu, const char* name, const char* caption)
{
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// Opens menu when the widget is right-clicked.
void attachPopup(QWidget* widget, QMenu* menu)
{
    // With CustomContextMenu the widget emits customContextMenuRequested with the click point in
    // its own coordinates. The lambda maps that point to global coordinates for QMenu::popup.
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu,
                     [widget, menu](const QPoint& at) { menu->popup(widget->mapToGlobal(at)); });
}

}

// Only direct children are searched. "PopupVideoPanel", "PopupLeftPanel" and "PopupOpenOld" are
// found because their parent is this window. The submenus "N4", "N5" and "N6" are parented to
// other menus and are not found here.
QMenu* TMFSLintora::popup(const char* name) const
{
    return findChild<QMenu*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void TMFSLintora::buildPopupMenus()
{
    Ui::TMFSLintora& ui = *m_ui;
    // The lambdas below capture this raw controller pointer. Each connection uses this window as
    // its context, so the connection is dropped when the window is destroyed.
    ReadingController* c = m_controller.get();

    QMenu* video = newMenu(this, "PopupVideoPanel");
    connect(newItem(video, "N16", "Открыть текст"), &QAction::triggered, this, &TMFSLintora::LqButton_1Click);
    connect(newItem(video, "N3", "Выбрать шрифт"), &QAction::triggered, this, [c] { c->LqButton_7Click(); });
    QMenu* align = newMenu(video, "N4", "Выравнивание текста");
    video->addMenu(align);
    QMenu* across = newMenu(align, "N5", "по горизонтали");
    QMenu* down = newMenu(align, "N6", "по вертикали");
    align->addMenu(across);
    align->addMenu(down);
    // The field which picks the axis: 1 for across (the "по горизонтали" submenu) and 0 for down.
    // The field value runs 0, 1, 2 as left, centre, right or as top, centre, bottom. For example,
    // "N9" calls SetTextAlignment(1, 2).
    const struct {
        QMenu* menu;
        const char* name;
        const char* caption;
        int which;
        int value;
    } alignments[] = {
        {across, "N7", "по левому краю", 1, 0},   {across, "N8", "по центру", 1, 1},
        {across, "N9", "по правому краю", 1, 2},  {down, "N10", "по верхнему краю", 0, 0},
        {down, "N11", "по центру", 0, 1},         {down, "N12", "по нижнему краю", 0, 2},
    };
    // The axis and value are captured by value, so each lambda keeps its own pair after the table
    // goes out of scope.
    for (const auto& a : alignments)
        connect(newItem(a.menu, a.name, a.caption), &QAction::triggered, this,
                [c, which = a.which, value = a.value] { c->SetTextAlignment(which, value); });
    connect(newItem(video, "N15", "Настройка программы"), &QAction::triggered, this, &TMFSLintora::LqButton_8Click);
    video->addSeparator();
    QAction* bookmarks = newItem(video, "NZakladki", "Закладки");
    // Because the item is checkable, triggered passes its new checked state to the slot.
    bookmarks->setCheckable(true);
    connect(bookmarks, &QAction::triggered, this, [c](bool on) { c->SetBookmarkPanelVisible(on); });
    connect(newItem(video, "NAddZakladku", "Добавить закладку"), &QAction::triggered, this, [c] { c->NAddZakladkuClick(); });
    connect(newItem(video, "NKommZakladku", "Добавить свой комментарий"), &QAction::triggered, this,
            [c] { c->NKommZakladkuClick(); });
    connect(newItem(video, "NDelZakladku", "Удалить закладку"), &QAction::triggered, this, [c] { c->NDelZakladkuClick(); });
    connect(newItem(video, "NClearlZakladki", "Удалить все закладки"), &QAction::triggered, this,
            [c] { c->NClearlZakladkiClick(); });
    // The bookmark items are enabled anew each time before the menu shows. The same menu serves
    // both the display panel and the bookmark panel.
    connect(video, &QMenu::aboutToShow, this, [this] { enableBookmarkItems(*m_controller, *this); });
    attachPopup(ui.VideoPanel1, video);
    attachPopup(ui.Zakladki1, video);

    QMenu* left = newMenu(this, "PopupLeftPanel");
    QAction* speed = newItem(left, "CHShowSpeed", "Индикатор скорости");
    QAction* status = newItem(left, "CHLoPanel", "Индикаторы в строке состояния");
    speed->setCheckable(true);
    status->setCheckable(true);
    connect(speed, &QAction::triggered, this, [c](bool on) { c->CHShowSpeedClick(on); });
    connect(status, &QAction::triggered, this, [c](bool on) { c->CHLoPanelClick(on); });
    // The check marks are synced just before showing. The menu opens from both the indicator panel
    // and the status bar.
    connect(left, &QMenu::aboutToShow, this, &TMFSLintora::PopupLeftPanelPopup);
    attachPopup(ui.Panel12, left);
    attachPopup(m_statusBar, left);

    QMenu* openOld = newMenu(this, "PopupOpenOld");
    connect(newItem(openOld, "N24", "Продолжить чтение"), &QAction::triggered, this, [c] { c->N24Click(); });
    connect(newItem(openOld, "N25", "Открыть заново"), &QAction::triggered, this, [c] { c->N25Click(); });
    // The first item, "Продолжить чтение", becomes the default action. SpeedButton7 opens the menu
    // at the cursor on an ordinary click, not a right-click.
    openOld->setDefaultAction(openOld->actions().constFirst());
    connect(ui.SpeedButton7, &QToolButton::clicked, this, [openOld] { openOld->popup(QCursor::pos()); });

    // If the speed panel has no "SpeedButton5" child, no connection is made and the button does
    // nothing here.
    if (auto* close = c->Widgets().PanelShowSpeed1->findChild<QToolButton*>(QStringLiteral("SpeedButton5")))
        connect(close, &QToolButton::clicked, this, [c] { c->SpeedButton5Click(); });
}

void TMFSLintora::PopupLeftPanelPopup()
{
    // isHidden reports each widget's own hide state, so the check marks are right even while the
    // window itself is not shown.
    menuItem("CHShowSpeed")->setChecked(!m_controller->Widgets().PanelShowSpeed1->isHidden());
    menuItem("CHLoPanel")->setChecked(!m_statusBar->isHidden());
}

void TMFSLintora::MainMenu1Change()
{
    enableTextItems(*m_controller, *this);
}
