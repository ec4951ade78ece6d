#pragma once

#include <QString>

// The names a reading program gives a text read from a reading buffer rather than from a
// document: the start document "#TempTextInFile" (another program wrote the buffer) and the
// clipboard text's name (GetClipboardDocName), which handed-over texts share.

namespace lintora::app {

// True when docName is one of those names.
bool namesBufferText(const QString& docName);

// The name a window shows for docName: the start document under the clipboard text's name, as the
// window's title names it; any other name as it stands.
QString shownDocName(const QString& docName);

}
