#pragma once

namespace lintora::app {

// Starts the restarter "tornhop" from the running program's own folder, detached, with the
// program's file name (without folder) and this process's id as its arguments, so it starts the
// program again once this process has ended. False when it could not be started; nothing runs
// then.
bool startRestarter();

}
