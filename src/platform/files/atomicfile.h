#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace lintora::platform {

// Writes the whole file to a temporary file beside it (".<name>.XXXXXX") and renames it into
// place. On any failure the old file is left as it was, errno tells why (EINVAL for an empty path,
// EISDIR for a folder) and false is returned. Temporaries of that name left by saves that never
// finished are removed first (removeStaleTemporaries).
bool writeFileAtomically(const QString& path, QByteArrayView data);

// As writeFileAtomically, but the file appears only when nothing has its name yet (a file, a
// folder, a link, even a dangling one): false then, and nothing is changed.
bool writeNewFileAtomically(const QString& path, QByteArrayView data);

// Removes from folder the temporaries that writers which never finished left there: entries named
// prefix and six letters or digits (mkstemp's), ordinary files of this user, older than a minute
// and held locked by no writer (a writer keeps its temporary locked while it writes it).
void removeStaleTemporaries(const QString& folder, const QByteArray& prefix);

// The whole content of an ordinary file, or nothing when it cannot be read.
std::optional<QByteArray> readWholeFile(const QString& path);

}
