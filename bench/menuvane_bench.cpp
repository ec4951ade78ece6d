// Round trips to menuvane on a bus of its own: SetText to a running server, a cold SetText that
// makes the bus start it, and the bus's own GetId as the floor, alternating in one run. With
// "load": 8 callers with 500 calls each, texts of 1 to 12 MB, the name changing hands between
// rounds of 50 calls (menuvaneload.h); prints the counts and the time taken. With "mix": 50
// callers at once with texts of 1 KiB to 85 MiB, which start a copy.
//   menuvane_bench [ROUNDS]             prints medians and 99th percentiles in microseconds
//   menuvane_bench load [CALLS]         CALLS per caller, 500 unless given
//   menuvane_bench mix
#include "handoff/menuvane/menuvaneregistration.h"
#include "menuvaneload.h"
#include "platform/files/registry.h"
#include "privatebus.h"
#include "services/storage/lqzreg.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using lintora::handoff::kMenuvaneBusName;
using lintora::handoff::kMenuvaneInterface;
using lintora::handoff::kMenuvaneObjectPath;

namespace {

void report(const char* what, std::vector<qint64> samples)
{
    std::erase(samples, -1);
    if (samples.empty()) {
        std::printf("%-28s no samples\n", what);
        return;
    }
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[static_cast<size_t>(q * static_cast<double>(samples.size() - 1))]; };
    std::printf("%-28s n=%-5zu median %8lld us   p99 %8lld us\n", what, samples.size(),
                static_cast<long long>(at(0.5)), static_cast<long long>(at(0.99)));
}

// Microseconds of one blocking call; -1 when it failed.
qint64 timedCall(const QDBusConnection& bus, const QDBusMessage& call)
{
    QElapsedTimer t;
    t.start();
    const QDBusMessage answer = bus.call(call, QDBus::Block, 60000);
    const qint64 us = t.nsecsElapsed() / 1000;
    return answer.type() == QDBusMessage::ReplyMessage ? us : -1;
}

QString owner(const QDBusConnection& bus)
{
    return bus.interface()->serviceOwner(QLatin1String(kMenuvaneBusName)).value();
}

}

// 0 when every call was answered with success and every text handed over whole.
int runAndReport(const QString& busAddress, const QString& folder, const lintora::test::MenuvaneLoad& load,
                 const char* what)
{
    QElapsedTimer timer;
    timer.start();
    const lintora::test::MenuvaneLoadCounts counts = lintora::test::runMenuvaneLoad(busAddress, folder, load);
    std::printf("%d callers x %d calls, %s, rounds of %d calls\n%s%.1f s\n", load.callers,
                load.rounds * load.callsPerRound, what, load.callsPerRound, qPrintable(lintora::test::describe(counts)),
                static_cast<double>(timer.elapsed()) / 1000.0);
    const int calls = load.callers * load.rounds * load.callsPerRound;
    return counts.answered == calls && counts.whole == calls && counts.lastFile == QLatin1String("whole") ? 0 : 1;
}

// The full load.
int runLoad(const QString& busAddress, const QString& folder, int callsPerCaller)
{
    constexpr qsizetype kMB = 1024 * 1024;
    lintora::test::MenuvaneLoad load;
    load.callers = 8;
    load.callsPerRound = std::min(50, callsPerCaller);
    load.rounds = std::max(1, callsPerCaller / load.callsPerRound);
    for (qsizetype mb = 1; mb <= 12; ++mb)
        load.sizes << mb * kMB + mb * 4099; // not only whole megabytes
    return runAndReport(busAddress, folder, load, "texts of 1 to 12 MB");
}

// 50 callers at once, one call each, with texts from 1 KiB to 85 MiB (each size about 1.25 times
// the one before): the bus starts a copy for them. The load's texts are half Cyrillic, two bytes
// each on the bus, so 85 MiB of text is about 124 MiB of message, near the 128 MiB the bus carries.
int runMix(const QString& busAddress, const QString& folder)
{
    lintora::test::MenuvaneLoad load;
    load.callers = 50;
    load.rounds = 1;
    load.callsPerRound = 1;
    load.callLimitMs = 600000;
    constexpr double kSmallest = 1024;
    constexpr double kLargest = 85.0 * 1024 * 1024;
    for (int i = 0; i < load.callers; ++i)
        load.sizes << static_cast<qsizetype>(kSmallest * std::pow(kLargest / kSmallest, i / double(load.callers - 1)));
    return runAndReport(busAddress, folder, load, "texts of 1 KiB to 85 MiB");
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool loadMode = argc > 1 && QByteArray(argv[1]) == "load";
    const bool mixMode = argc > 1 && QByteArray(argv[1]) == "mix";
    const int rounds = argc > 1 && !loadMode && !mixMode ? std::max(1, QByteArray(argv[1]).toInt()) : 10;
    QTemporaryDir root;
    for (const char* folder : {"config", "data"})
        QDir().mkpath(root.filePath(QString::fromLatin1(folder)));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
    lintora::platform::Registry reg;
    reg.OpenKey(QString::fromLatin1(kLintoraKey), true);
    reg.WriteString(QStringLiteral("FileLqzBufer"), root.filePath(QStringLiteral("bufer.dat")));
    reg.WriteString(QStringLiteral("FileLqzIEExe"), QString());
    if (QProcess::execute(QStringLiteral(MENUVANE_PROGRAM), {QStringLiteral("-RegServer")}) != 0) {
        std::fprintf(stderr, "menuvane -RegServer failed\n");
        return 1;
    }

    lintora::test::PrivateBus privateBus;
    if (!privateBus.isRunning()) {
        std::fprintf(stderr, "no dbus-daemon\n");
        return 1;
    }
    if (loadMode)
        return runLoad(privateBus.address(), root.path(), argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 500);
    if (mixMode)
        return runMix(privateBus.address(), root.path());
    const QDBusConnection bus = privateBus.connect(QStringLiteral("bench"));
    QDBusMessage setText = QDBusMessage::createMethodCall(QLatin1String(kMenuvaneBusName), QLatin1String(kMenuvaneObjectPath),
                                                          QLatin1String(kMenuvaneInterface), QStringLiteral("SetText"));
    setText << QStringLiteral("Короткий текст для замера");
    const QDBusMessage getId = lintora::handoff::busDaemonCall(QStringLiteral("GetId"));

    std::vector<qint64> warm, cold, floor;
    for (int round = 0; round < rounds; ++round) {
        // Cold: wait until the last copy has ended, then the call starts a new one.
        while (!owner(bus).isEmpty())
            QThread::msleep(10);
        floor.push_back(timedCall(bus, getId));
        cold.push_back(timedCall(bus, setText));
        const QString serving = owner(bus);
        // Warm: within the copy's life, dropping a call that met its end.
        for (int i = 0; i < 100; ++i) {
            floor.push_back(timedCall(bus, getId));
            const qint64 us = timedCall(bus, setText);
            if (owner(bus) != serving)
                break;
            warm.push_back(us);
        }
    }
    const auto failed = [](const std::vector<qint64>& v) { return std::count(v.begin(), v.end(), -1); };
    if (failed(warm) + failed(cold) + failed(floor) > 0)
        std::printf("failed calls: %ld\n", static_cast<long>(failed(warm) + failed(cold) + failed(floor)));
    report("GetId of the bus", floor);
    report("SetText, server running", warm);
    report("SetText, server activated", cold);
    return 0;
}
