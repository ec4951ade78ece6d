#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace lintora::platform {

// Writes the whole file to a temporary file beside it (".<name>.XXXXXX") and renames it into
// place. On any failure the old file is left as it was and false is returned. Temporaries of that
// name left by saves that never finished (older than a minute, written by nobody) are removed first.
bool writeFileAtomically(const QString& path, QByteArrayView data);

// As writeFileAtomically, but the file appears only when nothing has its name yet (a file, a
// folder, a link, even a dangling one): false then, and nothing is changed.
bool writeNewFileAtomically(const QString& path, QByteArrayView data);

// The whole content of an ordinary file, or nothing when it cannot be read.
std::optional<QByteArray> readWholeFile(const QString& path);

// The first maxBytes bytes of an ordinary file (all of a shorter one; all of it when maxBytes is
// negative), or nothing when it cannot be read. Nothing past them is read.
std::optional<QByteArray> readFileStart(const QString& path, qint64 maxBytes);

}
