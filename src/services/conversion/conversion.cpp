/*
 * Connects the service-layer text conversion to the progress window, and saves the clipboard's
 * text to a file.
 */
#include "services/conversion/conversion.h"

#include "services/conversion/lqscroll.h"
#include "services/conversion/unicodetagging.h"
#include "services/conversion/textfiles.h"
#include "platform/files/atomicfile.h"

#include <QClipboard>
#include <QGuiApplication>

bool UnicodeFileToTaggedText(const QString& Source, const QString& Target)
{
    lintora::services::ConversionProgress progress;
    // Each callback forwards to the progress window's free functions; unicodeFileToTaggedText
    // decides when to call them.
    progress.show = [] { ShowConversionProgress(); };
    progress.update = [](qint64 total, qint64 position) { UpdateConversionProgress(total, position); };
    progress.close = [] { CloseConversionProgress(); };
    return lintora::services::unicodeFileToTaggedText(Source, Target, progress);
}

bool SaveClipboardText(const QString& Target)
{
    // The clipboard exists only under a GUI application, so a core-only or absent application
    // object returns false before Target is touched.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
    return lintora::platform::writeFileAtomically(Target, lintora::services::toCp1251CrLf(text) + "\r\n",
                                                 lintora::platform::SavedFileAccess::OwnerOnly);
}
