#pragma once

// The start of the lintoras program: its mutex, its title and its main window.

namespace lintora::altwin {

// The whole run of lintoras; argv as main() received it. Answers the exit code.
int startLintoras(int& argc, char** argv);

}
