#include "app/trainer/utrener.h"

#include "services/language/lqzml.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

#include <dlfcn.h>

void* TrainerLibraryHandle = nullptr;

namespace {

struct EntryPoints {
    TOpenMainMenuFunc open_main_menu = nullptr;
    TSyncAppFunc SyncApp = nullptr;
    TCloseMainMenuFunc close_main_menu = nullptr;

    bool complete() const { return open_main_menu && SyncApp && close_main_menu; }
};

EntryPoints entries;
// open_main_menu calls under way: the library's code is still on the stack, so it may not be
// released before they return.
int runningCalls = 0;
bool releasePending = false;
bool closing = false;

QString& folderOverride()
{
    static QString folder;
    return folder;
}

template <class F>
F entryPoint(const char* name)
{
    return reinterpret_cast<F>(::dlsym(TrainerLibraryHandle, name));
}

void releaseLibrary()
{
    releasePending = false;
    entries = EntryPoints {};
    if (TrainerLibraryHandle)
        ::dlclose(TrainerLibraryHandle);
    TrainerLibraryHandle = nullptr;
}

}

namespace lintora::app {

QString trainerFolder()
{
    const QString& folder = folderOverride();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void setTrainerFolder(const QString& folder)
{
    folderOverride() = folder;
}

}

bool LoadTrainer(const QString& Folder)
{
    // Only by absolute path: a bare name would let the loader search the working folder and the
    // library path.
    if (TrainerLibraryHandle || Folder.isEmpty() || !QDir::isAbsolutePath(Folder))
        return TrainerLibraryHandle != nullptr;
    const QString path = QDir(Folder).filePath(QStringLiteral("libdrillmate.so"));
    if (!QFileInfo(path).isFile())
        return false;
    TrainerLibraryHandle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!TrainerLibraryHandle)
        return false;
    entries.open_main_menu = entryPoint<TOpenMainMenuFunc>("open_main_menu");
    entries.SyncApp = entryPoint<TSyncAppFunc>("SyncApp");
    entries.close_main_menu = entryPoint<TCloseMainMenuFunc>("close_main_menu");
    closing = false;
    return true;
}

bool LoadTrainer()
{
    return LoadTrainer(lintora::app::trainerFolder());
}

void RunTrainer(QWidget* AppWindow, const TTrainerCallbacks* Callbacks, const QByteArray& ProgramText,
                const QByteArray& Language)
{
    if (!TrainerLibraryHandle && !LoadTrainer()) {
        QMessageBox::warning(AppWindow, T("Внимание!"), T("Ошибка вызова процедуры библиотеки DRILLMATE.DLL!"),
                             QMessageBox::Ok);
        return;
    }
    // A library closed while a call still runs is loaded but no longer called.
    const EntryPoints e = entries;
    if (!e.complete() || closing)
        return;
    const uintptr_t appHandle = AppWindow ? static_cast<uintptr_t>(AppWindow->winId()) : 0;
    ++runningCalls;
    try {
        e.SyncApp(appHandle);
        e.open_main_menu(Callbacks, ProgramText.constData(), Language.constData());
    } catch (...) {
        // The library's own failure; the program goes on as if the trainer had closed.
    }
    --runningCalls;
    if (runningCalls == 0 && releasePending)
        releaseLibrary();
}

void CloseTrainer()
{
    if (!TrainerLibraryHandle || closing)
        return;
    closing = true;
    if (const TCloseMainMenuFunc close = entries.close_main_menu) {
        try {
            close();
        } catch (...) {
        }
    }
    if (runningCalls > 0)
        releasePending = true;
    else
        releaseLibrary();
}
