/*
 * Turns typed text into a URL and checks its scheme against a fixed list before anything is
 * loaded.
 */
#include "pageloom/navigator/navaddress.h"

#include <QStringList>

namespace lintora::pageloom {

QUrl pageUrl(const QString& address)
{
    const QString trimmed = address.trimmed();
    // fromUserInput completes a bare host to an http address; blank text gives an invalid URL.
    return trimmed.isEmpty() ? QUrl() : QUrl::fromUserInput(trimmed);
}

bool isPageAddress(const QUrl& url)
{
    static const QStringList schemes {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                      QStringLiteral("ftp")};
    // Scheme case is ignored.
    return url.isValid() && schemes.contains(url.scheme(), Qt::CaseInsensitive);
}

}
