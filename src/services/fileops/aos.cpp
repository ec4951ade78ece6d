/*
 * Builds path lists for the shell file operations. TAOS keeps a count and a saturating total
 * length beside its items, and BuildPathList flattens paths into the NUL-separated form.
 */
#include "services/fileops/aos.h"

#include <limits>

TAOS SharedFileList;

void InitAOS(TAOS& List)
{
    List.Count = 0;
    List.Size = 0;
    List.Items.clear();
}

void AddToAOS(TAOS& List, const QString& Path)
{
    // The sum is formed in 64 bits and clamped, so Size stops at the qint32 maximum instead of
    // wrapping.
    const qint64 size = qint64(List.Size) + Path.size();
    List.Size = static_cast<qint32>(qMin<qint64>(size, std::numeric_limits<qint32>::max()));
    List.Items.append(Path);
    List.Count = static_cast<qint32>(qMin<qint64>(List.Items.size(), std::numeric_limits<qint32>::max()));
}

TAOS AOSOf(const QStringList& Paths)
{
    TAOS list;
    for (const QString& path : Paths)
        AddToAOS(list, path);
    return list;
}

TBuffer BuildPathList(const QStringList& Items)
{
    TBuffer buffer;
    for (const QString& path : Items) {
        for (const QChar c : path)
            buffer.append(c);
        buffer.append(QChar(0));
    }
    // The final NUL closes the list. For {"a", "bc"} the buffer is a\0bc\0\0; an empty list gives
    // a single NUL.
    buffer.append(QChar(0));
    return buffer;
}
