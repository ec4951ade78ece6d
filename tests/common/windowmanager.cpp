/*
 * Starts fluxbox with its output discarded and blocks until it is ready. It polls the root window
 * through xprop every 50 ms, for at most 60 seconds. m_ready is set only if the process still runs
 * and both properties are seen after the wait. The destructor asks the process to end, and kills
 * it if it has not ended within 10 seconds.
 */
#include "windowmanager.h"

#include <QElapsedTimer>
#include <QThread>

namespace lintora::test {

namespace {

bool announced()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK"),
                                         QStringLiteral("_NET_WORKAREA")});
    if (!xprop.waitForFinished(10000))
        return false;
    const QByteArray out = xprop.readAllStandardOutput();
    // Both properties must appear with their types before the window manager counts as announced.
    return out.contains("_NET_SUPPORTING_WM_CHECK(WINDOW)") && out.contains("_NET_WORKAREA(CARDINAL)");
}

}

WindowManager::WindowManager()
{
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(QStringLiteral("fluxbox"), {});
    if (!m_process.waitForStarted(10000))
        return;
    QElapsedTimer waited;
    waited.start();
    while (m_process.state() == QProcess::Running && !announced() && waited.elapsed() < 60000)
        QThread::msleep(50);
    m_ready = m_process.state() == QProcess::Running && announced();
}

WindowManager::~WindowManager()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

}
