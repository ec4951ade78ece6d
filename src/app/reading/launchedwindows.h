#pragma once

#include <QString>

#include <functional>

// Opens a document for reading by its full file name; True when it was opened. Empty: absent.
using TOpenDocumentProc = std::function<bool(const QString& FileName)>;
