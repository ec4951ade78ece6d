#pragma once

#include <QString>

// The per-user data folder and every file and folder name inside it. Paths come back without a
// trailing separator. Builders marked "creates" make the folder when missing; every builder makes
// the data folder itself. A folder that cannot be made gives "" (reported to the caller, never
// thrown), and there is no "/" fallback when no home folder is known.

QString GetAppDataFolder();      // shell folder AppData
QString GetMyDocumentsFolder();  // shell folder Personal
QString GetDesktopFolder();      // shell folder Desktop

// <AppData>/Tesmar/Lintora, created when missing; worked out afresh at every call.
QString GetDataFolder();
// The same as a NUL-terminated 8-bit (UTF-8) text in a buffer with room for 10 more characters,
// owned here and valid until the program ends.
const char* GetDataFolderPChar();

QString GetConvertBufferPath();              // rtbufer.txt
QString GetReadBufferPath(const QString& tag); // rbufer<tag>.txt
QString GetUnicodeBufferPath();              // ubufer.txt
QString GetReverseBufferPath();              // iabufer.txt
QString GetSettingsPath();                   // ssread.dat
QString GetPropertyTextPath();               // PropertyText.dat
QString GetResultsPath();                    // sresult.dat
QString GetInternetFolder();                 // internet (creates)
QString GetPersonalFolder();                 // T("Личная папка") (creates; a translated name is sanitised)
QString GetHelpFolder();                     // Help (creates)
QString GetUrlFolder();                      // url (creates)
QString GetTempFolder();                     // temp (creates)
// zakladki/<file name>[_<size high>_<size low>] (creates both); the document folder never leaves
// "zakladki" ("", ".", ".." and separators are replaced).
QString GetBookmarkFolder(const QString& document);
QString GetBookmarkFilePath(const QString& document); // .../zakladki.txt
// <data>/T("Текст из буфера обмена").txt: the name a clipboard or handed-over text is read under.
QString GetClipboardDocName();
