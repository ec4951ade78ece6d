#pragma once

#include <QString>

namespace lintora::platform {

// The per-user private folder where copies of our programs meet (named mutexes, application
// endpoints). Every copy of one user finds the same folder, whatever its environment:
// /run/user/<uid>/lintora when /run/user/<uid> is a folder of this user, else /tmp/lintora-<uid>.
// $LINTORA_RUNTIME_DIR, when set, takes the place of /run/user/<uid> and /tmp (for tests and
// sandboxes) and must name a folder of this user. Created with mode 0700 when missing. An existing folder is used only when
// it is a real folder (not a symbolic link) owned by this user; its mode is set back to 0700. A
// folder another user holds is refused with a warning that names it. Empty when no such folder
// can be had. Worked out afresh at every call.
QString privateRuntimeFolder();

namespace detail {
// The choice privateRuntimeFolder makes without $LINTORA_RUNTIME_DIR, with "run/user" and "tmp"
// looked for below root instead of "/" (root "" is the real one).
QString privateRuntimeFolderBelow(const QString& root);
}

}
