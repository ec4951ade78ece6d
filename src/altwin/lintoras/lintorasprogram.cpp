#include "altwin/lintoras/lintorasprogram.h"

#include "altwin/lintoras/tmfslintora.h"
#include "app/start/readingprogram.h"

namespace lintora::altwin {

int startLintoras(int& argc, char** argv)
{
    lintora::app::ReadingProgram program;
    program.mutexName = QStringLiteral("MutexLintora");
    // lintora publishes the same title, so a later copy finds either program.
    program.title = lintora::app::programTitle();
    program.createMainWindow = [](bool startedByHelper) -> std::unique_ptr<lintora::app::StartedWindow> {
        return std::make_unique<TMFSLintora>(startedByHelper);
    };
    return lintora::app::runReadingProgram(argc, argv, program);
}

}
