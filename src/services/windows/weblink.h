#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace lintora::services {

// The address as a URL when it is an http or https address with a host; an empty URL otherwise.
QUrl webAddressUrl(const QString& address);

// Hands the URL to the desktop's opener (xdg-open found on PATH). When there is no opener, it
// cannot be started or it ends with a non-zero status, failed() runs (at once, or later on the
// main thread). An opener still running when the program ends is left running.
void openWithDesktopOpener(const QUrl& url, const std::function<void()>& failed);

// Runs the event loop until every opener started here has ended (and a failure told), at most
// timeoutMs: a program about to end waits so that a refusal is still told.
void waitForDesktopOpeners(int timeoutMs);

// The local file or the address of url, as a user would type it to open it by hand.
QString pageShownName(const QUrl& url);

// Opens url with the desktop's opener; when that fails, a message box over the active window says
// that the page could not be opened and names its file or address.
void openPageOrTell(const QUrl& url);

// Opens an http or https address (with a host) with the desktop's opener; any other address is
// refused. True when it was handed to the opener and the opener accepted it.
bool openWebAddress(const QString& address);

}
