/*
 * Tells buffer names from document names, and shows the start document under the clipboard text's
 * name.
 */
#include "app/reading/buffernames.h"

#include "app/start/startword.h"
#include "services/storage/readsys.h"

namespace lintora::app {

bool namesBufferText(const QString& docName)
{
    return !docName.isEmpty() && (docName == QLatin1String(kTempTextDocument) || docName == GetClipboardDocName());
}

QString shownDocName(const QString& docName)
{
    return docName == QLatin1String(kTempTextDocument) ? GetClipboardDocName() : docName;
}

}
