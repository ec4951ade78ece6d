/*
 * The program's QApplication subclass: notify catches any exception escaping event delivery and
 * shows it through a replaceable presenter, by default a message box.
 */
#include "platform/application.h"

#include "platform/ioerror.h"

#include <QMessageBox>

#include <exception>

namespace lintora::platform {

namespace {
LintoraApplication::ErrorPresenter& presenter()
{
    // A function-local static is built on first use, whatever the order of static initialisation.
    static LintoraApplication::ErrorPresenter p;
    return p;
}
}

LintoraApplication::LintoraApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool LintoraApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        presentCurrentException();
    }
    // Reached only after an exception; the event then counts as not handled.
    return false;
}

void LintoraApplication::presentCurrentException()
{
    try {
        // Rethrows the exception in flight to sort it by type; with none in flight, std::terminate
        // ends the program.
        throw;
    } catch (const EInOutError& e) {
        presentError(e.Message.isEmpty() ? QStringLiteral("I/O error %1").arg(e.ErrorCode) : e.Message);
    } catch (const std::exception& e) {
        presentError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        presentError(QStringLiteral("Unknown error"));
    }
}

void LintoraApplication::setErrorPresenter(ErrorPresenter p)
{
    presenter() = std::move(p);
}

void LintoraApplication::presentError(const QString& message)
{
    if (presenter()) {
        presenter()(message);
        return;
    }
    QMessageBox::critical(activeWindow(), applicationName(), message);
}

}
