/*
 * Starts the lintora programs as child processes on the test's display and watches them from
 * outside: xdotool finds and names their visible windows, xwininfo measures them, and the
 * platform's window lookup reaches their application windows for messages. Every wait is a loop of
 * checks and sleeps with no event loop, so the helpers work from a test that runs none. A typical
 * run is startProgram, a wait for the application window, files and messages handed over, then
 * closeThroughChannel and a wait for the process to end.
 */
#include "lintorasrun.h"

#include "apptestkit.h"
#include "testutil.h"

#include "../platform/toolprocess.h"

#include "altwin/lintorap/lintorapprogram.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

namespace lintora::test {

using namespace lintora::platform;

// The caller owns the process; windowEnvironment gives it the test's display, and up to 10 s are
// allowed for the start.
std::unique_ptr<QProcess> startProgram(const QString& program, const QStringList& args, const QString& cwd)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(windowEnvironment());
    if (!cwd.isEmpty())
        p->setWorkingDirectory(cwd);
    p->start(program, args);
    p->waitForStarted(10000);
    return p;
}

QString lintorasProgram()
{
    return QStringLiteral(LINTORA_PROGRAM_DIR "/lintoras");
}

QString lintorapProgram()
{
    return QStringLiteral(LINTORA_PROGRAM_DIR "/lintorap");
}

// Qt finds no platform plugin of that name, so a copy that starts its GUI ends abnormally, which
// this function reports as -1; a copy that only hands its word over ends with its own code.
int runWithoutWindows(const QString& program, const QStringList& args)
{
    QProcessEnvironment noWindows = windowEnvironment();
    noWindows.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    QProcess p;
    p.setProcessEnvironment(noWindows);
    p.start(program, args);
    // Up to 30 s; a hang and a crash both give -1, which no normal exit code on this platform can
    // equal.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

// Checks every 50 ms and once more after the time has run out, so a condition that became true
// during the last sleep still counts; with timeoutMs 0 it checks at most twice.
bool pollFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs)
        QThread::msleep(50);
    return done();
}

bool waitForBytes(const QString& path, const QByteArray& bytes, int timeoutMs)
{
    // The same comparison as in the process test, with the timeout passed through to pollFor.
    return pollFor([&] { return readBytes(path) == bytes; }, timeoutMs);
}

QByteArray longText()
{
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "Sentence number " + QByteArray::number(i) + " of a long text.\r\n";
    return text;
}

QString xdotool(const QStringList& args)
{
    // The tool gets up to 10 s to answer.
    return toolOutput(QStringLiteral("xdotool"), args, 10000);
}

// xdotool prints one window id per line; empty lines are dropped, so a process with no visible
// window gives an empty list.
QStringList visibleWindowsOf(qint64 pid)
{
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                    QString::number(pid)})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// One getwindowname call per window, in the order the search listed the windows.
QStringList windowNames(qint64 pid)
{
    QStringList names;
    for (const QString& id : visibleWindowsOf(pid))
        names << xdotool({QStringLiteral("getwindowname"), id});
    return names;
}

// Takes the last id of xdotool's list, checked again every 50 ms for pollFor's default 20 s; empty
// when none has shown by then.
QString waitForVisibleWindow(qint64 pid)
{
    QString window;
    pollFor([&] {
        const QStringList windows = visibleWindowsOf(pid);
        window = windows.isEmpty() ? QString() : windows.constLast();
        return !window.isEmpty();
    });
    return window;
}

// Each value is the first integer, minus sign included, after its label and a colon in xwininfo's
// report; a label that is not found gives 0.
QRect xwininfoBounds(const QString& window)
{
    const QString info = toolOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const auto number = [&info](const char* label) {
        const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

std::optional<AppWindowRef> waitForLintoraP(qint64 pid, int timeoutMs)
{
    // Looks for lintorap's title among application windows; pid 0 accepts the window of any
    // process.
    return waitForApplicationWindow(QString::fromUtf8(lintora::altwin::lintorapTitle()), pid, timeoutMs);
}

// True when sendMessage came back with an answer; the copy's end is not awaited here, so callers
// wait on the process themselves.
bool closeThroughChannel(const AppWindowRef& copy)
{
    return sendMessage(copy, WindowTarget::Application, WM_CLOSE, 1000, 0).has_value();
}

}
