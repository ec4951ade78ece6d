#include "pageloom/navigator/mymenuitem.h"

TMyMenuItem::TMyMenuItem(const QString& caption, const QString& linkFile, QObject* parent)
    : QAction(parent), LinkFile(linkFile)
{
    // "&" in a name is a letter of the name, not a shortcut mark.
    QString text = caption;
    setText(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
}
