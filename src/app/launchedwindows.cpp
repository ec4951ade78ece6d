#include "app/launchedwindows.h"

bool ShowSettingsDialog(QWidget*, QWidget*, TVideoPanel*)
{
    return false;
}

bool ShowOpeningWizard(QWidget*, TReadTextFile*, TVideoPanel*, const TOpenDocumentProc&)
{
    return true;
}

bool BrowseFile(const QString&, const QString&, QString&)
{
    return false;
}
