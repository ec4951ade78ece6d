#pragma once

namespace lintora::platform {

// The embedded browser wants one OpenGL context that every other context shares. Once its library
// is loaded it makes that context while the application object is made, which costs a large part
// of a reading program's start-up though most runs never show a page. These put it off until a
// page is needed.

// Around the making of the application object: while it lives, the browser finds a shared context
// already named and makes none. Create it before the application object (with
// Qt::AA_ShareOpenGLContexts set) and end it right after the object exists; a host that never
// makes one keeps the browser's own behaviour.
class DeferredGLSharing {
public:
    DeferredGLSharing();
    ~DeferredGLSharing();
    DeferredGLSharing(const DeferredGLSharing&) = delete;
    DeferredGLSharing& operator=(const DeferredGLSharing&) = delete;
};

// Makes the shared OpenGL context the browser needs, once, when none exists yet. Call it on the
// GUI thread before the first browser page or profile is created. Needs a QGuiApplication; does
// nothing without one.
void shareGLContextsForBrowser();

}
