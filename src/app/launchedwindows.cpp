/*
 * Always answers false and leaves FileName unchanged.
 */
#include "app/launchedwindows.h"

bool BrowseFile(const QString&, const QString&, QString&)
{
    return false;
}
