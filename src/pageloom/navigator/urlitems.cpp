/*
 * Reads and writes the address list file, and tests membership, all ignoring case. On reading, the
 * first spelling met wins.
 */
#include "pageloom/navigator/urlitems.h"

#include "platform/files/atomicfile.h"

#include <QSet>

namespace lintora::pageloom {

QStringList readAddressList(const QString& path)
{
    QStringList addresses;
    const std::optional<QByteArray> bytes = lintora::platform::readWholeFile(path);
    if (!bytes)
        return addresses;
    QSet<QString> seen;
    // A file ending in LF leaves a final empty piece, which the empty-line check skips.
    for (QByteArray line : bytes->split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QString address = QString::fromUtf8(line);
        // For lines "A.com", "a.COM", the second folds to the same key and is dropped, keeping
        // "A.com".
        if (!seen.contains(address.toCaseFolded())) {
            seen.insert(address.toCaseFolded());
            addresses << address;
        }
    }
    return addresses;
}

QByteArray addressListBytes(const QStringList& addresses)
{
    QByteArray bytes;
    for (const QString& address : addresses)
        bytes += address.toUtf8() + "\r\n";
    return bytes;
}

bool containsAddress(const QStringList& addresses, const QString& address)
{
    return addresses.contains(address, Qt::CaseInsensitive);
}

}
