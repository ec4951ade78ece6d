/*
 * Replaces the web view's own context menu. Each right click is mapped to screen coordinates,
 * sorted into a menu kind from the engine's last context-menu request, and handed to OnMenuPopup;
 * with no handler set, the view's standard menu is shown instead.
 */
#include "pageloom/navigator/mywebbr.h"

#include <QMenu>
#include <QWebEngineContextMenuRequest>

TMyWebBrowser::TMyWebBrowser(QWidget* parent) : QWebEngineView(parent)
{
    // With this policy the view emits customContextMenuRequested instead of opening its own menu.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &TMyWebBrowser::menuRequested);
}

bool TMyWebBrowser::DoMenuPopup(int X, int Y, std::uint32_t ID)
{
    if (!OnMenuPopup)
        return false;
    OnMenuPopup(this, X, Y, ID);
    return true;
}

void TMyWebBrowser::menuRequested(const QPoint& position)
{
    const QPoint screen = mapToGlobal(position);
    if (DoMenuPopup(screen.x(), screen.y(), menuKind()))
        return;
    QMenu* menu = createStandardContextMenu();
    // The menu deletes itself when closed, so each popup leaves nothing behind.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(screen);
}

std::uint32_t TMyWebBrowser::menuKind() const
{
    // The checks run in this order, so a link beats an image, and so on down: an image inside a
    // link gives MenuAnchor.
    const QWebEngineContextMenuRequest* request = lastContextMenuRequest();
    if (!request)
        return MenuDefault;
    if (request->linkUrl().isValid())
        return MenuAnchor;
    if (request->mediaType() == QWebEngineContextMenuRequest::MediaTypeImage)
        return MenuImage;
    if (request->isContentEditable())
        return MenuControl;
    if (!request->selectedText().isEmpty())
        return MenuTextSelect;
    return MenuDefault;
}
