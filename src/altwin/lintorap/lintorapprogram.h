#pragma once

// The start of the lintorap program: its mutex, its title and its small main window.

namespace lintora::altwin {

// The title of lintorap's application window: never translated, so other programs find it.
const char* lintorapTitle();

// The whole run of lintorap; argv as main() received it. Answers the exit code.
int startLintoraP(int& argc, char** argv);

}
