#include "platform/glsharing.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QThread>

// Qt's own setter of the context all others share (exported by QtGui, declared only in its
// private headers); the browser engine names its context the same way.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace lintora::platform {

namespace {

// Only named while the application object is made; never created on the GPU.
QOpenGLContext*& placeholder()
{
    static QOpenGLContext* context = nullptr;
    return context;
}

QOpenGLContext*& sharedContext()
{
    static QOpenGLContext* context = nullptr;
    return context;
}

void deleteSharedContext()
{
    if (QOpenGLContext::globalShareContext() == sharedContext())
        qt_gl_set_global_share_context(nullptr);
    delete sharedContext();
    sharedContext() = nullptr;
}

}

DeferredGLSharing::DeferredGLSharing()
{
    if (QOpenGLContext::globalShareContext() || placeholder())
        return;
    placeholder() = new QOpenGLContext;
    qt_gl_set_global_share_context(placeholder());
}

DeferredGLSharing::~DeferredGLSharing()
{
    if (!placeholder())
        return;
    if (QOpenGLContext::globalShareContext() == placeholder())
        qt_gl_set_global_share_context(nullptr);
    delete placeholder();
    placeholder() = nullptr;
}

void shareGLContextsForBrowser()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread() || QOpenGLContext::globalShareContext())
        return;
    auto* context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    sharedContext() = context;
    qAddPostRoutine(deleteSharedContext);
    qt_gl_set_global_share_context(context);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}
