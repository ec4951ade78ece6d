/*
 * Helpers that wait by running this thread's event loop, so that bus objects on the same thread
 * keep answering while a test waits on a child process or a D-Bus reply. spinUntil is the one wait
 * that runSpinning and callSpinning build on.
 */
#include "menuvane_testkit.h"

#include "handoff/menuvane/menuvaneregistration.h"

#include <QDBusPendingCall>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace lintora::test {

using namespace lintora::handoff;

bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    // Checked first, so a condition that already holds returns at once without entering a loop.
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    // exec() ends on whichever comes first, a satisfied poll or this deadline; the result is taken
    // afresh either way.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

ProgramRun runSpinning(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                       int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    ProgramRun run;
    spinUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    // On time-out the child is killed and the default run is returned: finished false, exitCode
    // -1, no output.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(10000);
        return run;
    }
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QDBusMessage setTextMessage(const QString& text, bool withInterface)
{
    // With an empty interface the call is dispatched by the method name alone.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(kMenuvaneBusName), QLatin1String(kMenuvaneObjectPath),
        withInterface ? QLatin1String(kMenuvaneInterface) : QString(), QStringLiteral("SetText"));
    call << text;
    return call;
}

QDBusMessage callSpinning(const QDBusConnection& connection, const QDBusMessage& call)
{
    // The reply limit is 120 s and the spin 130 s, so a bus time-out arrives as an error reply
    // before the spin gives up.
    const QDBusPendingCall pending = connection.asyncCall(call, 120000);
    spinUntil([&] { return pending.isFinished(); }, 130000);
    return pending.reply();
}

void MenuvaneBusTest::SetUp()
{
    ASSERT_TRUE(bus.isRunning());
    ASSERT_TRUE(dir.isValid());
    file = dir.filePath(QStringLiteral("bufer.dat"));
    // Made before useGoodValues, which writes program->path to the registry.
    program = std::make_unique<RecordingProgram>(file);
    useGoodValues();
    client = bus.connect(QStringLiteral("client"));
    ASSERT_TRUE(client.isConnected());
}

void MenuvaneBusTest::useGoodValues()
{
    setLintoraValue("FileLqzBufer", file);
    setLintoraValue("FileLqzIEExe", program->path);
}

}
