#pragma once

#include "services/fileops/aos.h"
#include "services/fileops/desktopentry.h"
#include "services/fileops/fileengine.h"

#include <QString>

class QAbstractItemView;
class QWidget;

// The file commands of the reading programs: copy, move, delete, paste, mail and desktop
// shortcuts over lists of paths (TAOS). Main thread only. Owner is the window the questions,
// messages and progress belong to (may be null). Prompter, when given, answers instead of the
// dialogs (tests); the caller keeps it.

// The full paths of the selected items of a list view over a QFileSystemModel (also behind proxy
// models), in the view's item order, into List (emptied first). Always true.
bool GetSelectedFiles(QAbstractItemView* ListView, TAOS& List);

// Copies (Move false) or moves the first List.Count paths into DestFolder; see
// lintora::services::copyFiles. 0 success, 1223 cancelled, anything else an error that has been
// shown.
int ShellCopyFiles(QWidget* Owner, const TAOS& List, const QString& DestFolder, bool Move, bool RenameOnCollision,
                   lintora::services::FilePrompter* Prompter = nullptr);

// Deletes the paths: with AllowUndo into the trash, otherwise for good after one question (No
// gives 1223 and removes nothing). Results as ShellCopyFiles.
int ShellDeleteFiles(QWidget* Owner, const TAOS& List, bool AllowUndo,
                     lintora::services::FilePrompter* Prompter = nullptr);

// When the clipboard holds local files (text/uri-list), puts them into List and copies them into
// DestFolder (never moves them, even when they were cut elsewhere); true then, whatever the copy
// gave. False, with nothing copied and List unchanged, otherwise.
bool PasteFilesFromClipboard(QWidget* Owner, TAOS& List, const QString& DestFolder,
                             lintora::services::FilePrompter* Prompter = nullptr);

// Copies the paths into DestFolder; true only when that succeeded (false on errors, on Cancel and
// on an exception).
bool CopyFilesToFolder(QWidget* Owner, const TAOS& List, const QString& DestFolder,
                       lintora::services::FilePrompter* Prompter = nullptr);

// Opens a new mail message with the view's selected files attached (xdg-email, one --attach per
// file, started detached), then empties SharedFileList. Reports nothing.
void MailSelectedFiles(QWidget* Owner, QAbstractItemView* ListView);

// The folder of a tree view over a QFileSystemModel: its current node's path when that is a
// folder, otherwise the node's folder; "" when no node is current.
QString GetShellTreeFolder(QAbstractItemView* TreeView);
