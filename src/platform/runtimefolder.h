#pragma once

#include <QString>

namespace lintora::platform {

// The per-user private folder where copies of our programs meet (named mutexes, application
// endpoints): "lintora" under $XDG_RUNTIME_DIR, or /tmp/lintora-<uid> when that variable is unset
// or names no folder of this user. Created with mode 0700 when missing. An existing folder is used
// only when it is a real folder (not a symbolic link) owned by this user; its mode is set back to
// 0700. Empty when no such folder can be had. Worked out afresh at every call.
QString privateRuntimeFolder();

}
