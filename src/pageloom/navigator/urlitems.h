#pragma once

// The address list file "urlitems.txt": one address a line, UTF-8, every line ending in CR LF, in
// the order of the address box's list, no two addresses that differ only in case. Qt Core only.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lintora::pageloom {

// The addresses of the file at path: lines split at LF with a CR before it dropped, empty lines
// skipped, a later address equal to an earlier one (ignoring case) skipped. Any content loads; a
// missing or unreadable file gives an empty list.
QStringList readAddressList(const QString& path);

// The file's content for the list: each address followed by CR LF ("" for an empty list).
QByteArray addressListBytes(const QStringList& addresses);

// True when the list holds address, ignoring case.
bool containsAddress(const QStringList& addresses, const QString& address);

}
