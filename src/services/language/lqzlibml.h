#pragma once

// The program side of the interface-language library liblexikit.so: loading it from the program
// folder, binding its exports by name, the translation hook built on its lookup, the list of texts
// it could not translate, the language-test files, and the author line and web addresses with
// built-in fallbacks. Without the library everything still works: texts stay Russian and the
// fallbacks apply. Main thread only; nothing here shows a message or throws.

#include "services/language/lqzml.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// The font lookup of the library: class name and second key, the address of the caller's font-name
// pointer and of two integers; true on a match (see liblexikit's GetFontComp).
using TGetFontCompFunc = bool (*)(const char* ClassName, const char* Key2, const char** FontName,
                                  std::int32_t* Int1, std::int32_t* Int2);

// The loaded library's handle; null when it is not loaded.
extern void* LanguageLibrary;

// The texts (1251 bytes, in the form they were asked for) that the library had no translation for,
// each once, first met first; texts that differ only in letter case count once. Emptied by
// LoadLanguageLibrary.
extern QList<QByteArray> UntranslatedList;

// Loads Folder + "/liblexikit.so" and binds its exports. Folder must be an absolute path (the
// program's own folder, QCoreApplication::applicationDirPath()); an empty or relative folder loads
// nothing. A missing library or export leaves that entry unbound; this is no error. Frees a library
// loaded before. Always starts a fresh UntranslatedList.
void LoadLanguageLibrary(const QString& Folder);

// A TGetPerevodFunc over the library's lookup; install it as TranslationHook. False, with nothing
// changed, for a null or empty text or without the library. Records the text in UntranslatedList
// when the library has no translation for it.
bool LibGetPerevod(std::uint16_t Mode, const char** Text, std::uint16_t* Len);

// A TGetFontCompFunc over the library's font lookup; false, with nothing changed, without it.
bool LibGetFontComp(const char* ClassName, const char* Key2, const char** FontName, std::int32_t* Int1,
                    std::int32_t* Int2);

// The library's author line, or the built-in one.
QString GetAuthorLine();
// The library's home-page or information-page address, or Default.
QString LibHomePageUrl(const QString& Default);
QString LibInfoPageUrl(const QString& Default);
// The same with the product's own addresses as the defaults.
QString GetHomePageUrl();
QString GetInfoPageUrl();
// The library's word for its language ("BG"), or empty without the library.
QString LibLanguageWord();

// Called once after the message loop has ended. With DumpStrings the library writes its source
// column to "RusStroki.txt" and then UntranslatedList is written to "sRusNew.txt" (each entry and
// CR LF), both in the current folder; when the library fails to write its file, "sRusNew.txt" is
// not written. Then frees the library and unbinds every export; the hook then answers false.
void FreeLanguageLibrary(bool DumpStrings);

namespace lintora::services {

// The built-in author line and addresses used without the library.
QString builtInAuthorLine();
QString builtInHomePageUrl();
QString builtInInfoPageUrl();

// True when the program's arguments (arguments()[0] being the program) are exactly the word "test":
// the run that writes the language-test files at its end.
bool isLanguageTestRun(const QStringList& arguments);

}
