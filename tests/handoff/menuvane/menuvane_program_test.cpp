// The built menuvane program, installed in an awkward folder and started by hand or by a bus of
// the test's own from the activation file it writes.
#include "handoff/menuvane/application.h"
#include "handoff/menuvane/menuvaneregistration.h"
#include "handoff/menuvane/menuvaneserver.h"
#include "handoff_testkit.h"
#include "menuvane_testkit.h"
#include "menuvaneprogram.h"
#include "menuvaneload.h"
#include "privatebus.h"
#include "platform/codepage.h"
#include "privatedisplay.h"
#include "testutil.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace lintora::handoff;
using namespace lintora::test;

namespace {

const QString kName = QLatin1String(kMenuvaneBusName);

ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

}

TEST_F(MenuvaneProgram, RegServerWritesTheActivationFileAndEndsWithoutServing)
{
    QDBusServiceWatcher watcher(kName, client, QDBusServiceWatcher::WatchForRegistration);
    int served = 0;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, [&] { ++served; });
    for (const char* word : {"-RegServer", "/REGSERVER", "-regserver"}) {
        SCOPED_TRACE(word);
        QFile::remove(serviceFile);
        const ProgramRun r = run({QString::fromLatin1(word)});
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(readBytes(serviceFile), expectedServiceFile());
    }
    // The same content is not written again: the bus rereads the folder on every change.
    const ino_t written = inodeOf(serviceFile);
    EXPECT_EQ(run({QStringLiteral("-RegServer")}).exitCode, 0);
    EXPECT_EQ(inodeOf(serviceFile), written);
    // Another content is replaced.
    ASSERT_TRUE(writeBytes(serviceFile, "[D-BUS Service]\nName=menuvane.Application\nExec=/old/menuvane\n"));
    EXPECT_EQ(run({QStringLiteral("/regserver")}).exitCode, 0);
    EXPECT_EQ(readBytes(serviceFile), expectedServiceFile());

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "file there" : "no file");
        const ProgramRun r = run({QStringLiteral("-UnregServer")});
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_FALSE(QFile::exists(serviceFile));
    }
    // A name taken would have been announced before this round trip's answer.
    EXPECT_FALSE(nameHasOwner());
    spinUntil([] { return false; }, 50);
    EXPECT_EQ(served, 0);
}

TEST_F(MenuvaneProgram, ServicesFolderThatCannotBeMadeFailsRegServerOnly)
{
    ASSERT_TRUE(writeBytes(QFileInfo(serviceFile).absolutePath(), QByteArray("in the way")));
    const ProgramRun reg = run({QStringLiteral("-RegServer")});
    ASSERT_TRUE(reg.finished);
    EXPECT_EQ(reg.exitCode, 1);
    EXPECT_TRUE(reg.err.contains("cannot")) << reg.err.constData();

    QProcess bare;
    bare.setProcessEnvironment(bus.environment());
    bare.start(menuvane, QStringList());
    // It takes the name, so it serves (a call then is shown elsewhere), and ends by itself.
    EXPECT_TRUE(spinUntil([&] { return nameHasOwner(); }));
    EXPECT_TRUE(spinUntil([&] { return bare.state() == QProcess::NotRunning; }));
    EXPECT_EQ(bare.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(bare.exitCode(), 0);
}

TEST_F(MenuvaneProgram, WithoutASessionBusABareStartRegistersAndEnds)
{
    QProcessEnvironment env = bus.environment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("DISPLAY"));
    const ProgramRun r = runSpinning(menuvane, QStringList(), env);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(readBytes(serviceFile), expectedServiceFile());
}

TEST_F(MenuvaneProgram, WrittenFileActivatesTheProgramForEveryCaller)
{
    ASSERT_EQ(run({QStringLiteral("-RegServer")}).exitCode, 0);
    auto gdbus = [&](const char* text) {
        return tool(QStringLiteral("gdbus"),
                    {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), kName,
                     QStringLiteral("--object-path"), QStringLiteral("/Application"), QStringLiteral("--method"),
                     QStringLiteral("menuvane.IMenuvaneHandoff.SetText"), QString::fromUtf8(text)});
    };
    auto dbusSend = [&](const char* text) {
        return tool(QStringLiteral("dbus-send"),
                    {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=") + kName,
                     QStringLiteral("/Application"), QStringLiteral("menuvane.IMenuvaneHandoff.SetText"),
                     QStringLiteral("string:") + QString::fromUtf8(text)});
    };
    auto byName = [&](const char* text) {
        // A call that names only the method, as a late-bound caller does.
        const QDBusMessage answer = callSpinning(client, setTextMessage(QString::fromUtf8(text), false));
        ProgramRun r;
        r.finished = true;
        r.exitCode = answer.type() == QDBusMessage::ReplyMessage ? 0 : 1;
        r.err = answer.errorMessage().toUtf8();
        return r;
    };
    const struct {
        const char* what;
        std::function<ProgramRun()> call;
        QByteArray file;
    } cases[] = {
        {"gdbus, Russian", [&] { return gdbus("'Привет'"); }, hexBytes("CF F0 E8 E2 E5 F2 0D 0A")},
        {"gdbus, empty", [&] { return gdbus("''"); }, hexBytes("0D 0A")},
        {"gdbus, outside the code page", [&] { return gdbus("'—€中'"); }, hexBytes("97 88 3F 0D 0A")},
        {"dbus-send, Russian", [&] { return dbusSend("Привет"); }, hexBytes("CF F0 E8 E2 E5 F2 0D 0A")},
        {"dbus-send, outside the code page", [&] { return dbusSend("—€中"); }, hexBytes("97 88 3F 0D 0A")},
        // A letter and its combining mark as one letter, one '?' for a character beyond 16 bits,
        // no zero-width blank, a white bullet as the bullet.
        {"dbus-send, composed, wide, invisible and bullet", [&] { return dbusSend("е\u0308😀\u200b◦"); },
         hexBytes("B8 3F 95 0D 0A")},
        {"by the method name alone", [&] { return byName("Привет"); }, hexBytes("CF F0 E8 E2 E5 F2 0D 0A")},
    };
    int starts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        const ProgramRun r = c.call();
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(readBytes(file), c.file);
        ++starts;
        const QStringList record = program->waitForStarts(starts);
        EXPECT_EQ(record.mid(record.size() - 3), (QStringList{QStringLiteral("start 1"),
                                                              QStringLiteral("arg [SelectTextInClipboard]"),
                                                              QStringLiteral("done")}));
        EXPECT_EQ(record.count(QStringLiteral("done")), starts);
    }
}

TEST_F(MenuvaneProgram, IntrospectionShowsSetTextAlone)
{
    ASSERT_EQ(run({QStringLiteral("-RegServer")}).exitCode, 0);
    const QDBusMessage answer = callSpinning(
        client, QDBusMessage::createMethodCall(kName, QStringLiteral("/Application"),
                                               QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                               QStringLiteral("Introspect")));
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    QXmlStreamReader xml(answer.arguments().value(0).toString());
    QStringList seen; // what the interface holds, as "element name" and "arg type direction"
    bool inside = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("interface"))
            inside = xml.attributes().value(QLatin1String("name")) == QLatin1String(kMenuvaneInterface);
        else if (xml.isEndElement() && xml.name() == QLatin1String("interface"))
            inside = false;
        else if (inside && xml.isStartElement()) {
            const auto a = xml.attributes();
            seen << xml.name().toString() + QLatin1Char(' ')
                    + (xml.name() == QLatin1String("arg")
                           ? a.value(QLatin1String("type")).toString() + QLatin1Char(' ')
                               + a.value(QLatin1String("direction")).toString()
                           : a.value(QLatin1String("name")).toString());
        }
    }
    EXPECT_FALSE(xml.hasError());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("method SetText"), QStringLiteral("arg s in")}));
}

TEST_F(MenuvaneProgram, BareStartHoldsTheNameAboutASecondAndEnds)
{
    QProcess bare;
    bare.setProcessEnvironment(bus.environment());
    bare.start(menuvane, QStringList());
    // Timed from the last look that did not find the name yet: never later than the name came.
    QElapsedTimer sinceName;
    ASSERT_TRUE(spinUntil([&] {
        if (nameHasOwner())
            return true;
        sinceName.start();
        return false;
    }));
    ASSERT_TRUE(sinceName.isValid());
    // The start registered on its way.
    EXPECT_EQ(readBytes(serviceFile), expectedServiceFile());
    ASSERT_TRUE(spinUntil([&] { return !nameHasOwner(); }, 30000));
    EXPECT_GE(sinceName.elapsed(), 900);
    ASSERT_TRUE(spinUntil([&] { return bare.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(bare.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(bare.exitCode(), 0);
}

TEST_F(MenuvaneProgram, SecondCopyEndsAtOnceWhileTheFirstServes)
{
    // The first copy serves in this process, with a life long enough for any machine.
    TApplication object(::geteuid(), bus.connect(QStringLiteral("asking")));
    MenuvaneServer first(bus.connect(QStringLiteral("first")), &object, std::chrono::hours(1), std::chrono::hours(1));
    ASSERT_EQ(first.start(), MenuvaneServer::Outcome::Serving);
    const QString owner = client.interface()->serviceOwner(kName).value();

    for (const char* word : {"-Embedding", ""}) {
        SCOPED_TRACE(word);
        const ProgramRun second = run(*word ? QStringList{QString::fromLatin1(word)} : QStringList());
        ASSERT_TRUE(second.finished);
        EXPECT_EQ(second.exitCode, 0);
        EXPECT_EQ(client.interface()->serviceOwner(kName).value(), owner);
    }
    EXPECT_EQ(callSpinning(client, setTextMessage(QStringLiteral("first"))).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(readBytes(file), QByteArray("first\r\n"));
}

namespace {

// "<unit>" repeated, each unit "клиент C вызов N;", then CR LF: one whole text of one call.
bool isOneWholeText(const QByteArray& bytes, int repeats)
{
    if (!bytes.endsWith("\r\n"))
        return false;
    const QByteArray body = bytes.chopped(2);
    const qsizetype unit = body.indexOf(';') + 1;
    return unit > 0 && body == body.left(unit).repeated(repeats);
}

}

TEST_F(MenuvaneProgram, TwoClientsCallingOnAndOnAreAllServed)
{
    ASSERT_EQ(run({QStringLiteral("-RegServer")}).exitCode, 0);
    constexpr int kRepeats = 400;
    std::atomic<int> calls{0};
    std::atomic<int> failed{0};
    std::atomic<int> broken{0};
    auto client = [&](int id) {
        const QString name = QStringLiteral("loop%1").arg(id);
        {
            QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), name);
            QElapsedTimer running;
            running.start();
            for (int i = 0; running.elapsed() < 3000; ++i) {
                const QString text = QStringLiteral("клиент %1 вызов %2;").arg(id).arg(i).repeated(kRepeats);
                const QDBusMessage answer = connection.call(setTextMessage(text), QDBus::Block, 60000);
                ++calls;
                if (answer.type() != QDBusMessage::ReplyMessage)
                    ++failed;
                if (!isOneWholeText(readBytes(file), kRepeats))
                    ++broken;
            }
        }
        QDBusConnection::disconnectFromBus(name);
    };
    std::thread a(client, 1);
    std::thread b(client, 2);
    a.join();
    b.join();
    EXPECT_GT(calls.load(), 0);
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(broken.load(), 0);
    const QStringList record = program->waitForStarts(calls.load());
    EXPECT_EQ(record.count(QStringLiteral("done")), calls.load());
    EXPECT_EQ(record.count(QStringLiteral("arg [SelectTextInClipboard]")), calls.load());
}

// The full load (8 callers with 500 calls each) is menuvane_bench's; this one keeps the sizes that
// were lost, callers at the same moment and the name changing hands between rounds.
TEST_F(MenuvaneProgram, CallersWithLargeTextsAcrossOwnerChangesAreAllServed)
{
    ASSERT_EQ(run({QStringLiteral("-RegServer")}).exitCode, 0);
    constexpr qsizetype kMB = 1024 * 1024;
    MenuvaneLoad load;
    load.callers = 8;
    load.rounds = 2;
    load.callsPerRound = 1;
    load.sizes = {10 * kMB, 12 * kMB, 9900 * 1024, 10800 * 1024, 1 * kMB, 5 * kMB};
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const MenuvaneLoadCounts counts = runMenuvaneLoad(bus.address(), work.path(), load);
    std::printf("%s", qPrintable(describe(counts)));
    const int calls = load.callers * load.rounds * load.callsPerRound;
    EXPECT_EQ(counts.calls, calls);
    EXPECT_EQ(counts.answered, calls);
    EXPECT_TRUE(counts.errors.isEmpty());
    EXPECT_GE(counts.copies, load.rounds);
    EXPECT_EQ(counts.starts, calls);
    EXPECT_EQ(counts.whole, calls);
    EXPECT_EQ(counts.lastFile, QStringLiteral("whole"));
}

// The bus library stops reading a connection while the calls it holds pass 63 MiB and reads on
// when they are released; a copy that released them on the wrong thread read nothing more. The
// calls make the bus start the copy, so they all reach that one.
TEST_F(MenuvaneProgram, LargeTextThenSmallCallsAtOnceAreAllServedAndTheCopyEndsWell)
{
    constexpr qsizetype kMB = 1000 * 1000;
    int copies = 0;
    for (const qsizetype size : {70 * kMB, 100 * kMB}) {
        SCOPED_TRACE(size);
        program = std::make_unique<RecordingProgram>(file);
        useGoodValues();
        startCopiesThroughWrapper();

        QStringList texts{textOfSize(QStringLiteral("Большой"), size)};
        for (int i = 1; i <= 3; ++i)
            texts << QStringLiteral("Малый текст %1").arg(i);
        QStringList expected;
        std::vector<QDBusPendingCall> calls;
        for (const QString& text : std::as_const(texts)) {
            calls.push_back(client.asyncCall(setTextMessage(text), kLongCallMs));
            expected << md5Hex(lintora::platform::toCp1251(text) + "\r\n");
        }
        texts.clear();
        letCopiesStartWhenTheBusHasTheCalls({client});
        ASSERT_TRUE(spinUntil([&] { return allFinished(calls); }, kLongCallMs + 10000));
        for (const QDBusPendingCall& c : calls)
            EXPECT_EQ(c.reply().type(), QDBusMessage::ReplyMessage) << c.reply().errorName().toStdString();
        EXPECT_EQ(program->waitForStarts(4).count(QStringLiteral("done")), 4);
        QStringList found = program->sums();
        found.sort();
        expected.sort();
        EXPECT_EQ(found.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());

        ++copies;
        EXPECT_EQ(waitForCopiesToEnd(copies), QStringList(copies, QStringLiteral("0")));
        const QByteArray err = readBytes(copyErrors());
        EXPECT_FALSE(err.contains("QSocketNotifier")) << err.constData();
    }
}

namespace {

// The command of the README's keyboard shortcut, as it stands there.
QString readmeShortcutCommand()
{
    const QString readme = QString::fromUtf8(readBytes(QStringLiteral(LINTORA_SOURCE_DIR "/README.md")));
    for (const QString& line : readme.split(QLatin1Char('\n'))) {
        const QString command = line.trimmed();
        if (command.startsWith(QLatin1String("sh -c ")) && command.contains(QLatin1String("menuvane")))
            return command;
    }
    return {};
}

}

// The README's keyboard shortcut, run as a desktop runs it (its command split into words, no shell
// of ours) on an X display of the test's own: the bus starts the registered menuvane, and the text
// selected last reaches the reading program whole, quotes, dollars and backslashes included.
TEST_F(MenuvaneProgram, TheReadmesKeyboardShortcutHandsThePrimarySelectionOver)
{
    const QString command = readmeShortcutCommand();
    ASSERT_FALSE(command.isEmpty()) << "no shortcut command in the README";
    ASSERT_EQ(run({QStringLiteral("-RegServer")}).exitCode, 0);
    PrivateDisplay display;
    ASSERT_TRUE(display.isRunning());
    QProcessEnvironment env = bus.environment();
    env.insert(QStringLiteral("DISPLAY"), display.name());

    const QString selected = QString::fromUtf8("Выделено в браузере: 'one' \"two\" $HOME \\n `x` (три)");
    QProcess owner; // holds the primary selection until the test ends
    owner.setProcessEnvironment(env);
    owner.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-in"), QStringLiteral("-selection"),
                                          QStringLiteral("primary")});
    ASSERT_TRUE(owner.waitForStarted(10000));
    owner.write(selected.toUtf8());
    owner.closeWriteChannel();
    ASSERT_TRUE(spinUntil([&] {
        const ProgramRun paste = runSpinning(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                                       QStringLiteral("primary")}, env, 10000);
        return paste.exitCode == 0 && paste.out == selected.toUtf8();
    }, 30000));

    // The words as a desktop's launcher splits them: sh, -c and the quoted script.
    const QString script = command.mid(command.indexOf(QLatin1Char('\'')) + 1).chopped(1);
    ASSERT_TRUE(command.endsWith(QLatin1Char('\''))) << command.toStdString();
    const ProgramRun r = runSpinning(QStringLiteral("sh"), {QStringLiteral("-c"), script}, env);
    owner.kill();
    owner.waitForFinished(10000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(readBytes(file), lintora::platform::toCp1251(selected) + "\r\n");
    const QStringList record = program->waitForStarts(1);
    EXPECT_EQ(record.mid(record.size() - 3),
              (QStringList{QStringLiteral("start 1"), QStringLiteral("arg [SelectTextInClipboard]"), QStringLiteral("done")}));
}
