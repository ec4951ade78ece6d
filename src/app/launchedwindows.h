#pragma once

#include <QString>

#include <functional>

class QWidget;
class TReadTextFile;
class TVideoPanel;

// Windows that the main window opens and other parts of the program build. Until a part is in,
// its function here answers as its window would on cancel.

// Opens a document for reading by its full file name; True when it was opened. Empty: absent.
using TOpenDocumentProc = std::function<bool(const QString& FileName)>;

// The file browser rooted at RootFolder; True with FileName set when a file was chosen.
bool BrowseFile(const QString& Caption, const QString& RootFolder, QString& FileName);
