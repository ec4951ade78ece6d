#include "app/start/readingprogram.h"

#include "app/start/controltexts.h"
#include "platform/copies/appendpoint.h"
#include "platform/application.h"
#include "platform/copies/appwindow.h"
#include "platform/glsharing.h"
#include "platform/copies/mainwindowlink.h"
#include "platform/copies/namedmutex.h"
#include "services/conversion/textfiles.h"
#include "services/language/interfacelanguage.h"
#include "services/language/lqzlibml.h"
#include "services/language/translateform.h"
#include "services/storage/handoverreceipt.h"

#include <QFile>
#include <QWidget>
#include <QPointer>

namespace lintora::app {

using namespace lintora::platform;

namespace {

// Long enough for a crowd of copies started together, short enough that a stuck holder never
// keeps a user waiting long.
constexpr int kGateWaitMs = 15000;

QStringList argumentsOf(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QFile::decodeName(argv[i]);
    return args;
}

enum class HandOver { Taken, Gone, Refused };

HandOver handTo(const AppWindowRef& copy, StartWord word)
{
    setForegroundWindow(copy);
    const quint32 msg = forwardedMessage(word);
    if (msg == 0)
        return HandOver::Taken;
    const auto answer = sendMessage(copy, WindowTarget::MainWindow, msg, kHandOverWParam, 0);
    if (!answer)
        return HandOver::Gone;
    return *answer == 0 ? HandOver::Taken : HandOver::Refused;
}

// Messages for the main window wait until it has opened its start document, and while a modal
// window is open.
void holdMessagesUntilReady(ApplicationEndpoint& endpoint, const std::function<StartedWindow*()>& window)
{
    endpoint.IsBusy = [window] {
        StartedWindow* w = window();
        return !w || !w->IsReady() || QApplication::activeModalWidget() != nullptr;
    };
}

// The main window, translated, with its author line and the start document of the word.
std::unique_ptr<StartedWindow> createStartedWindow(const ReadingProgram& program, StartWord word)
{
    std::unique_ptr<StartedWindow> window = program.createMainWindow(startedByHelper(word));
    TranslateForm(window->widget());
    window->SetAuthorLine(GetAuthorLine());
    window->SetStartDocument(startDocumentFor(word, [] { return ReadHandedFileName(); }));
    return window;
}

}

QString programTitle()
{
    return QString::fromUtf8("Lintora - программа-тренажер освоения техники быстрого чтения");
}

CopyRole findRunningCopy(const ReadingProgram& program, StartWord word, std::optional<StartGate>& gate)
{
    if (createProcessMutex(program.mutexName) == MutexState::Created)
        return CopyRole::First;
    while (const auto copy = findApplicationWindow(QString::fromLatin1(kApplicationWindowClass), program.title)) {
        gate.reset(); // reaching the copy may take long; others need not wait for it
        const HandOver result = handTo(*copy, word);
        if (result == HandOver::Taken)
            return CopyRole::HandedOver;
        // It ended before it answered: look again, as the next copy in line. A copy that is
        // closing refused the text: this copy reads it.
        gate.emplace(program.mutexName, kGateWaitMs);
        if (result == HandOver::Refused)
            break;
    }
    return CopyRole::First;
}

int runReadingProgram(int& argc, char** argv, const ReadingProgram& program)
{
    // Before any thread or program is started: nothing this program starts inherits the channel.
    lintora::services::TakeHandOverReceipt();
    const StartWord word = startWordOf(argumentsOf(argc, argv));
    std::optional<StartGate> gate(std::in_place, program.mutexName, kGateWaitMs);
    if (findRunningCopy(program, word, gate) == CopyRole::HandedOver) {
        // The running copy read the hand-over file before it answered.
        if (forwardedMessage(word) != 0)
            lintora::services::SendHandOverReceipt();
        return 0;
    }

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The browser's shared GL context waits until a page is needed.
    std::optional<DeferredGLSharing> deferredGL(std::in_place);
    LintoraApplication app(argc, argv);
    deferredGL.reset();
    std::unique_ptr<StartedWindow> window;
    // Owned here; withdrawn (deleted) when the main window closes, so no copy hands a text to a
    // closing program.
    const QPointer<ApplicationEndpoint> endpoint = new ApplicationEndpoint;
    const auto current = [&window] { return window.get(); };
    holdMessagesUntilReady(*endpoint, current);
    endpoint->publish(QString::fromLatin1(kApplicationWindowClass), program.title);
    gate.reset();

    LoadInterfaceLanguage(QCoreApplication::applicationDirPath());
    registerControlTexts();

    window = createStartedWindow(program, word);

    linkMainWindow(*endpoint, window->widget());
    if (program.linkWindow)
        program.linkWindow(*endpoint, *window);
    holdMessagesUntilReady(*endpoint, current);
    window->OnClosed = [endpoint] {
        if (endpoint)
            endpoint->deleteLater();
    };
    window->widget()->show();
    app.exec();
    delete endpoint.data();

    window.reset();
    FreeInterfaceLanguage(word == StartWord::Test);
    return 0;
}

}
