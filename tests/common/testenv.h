#pragma once

namespace lintora::test {

// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR and
// LINTORA_RUNTIME_DIR (0700) at a fresh temporary root, so no test touches the user's files. A
// child process started by a test inherits the root (LINTORA_TEST_ROOT) instead of making its
// own. Removed at exit when this process made it.
void setUpIsolatedEnvironment();

}
