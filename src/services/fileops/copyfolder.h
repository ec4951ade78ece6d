#pragma once

#include <QString>

class QWidget;

// The folder last chosen to copy files into; empty at start, kept for the whole run. The copy
// command and the file browser share it.
extern QString LastCopyFolder;

namespace lintora::services {

// True when path is root or lies under it (both taken as canonical paths; false when either is
// missing).
bool isFolderUnder(const QString& path, const QString& root);

// A folder dialog that cannot leave root: it starts at folder (root when folder is empty or lies
// outside root) and pulls back to root when the user steps out. True with folder set to the
// chosen folder; false on cancel, folder unchanged.
bool chooseFolderUnder(QWidget* owner, const QString& caption, const QString& root, QString& folder);

}
