#pragma once

#include <QString>
#include <QUrl>

namespace lintora::services {

// The address as a URL when it is an http or https address with a host; an empty URL otherwise.
QUrl webAddressUrl(const QString& address);

// Hands the URL to the desktop's opener (xdg-open found on PATH), started detached. False when
// there is no opener or it could not be started; what the opener then does is not reported.
bool openWithDesktopOpener(const QUrl& url);

// Opens an http or https address (with a host) with the desktop's opener; any other address is
// refused. True when it was handed to the opener and the opener accepted it.
bool openWebAddress(const QString& address);

}
