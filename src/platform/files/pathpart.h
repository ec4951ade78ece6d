#pragma once

#include <QString>

namespace lintora::platform {

// Turns a name from outside (a document, a web page, a library, a translation) into one safe
// path part: separators and NULs become "_", and "", "." and ".." become "_", "_." and "_..".
QString safePathPart(const QString& name);

// The file-name part of a path written with "/" or "\" separators.
QString fileNamePart(const QString& path);

}
