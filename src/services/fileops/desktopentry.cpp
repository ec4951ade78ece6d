#include "services/fileops/desktopentry.h"

#include "platform/files/atomicfile.h"
#include "platform/files/pathpart.h"
#include "services/storage/readsys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace lintora::services {

QString escapeDesktopValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control
                || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                out += QLatin1Char(' ');
            else
                out += c;
        }
    }
    if (out.startsWith(QLatin1Char(' ')))
        out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

QByteArray linkDesktopEntry(const QString& name, const QString& target)
{
    const QString shown = name.trimmed().isEmpty() ? QFileInfo(target).fileName() : name;
    const QString url = QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()).toEncoded());
    // A link entry has no working folder (Path is for applications only), and a description equal
    // to the name is left out as redundant.
    const QString text = QStringLiteral("[Desktop Entry]\nVersion=1.0\nType=Link\nName=") + escapeDesktopValue(shown)
        + QStringLiteral("\nURL=") + escapeDesktopValue(url) + QStringLiteral("\n");
    return text.toUtf8();
}

}

bool CreateDesktopShortcut(const QString& Target, const QString& Name)
{
    const QString desktop = GetDesktopFolder();
    if (desktop.isEmpty() || Target.isEmpty())
        return false;
    if (!QFileInfo(desktop).isDir() && !QDir().mkpath(desktop))
        return false;
    // The file name is ours to choose: one line, no separators, short enough for the file system
    // (with room for the temporary name it is written under).
    QString base = lintora::platform::safePathPart(Name.simplified());
    while (QFile::encodeName(base).size() > 200)
        base.chop(base.size() > 1 && base.back().isLowSurrogate() ? 2 : 1);
    const QString path = desktop + QLatin1Char('/') + base + QStringLiteral(".desktop");
    if (!lintora::platform::writeFileAtomically(path, lintora::services::linkDesktopEntry(Name, Target)))
        return false;
    // Desktops start only entries their owner may execute.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return true;
}
