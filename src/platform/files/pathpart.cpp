/*
 * Two plain string helpers that never touch the file system: one makes an outside name into a
 * single path part, the other takes the last part of a path.
 */
#include "platform/files/pathpart.h"

#include <algorithm>

namespace lintora::platform {

QString safePathPart(const QString& name)
{
    QString part = name;
    part.replace(QLatin1Char('/'), QLatin1Char('_'));
    part.replace(QLatin1Char('\\'), QLatin1Char('_'));
    part.replace(QChar(0), QLatin1Char('_'));
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
        part.prepend(QLatin1Char('_'));
    return part;
}

QString fileNamePart(const QString& path)
{
    // With no separator both searches give -1, so cut + 1 is 0 and the whole string comes back;
    // "a\b/c" gives "c".
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

}
