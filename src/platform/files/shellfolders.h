#pragma once

#include <QString>

namespace lintora::platform {

// The Windows shell folders our programs use, mapped to XDG folders. Never "/" as a fallback:
// with no home folder an empty string comes back.
enum class ShellFolder {
    AppData,  // $XDG_DATA_HOME, default ~/.local/share
    Personal, // the XDG documents folder
    Desktop,  // the XDG desktop folder
    Programs, // $XDG_DATA_HOME/applications
};

// Full path without a trailing separator, or empty.
QString shellFolderPath(ShellFolder folder);

// HKLM's computed ProgramFilesDir: ~/.local/opt (empty without a home folder).
QString programFilesDir();

}
