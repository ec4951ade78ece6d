/*
 * Checks web addresses and hands URLs to the desktop's opener. openWithDesktopOpener runs xdg-open
 * as a child process, counts it in pendingOpeners until it ends and reports failure through its
 * callback. waitForDesktopOpeners spins the event loop so those ends are still seen, and
 * openPageOrTell adds a warning box on top. openWebAddress goes through QDesktopServices instead.
 */
#include "services/windows/weblink.h"

#include "services/language/lqzml.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace lintora::services {

QUrl webAddressUrl(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The scheme is compared in lower case, so HTTPS passes; an address without a host, or with
    // any other scheme such as file or mailto, gives an empty URL.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return {};
    return url;
}

namespace {
// Openers started and not yet ended.
int pendingOpeners = 0;
}

void openWithDesktopOpener(const QUrl& url, const std::function<void()>& failed)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty() || url.isEmpty()) {
        failed();
        return;
    }
    // Not detached: a refusing browser is only seen in the opener's exit status. Never owned by a
    // window, so closing one does not end a browser the opener still waits for.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    ++pendingOpeners;
    QObject::connect(process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus status) {
        --pendingOpeners;
        process->deleteLater();
        if (code != 0 || status != QProcess::NormalExit)
            failed();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        // A crash or other error is followed by finished, which does the counting; only a failed
        // start ends without finished, so counting down here for it alone counts each opener down
        // once.
        if (error != QProcess::FailedToStart)
            return;
        --pendingOpeners;
        process->deleteLater();
        failed();
    });
    process->start();
}

void waitForDesktopOpeners(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (pendingOpeners > 0 && timer.elapsed() < timeoutMs) {
        QEventLoop loop;
        // Each pass runs the event loop for 50 ms so finished and errorOccurred can be delivered;
        // a timeoutMs of 0 or less returns at once.
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

QString pageShownName(const QUrl& url)
{
    return url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
}

void openPageOrTell(const QUrl& url)
{
    openWithDesktopOpener(url, [url] {
        QMessageBox::warning(QApplication::activeWindow(), T("Внимание!"),
                             T("Не удалось открыть страницу. Откройте её сами:") + QLatin1Char('\n')
                                 + pageShownName(url));
    });
}

bool openWebAddress(const QString& address)
{
    const QUrl url = webAddressUrl(address);
    return !url.isEmpty() && QDesktopServices::openUrl(url);
}

}
