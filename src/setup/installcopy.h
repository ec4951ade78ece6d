#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// Copying the distribution into the program and data folders. Every file goes to a temporary name
// beside its target and is renamed into place, so a running program's file is replaced whole and a
// failed copy leaves no part file behind. What could not be copied or made is collected, never
// thrown.

// Where one copy run reports to: the status text of each copied file and the paths that failed.
struct InstallCopyLog {
    std::function<void(const QString&)> Status; // T("Копирую:") + source + " -> " + target
    QStringList Failed;                         // targets not copied or folders not made
    // Many files at once: when set, each copy is only written beside its target and listed in
    // Pending (temporary path, target) until FinishCopies, which flushes them together.
    bool Deferred = false;
    QList<std::pair<QString, QString>> Pending;
};

// Copies the regular files of Source whose upper-cased extension is ".EXE", ".DLL", ".HTM",
// ".ICO", ".BMP" or ".SO", and those without an extension that the owner may execute, into
// Target (replacing). Subfolders are not entered. Both end with "/". False when Source could not
// be read.
bool CopyProgramFiles(const QString& Source, const QString& Target, InstallCopyLog& Log);

// Copies Source's whole tree into Target, making every folder on the way: files (replacing, or
// kept when KeepExisting and the target exists), symbolic links as links; anything else (a FIFO, a
// socket, a device) is listed as failed. Both end with "/". A Source that is missing or cannot be
// read is listed as failed itself.
void CopyTree(const QString& Source, const QString& Target, InstallCopyLog& Log, bool KeepExisting = false);

// Makes the pending copies of a deferred log durable, all together, then renames each into place;
// one that cannot take its place is removed and listed as failed. Pending is empty afterwards.
void FinishCopies(InstallCopyLog& Log);

namespace lintora::setup {

// Copies the file Source to Target through a temporary file beside Target: the copy gets the
// source's permission bits plus owner read and write. False (and no file left) on any failure.
bool copyFileReplacing(const QString& source, const QString& target);

// Copies the regular file Source to a new temporary file beside Target (Target + ".partXXXXXX"),
// with the permission bits of copyFileReplacing, flushed to the disk when durable; its path in
// *temp. False (and no file left) on any failure. Temporaries of Target that earlier installs
// left when they were cut off are removed first (removeStaleTemporaries); this one is held
// locked while it is written.
bool copyToTemporary(const QString& source, const QString& target, bool durable, QByteArray* temp);

// Makes the folder with every missing level; true when it exists as a folder afterwards.
bool makeFolder(const QString& folder);

}
