/*
 * Fills a ReadingLaunchers with the program's own dialogs and shell calls. Most slots take a free
 * function as it stands; lambdas adapt those whose signatures differ, adding the translating
 * callback for the find dialog and the opened-texts list, the shown-name function for that list,
 * and fixed flags for the file copy. The trainer slot is left empty, so a caller has to test it
 * before calling it, as LqButton_9Click does.
 */
#include "app/reading/readinglaunchers.h"

#include "app/reading/buffernames.h"
#include "app/settings/fontchooser.h"
#include "app/settings/lqmaster.h"
#include "app/settings/lqtundlg.h"
#include "app/filebrowser/openfile.h"
#include "app/stats/lqstats.h"
#include "engine/history/lqspopens.h"
#include "engine/navigation/findt.h"
#include "engine/textsource/readtextfile.h"
#include "services/fileops/copyfolder.h"
#include "services/fileops/shellfileops.h"
#include "services/language/lqzlibml.h"
#include "services/language/lqzml.h"
#include "services/windows/lqinpstr.h"
#include "services/windows/lqinputm.h"
#include "services/windows/upause.h"
#include "services/windows/weblink.h"


namespace lintora::app {

namespace {

// Wraps T in a plain function so it can be passed as a function pointer to the find dialog and the
// opened-texts list, which translate their own captions with it.
QString translateText(const QString& text)
{
    return T(text);
}

}

ReadingLaunchers ReadingLaunchers::standard()
{
    ReadingLaunchers l;
    l.settingsDialog = &ShowSettingsDialog;
    l.openingWizard = &ShowOpeningWizard;
    l.statistics = [](int32_t position) { ShowStatistics(position); };
    l.findDialog = [](QWidget* owner, TReadTextFile* source, bool& showBookmarks) {
        ShowFindDialog(owner, source, showBookmarks, &translateText);
    };
    l.openedTextsList = [](TPropertyTextFile* history, int& position, TTime& duration, QString& fileName,
                           QWidget* owner) {
        ShowOpenedTextsList(history, position, duration, fileName, owner, &translateText, &shownDocName);
    };
    l.browseFile = &BrowseFile;
    l.inputLine = &InputLineDialog;
    l.editComment = &EditCommentDialog;
    l.splash = &ShowSplash;
    l.fontDialog = &chooseFont;
    l.folderDialog = &lintora::services::chooseFolderUnder;
    l.copyFiles = [](QWidget* owner, const TAOS& files, const QString& folder) {
        // The two fixed flags are handed to ShellCopyFiles unchanged; the result is passed
        // through, and NPopupTextIzbrClick treats 0 as success.
        return ShellCopyFiles(owner, files, folder, false, true);
    };
    l.homePageAddress = &GetHomePageUrl;
    l.openUrl = &lintora::services::openPageOrTell;
    return l;
}

}
