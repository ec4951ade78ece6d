#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

// A list of file paths handed to the shell file operations.
struct TAOS {
    qint32 Count = 0;  // number of paths in Items
    qint32 Size = 0;   // sum of the lengths of the paths added, in characters (saturates)
    QStringList Items; // Items[0] .. Items[Count - 1]
};

// Paths in the shell's form: each followed by a NUL, and one more NUL after the last.
using TBuffer = QVector<QChar>;

// Empties the list (Count 0, Size 0, no items).
void InitAOS(TAOS& List);
// Appends Path as it is (not tested, not normalised).
void AddToAOS(TAOS& List, const QString& Path);
// A list of the paths, in order (as InitAOS and AddToAOS make it).
TAOS AOSOf(const QStringList& Paths);
// The paths in the shell's NUL-separated form, ending in two NULs.
TBuffer BuildPathList(const QStringList& Items);

// The list the file browser, its drag and drop and the copy command build for the whole run;
// MailSelectedFiles empties it.
extern TAOS SharedFileList;
