// Adds reading results to a results file from a process of its own, for the test of two programs
// saving at the same moment.
//   results_tool PATH COUNT   says "ready", waits for a line on stdin, then adds COUNT results
//                             (seconds 1.., characters = the tool's pid) and says "done" or the
//                             error.
#include "engine/history/resultsfile.h"
#include "platform/ioerror.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    lintora::engine::ResultsFile file;
    try {
        file.OpenResultsFile(args.at(1));
        std::puts("ready");
        std::fflush(stdout);
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 2;
        const int count = args.at(2).toInt();
        for (int i = 1; i <= count; ++i)
            file.AppendResult(i, static_cast<int32_t>(::getpid()), 0.5, 45352.0);
    } catch (const lintora::platform::EInOutError& e) {
        std::printf("error %s\n", qPrintable(e.Message));
        return 1;
    }
    std::puts("done");
    return 0;
}
