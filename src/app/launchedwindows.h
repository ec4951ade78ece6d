#pragma once

#include <QString>

#include <functional>

class QWidget;
class TReadTextFile;
class TVideoPanel;

// Windows that the main window opens and other parts of the program build. Until a part is in,
// its function here answers as its window would on cancel.

// Opens a document for reading; True when it was opened.
using TOpenDocumentProc = std::function<bool(const QString& FileName)>;

// The display-settings dialog over the main window, the reading area and the display panel;
// True when it closed with OK.
bool ShowSettingsDialog(QWidget* MainWindow, QWidget* ReadingPanel, TVideoPanel* VideoPanel);
// The opening wizard; always True.
bool ShowOpeningWizard(QWidget* MainWindow, TReadTextFile* ReadTextFile, TVideoPanel* VideoPanel,
                       const TOpenDocumentProc& OpenDocument);
// The file browser rooted at RootFolder; True with FileName set when a file was chosen.
bool BrowseFile(const QString& Caption, const QString& RootFolder, QString& FileName);
