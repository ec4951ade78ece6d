#include "services/conversion/documenthost.h"

#include "platform/files/atomicfile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <csignal>
#include <optional>
#include <unistd.h>

namespace {

std::chrono::milliseconds g_timeout{120000};

// Waits for the host. On the thread of the application object, paint, expose and timer events
// keep being handled meanwhile (no user input, no socket notifiers), as a blocking automation call
// lets them through, so the program's windows stay drawn while a long document is converted.
bool waitForHost(QProcess& host)
{
    QCoreApplication* app = QCoreApplication::instance();
    const bool pump = app && QThread::currentThread() == app->thread();
    QDeadlineTimer deadline(g_timeout);
    for (;;) {
        const qint64 left = deadline.remainingTime();
        const int slice = pump ? 25 : static_cast<int>(std::clamp<qint64>(left, 1, INT_MAX));
        if (host.waitForFinished(slice) || host.state() == QProcess::NotRunning)
            return true;
        if (deadline.hasExpired())
            return false;
        if (pump)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    }
}

// Runs the host and waits for it. The host starts helper processes of its own, so it leads a
// process group of its own and the whole group is killed afterwards: whatever still runs after
// a timeout, or lingers after the host itself ended, goes with it.
bool runHost(const QString& program, const QStringList& arguments)
{
    QProcess host;
    host.setProgram(program);
    host.setArguments(arguments);
    host.setStandardInputFile(QProcess::nullDevice());
    host.setStandardOutputFile(QProcess::nullDevice());
    host.setStandardErrorFile(QProcess::nullDevice());
    host.setChildProcessModifier([] { ::setpgid(0, 0); });
    host.start();
    if (!host.waitForStarted())
        return false;
    const qint64 group = host.processId();
    const bool finished = waitForHost(host);
    if (group > 0)
        ::kill(static_cast<pid_t>(-group), SIGKILL);
    if (!finished)
        host.waitForFinished(-1);
    return finished && host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0;
}

}

bool WordToUnicodeText(const QString& Source, const QString& Target)
{
    const QFileInfo source(Source);
    if (!source.isFile() || Target.isEmpty())
        return false;
    const QString program = lintora::services::documentHostProgram();
    if (program.isEmpty())
        return false;
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/lintora-host-XXXXXX"));
    if (!work.isValid())
        return false;
    const QString profile = work.filePath(QStringLiteral("profile"));
    const QString outDir = work.filePath(QStringLiteral("out"));
    if (!QDir().mkpath(outDir))
        return false;
    const QStringList arguments{
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral("--convert-to"),
        QStringLiteral("txt:Text (encoded):UNICODE,CRLF"),
        QStringLiteral("--outdir"),
        outDir,
        source.absoluteFilePath(),
    };
    if (!runHost(program, arguments))
        return false;
    // The host names its output after the source; the output folder holds nothing else.
    const QFileInfoList outputs = QDir(outDir).entryInfoList(QDir::Files | QDir::Hidden);
    if (outputs.size() != 1)
        return false;
    const std::optional<QByteArray> text = lintora::platform::readWholeFile(outputs.first().absoluteFilePath());
    if (!text || !text->startsWith("\xFF\xFE"))
        return false;
    return lintora::platform::writeFileAtomically(Target, *text, lintora::platform::SavedFileAccess::OwnerOnly);
}

namespace lintora::services {

QString documentHostProgram()
{
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

std::chrono::milliseconds documentHostTimeout() { return g_timeout; }

void setDocumentHostTimeout(std::chrono::milliseconds timeout) { g_timeout = timeout; }

}
