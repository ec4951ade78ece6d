/*
 * Loads the library before installing its hook and clears the hook before freeing the library, so
 * the hook is not left pointing into an unloaded library.
 */
#include "services/language/interfacelanguage.h"

#include "platform/toolkittranslations.h"
#include "services/language/lqzlibml.h"
#include "services/language/lqzml.h"

void LoadInterfaceLanguage(const QString& Folder)
{
    LoadLanguageLibrary(Folder);
    TranslationHook = LibGetPerevod;
    lintora::platform::installToolkitTranslations(lintora::services::interfaceLocale());
}

void FreeInterfaceLanguage(bool DumpStrings)
{
    TranslationHook = nullptr;
    FreeLanguageLibrary(DumpStrings);
}

namespace lintora::services {

QLocale interfaceLocale()
{
    const QLocale library(LibLanguageWord().toLower());
    // An empty or unrecognised language word yields QLocale::C, which falls back to Russian.
    return library.language() == QLocale::C ? QLocale(QLocale::Russian) : library;
}

}
