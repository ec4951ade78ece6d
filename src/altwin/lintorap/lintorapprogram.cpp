/*
 * Sets up the ReadingProgram record for lintorap, with its mutex, its untranslated title and
 * TWILintora as the main window, and hands it to runReadingProgram, whose answer is the exit code.
 */
#include "altwin/lintorap/lintorapprogram.h"

#include "altwin/lintorap/wilintora.h"
#include "app/start/readingprogram.h"
#include "platform/copies/appendpoint.h"

#include <QPointer>

namespace lintora::altwin {

const char* lintorapTitle()
{
    return "Lintora - скорочтение документов Word и Internet Explorer";
}

int startLintoraP(int& argc, char** argv)
{
    lintora::app::ReadingProgram program;
    program.mutexName = QStringLiteral("MutexLintora");
    program.title = QString::fromUtf8(lintorapTitle());
    // The started-by-helper flag is ignored: lintorap makes the same small window either way.
    program.createMainWindow = [](bool) -> std::unique_ptr<lintora::app::StartedWindow> {
        return std::make_unique<TWILintora>();
    };
    // WM_CLOSE to the application window (setup's) closes at once, without the fade.
    program.linkWindow = [](lintora::platform::ApplicationEndpoint& endpoint, lintora::app::StartedWindow& started) {
        // The QPointer turns null once the window is destroyed, so a WM_CLOSE that comes later is
        // answered 0 and does nothing.
        const QPointer<TWILintora> window(static_cast<TWILintora*>(started.widget()));
        endpoint.OnApplicationMessage = [window](QObject*, quint32 msg, lintora::platform::WPARAM,
                                                 lintora::platform::LPARAM) -> lintora::platform::LRESULT {
            if (msg == lintora::platform::WM_CLOSE && window)
                window->CloseNow();
            return 0;
        };
    };
    return lintora::app::runReadingProgram(argc, argv, program);
}

}
