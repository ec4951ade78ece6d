/*
 * Describes lintora to the shared reading-program start: its mutex name, its title and a factory
 * for its TMFLintora main window. runReadingProgram then runs the program and answers the exit
 * code.
 */
#include "app/mainwindow/lintoraprogram.h"

#include "app/start/readingprogram.h"
#include "app/mainwindow/tmflintora.h"

namespace lintora::app {

int startLintora(int& argc, char** argv)
{
    ReadingProgram program;
    program.mutexName = QStringLiteral("QuelmNavigator");
    program.title = programTitle();
    // startedByHelper is passed on to the window, which skips its splash when it is true.
    program.createMainWindow = [](bool startedByHelper) -> std::unique_ptr<StartedWindow> {
        auto window = std::make_unique<TMFLintora>(startedByHelper);
        window->setObjectName(QStringLiteral("MFLintora"));
        return window;
    };
    return runReadingProgram(argc, argv, program);
}

}
