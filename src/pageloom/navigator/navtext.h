#pragma once

// What the navigator makes of a page: the file name its title gives, the folders it is handed,
// and the check-then-place save of a read text. Qt Core only.

#include <QByteArray>
#include <QString>

// The title as a file name: the twelve characters : ' | / \ ; < > ? , = " and every control
// character become blanks; nothing else changes. A name too long for the file system is cut on a
// character boundary so that it and ".txt" fit 255 bytes as the file name is written (UTF-8, a
// lone surrogate as U+FFFD). The result never holds a separator, so it names a file inside the
// folder it is put in.
QString SanitizeFileName(const QString& Text);

namespace lintora::pageloom {

// The saved file's name for a page title: SanitizeFileName(title) + ".txt", "noname.txt" for an
// empty title.
QString savedFileName(const QString& title);

// Folder as a path prefix: with one "/" added when it does not end in one ("" stays "").
QString withTrailingSlash(const QString& folder);

// True when folder is a usable absolute folder path (not empty, not relative).
bool isAbsoluteFolder(const QString& folder);

// Saves a read text: Text goes to tempDir + "~html_temp.txt" (created anew), which is then copied
// whole into saveDir + fileName by an atomic replace; the temporary file is removed in every
// case. False, with any older saved file left as it was, when either folder is not absolute or a
// step fails.
bool saveReadText(const QString& tempDir, const QString& saveDir, const QString& fileName, const QByteArray& text);

}
