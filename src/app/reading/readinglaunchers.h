#pragma once

#include "app/reading/launchedwindows.h"
#include "engine/history/propertytextfile.h"
#include "services/fileops/aos.h"
#include "services/storage/fontpack.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>

class QWidget;
class TReadTextFile;
class TVideoPanel;

namespace lintora::app {

// Every window and outside program a reading main window's commands start, as replaceable
// functions: standard() gives the program's own; tests put recorders in their place.
struct ReadingLaunchers {
    std::function<bool(QWidget* owner, QWidget* readingPanel, TVideoPanel* display)> settingsDialog;
    std::function<bool(QWidget* owner, TReadTextFile* source, TVideoPanel* display, const TOpenDocumentProc& open)>
        openingWizard;
    std::function<void(int32_t position)> statistics;
    std::function<void(QWidget* owner, TReadTextFile* source, bool& showBookmarks)> findDialog;
    std::function<void(TPropertyTextFile* history, int& position, TTime& duration, QString& fileName, QWidget* owner)>
        openedTextsList;
    std::function<bool(const QString& caption, const QString& root, QString& fileName)> browseFile;
    // InputLineDialog: 1 on OK with text changed, 2 otherwise.
    std::function<int(const QString& caption, QString& text, int maxLength)> inputLine;
    // EditCommentDialog: 1 on OK with text changed, 2 otherwise.
    std::function<int(QString& text)> editComment;
    std::function<void(int seconds, bool autoClose)> splash;
    std::function<bool(QWidget* owner, TFontSpec& font)> fontDialog;
    // A folder at or under root; true with folder set when one was chosen.
    std::function<bool(QWidget* owner, const QString& caption, const QString& root, QString& folder)> folderDialog;
    // ShellCopyFiles into folder with rename on collision: 0 on success.
    std::function<int(QWidget* owner, const TAOS& files, const QString& folder)> copyFiles;
    // The program's home-page address.
    std::function<QString()> homePageAddress;
    // Hands a file or web address to the desktop's opener; a failure is told.
    std::function<void(const QUrl& url)> openUrl;
    std::function<void()> trainer;

    static ReadingLaunchers standard();
};

}
