#pragma once

#include <QByteArray>
#include <QString>

// The per-user key "SOFTWARE\Tesmar\Lintora" and its six string values. Every access opens the
// key with creation allowed. Reads give "" on any error, writes false; none throws.

QString GetWordProgramPath();   // FileLqzWExe
QString GetIEProgramPath();     // FileLqzIEExe
QString GetBufferFilePath();    // FileLqzBufer
// FilePath with a trailing separator appended when missing; "" when missing or empty.
QString GetInstallFolder();
bool SetWordProgramPath(const QString& path);
bool SetIEProgramPath(const QString& path);
// The installer's writers of the other four values; false when the value was not written.
bool SetInstallFolder(const QString& Folder); // FilePath
bool SetTempPath(const QString& Path);        // TempPath
bool SetMainProgramPath(const QString& Path); // FileLqzExe
bool SetBufferFilePath(const QString& Path);  // FileLqzBufer
// Which reading build the value names: 0 lintora, 1 lintoras, 2 lintorap, -1 anything else.
// Both "LINTORAP" and "LINTORAP.EXE" forms are recognised.
int GetWordProgramBuild();
int GetIEProgramBuild();
// Writes GetInstallFolder() + the build's program name (no ".exe") for build 0, 1 or 2;
// any other build writes nothing. False when nothing was written.
bool SetWordProgramBuild(int build);
bool SetIEProgramBuild(int build);
// Build test on a path (its file-name part after the last "/", "\" or ":").
int ProgramBuildOf(const QString& path);
// Program file name of a build ("lintora", "lintoras", "lintorap"), "" for others.
QString ProgramFileName(int build);

// The largest hand-over file: its text and the CR LF added on copying must fit a reading buffer,
// whose positions are 32-bit.
inline constexpr qint64 kMaxHandedBytes = 0x7FFFFFFF - 2;

// The whole content of the hand-over file that FileLqzBufer names, as bytes, read in blocks of
// 1000 each cut at its first NUL. Empty on any error, and when the file is not an ordinary file
// (a device, a pipe, a folder) or is longer than kMaxHandedBytes; returns at once in those cases.
// A whole read sends this program's hand-over receipt (services/storage/handoverreceipt.h).
QByteArray ReadBufferFile();

// Names of the key and values, shared with the installer.
inline constexpr const char* kLintoraKey = "SOFTWARE\\Tesmar\\Lintora";
