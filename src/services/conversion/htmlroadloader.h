#pragma once

#include <QString>

namespace lintora::services {

// HtmlToTextFile (loadhtml.h) through libhtmlroad.so in the program's own folder, loaded by
// absolute path on the first call and kept; its window is translated through the program's
// TranslationHook. False, as for a failed road, when there is no application object, the module is
// missing or cannot be loaded (tried once per process), or the road fails. Main thread only.
bool htmlToTextFileByModule(const QString& Source, const QString& Target);

}
