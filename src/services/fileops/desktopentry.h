#pragma once

#include <QByteArray>
#include <QString>

namespace lintora::services {

// A value for a desktop entry's key=value line, escaped as desktop entry files require:
// backslash, newline, tab and carriage return become \\ \n \t \r, a leading blank \s, and other
// control characters a blank, so a value can never start a new line or key.
QString escapeDesktopValue(const QString& value);

// A Type=Link desktop entry that opens the local file `target` (a percent-encoded file URL), shown
// under `name`. UTF-8 bytes.
QByteArray linkDesktopEntry(const QString& name, const QString& target);

}

// Writes a desktop shortcut "<Name>.desktop" to the document Target into the desktop folder
// (GetDesktopFolder, created when missing). Name is made a safe file name (no separators).
// True only when the file was written.
bool CreateDesktopShortcut(const QString& Target, const QString& Name);
