#pragma once

#include <QStringList>

namespace lintora::outside {

// The longest wait for the old process, in milliseconds.
inline constexpr int kMaxWaitMs = 60000;

// The restarter's body. Arguments (after the program's own name): the file name of a program in
// the restarter's own folder, the id of the process to wait for, and optionally a shorter wait
// bound in milliseconds (0..kMaxWaitMs). Waits until that process has ended, then starts the
// program detached, by its absolute path and without arguments, and answers 0. On any failure (a
// name with a folder part or naming no executable file there, a bad id, a process outliving the
// bound, a failed start) it starts nothing, writes one line to standard error and answers 1.
int runTornhop(const QStringList& arguments);

}
