/*
 * Converts word-processor documents to UTF-16 text by running an external document host without a
 * user interface. WordToUnicodeText prepares a temporary profile and output folder, runHost starts
 * the program in its own process group and kills that group after waiting, and the single output
 * file must begin with a little-endian byte-order mark before it replaces Target. The program is
 * searched for on the executable path. The wait limit is one process-wide value shared by every
 * conversion.
 */
#include "documenthost.h"

#include "platform/atomicfile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <csignal>
#include <optional>
#include <unistd.h>

namespace {

// One minute by default; setDocumentHostTimeout changes it for every later conversion.
std::chrono::milliseconds g_timeout{60000};

// Runs the host and waits for it. The host starts helper processes of its own, so it leads a
// process group of its own and the whole group is killed afterwards: whatever still runs after
// a timeout, or lingers after the host itself ended, goes with it.
bool runHost(const QString& program, const QStringList& arguments)
{
    QProcess host;
    host.setProgram(program);
    host.setArguments(arguments);
    // Nothing is read from the host, so all three streams go to the null device rather than to
    // pipes that could fill up.
    host.setStandardInputFile(QProcess::nullDevice());
    host.setStandardOutputFile(QProcess::nullDevice());
    host.setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child before exec and makes the child's process id its group id, which the kill
    // below relies on.
    host.setChildProcessModifier([] { ::setpgid(0, 0); });
    host.start();
    if (!host.waitForStarted())
        return false;
    const qint64 group = host.processId();
    // waitForFinished takes an int, hence the clamp. A zero or negative limit becomes 1 ms,
    // because -1 would mean waiting forever.
    const int timeout = static_cast<int>(std::min<qint64>(g_timeout.count(), INT_MAX));
    const bool finished = host.waitForFinished(std::max(timeout, 1));
    if (group > 0)
        ::kill(static_cast<pid_t>(-group), SIGKILL);
    if (!finished)
        host.waitForFinished(-1);
    // Success needs all three: finished within the limit, a normal exit, and exit code 0.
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
    // The folder and everything in it are removed when work goes out of scope, on every return
    // path.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/lintora-host-XXXXXX"));
    if (!work.isValid())
        return false;
    // A fresh user profile inside the work folder, passed as a file URL, keeps each run apart from
    // any other profile.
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
    // No output, or more than one file, counts as a failed conversion.
    if (outputs.size() != 1)
        return false;
    const std::optional<QByteArray> text = lintora::platform::readWholeFile(outputs.first().absoluteFilePath());
    // FF FE is the UTF-16 little-endian byte-order mark that the requested encoding should
    // produce; anything else is refused.
    if (!text || !text->startsWith("\xFF\xFE"))
        return false;
    return lintora::platform::writeFileAtomically(Target, *text);
}

namespace lintora::services {

QString documentHostProgram()
{
    // The first name found on the path wins; an empty result makes WordToUnicodeText fail at once.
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
