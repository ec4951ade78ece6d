/*
 * Checks the restarter's arguments, waits for a given process to end, then starts a program from
 * the restarter's own folder, detached. runTornhop checks, in order, the argument count, a plain
 * file name, the process id range, the wait bound and an executable file, and waits only after all
 * of them pass. waitForEnd uses a Linux process descriptor when the system has one and otherwise
 * asks with kill. Every refusal goes through fail, so the process answers 1 after printing exactly
 * one line.
 */
#include "outside/tornhop.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lintora::outside {

namespace {

// Answers 1 so that callers can write `return fail(...)` and hand back the exit code directly.
int fail(const QString& line)
{
    std::fprintf(stderr, "tornhop: %s\n", line.toLocal8Bit().constData());
    return 1;
}

// A program name is a plain file name: it must not lead out of the restarter's folder.
bool isPlainFileName(const QString& name)
{
    // "." and ".." are refused because absoluteFilePath would turn them into the folder itself or
    // its parent.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

std::optional<qint64> numberIn(const QString& text, qint64 low, qint64 high)
{
    bool ok = false;
    // The range check follows the parse: for a process id, "0" is refused by low = 1, and for a
    // wait, "60001" is refused by high = kMaxWaitMs.
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// Signal 0 sends nothing and only checks. EPERM means the process exists but belongs to another
// user, so it counts as still running.
bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// True once process pid has ended (at once when there is no such process), false when it still
// runs after waitMs.
bool waitForEnd(pid_t pid, int waitMs)
{
#ifdef SYS_pidfd_open
    // The descriptor becomes readable when the process exits, so poll returns as soon as it ends.
    // With waitMs 0 it only checks once.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        int ready = -1;
        do {
            ready = ::poll(&p, 1, waitMs);
        } while (ready < 0 && errno == EINTR);
        ::close(fd);
        // 0 from poll is the timeout and any other poll error is -1, so both answer false, meaning
        // "still running".
        return ready > 0;
    }
    // ESRCH means there is no such process, so it counts as ended. Other errors, such as a kernel
    // without the call, fall through to asking with kill.
    if (errno == ESRCH)
        return true;
#endif
    // Without process descriptors: ask every few milliseconds.
    QElapsedTimer timer;
    timer.start();
    while (!processGone(pid)) {
        if (timer.elapsed() >= waitMs)
            return false;
        // The 20 ms steps can let the wait overrun the bound by up to one step.
        QThread::msleep(20);
    }
    return true;
}

}

int runTornhop(const QStringList& arguments)
{
    if (arguments.size() < 2 || arguments.size() > 3)
        return fail(QStringLiteral("usage: tornhop <program file name> <process id> [<wait ms>]"));
    const QString name = arguments.at(0);
    if (!isPlainFileName(name))
        return fail(QStringLiteral("refused program name \"%1\": a file name of this folder is expected").arg(name));
    // The id must be at least 1: kill with 0 or a negative id would address process groups rather
    // than one process.
    const std::optional<qint64> pid = numberIn(arguments.at(1), 1, INT32_MAX);
    if (!pid)
        return fail(QStringLiteral("bad process id \"%1\"").arg(arguments.at(1)));
    // The full bound is the default. waitMs becomes empty only when a third argument was given, so
    // arguments.at(2) below always exists.
    std::optional<qint64> waitMs = qint64{kMaxWaitMs};
    if (arguments.size() == 3)
        waitMs = numberIn(arguments.at(2), 0, kMaxWaitMs);
    if (!waitMs)
        return fail(QStringLiteral("bad wait bound \"%1\"").arg(arguments.at(2)));

    const QString folder = QCoreApplication::applicationDirPath();
    const QString program = QDir(folder).absoluteFilePath(name);
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable())
        return fail(QStringLiteral("no program \"%1\"").arg(program));
    // The program was checked before this wait, so a missing program fails at once instead of
    // after the whole wait.
    if (!waitForEnd(static_cast<pid_t>(*pid), static_cast<int>(*waitMs)))
        return fail(QStringLiteral("process %1 did not end within %2 ms").arg(*pid).arg(*waitMs));
    // The program starts with no arguments and with the restarter's folder as its working
    // directory.
    if (!QProcess::startDetached(program, {}, folder))
        return fail(QStringLiteral("could not start \"%1\"").arg(program));
    return 0;
}

}
