// lintora-convert: runs one conversion road on a file, for checks from outside and benchmarks.
//   lintora-convert <word|word-rtl|html|text|auto> <document> <reading buffer> [host timeout ms]
// Exit status 0 when the reading buffer was written, 1 when the road failed (a buffer that could
// not be written is named on stderr with the reason), 2 on wrong use.
// Intermediate files go to the data folder as in the programs ($XDG_DATA_HOME/Tesmar/Lintora).

#include "platform/application.h"
#include "services/conversion/documenthost.h"
#include "services/conversion/documentroads.h"
#include "services/conversion/loadhtml.h"

#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s <word|word-rtl|html|text|auto> <document> <reading buffer> [timeout ms]\n",
                     argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    lintora::platform::LintoraApplication app(argc, argv);
    // Linked here, not loaded from a program folder.
    lintora::services::setHtmlRoad(&HtmlToTextFile);

    const QString road = QString::fromLocal8Bit(argv[1]);
    const QString document = QString::fromLocal8Bit(argv[2]);
    const QString buffer = QString::fromLocal8Bit(argv[3]);
    if (argc == 5)
        lintora::services::setDocumentHostTimeout(std::chrono::milliseconds(std::atoll(argv[4])));

    namespace s = lintora::services;
    bool ok = false;
    int bufferError = 0;
    if (road == QLatin1String("word"))
        ok = s::convertWordDocument(document, buffer, false, &bufferError);
    else if (road == QLatin1String("word-rtl"))
        ok = s::convertWordDocument(document, buffer, true, &bufferError);
    else if (road == QLatin1String("html"))
        ok = s::convertHtmlDocument(document, buffer, &bufferError);
    else if (road == QLatin1String("text"))
        ok = s::convertPlainTextDocument(document, buffer, &bufferError);
    else if (road == QLatin1String("auto"))
        ok = s::convertDocument(document, buffer, false, &bufferError) == s::ConversionResult::Converted;
    else {
        std::fprintf(stderr, "unknown road: %s\n", argv[1]);
        return 2;
    }
    if (!ok && bufferError != 0) {
        // A device, a pipe or a socket under that name is left as it is.
        std::fprintf(stderr, "%s: %s not written: %s\n", argv[0], argv[3],
                     bufferError == EEXIST ? "not a regular file" : std::strerror(bufferError));
    }
    return ok ? 0 : 1;
}
