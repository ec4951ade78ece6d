// Adds reading results to a results file from a process of its own, for the tests of programs
// saving at the same moment.
//   results_tool PATH COUNT   says "ready", waits for a line on stdin, then adds COUNT results
//                             (seconds 1.., characters = the tool's pid) and says "done" or the
//                             error.
//   results_tool PATH first   says "ready", then for every line on stdin opens the file (creating
//                             it when missing), adds one result (seconds 1, characters = the
//                             tool's pid), closes it and says "done" or the error; ends at the end
//                             of stdin.
#include "engine/history/resultsfile.h"
#include "platform/ioerror.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <unistd.h>

namespace {

// Opens the file and adds one record for every line read.
int addFirstResults(const QString& path)
{
    std::puts("ready");
    std::fflush(stdout);
    char line[16];
    while (std::fgets(line, sizeof line, stdin)) {
        lintora::engine::ResultsFile file;
        try {
            file.OpenResultsFile(path);
            file.AppendResult(1, static_cast<int32_t>(::getpid()), 0.5, 45352.0);
            std::puts("done");
        } catch (const lintora::platform::EInOutError& e) {
            std::printf("error %s\n", qPrintable(e.Message));
        }
        std::fflush(stdout);
    }
    return 0;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    if (args.at(2) == QLatin1String("first"))
        return addFirstResults(args.at(1));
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
