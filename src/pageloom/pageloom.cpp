#include "pageloom/pageloom.h"

#include "pageloom/navigator/browserprofile.h"
#include "pageloom/navigator/navtext.h"
#include "pageloom/navigator/uhtml_1.h"
#include "services/language/lqzlibml.h"
#include "services/language/lqzml.h"
#include "services/language/translateform.h"
#include "platform/browsersandbox.h"
#include "platform/glsharing.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

using lintora::pageloom::NavigatorSetup;

namespace {

// What the library keeps from call to call while it is loaded.
struct ModuleState {
    std::intptr_t appHandle = 0;
    TGetFontCompFunc fontHook = nullptr;
    QString infoPaneUrl;
    NavigatorSetup folders;    // the folders, each with a trailing "/"
    QString address;           // the start address, later the address read
    QString fileName;          // the saved file's name
    QByteArray returnedPath;   // handed to the caller of Get_Text_from_URL_MOD
    QByteArray returnedUrl;
    bool navigatorOpen = false;
};

ModuleState& state()
{
    static ModuleState s;
    return s;
}

QString textOf(const char* utf8) { return QString::fromUtf8(utf8 ? utf8 : ""); }
QString textAt(const char* const* pointer) { return pointer ? textOf(*pointer) : QString(); }

// The browser needs a widget application made with shared GL contexts, on its own thread.
bool canShowNavigator()
{
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)
        && QThread::currentThread() == app->thread() && !state().navigatorOpen;
}

// The host window of SyncApp when it still names a living widget of this process.
QWidget* hostWindow()
{
    const auto candidate = reinterpret_cast<QWidget*>(state().appHandle);
    return candidate && QApplication::allWidgets().contains(candidate) ? candidate : nullptr;
}

std::unique_ptr<TUHTML_1_> makeNavigator(QWidget* parent)
{
    lintora::platform::allowBrowserForRoot();
    lintora::platform::shareGLContextsForBrowser();
    NavigatorSetup setup = state().folders;
    setup.StartUrl = state().address;
    auto window = std::make_unique<TUHTML_1_>(setup, lintora::pageloom::navigatorProfile(setup.DataDir), parent);
    window->InfoPaneUrl = state().infoPaneUrl.isEmpty() ? lintora::services::builtInInfoPageUrl() : state().infoPaneUrl;
    return window;
}

// Marks a navigator as open for its lifetime.
class OpenNavigator {
public:
    OpenNavigator() { state().navigatorOpen = true; }
    ~OpenNavigator() { state().navigatorOpen = false; }
    OpenNavigator(const OpenNavigator&) = delete;
    OpenNavigator& operator=(const OpenNavigator&) = delete;
};

// Shows a navigator modally; true when a read saved a text (then the state holds its name and
// address). The state's address box text is kept in *boxText when asked for.
bool runNavigator(bool translate, QString* boxText)
{
    std::unique_ptr<TUHTML_1_> window = makeNavigator(hostWindow());
    if (translate)
        TranslateForm(window.get());
    window->setWindowModality(Qt::ApplicationModal);
    const OpenNavigator open;
    const bool read = window->exec() == QDialog::Accepted;
    if (boxText)
        *boxText = window->addressText();
    if (read) {
        state().fileName = window->SavedFileName;
        state().address = window->ReadUrl;
    }
    return read;
}

bool setFolders(const char* DataDir, const char* SaveDir, const char* LibDir, const char* TempDir)
{
    const QString folders[] = {textOf(DataDir), textOf(SaveDir), textOf(LibDir), textOf(TempDir)};
    if (!std::all_of(std::begin(folders), std::end(folders), lintora::pageloom::isAbsoluteFolder))
        return false;
    NavigatorSetup& kept = state().folders;
    kept.DataDir = lintora::pageloom::withTrailingSlash(folders[0]);
    kept.SaveDir = lintora::pageloom::withTrailingSlash(folders[1]);
    kept.LibDir = lintora::pageloom::withTrailingSlash(folders[2]);
    kept.TempDir = lintora::pageloom::withTrailingSlash(folders[3]);
    return true;
}

// The host's window and hook serve one navigator only.
void forgetHost()
{
    state().appHandle = 0;
    TranslationHook = nullptr;
}

// Text as a short string of at most capacity bytes, cut on a UTF-8 character boundary.
void writeShortString(unsigned char* target, int capacity, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    qsizetype length = std::min<qsizetype>({bytes.size(), 255, std::max(capacity, 0)});
    while (length > 0 && length < bytes.size() && (static_cast<unsigned char>(bytes.at(length)) & 0xC0) == 0x80)
        --length;
    target[0] = static_cast<unsigned char>(length);
    std::memcpy(target + 1, bytes.constData(), static_cast<std::size_t>(length));
}

}

void SyncApp(std::intptr_t AppHandle) noexcept { state().appHandle = AppHandle; }

void LoadGetPerevod(TGetPerevodFunc Callback) noexcept { TranslationHook = Callback; }

void LoadGetKodirovka(TGetFontCompFunc Callback) noexcept { state().fontHook = Callback; }

void SetDvzHtmlNR(const char* Url) noexcept
{
    try {
        state().infoPaneUrl = textOf(Url);
    } catch (...) {
    }
}

bool Get_Text_from_URL_MOD(const char* DataDir, const char* SaveDir, const char* LibDir, const char* TempDir,
                           const char** FileName, const char*, const char*, const char** Url) noexcept
{
    // A call from inside an open navigator must not take its host and hook away.
    if (state().navigatorOpen)
        return false;
    bool read = false;
    try {
        if (canShowNavigator() && setFolders(DataDir, SaveDir, LibDir, TempDir)) {
            state().address = textAt(Url);
            state().fileName = textAt(FileName);
            read = runNavigator(true, nullptr);
            if (read) {
                state().returnedPath = (state().folders.SaveDir + state().fileName).toUtf8();
                state().returnedUrl = state().address.toUtf8();
                if (FileName)
                    *FileName = state().returnedPath.constData();
                if (Url)
                    *Url = state().returnedUrl.constData();
            }
        }
    } catch (...) {
        read = false;
    }
    forgetHost();
    return read;
}

bool Get_Text_from_URL_CLIP_MOD(const char*, const char*, unsigned char* Url, int Capacity) noexcept
{
    try {
        if (!canShowNavigator())
            return false;
        const int held = Url ? std::min<int>(Url[0], std::max(Capacity, 0)) : 0;
        state().address = Url ? QString::fromUtf8(reinterpret_cast<const char*>(Url + 1), held) : QString();
        QString boxText;
        const bool read = runNavigator(false, &boxText);
        if (Url)
            writeShortString(Url, Capacity, boxText);
        return read;
    } catch (...) {
        return false;
    }
}

bool Get_Text_from_URL(const char* SaveDir, const char* FileName, const char*, const char*, const char*,
                       std::int32_t) noexcept
{
    try {
        const QString saveDir = textOf(SaveDir);
        if (!canShowNavigator() || !lintora::pageloom::isAbsoluteFolder(saveDir))
            return false;
        state().folders.SaveDir = lintora::pageloom::withTrailingSlash(saveDir);
        state().fileName = textOf(FileName);
        TUHTML_1_* window = makeNavigator(hostWindow()).release();
        state().navigatorOpen = true;
        QObject::connect(window, &QDialog::finished, window, &QObject::deleteLater);
        QObject::connect(window, &QDialog::accepted, window, [window] {
            state().fileName = window->SavedFileName;
            state().address = window->ReadUrl;
        });
        QObject::connect(window, &QObject::destroyed, [] { state().navigatorOpen = false; });
        window->show();
        return true;
    } catch (...) {
        return false;
    }
}
