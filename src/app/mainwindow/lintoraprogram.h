#pragma once

// The start of the lintora program: its mutex, its title and its main window.

namespace lintora::app {

// The whole run of lintora; argv as main() received it. Answers the exit code.
int startLintora(int& argc, char** argv);

}
