#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

// The translation hook: Mode (the programs pass 2), the address of a pointer to a NUL-terminated
// Windows-1251 text, the address of a length word (output only). A hook with a translation points
// the text pointer at it (the text stays owned by the hook's side) and answers true; without one it
// leaves the pointer alone and answers false.
using TGetPerevodFunc = bool (*)(std::uint16_t Mode, const char** Text, std::uint16_t* Len);

// Set by the program body right after it loads the language library (usually to LibGetPerevod);
// null means no translation. Main thread only.
extern TGetPerevodFunc TranslationHook;

// The translate function T: the Russian text in the interface language of the installed language
// library, or the source itself when there is no hook, no translation, or the hook throws. An
// empty source never reaches the hook. Never fails.
QString TranslateText(const QString& Source);

inline QString T(const QString& source) { return TranslateText(source); }
// For UTF-8 Russian literals in our sources.
inline QString T(const char* utf8) { return TranslateText(QString::fromUtf8(utf8)); }

// Every byte of 1 to 31 except 9 (TAB) lowered by 9, modulo 256: a multi-line text becomes one
// line, CR LF becoming the bytes 4 and 1. Window texts are looked up in this form.
void ShiftControlCharsDown(QByteArray& S);
// Every byte of 1 to 31 except 9 raised by 9: the bytes 4 and 1 of a translation become CR LF.
void ShiftControlCharsUp(QByteArray& S);

namespace lintora::services {

// The common step of every lookup: asks TranslationHook about 1251 bytes (Mode 2) and answers the
// translation's bytes, copied at once, or nothing when there is no hook, the hook left the text
// pointer where it was (or cleared it), or the hook threw. Does not skip empty texts.
std::optional<QByteArray> lookUpTranslation(const QByteArray& source1251);

// A window text looked up the way window translation does it: its line breaks go to the hook as
// the bytes 4 and 1 (ShiftControlCharsDown) and come back from the translation as LF. Nothing
// when the hook has no translation.
std::optional<QString> translateWindowText(const QString& text);

// T for a text of several lines (a message with line breaks): the translation with its line
// breaks as LF, or the source itself.
QString translateLines(const QString& source);
// For UTF-8 Russian literals in our sources.
inline QString translateLines(const char* utf8) { return translateLines(QString::fromUtf8(utf8)); }

}
