#pragma once

// The interface language of a program: Russian, or the language of the language library beside
// the program. Every program with windows starts it before its first window and frees it after
// its message loop has ended.

#include <QLocale>
#include <QString>

// Loads the language library from Folder (LoadLanguageLibrary), installs its translation hook
// (TranslationHook := LibGetPerevod) and the toolkit's own translations for the interface
// language, so the toolkit's dialogs speak it too, whatever the desktop's language. Needs the
// application object.
void LoadInterfaceLanguage(const QString& Folder);

// Unhooks the translation and frees the language library (FreeLanguageLibrary(DumpStrings)).
void FreeInterfaceLanguage(bool DumpStrings);

namespace lintora::services {

// Russian without the language library; with it, the language its word names (Russian when the
// library names none the toolkit knows).
QLocale interfaceLocale();

}
