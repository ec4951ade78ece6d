#pragma once

#include <QByteArray>
#include <QString>

// The installer's links in the start menu and on the desktop, as freedesktop desktop entries.
// The start-menu group is a folder in the applications folder (GetProgramsFolder) named after
// T("Тренажер скорочтения (Lintora)"); link names become safe file names there (no separators,
// never "", "." or ".."). Nothing is ever made or deleted when the folder it belongs in is unknown
// (no home folder). Files are written whole (atomically); none of these throws or reports.

// GetProgramsFolder() + "/" + the group's safe name; "" when the applications folder is unknown.
QString GetStartMenuGroupFolder();

// Writes the group's entry "<LinkName>.desktop" for Target (creating the group folder with every
// missing level): an application entry for a program, one that opens a document with the desktop's
// opener for anything else (see lintora::setup::isProgramTarget). False when it was not written.
bool CreateStartMenuLink(const QString& Target, const QString& Description, const QString& LinkName);
// Deletes the group's entry "<LinkName>.desktop" when it is a regular file.
void RemoveStartMenuLink(const QString& LinkName);
// Writes "<Name>.desktop" for Target into the desktop folder (created when missing), executable by
// its owner (mode 0755), with Name as its description. False when it was not written.
bool CreateDesktopLink(const QString& Target, const QString& Name);
// Deletes the regular files of the group folder, then the folder itself when that left it empty.
// Subfolders and what they hold stay (and so does the group then); a file in the group's place
// is left alone.
void RemoveStartMenuGroup();
// Deletes the desktop link made by CreateDesktopLink for T("Тренажер скорочтения Lintora"), and
// "<T("Тренажер скорочтения") Lintora>.desktop" too when that name differs.
void RemoveDesktopLink();

namespace lintora::setup {

// A program target has no extension in its file name ("/opt/x/lintora"); help pages and other
// documents have one ("lintora.html").
bool isProgramTarget(const QString& target);

// One argument of an Exec line: in double quotes, with ", `, $ and \ escaped by a backslash and
// % doubled, as desktop entries require. Not yet escaped as a value.
QString quoteExecArgument(const QString& argument);

// A whole desktop entry (UTF-8). For a program: Type=Application running Target with no argument
// in its own folder (through env when its path holds "%"), the program folder's "1.ico" as icon. For a document: Type=Application running
// xdg-open with the document's file URL. Comment is left out when equal to Name.
QByteArray desktopEntryFor(const QString& Target, const QString& Description, const QString& Name);

}
