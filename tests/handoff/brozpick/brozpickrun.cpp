/*
 * Drives the real brozpick program for the bus tests: Brozpick starts it, finds its window once,
 * clicks it through xdotool, reads the message it shows and waits for its exit.
 * BrozpickTest::SetUp prepares the private bus, a hand-over file holding kEarlier and a recording
 * reading program, and readThroughBrozpick checks one full run against them. readPageNow and
 * waitUntilReads read the page in-process through the accessibility source.
 */
#include "brozpickrun.h"

#include "handoff/brozpick/atspidocumentsource.h"
#include "pagebus.h"
#include "realbrowser.h"

#include "testutil.h"

#include <QDeadlineTimer>
#include <QThread>

namespace lintora::test {

Brozpick::Brozpick(const QStringList& words, const QString& folder)
{
    // Forwarded channels let the program's output show in the test log.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!folder.isEmpty())
        m_process.setWorkingDirectory(folder);
    // A benchmark may run an earlier build beside this one.
    const QString other = qEnvironmentVariable("LINTORA_BROZPICK");
    m_process.start(other.isEmpty() ? QString::fromUtf8(BROZPICK_PROGRAM) : other, words);
}

Brozpick::~Brozpick()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

unsigned long Brozpick::window()
{
    // A zero id means not found yet, so a failed wait is tried again on the next call.
    if (!m_window)
        m_window = waitForWindowOf(m_process.processId());
    return m_window;
}

bool Brozpick::click(int x, int y)
{
    const QString w = QString::number(window());
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), w,
                    QString::number(x), QString::number(y)})
        && xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

bool Brozpick::read(int mode)
{
    // Radio n is centred near y 16 + 24 × (n − 1), so mode 2 clicks at 60, 40; 181, 100 is Читать.
    return click(60, 16 + 24 * (mode - 1)) && click(181, 100);
}

bool Brozpick::endsWell(int timeoutMs)
{
    return m_process.waitForFinished(timeoutMs) && m_process.exitStatus() == QProcess::NormalExit
        && m_process.exitCode() == 0;
}

QString Brozpick::answerMessage(int timeoutMs)
{
    const QString text = messageShownBy(pid(), timeoutMs);
    // After the text is taken, every window but the main one is focused and sent Return.
    for (const unsigned long w : windowsOf(pid())) {
        if (w != window())
            xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(w)})
                && xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }
    return text;
}

int Brozpick::exitCode(int timeoutMs)
{
    // -1 covers both a timeout and an abnormal exit.
    if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

QString Brozpick::title()
{
    return windowName(window());
}

void BrozpickTest::SetUp()
{
    ASSERT_TRUE(PageBus::start()) << "no private session bus with the accessibility bus";
    file = m_dir.filePath(QStringLiteral("bufer.dat"));
    setLintoraValue("FileLqzBufer", file);
    ASSERT_TRUE(writeBytes(file, kEarlier));
    program = std::make_unique<RecordingProgram>(file);
    setLintoraValue("FileLqzIEExe", program->path);
}

QByteArray BrozpickTest::readThroughBrozpick(int mode)
{
    Brozpick run;
    EXPECT_NE(run.window(), 0u);
    EXPECT_TRUE(run.read(mode));
    EXPECT_TRUE(run.endsWell());
    return readBytes(file);
}

std::optional<QString> readPageNow(int mode)
{
    try {
        AtspiDocumentSource source;
        if (source.GetIEDocument() == DocumentSource::Found::Ready)
            return source.GetDocumentText(mode);
    } catch (const ReadError&) {
    }
    return std::nullopt;
}

bool waitUntilReads(int mode, const QString& snippet)
{
    // Polls every 100 ms for up to four minutes; a failed look or read counts as not readable yet.
    const QDeadlineTimer deadline(240000);
    do {
        const std::optional<QString> text = readPageNow(mode);
        if (text && text->contains(snippet))
            return true;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return false;
}

}
