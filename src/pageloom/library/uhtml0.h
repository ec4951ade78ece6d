#pragma once

// The link library's windows, each created, translated, shown modally over owner and destroyed
// here. Folders carry a trailing "/".

#include <QString>

class QWidget;

// The link-library window on page "Библиотеки" over Folder (favourites from FavoritesFolder). On
// Accepted, Name receives the chosen file's full path and Address its address. A non-empty
// ShowEntry names a file of Folder to bring into view when it is listed.
bool ShowLinkLibrary(QWidget* owner, const QString& Folder, const QString& FavoritesFolder, QString& Name,
                     QString& Address, const QString& ShowEntry = {});

// The same window opened on page "Избранное".
bool ShowFavorites(QWidget* owner, const QString& Folder, const QString& FavoritesFolder, QString& Name,
                   QString& Address);

// The add dialog with both edits filled (after translation, so a name equal to an interface text
// stays as given). On OK the file is already written: Name and Address receive the edits' texts
// and *WrittenPath, when given, the file's full path.
bool ShowAddLinkDialog(QWidget* owner, const QString& LibDir, QString& Name, QString& Address,
                       QString* WrittenPath = nullptr);

// The rename dialog over the file Path with the name (its file name without folder and extension)
// and Address filled in. On OK the file is already rewritten under its new name: Path receives
// its new full path and Address the new address.
bool ShowRenameLinkDialog(QWidget* owner, const QString& LibDir, QString& Path, QString& Address);
