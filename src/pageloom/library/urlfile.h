#pragma once

// The Internet shortcut files (".url") of the link library: 8-bit text in Windows-1251,
// "[DEFAULT]" / "BASEURL=" / "" / "[InternetShortcut]" / "URL=", every line ending in CR LF (the
// renaming dialog leaves the last one without). Qt Core only.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// Writes FileName anew, atomically, with Address in both lines and a CR LF after each line.
// False, with any older file left as it was, when the file cannot be written.
bool WriteUrlFile(const QString& FileName, const QString& Address);

// The address of the shortcut file FileName: ReadIniValue("[InternetShortcut]", "url=", FileName).
// Nothing when FileName is not a regular file or cannot be read (nothing that could block, such
// as a FIFO, is opened); "" when the file has no such line.
std::optional<QString> ReadUrlFile(const QString& FileName);

// The value of Key in Section of the file FileName, decoded from Windows-1251 (see iniValue). Only
// the file's first 64 KiB count, and the byte after them, which tells whether the last line ends
// there; a line cut by the limit has no value. Nothing when FileName is not a regular file or cannot
// be read.
std::optional<QString> ReadIniValue(const QString& Section, const QString& Key, const QString& FileName);

namespace lintora::pageloom {

// The file's bytes for address; the last line without its CR LF when finalLineEnd is false.
QByteArray urlFileBytes(const QString& address, bool finalLineEnd = true);

// The address as the file holds it: each character that Windows-1251 has, as its byte; every
// other character, and every control character, percent-encoded as its UTF-8 bytes, so the line
// stays one line and still leads to the same page.
QByteArray urlFileAddress(const QString& address);

// The value of key in section of an ini text. Lines end in CR LF, LF or CR. A section begins at
// a line that is, blanks around it aside, the section text (ignoring case) and ends at the next
// line whose first non-blank is "[". A line of the section counts when, after its leading blanks,
// it starts with key (ignoring case); its value is the rest of the line. The last such line
// wins; "" when there is none. cut: the content's last line goes on beyond it, so such a line
// gives "" (a value cut short is no value).
QByteArray iniValue(QByteArrayView content, QByteArrayView section, QByteArrayView key, bool cut = false);

// The link files of folder: names of its entries matching "*.url" ignoring case that are no
// folders (files, links to files, FIFOs and the like, hidden ones included), sorted by name
// ignoring case, then exactly. Empty for an empty or missing folder.
QStringList linkFileNames(const QString& folder);

// A link's name: its file name without the ".url" ending.
QString linkName(const QString& fileName);

// What the add and rename dialogs make of a typed name: SanitizeFileName, so it names a file in the
// library and fits 255 bytes with ".url". Empty for a name that is empty or blanks only.
QString linkFileBaseName(const QString& typed);

}
