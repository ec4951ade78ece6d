#pragma once

#include <QString>

namespace lintora::platform {

// The private folder where copies of our programs meet (named mutexes, application endpoints):
// one per user and desktop session. The user's folder is /run/user/<uid>/lintora when
// /run/user/<uid> is a folder of this user, else /tmp/lintora-<uid>, whatever else the
// environment holds; $LINTORA_RUNTIME_DIR, when set, takes the place of /run/user/<uid> and /tmp
// (for tests and sandboxes) and must name a folder of this user. In it each desktop session has
// a folder of its own, named after the X display the program runs on (DISPLAY), or without one
// the Wayland display; a program with neither uses the user's folder itself. So copies on two
// desktops of one user never meet, and copies on one desktop always do. Folders are created with
// mode 0700 when missing. An existing folder is used only when it is a real folder (not a
// symbolic link) owned by this user; its mode is set back to 0700. A folder another user holds is
// refused with a warning that names it. Empty when no such folder can be had. Worked out afresh
// at every call.
QString privateRuntimeFolder();

namespace detail {
// The user's folder privateRuntimeFolder uses without $LINTORA_RUNTIME_DIR, with "run/user" and
// "tmp" looked for below root instead of "/" (root "" is the real one).
QString privateRuntimeFolderBelow(const QString& root);

// The name of the desktop session's folder for these values of DISPLAY and WAYLAND_DISPLAY, one
// file-name part; empty when both are empty. Names of one X display ("unix:0", ":0", ":0.1") give
// the same name.
QByteArray desktopSessionName(const QByteArray& display, const QByteArray& waylandDisplay);
}

}
