#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The user's home trash laid out as freedesktop.org trash folders are: $XDG_DATA_HOME/Trash with
// files/<name> and info/<name>.trashinfo.

namespace lintora::services {

// The home trash folder, "" when no data home is known.
QString homeTrashFolder();

// The .trashinfo content for a file that lived at absolutePath and was deleted at `when` (local
// time): the path percent-encoded, "/" kept.
QByteArray trashInfo(const QString& absolutePath, const QDateTime& when);

// A name reserved in the home trash for absolutePath: its info file is written (created
// exclusively, so two deletions never share a name) and filesPath is free. Nothing when the
// trash cannot be made or written.
struct TrashSlot {
    QString filesPath;
    QString infoPath;
};
std::optional<TrashSlot> reserveTrashSlot(const QString& absolutePath, const QDateTime& when);

}
