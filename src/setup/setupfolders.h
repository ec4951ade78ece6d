#pragma once

#include <QString>

// The two system folders setup starts from. Both give "" when they cannot be read (no home
// folder), never a guess.

// The machine store's computed "ProgramFilesDir" (HKEY_LOCAL_MACHINE
// "Software\Microsoft\windows\CurrentVersion"), the default base folder of an installation.
QString GetProgramFilesFolder();
// The applications folder of the start menu.
QString GetProgramsFolder();
