#pragma once

class QApplication;

namespace lintora::setup {

// The program body of setup, run on the application object that main() built: binds the language
// library from the "program" folder beside setup's own file, makes setup's own folder the current
// folder (when that fails the error box is shown and no window), shows the setup window modally
// and translated, and at its close frees the library (writing the language-test files when the only
// argument is "test"). Answers the exit status.
int start(QApplication& app);

}
