#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace lintora::test {

// A test program run as its own process, read line by line from its standard output.
class ToolProcess {
public:
    ToolProcess(const QString& program, const QStringList& args, const QProcessEnvironment& env = {});
    ~ToolProcess(); // a process still running is killed

    // Waits for the next line, after the last one waited for, that starts with prefix; the whole
    // line, or empty on time-out or when the process ended first.
    QString waitForLine(const QString& prefix, int timeoutMs = 20000);
    // Every line read so far.
    const QStringList& lines() const { return m_lines; }
    // Index of the first line read so far that starts with prefix, or -1.
    int indexOf(const QString& prefix) const;

    void send(const QByteArray& line); // one command line on stdin
    bool waitForFinished(int timeoutMs = 20000);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    void kill(); // SIGKILL, then waits
    qint64 pid() const { return m_process.processId(); }
    QProcess& process() { return m_process; }

private:
    void readLines();

    QProcess m_process;
    QByteArray m_partial;
    QStringList m_lines;
    int m_next = 0;
};

// Runs a program to its end and gives its output's first line (empty on failure or time-out).
QString runToEnd(const QString& program, const QStringList& args, int timeoutMs = 30000);

// The environment for a program with windows: offscreen, or the X display when there is one.
QProcessEnvironment windowEnvironment();

// Runs a tool (xdotool, xwininfo, ...) in the window environment to its end; its whole output,
// trimmed, or empty when it did not end within timeoutMs.
QString toolOutput(const QString& program, const QStringList& args, int timeoutMs = 20000);

}
