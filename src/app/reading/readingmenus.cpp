/*
 * Sets the checked and enabled state of menu actions from the reading controller's state as a menu
 * opens. Actions are looked up by object name among owner's children, and the result is used
 * directly, so each named action must exist under owner.
 */
#include "app/reading/readingmenus.h"

#include "app/reading/readingcontroller.h"

#include <QAction>

namespace lintora::app {

namespace {

QAction* item(const QObject& owner, const char* name)
{
    return owner.findChild<QAction*>(QString::fromLatin1(name));
}

}

void enableBookmarkItems(const ReadingController& c, const QObject& owner)
{
    const bool opened = c.TextOpened();
    const bool shown = c.BookmarkPanelVisible();
    item(owner, "NZakladki")->setChecked(shown);
    item(owner, "NZakladki")->setEnabled(opened);
    const bool bookmarkTools = shown && opened;
    item(owner, "NAddZakladku")->setEnabled(bookmarkTools && c.CanAddBookmark());
    item(owner, "NKommZakladku")->setEnabled(bookmarkTools && !c.ReadsClipboardText());
    item(owner, "NDelZakladku")->setEnabled(bookmarkTools);
    item(owner, "NClearlZakladki")->setEnabled(bookmarkTools);
}

void enableTextItems(const ReadingController& c, const QObject& owner)
{
    const bool opened = c.TextOpened();
    item(owner, "NPopupTextZakl")->setChecked(c.BookmarkPanelVisible());
    // The same three actions are enabled together whenever a text is open, whether or not the
    // bookmark panel shows.
    for (const char* name : {"NPopupTextZakl", "NPopupTextFind", "NPopupTextIzbr"})
        item(owner, name)->setEnabled(opened);
}

}
