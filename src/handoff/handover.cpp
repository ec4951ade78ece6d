#include "handoff/handover.h"

#include "platform/codepage.h"
#include "platform/files/atomicfile.h"
#include "services/storage/lqzreg.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
bool writeHandOverFile(const QString& path, const QByteArray& text)
{
    return !path.isEmpty() && lintora::platform::writeFileAtomically(path, text + QByteArrayLiteral("\r\n"),
                                                                   lintora::platform::SavedFileAccess::OwnerOnly);
}

bool startProgram(const QString& program, qint64* pid)
{
    return !program.isEmpty() && QProcess::startDetached(program, {QStringLiteral("SelectTextInClipboard")}, QString(), pid);
}

// errno still holds the write's failure here.
bool notWrittenBecause(const QString& path, QString* reason)
{
    if (reason)
        *reason = QStringLiteral("cannot write the hand-over file %1: %2").arg(path, qt_error_string(errno));
    return false;
}

// Sees, through the hand-over file's folder, each close of a file of that name that was opened
// for reading only. The reader may be any program, so this is all it tells.
class ReadWatch {
public:
    explicit ReadWatch(const QString& path)
        : m_name(QFile::encodeName(QFileInfo(path).fileName()))
        , m_fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        if (m_fd >= 0 && ::inotify_add_watch(m_fd, folder.constData(), IN_CLOSE_NOWRITE) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~ReadWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ReadWatch(const ReadWatch&) = delete;
    ReadWatch& operator=(const ReadWatch&) = delete;

    int fd() const { return m_fd; }

    // Takes the events there are; true when one of them was a read of the file.
    bool takeRead()
    {
        alignas(inotify_event) char buffer[8192];
        bool read = false;
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return read;
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                read = read || (event->len > 0 && m_name == event->name);
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
    }

private:
    QByteArray m_name;
    int m_fd;
};

// Becomes readable when the process has ended; -1 when it is gone already.
int processHandle(qint64 pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
}

// Waits for a read of the watched file or the end of the process, at most `wait`.
bool waitForRead(ReadWatch& watch, qint64 pid, std::chrono::milliseconds wait)
{
    const int process = processHandle(pid);
    const QDeadlineTimer deadline(wait);
    bool done = process < 0;
    while (!done && !deadline.hasExpired()) {
        pollfd fds[] = {{process, POLLIN, 0}, {watch.fd(), POLLIN, 0}};
        const int ready = ::poll(fds, watch.fd() >= 0 ? 2 : 1, static_cast<int>(deadline.remainingTime()));
        if (ready < 0 && errno != EINTR)
            break;
        done = fds[0].revents != 0 || (fds[1].revents != 0 && watch.takeRead());
    }
    if (process >= 0)
        ::close(process);
    return done;
}
}

QByteArray HandOverBytes(QStringView text)
{
    return lintora::platform::encodeReadable(lintora::platform::CodePage::Cp1251, text);
}

bool WriteBufferFile(const QByteArray& text)
{
    return writeHandOverFile(GetBufferFilePath(), text);
}

bool StartReceivingProgram()
{
    return startProgram(GetIEProgramPath(), nullptr);
}

bool HandOverText(const QByteArray& text, QString* notWritten)
{
    const QString path = GetBufferFilePath();
    if (!path.isEmpty() && !writeHandOverFile(path, text))
        return notWrittenBecause(path, notWritten);
    return StartReceivingProgram();
}

HandOverEnd HandOverTextAndWait(const QByteArray& text, std::chrono::milliseconds wait, QString* reason)
{
    const QString path = GetBufferFilePath();
    if (path.isEmpty()) {
        StartReceivingProgram();
        return HandOverEnd::Done;
    }
    if (!writeHandOverFile(path, text)) {
        notWrittenBecause(path, reason);
        return HandOverEnd::NotWritten;
    }
    // Watched before the start, so an early read is not missed.
    ReadWatch watch(path);
    const QString program = GetIEProgramPath();
    qint64 pid = 0;
    if (!startProgram(program, &pid) || waitForRead(watch, pid, wait))
        return HandOverEnd::Done;
    if (reason)
        *reason = QStringLiteral("the reading program %1 did not read the hand-over file %2 within %3 s")
                      .arg(program, path)
                      .arg(double(wait.count()) / 1000.0);
    return HandOverEnd::NotRead;
}
