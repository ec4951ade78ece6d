#include "handoff/handover.h"

#include "platform/codepage.h"
#include "platform/files/atomicfile.h"
#include "services/storage/handoverreceipt.h"
#include "services/storage/lqzreg.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
bool writeHandOverFile(const QString& path, const QByteArray& text)
{
    return !path.isEmpty() && lintora::platform::writeFileAtomically(path, text + QByteArrayLiteral("\r\n"),
                                                                   lintora::platform::SavedFileAccess::OwnerOnly);
}

// The program gets the one word and, with a receipt channel, the variable that names it; never
// a variable this program was started with.
bool startProgram(const QString& program, const QByteArray& receipt)
{
    if (program.isEmpty())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString variable = QLatin1String(lintora::services::kHandOverReceiptVariable);
    env.remove(variable);
    if (!receipt.isEmpty())
        env.insert(variable, QString::fromLatin1(receipt));
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("SelectTextInClipboard")});
    process.setProcessEnvironment(env);
    return process.startDetached();
}

// errno still holds the write's failure here.
bool notWrittenBecause(const QString& path, QString* reason)
{
    if (reason)
        *reason = QStringLiteral("cannot write the hand-over file %1: %2").arg(path, qt_error_string(errno));
    return false;
}

// A socket pair: the reading program gets one end and answers on it once it has read the file
// (services/storage/handoverreceipt.h). Once every process that got that end has let it go, this
// end reads as ended.
class ReceiptChannel {
public:
    ReceiptChannel()
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_fds) != 0) {
            m_error = errno;
            m_fds[0] = m_fds[1] = -1;
        }
    }
    ~ReceiptChannel()
    {
        for (const int fd : m_fds)
            if (fd >= 0)
                ::close(fd);
    }
    ReceiptChannel(const ReceiptChannel&) = delete;
    ReceiptChannel& operator=(const ReceiptChannel&) = delete;

    bool isOpen() const { return m_fds[0] >= 0; }
    int error() const { return m_error; }

    // Starts the program with the other end, which this process then lets go.
    bool start(const QString& program)
    {
        // Inheritable only while the program starts (the toolkit's detached start sets nothing up
        // in the child). A program another thread of this process started in that moment would
        // hold the end too, which could only delay noticing that the reader ended.
        ::fcntl(m_fds[1], F_SETFD, 0);
        const bool started = startProgram(program, lintora::services::handOverReceiptValue(m_fds[1], ::getpid()));
        ::close(m_fds[1]);
        m_fds[1] = -1;
        return started;
    }

    enum class Answer { Read, Ended, TimedOut };

    Answer wait(std::chrono::milliseconds wait)
    {
        const QDeadlineTimer deadline(wait);
        for (;;) {
            pollfd fd{m_fds[0], POLLIN, 0};
            const qint64 left = std::min<qint64>(deadline.remainingTime(), std::numeric_limits<int>::max());
            const int ready = ::poll(&fd, 1, static_cast<int>(left));
            if (ready == 0)
                return Answer::TimedOut;
            if (ready < 0 && errno == EINTR)
                continue;
            char receipt = 0;
            const ssize_t got = ready < 0 ? -1 : ::recv(m_fds[0], &receipt, 1, MSG_DONTWAIT);
            if (got > 0)
                return Answer::Read;
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            return Answer::Ended;
        }
    }

private:
    int m_fds[2];
    int m_error = 0;
};

QString seconds(std::chrono::milliseconds wait)
{
    return QString::number(double(wait.count()) / 1000.0);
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
    return startProgram(GetIEProgramPath(), {});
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
    ReceiptChannel channel;
    if (!channel.isOpen()) {
        if (reason)
            *reason = QStringLiteral("cannot wait for the reading program to read the hand-over file %1: %2")
                          .arg(path, qt_error_string(channel.error()));
        return HandOverEnd::NotWatched;
    }
    if (!writeHandOverFile(path, text)) {
        notWrittenBecause(path, reason);
        return HandOverEnd::NotWritten;
    }
    const QString program = GetIEProgramPath();
    if (!channel.start(program))
        return HandOverEnd::Done;
    const ReceiptChannel::Answer answer = channel.wait(wait);
    if (answer == ReceiptChannel::Answer::Read)
        return HandOverEnd::Done;
    if (reason)
        *reason = answer == ReceiptChannel::Answer::Ended
            ? QStringLiteral("the reading program %1 ended without reading the hand-over file %2").arg(program, path)
            : QStringLiteral("the reading program %1 did not read the hand-over file %2 within %3 s")
                  .arg(program, path, seconds(wait));
    return HandOverEnd::NotRead;
}
