#pragma once

#include <QString>

// The translate function T: the Russian text in the interface language of the installed language
// library, or unchanged when there is no library or no translation. Never fails.
QString TranslateText(const QString& source);

inline QString T(const QString& source) { return TranslateText(source); }
// For UTF-8 Russian literals in our sources.
inline QString T(const char* utf8) { return TranslateText(QString::fromUtf8(utf8)); }
