/*
 * Runs a test program as a child process and reads its standard output as lines. readLines moves
 * each complete line into m_lines and keeps the unfinished tail in m_partial. waitForLine searches
 * from m_next, so successive calls return successive matches. waitForFinished and kill collect the
 * last output once the process has ended. runToEnd and toolOutput are one-shot helpers, and
 * windowEnvironment picks the display platform for programs that show windows.
 */
#include "toolprocess.h"

#include <QDeadlineTimer>

namespace lintora::test {

ToolProcess::ToolProcess(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    // An empty environment leaves the inherited one in place.
    if (!env.isEmpty())
        m_process.setProcessEnvironment(env);
    // Standard error goes to the test's own error output, so only standard output is split into
    // lines.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, args);
    m_process.waitForStarted(20000);
}

ToolProcess::~ToolProcess()
{
    if (m_process.state() != QProcess::NotRunning)
        kill();
}

void ToolProcess::readLines()
{
    m_partial += m_process.readAllStandardOutput();
    int nl;
    // Each line is stored without its '\n'; a '\r' before it stays part of the line.
    while ((nl = m_partial.indexOf('\n')) >= 0) {
        m_lines << QString::fromUtf8(m_partial.left(nl));
        m_partial.remove(0, nl + 1);
    }
}

QString ToolProcess::waitForLine(const QString& prefix, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        readLines();
        for (int i = m_next; i < m_lines.size(); ++i) {
            if (m_lines[i].startsWith(prefix)) {
                // Moving m_next past the match keeps the same line from being returned twice.
                // Lines it skipped stay in m_lines for indexOf.
                m_next = i + 1;
                return m_lines[i];
            }
        }
        if (deadline.hasExpired())
            return {};
        // After the process has ended, buffered bytes are still read on the next pass. The wait
        // gives up only when none remain.
        if (m_process.state() == QProcess::NotRunning) {
            if (m_process.bytesAvailable() == 0)
                return {};
            continue;
        }
        // Waits no longer than the time left, and at least 1 ms.
        m_process.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    }
}

int ToolProcess::indexOf(const QString& prefix) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].startsWith(prefix))
            return i;
    }
    return -1;
}

void ToolProcess::send(const QByteArray& line)
{
    m_process.write(line + '\n');
    m_process.waitForBytesWritten(5000);
}

bool ToolProcess::waitForFinished(int timeoutMs)
{
    // A process that has already ended counts as finished without waiting.
    const bool done = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
    readLines();
    return done;
}

void ToolProcess::kill()
{
    m_process.kill();
    m_process.waitForFinished(20000);
    readLines();
}

QString runToEnd(const QString& program, const QStringList& args, int timeoutMs)
{
    ToolProcess p(program, args);
    if (!p.waitForFinished(timeoutMs))
        return {};
    // value(0) gives an empty string when the program printed no complete line.
    return p.lines().value(0);
}

QString toolOutput(const QString& program, const QStringList& args, int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(windowEnvironment());
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QProcessEnvironment windowEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Uses xcb when DISPLAY is set, and offscreen otherwise.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               env.value(QStringLiteral("DISPLAY")).isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
    return env;
}

}
