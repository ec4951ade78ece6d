#include "services/windows/weblink.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace lintora::services {

QUrl webAddressUrl(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return {};
    return url;
}

bool openWithDesktopOpener(const QUrl& url)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty() || url.isEmpty())
        return false;
    return QProcess::startDetached(opener, {url.toString(QUrl::FullyEncoded)});
}

bool openWebAddress(const QString& address)
{
    const QUrl url = webAddressUrl(address);
    return !url.isEmpty() && QDesktopServices::openUrl(url);
}

}
