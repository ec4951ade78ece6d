/*
 * Drives many concurrent SetText callers at the menuvane bus name, then checks what the receiving
 * program saw. runMenuvaneLoad writes the registry values and a bash receiver that logs the MD5 of
 * the hand-over file with its arguments. runCallers then starts one thread per caller while its
 * own thread pumps events for a watcher that counts owner changes. All threads share one Shared
 * under its mutex: prepare adds each expected digest and caller adds its counts. Afterwards the
 * record lines and the final hand-over file are matched against those digests.
 */
#include "menuvaneload.h"

#include "receiptline.h"

#include "handoff/menuvane/menuvaneregistration.h"
#include "platform/codepage.h"
#include "platform/files/registry.h"
#include "services/storage/lqzreg.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QCoreApplication>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace lintora::test {

namespace {

using lintora::handoff::kMenuvaneBusName;
using lintora::handoff::kMenuvaneInterface;
using lintora::handoff::kMenuvaneObjectPath;

const QString kName = QLatin1String(kMenuvaneBusName);

// The text of one call: its name first, then lines of Russian and Latin text up to `size` bytes.
QByteArray textOf(int caller, int call, qsizetype size)
{
    // The header naming caller and call keeps every text distinct, so each digest in Shared::sent
    // belongs to one call.
    const QByteArray head = lintora::platform::cp1251("клиент ") + QByteArray::number(caller)
        + lintora::platform::cp1251(" вызов ") + QByteArray::number(call) + ";\r\n";
    const QByteArray line = lintora::platform::cp1251("Строка длинного текста, a line of a long text.\r\n");
    QByteArray text = head + line.repeated(size / line.size() + 1);
    // Never shorter than the header. With size 10 the text is the whole header; with size 1000 the
    // repeated lines overshoot and are cut back to 1000 bytes.
    text.truncate(std::max(size, head.size()));
    return text;
}

QString md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString ownerOf(const QDBusConnection& bus)
{
    // Empty when nobody holds the name or the query fails.
    const auto owner = bus.interface()->serviceOwner(kName);
    return owner.isValid() ? owner.value() : QString();
}

// Waits until the name is no longer held by `owner` (at once when nobody holds it), at most a
// minute.
void waitForRelease(const QDBusConnection& bus, const QString& owner)
{
    const QDeadlineTimer deadline(60000);
    // Polls every 5 ms; an empty owner skips the wait.
    while (!owner.isEmpty() && ownerOf(bus) == owner && !deadline.hasExpired())
        QThread::msleep(5);
}

bool writeValue(const char* name, const QString& value)
{
    lintora::platform::Registry reg;
    return reg.OpenKey(QString::fromLatin1(kLintoraKey), true) && reg.WriteString(QString::fromLatin1(name), value);
}

// Records, one line per start, the MD5 of the hand-over file as it finds it and its arguments, and
// gives its receipt.
QString writeReceiver(const QString& folder, const QString& handOver, const QString& record)
{
    const QString path = folder + QStringLiteral("/receiver");
    QFile file(path);
    // An empty path comes back on failure, and runMenuvaneLoad then stops before any call.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // ${sum%% *} keeps md5sum's first field, the hex digest, and $* is the arguments, so each line
    // reads as the digest, a space, then the arguments.
    file.write("#!/bin/bash\nsum=$(md5sum < '" + QFile::encodeName(handOver) + "')\nprintf '%s %s\\n' \"${sum%% *}\" \"$*\" >> '"
               + QFile::encodeName(record) + "'\n" + receiptLine());
    file.close();
    ::chmod(QFile::encodeName(path).constData(), 0755);
    return path;
}

struct Shared {
    std::mutex guard;
    QSet<QString> sent;   // MD5 of every hand-over file a call should give
    MenuvaneLoadCounts counts;
    QString oldCopy;      // the copy the callers waited for, between two rounds
};

// One call's text, made before it is due.
struct Prepared {
    QString text;
    qsizetype bytes = 0;
};

Prepared prepare(int id, int call, qsizetype size, Shared& shared)
{
    const QByteArray bytes = textOf(id, call, size);
    // The digest covers the text plus CRLF, the form against which the record lines and the final
    // file are compared.
    const QString sum = md5Of(bytes + "\r\n");
    const std::lock_guard<std::mutex> lock(shared.guard);
    shared.sent.insert(sum);
    // bytes is the Windows-1251 length, which goes into the handed-over total.
    return {lintora::platform::fromCp1251(bytes), bytes.size()};
}

void caller(int id, const QString& address, const MenuvaneLoad& load, Shared& shared, std::barrier<>& sync)
{
    const QString connectionName = QStringLiteral("load%1").arg(id);
    // Odd ids are the bound callers.
    const bool bound = id % 2 == 1;
    const int calls = load.rounds * load.callsPerRound;
    const qsizetype smallest = *std::min_element(load.sizes.cbegin(), load.sizes.cend());
    const auto sizeOf = [&](int call) {
        // With callsPerRound 2, a bound caller uses the smallest size on calls 2 and 4, its first
        // after each release. Every other call cycles through sizes from an offset of its id.
        return bound && call > 0 && call % load.callsPerRound == 0 ? smallest
                                                                    : load.sizes.at((id + call) % load.sizes.size());
    };
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName);
        // Texts are made one call ahead, so building a large text never delays a round's start.
        Prepared next = prepare(id, 0, sizeOf(0), shared);
        for (int call = 0; call < calls; ++call) {
            // Every round starts with all texts made, at once.
            const bool firstOfRound = call % load.callsPerRound == 0;
            if (firstOfRound) {
                // First barrier: every caller has its previous answer before id 0 looks at the
                // owner. Second: nobody fires until the old owner has let go, and oldCopy, written
                // before it, is seen by every thread after it.
                sync.arrive_and_wait();
                if (id == 0 && call > 0) {
                    shared.oldCopy = ownerOf(bus);
                    waitForRelease(bus, shared.oldCopy);
                }
                sync.arrive_and_wait();
            }
            const Prepared now = std::move(next);
            QString target = kName;
            if (bound) {
                // A round's first call after the first round targets the owner id 0 saw before the
                // release; other calls ask for the present owner. With no owner, the call goes to
                // the well-known name.
                const QString owner = call > 0 && firstOfRound ? shared.oldCopy : ownerOf(bus);
                if (!owner.isEmpty())
                    target = owner;
            }
            QDBusMessage message = QDBusMessage::createMethodCall(target, QLatin1String(kMenuvaneObjectPath),
                                                                  QLatin1String(kMenuvaneInterface), QStringLiteral("SetText"));
            message << now.text;
            const QDBusMessage answer = bus.call(message, QDBus::Block, load.callLimitMs);
            if (call + 1 < calls)
                next = prepare(id, call + 1, sizeOf(call + 1), shared);
            const std::lock_guard<std::mutex> lock(shared.guard);
            ++shared.counts.calls;
            // Counted only when a bound caller addressed a unique owner name at a round's start.
            shared.counts.toOldCopy += call > 0 && firstOfRound && target != kName;
            shared.counts.bytes += now.bytes;
            if (answer.type() == QDBusMessage::ReplyMessage)
                ++shared.counts.answered;
            else
                ++shared.counts.errors[answer.errorName()];
        }
    }
    // Done after the scoped QDBusConnection is gone, so no handle still uses the named connection.
    QDBusConnection::disconnectFromBus(connectionName);
}

QStringList recordLines(const QString& record)
{
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Runs the callers while this thread counts the copies that take the name.
void runCallers(const QString& address, const MenuvaneLoad& load, Shared& shared)
{
    const QString watchName = QStringLiteral("loadwatch");
    {
        QDBusServiceWatcher watcher(kName, QDBusConnection::connectToBus(address, watchName),
                                    QDBusServiceWatcher::WatchForOwnerChange);
        QObject::connect(&watcher, &QDBusServiceWatcher::serviceOwnerChanged,
                         [&](const QString&, const QString&, const QString& newOwner) {
                             const std::lock_guard<std::mutex> lock(shared.guard);
                             // Counts each taking of the name; a release, with an empty new owner,
                             // is not counted.
                             shared.counts.copies += !newOwner.isEmpty();
                         });
        std::barrier sync(load.callers);
        std::atomic<int> running{load.callers};
        std::vector<std::thread> threads;
        for (int id = 0; id < load.callers; ++id)
            threads.emplace_back([&, id] {
                caller(id, address, load, shared, sync);
                --running;
            });
        QEventLoop loop;
        QTimer poll;
        // The thread waits in an event loop rather than join(), so the watcher's signals are
        // handled while callers run. The 20 ms poll ends it once every caller has finished.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (running == 0)
                loop.quit();
        });
        poll.start(20);
        loop.exec();
        for (std::thread& t : threads)
            t.join();
        // The last owner changes reach the watcher before this round trip's answer.
        watcher.connection().interface()->serviceOwner(kName);
        // Delivers the owner-change signals queued before that reply.
        QCoreApplication::processEvents();
    }
    QDBusConnection::disconnectFromBus(watchName);
}

}

MenuvaneLoadCounts runMenuvaneLoad(const QString& busAddress, const QString& folder, const MenuvaneLoad& load)
{
    const QString handOver = folder + QStringLiteral("/bufer.dat");
    const QString record = folder + QStringLiteral("/record.txt");
    Shared shared;
    // Empty sizes end the run with zero counts, since caller takes their minimum. A failed
    // registry write or an unwritten receiver does the same.
    if (load.sizes.isEmpty() || !writeValue("FileLqzBufer", handOver)
        || !writeValue("FileLqzIEExe", writeReceiver(folder, handOver, record)))
        return shared.counts;
    runCallers(busAddress, load, shared);

    MenuvaneLoadCounts counts = shared.counts;
    QStringList lines;
    const QDeadlineTimer deadline(120000);
    // Re-reads the record every 20 ms until it has at least one line per successful answer, or two
    // minutes pass.
    while ((lines = recordLines(record)).size() < counts.answered && !deadline.hasExpired())
        QThread::msleep(20);
    counts.starts = static_cast<int>(lines.size());
    for (const QString& line : lines)
        counts.whole += line.section(QLatin1Char(' '), 1) == QLatin1String("SelectTextInClipboard")
                && shared.sent.contains(line.section(QLatin1Char(' '), 0, 0));
    QFile last(handOver);
    const QByteArray bytes = last.open(QIODevice::ReadOnly) ? last.readAll() : QByteArray();
    // The final file is hashed as it is, with no CRLF added, because the digests in sent already
    // include it.
    counts.lastFile = shared.sent.contains(md5Of(bytes)) ? QStringLiteral("whole")
                                                         : QStringLiteral("%1 bytes, not a text sent").arg(bytes.size());
    return counts;
}

QString describe(const MenuvaneLoadCounts& c)
{
    QString errors;
    for (auto it = c.errors.cbegin(); it != c.errors.cend(); ++it)
        errors += QStringLiteral(" %1=%2").arg(it.key()).arg(it.value());
    // Megabytes are whole and rounded down: 3,500,000 bytes shows as 3.
    return QStringLiteral("calls %1, answered with success %2, errors:%3\n"
                          "the name was taken by %4 copies; %5 calls went to a copy that had given it back\n"
                          "receiving program started %6 times, %7 of them found one whole text\n"
                          "%8 MB of text handed over; the hand-over file at the end: %9\n")
        .arg(c.calls)
        .arg(c.answered)
        .arg(errors.isEmpty() ? QStringLiteral(" none") : errors)
        .arg(c.copies)
        .arg(c.toOldCopy)
        .arg(c.starts)
        .arg(c.whole)
        .arg(c.bytes / (1024 * 1024))
        .arg(c.lastFile);
}

}
