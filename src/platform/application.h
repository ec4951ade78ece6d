#pragma once

#include <QApplication>

#include <functional>

namespace lintora::platform {

// The program's application object. Its one top-level handler catches an input/output error
// (or any other exception) that escapes an event handler and shows it in a message box, so no
// exception crosses the event loop.
class LintoraApplication : public QApplication {
    Q_OBJECT
public:
    LintoraApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Replaces the message box (tests); an empty function restores it.
    using ErrorPresenter = std::function<void(const QString& message)>;
    static void setErrorPresenter(ErrorPresenter presenter);
    // Shows the text the way an unhandled error is shown.
    static void presentError(const QString& message);
    // Inside a catch block: shows the exception being handled, as an unhandled one is shown.
    static void presentCurrentException();
};

}
