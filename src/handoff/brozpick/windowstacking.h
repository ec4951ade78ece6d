#pragma once

#include <sys/types.h>

#include <optional>
#include <vector>

namespace lintora::handoff {

// The processes owning the shown top-level windows of the X display, the highest window first,
// each process once (its highest window counts). The order is the window manager's stacking list
// when it keeps one, else the order of the root window's children. Windows without a process id
// are left out. Nothing when there is no X display to ask.
std::optional<std::vector<pid_t>> processesByWindowStacking();

}
