/*
 * Ties an endpoint to a Qt main window: WM_CLOSE sent to the application window closes it,
 * activation requests raise it, the endpoint counts as busy while a modal widget is open, and each
 * switch to the active state records an activation.
 */
#include "platform/copies/mainwindowlink.h"

#include "platform/copies/appendpoint.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace lintora::platform {

void linkMainWindow(ApplicationEndpoint& endpoint, QWidget* mainWindow)
{
    // Guarded pointer, so the handlers do nothing once the window is destroyed.
    const QPointer<QWidget> window(mainWindow);
    endpoint.setMainWindow(mainWindow);
    endpoint.OnApplicationMessage = [window](QObject*, quint32 msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_CLOSE && window)
            window->close();
        return 0;
    };
    endpoint.OnActivateRequest = [window](QObject*) {
        if (window)
            bringToFront(window);
    };
    endpoint.IsBusy = [] { return QApplication::activeModalWidget() != nullptr; };
    // endpoint is captured by reference; using it as the context object disconnects the lambda
    // when the endpoint is destroyed.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &endpoint, [&endpoint](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive)
            endpoint.markActivated();
    });
}

void bringToFront(QWidget* window)
{
    // An open modal widget is brought forward in place of the main window.
    QWidget* target = QApplication::activeModalWidget();
    if (!target)
        target = window;
    if (!target)
        return;
    // A minimized window is restored first so that raise and activateWindow act on a visible
    // window.
    if (target->isMinimized())
        target->showNormal();
    target->raise();
    target->activateWindow();
}

}
