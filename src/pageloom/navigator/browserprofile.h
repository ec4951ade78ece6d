#pragma once

#include <QString>

class QWebEngineProfile;

namespace lintora::pageloom {

// The navigator's browser profile for a data folder, made on first use and kept while the
// application lives (deleted when it quits). Persistent, as users expect of a browser (cookies and
// logins kept): its files are in dataDir + "browser/<program>", the program being the host's
// executable name; a folder another process is using is never shared, the next free
// "<program>-<n>" is taken instead. Off the record when dataDir is empty or no folder can be had.
// Call only with a QApplication on the main thread.
QWebEngineProfile* navigatorProfile(const QString& dataDir);

}
