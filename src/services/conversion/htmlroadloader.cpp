#include "services/conversion/htmlroadloader.h"

#include "services/conversion/htmlroad.h"
#include "services/language/lqzml.h"
#include "platform/glsharing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <dlfcn.h>

namespace lintora::services {

namespace {

THtmlRoadFunc loadRoad()
{
    static bool tried = false;
    static THtmlRoadFunc road = nullptr;
    if (tried || !QCoreApplication::instance())
        return road;
    tried = true;
    // Only by absolute path from the program's own folder: a bare name would let the loader search
    // the working folder and the library path.
    const QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return nullptr;
    const QString path = QDir(folder).filePath(QString::fromLatin1(kHtmlRoadLibrary));
    if (!QFileInfo(path).isFile())
        return nullptr;
    // The browser's libraries look for the shared GL context as they load.
    lintora::platform::shareGLContextsForBrowser();
    void* library = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        qWarning("%s", ::dlerror());
        return nullptr;
    }
    road = reinterpret_cast<THtmlRoadFunc>(::dlsym(library, kHtmlRoadEntry));
    return road;
}

}

bool htmlToTextFileByModule(const QString& Source, const QString& Target)
{
    const THtmlRoadFunc road = loadRoad();
    return road && road(Source.toUtf8().constData(), Target.toUtf8().constData(), TranslationHook);
}

}
