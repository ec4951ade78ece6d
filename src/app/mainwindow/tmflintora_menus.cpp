/*
 * Builds the main window's popup menus from a table of rows. Each top menu is made first; then
 * each row adds a submenu when its name owns other rows, or else an item or a separator, and every
 * entry gets the row's name as its object name so other code can find it by name. After that come
 * the check marks, the default item of the old-texts menu, and the items the window handles
 * itself. Last, the menus are attached to buttons and right-click areas. bindCommands looks items
 * up by these names, so this must run first.
 */
#include "app/mainwindow/tmflintora.h"
#include "ui_tmflintora.h"

#include "engine/controls/lqbutton.h"
#include "engine/display/videopanel.h"

#include <QCursor>
#include <QMenu>

#include <map>
#include <string_view>

namespace {

// The popup menus of the main window as data: each row an item of a menu (or of a submenu named
// by an item of the same table); "-" is a separator.
struct MenuRow {
    const char* menu;
    const char* name;
    const char* caption;
};

// Rows are read in order, and a submenu is registered only when its own row is reached, so its row
// must come before its items' rows: {"PopupFile","N16",...} precedes the N16 rows.
constexpr MenuRow kMenuRows[] = {
    {"PopupFile", "N14", "Открыть"},
    {"PopupFile", "N15", "Из буфера"},
    {"PopupFile", "N16", "Из сети Internet"},
    {"N16", "N18", "Найти новые тексты книг"},
    {"N16", "N19", "Выбрать из загруженных ранее"},
    {"PopupFile", "N17", "Личная папка"},
    {"PopupFile", "N29", "Список текстов, открытых ранее"},
    {"PopupFile", "N20", "-"},
    {"PopupFile", "N22", "Закрыть"},
    {"PopupText", "NPopupTextFind", "Поиск"},
    {"PopupText", "NPopupTextZakl", "Закладки"},
    {"PopupText", "NPopupTextIzbr", "Копировать в личную папку"},
    {"PopupTunes", "N1", "Шрифт текста"},
    {"PopupTunes", "N2", "Настройка программы"},
    {"PopupVideoPanel", "N3", "Выбрать шрифт"},
    {"PopupVideoPanel", "N4", "Выравнивание текста"},
    {"N4", "N5", "по горизонтали"},
    {"N5", "N7", "по левому краю"},
    {"N5", "N8", "по центру"},
    {"N5", "N9", "по правому краю"},
    {"N4", "N6", "по вертикали"},
    {"N6", "N10", "по верхнему краю"},
    {"N6", "N11", "по центру"},
    {"N6", "N12", "по нижнему краю"},
    {"PopupVideoPanel", "N13", "-"},
    {"PopupVideoPanel", "NZakladki", "Закладки"},
    {"PopupVideoPanel", "NAddZakladku", "Добавить закладку"},
    {"PopupVideoPanel", "NKommZakladku", "Добавить свой комментарий"},
    {"PopupVideoPanel", "NDelZakladku", "Удалить закладку"},
    {"PopupVideoPanel", "NClearlZakladki", "Удалить все закладки"},
    {"PopupLeftPanel", "CHShowSpeed", "Индикатор скорости"},
    {"PopupLeftPanel", "CHLoPanel", "Индикаторы в строке состояния"},
    {"PopupOpenOld", "N24", "Продолжить чтение"},
    {"PopupOpenOld", "N25", "Открыть заново"},
    {"PopupVopros", "N26", "Домашняя страница программы"},
    {"PopupVopros", "N30", "Помощь"},
    {"PopupVopros", "N28", "О программе"},
};

// Created before any row is read, so rows may name them as owners.
constexpr const char* kPopupMenus[] = {"PopupFile",       "PopupText",      "PopupTunes",  "PopupVideoPanel",
                                       "PopupLeftPanel", "PopupOpenOld", "PopupVopros"};

// A linear scan: true when any row names this as its menu. For example "N4" owns N5 and N6, and N5
// owns N7 to N9.
bool opensSubmenu(std::string_view name)
{
    for (const MenuRow& row : kMenuRows)
        if (name == row.menu)
            return true;
    return false;
}

// Opens menu when the widget is right-clicked.
void attachPopup(QWidget* widget, QMenu* menu)
{
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu,
                     [widget, menu](const QPoint& at) { menu->popup(widget->mapToGlobal(at)); });
}

}

void TMFLintora::buildPopupMenus()
{
    // The keys are views of the tables' string literals, which live for the whole program.
    std::map<std::string_view, QMenu*> menus;
    for (const char* name : kPopupMenus) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(name));
        menus[name] = menu;
    }
    for (const MenuRow& row : kMenuRows) {
        // std::map::at throws std::out_of_range for an owner not yet created.
        QMenu* owner = menus.at(row.menu);
        const QString name = QString::fromLatin1(row.name);
        const QString caption = QString::fromUtf8(row.caption);
        if (opensSubmenu(row.name)) {
            QMenu* sub = owner->addMenu(caption);
            sub->setObjectName(name);
            menus[row.name] = sub;
            continue;
        }
        // Separators also get a name (N20, N13).
        QAction* item = caption == QLatin1String("-") ? owner->addSeparator() : owner->addAction(caption);
        item->setObjectName(name);
    }
    for (const char* checkable : {"CHShowSpeed", "CHLoPanel", "NZakladki", "NPopupTextZakl"})
        findChild<QAction*>(QString::fromLatin1(checkable))->setCheckable(true);
    QMenu* openOld = menus.at("PopupOpenOld");
    // The first action of PopupOpenOld is N24, which becomes its default item.
    openOld->setDefaultAction(openOld->actions().constFirst());

    Ui::TMFLintora& ui = *m_ui;
    connect(findChild<QAction*>(QStringLiteral("N22")), &QAction::triggered, this, &QWidget::close);
    connect(findChild<QAction*>(QStringLiteral("N14")), &QAction::triggered, this, &TMFLintora::LqButton_1Click);
    connect(findChild<QAction*>(QStringLiteral("N15")), &QAction::triggered, this,
            [this] { m_controller->ReadClipboardText(); });
    connect(findChild<QAction*>(QStringLiteral("N18")), &QAction::triggered, this, &TMFLintora::LqButton_3Click);
    const auto under = [](TLqButton* button, QMenu* menu) {
        button->OnClick = [button, menu](QObject*) {
            // The menu opens just below the button's bottom-left corner.
            menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        };
    };
    under(ui.LqButton2, menus.at("PopupFile"));
    under(ui.LqButton3, menus.at("PopupText"));
    under(ui.LqButton4, menus.at("PopupTunes"));
    // These menus open at the cursor rather than under their button.
    connect(ui.SpeedButton3, &QToolButton::clicked, this, [menu = menus.at("PopupVopros")] { menu->popup(QCursor::pos()); });
    connect(ui.SpeedButton7, &QToolButton::clicked, this, [menu = menus.at("PopupOpenOld")] { menu->popup(QCursor::pos()); });
    attachPopup(ui.VideoPanel1, menus.at("PopupVideoPanel"));
    attachPopup(ui.Zakladki1, menus.at("PopupVideoPanel"));
    attachPopup(ui.Memo2, menus.at("PopupFile"));
    // Several widgets share one menu; each gets its own right-click handler.
    for (QWidget* w : {static_cast<QWidget*>(ui.Image4), static_cast<QWidget*>(ui.Image5),
                       static_cast<QWidget*>(ui.Image6), static_cast<QWidget*>(ui.LoPanel),
                       static_cast<QWidget*>(ui.Panel12)})
        attachPopup(w, menus.at("PopupLeftPanel"));
}
