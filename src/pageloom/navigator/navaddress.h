#pragma once

// The addresses that the navigator hands its browser. They all come from outside (the address
// box, the address list, link files, favourites, the host's start address), so only those of a
// scheme that pages are loaded from reach the browser. Qt Core only.

#include <QString>
#include <QUrl>

namespace lintora::pageloom {

// The address as the browser gets it: blanks around it dropped, a bare host or path completed to
// an http or file address. Invalid for an empty or unusable address.
QUrl pageUrl(const QString& address);

// True for a scheme that pages are loaded from: http, https, file and ftp. Script and inline
// content (javascript:, data:) and every other scheme are no page addresses.
bool isPageAddress(const QUrl& url);

}
