/*
 * Each function creates its library window on the stack, passes it to TranslateForm and runs it
 * application-modal. It copies results into the caller's references only when the window closes
 * with Accepted. On any other close the references keep their values and the answer is false. Both
 * library openers share runLibrary and differ only in the start page and the entry to bring into
 * view.
 */
#include "pageloom/library/uhtml0.h"

#include "pageloom/library/uhtml3.h"
#include "pageloom/library/uhtmllib.h"
#include "pageloom/library/uhtmlren.h"
#include "services/language/translateform.h"

#include <QFileInfo>

namespace {

bool runLibrary(QWidget* owner, const QString& folder, const QString& favorites, QString& name, QString& address,
                bool favoritesPage, const QString& showEntry)
{
    TUhtmllib_ window(folder, favorites, owner);
    TranslateForm(&window);
    if (favoritesPage)
        window.showFavoritesPage();
    // The entry is asked for before exec, while the folder may still be loading; the window keeps
    // it pending until the list reports it.
    if (!showEntry.isEmpty())
        window.showEntry(showEntry);
    window.setWindowModality(Qt::ApplicationModal);
    if (window.exec() != QDialog::Accepted)
        return false;
    name = window.SelectedFile;
    address = window.SelectedUrl;
    return true;
}

}

bool ShowLinkLibrary(QWidget* owner, const QString& Folder, const QString& FavoritesFolder, QString& Name,
                     QString& Address, const QString& ShowEntry)
{
    return runLibrary(owner, Folder, FavoritesFolder, Name, Address, false, ShowEntry);
}

bool ShowFavorites(QWidget* owner, const QString& Folder, const QString& FavoritesFolder, QString& Name,
                   QString& Address)
{
    return runLibrary(owner, Folder, FavoritesFolder, Name, Address, true, {});
}

bool ShowAddLinkDialog(QWidget* owner, const QString& LibDir, QString& Name, QString& Address, QString* WrittenPath)
{
    TUhtml3_ dialog(LibDir, owner);
    TranslateForm(&dialog);
    dialog.setTexts(Name, Address);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Name = dialog.nameText();
    Address = dialog.urlText();
    // WrittenPath is optional: a null pointer skips it.
    if (WrittenPath)
        *WrittenPath = dialog.WrittenPath;
    return true;
}

bool ShowRenameLinkDialog(QWidget* owner, const QString& LibDir, QString& Path, QString& Address)
{
    TUhtmlRen_ dialog(LibDir, Path, owner);
    TranslateForm(&dialog);
    // completeBaseName drops only the last extension, so "/lib/a.b.url" gives "a.b".
    dialog.setTexts(QFileInfo(Path).completeBaseName(), Address);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // WrittenPath holds the old path when the name was kept, and the new path otherwise.
    Path = dialog.WrittenPath;
    Address = dialog.urlText();
    return true;
}
