#pragma once

class QWidget;

namespace lintora::platform {

class ApplicationEndpoint;

// Gives a program's application window its behaviour towards its main window:
// - messages for the main window go to the main window's handleMessage (it must implement
//   WindowMessageReceiver to receive them);
// - WM_CLOSE to the application window closes the main window at once through its ordinary
//   close (its close event runs and may refuse); other messages to it are answered with 0;
// - an activation request brings the program to the front (bringToFront);
// - messages wait while a modal window is open;
// - each time the program becomes the active application, the moment is recorded.
// The link lasts as long as the endpoint and holds the main window weakly.
void linkMainWindow(ApplicationEndpoint& endpoint, QWidget* mainWindow);

// Shows the window normally when it is minimised, raises it and makes it active; when a modal
// window is open, that one is raised and activated instead.
void bringToFront(QWidget* window);

}
