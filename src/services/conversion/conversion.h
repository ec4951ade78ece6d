#pragma once

#include <QString>

// Conversion steps that show a window or read the clipboard.

// Converts the UTF-16 file Source ("ubufer.txt") into tagged text in Target with the progress
// window shown meanwhile (closed on every path once shown). Failure as
// lintora::services::unicodeFileToTaggedText: false, Target untouched when Source is missing,
// unreadable or shorter than one code unit.
bool UnicodeFileToTaggedText(const QString& Source, const QString& Target);

// Writes the clipboard's text (empty when it holds none) as Windows-1251 with CR LF line ends,
// followed by CR LF, to Target (replaced whole, readable by its owner only). False when Target
// cannot be written or the program has no GUI application (Target untouched then).
bool SaveClipboardText(const QString& Target);
