// The service object on a bus of the test's own, served by this process with a long life.
#include "handoff/menuvane/application.h"
#include "handoff/menuvane/menuvaneregistration.h"
#include "handoff/menuvane/menuvaneserver.h"
#include "handoff_testkit.h"
#include "menuvane_testkit.h"
#include "platform/codepage.h"
#include "platform/files/registry.h"
#include "privatebus.h"
#include "testutil.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace lintora::handoff;
using namespace lintora::test;
using namespace std::chrono_literals;

// The table fixes how menuvaneStartMode reads the arguments: a switch counts only when it is a
// single slash or dash followed by the exact word, in any case. Anything else leaves Serve,
// including -Embedding, /automation, a bare REGSERVER, a doubled dash, a backslash or an extra
// letter. When both switches are given, as in "-UnregServer /regserver", RegServer is chosen.
TEST(MenuvaneSwitches, ReadInAnyCaseWithSlashOrDash)
{
    const struct {
        QStringList arguments;
        MenuvaneStartMode mode;
    } cases[] = {
        {{}, MenuvaneStartMode::Serve},
        {{QStringLiteral("-RegServer")}, MenuvaneStartMode::RegServer},
        {{QStringLiteral("/REGSERVER")}, MenuvaneStartMode::RegServer},
        {{QStringLiteral("-regserver")}, MenuvaneStartMode::RegServer},
        {{QStringLiteral("/UnregServer")}, MenuvaneStartMode::UnregServer},
        {{QStringLiteral("-UNREGSERVER")}, MenuvaneStartMode::UnregServer},
        {{QStringLiteral("-UnregServer"), QStringLiteral("/regserver")}, MenuvaneStartMode::RegServer},
        {{QStringLiteral("-Embedding")}, MenuvaneStartMode::Serve},
        {{QStringLiteral("/automation")}, MenuvaneStartMode::Serve},
        {{QStringLiteral("word"), QStringLiteral("-Embedding")}, MenuvaneStartMode::Serve},
        {{QStringLiteral("REGSERVER")}, MenuvaneStartMode::Serve},
        {{QStringLiteral("--regserver")}, MenuvaneStartMode::Serve},
        {{QStringLiteral("-regserverx")}, MenuvaneStartMode::Serve},
        {{QStringLiteral("\\regserver")}, MenuvaneStartMode::Serve},
    };
    // SCOPED_TRACE names a failing case by its arguments joined with spaces; the empty list shows
    // as an empty trace.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(menuvaneStartMode(c.arguments), c.mode);
    }
}

namespace {

// Each test that serves builds its object and server through serve(); the recording reader and the
// hand-over file come from MenuvaneBusTest.
class MenuvaneService : public MenuvaneBusTest {
protected:
    MenuvaneService()
        : MenuvaneBusTest(true)
    {
    }

    // Serves an object for ownerUid on a connection of its own.
    void serve(uint ownerUid)
    {
        // The object gets a connection of its own, named "asking", apart from the "server"
        // connection that holds the name; both durations are an hour, so the server does not end
        // by itself during a test.
        object = std::make_unique<TApplication>(ownerUid, bus.connect(QStringLiteral("asking")));
        server = std::make_unique<MenuvaneServer>(bus.connect(QStringLiteral("server")), object.get(), 1h, 1h);
        ASSERT_EQ(server->start(), MenuvaneServer::Outcome::Serving);
    }

    // Counts the reader runs recorded so far without waiting, one "done" line per finished run;
    // ValuesThatDoNotServe uses it to count on from what was really recorded.
    int starts() const { return static_cast<int>(program->record().count(QStringLiteral("done"))); }

    std::unique_ptr<TApplication> object;
    std::unique_ptr<MenuvaneServer> server;
};

}

// One answered call shows the server is serving before the bus goes away; after bus.stop() it must
// emit ended within spinUntil's default wait.
TEST_F(MenuvaneService, StoppingTheBusEndsTheServer)
{
    serve(::geteuid());
    bool ended = false;
    QObject::connect(server.get(), &MenuvaneServer::ended, [&] { ended = true; });
    EXPECT_EQ(callSpinning(client, setTextMessage(QStringLiteral("x"))).type(), QDBusMessage::ReplyMessage);
    bus.stop();
    EXPECT_TRUE(spinUntil([&] { return ended; }));
}

TEST_F(MenuvaneService, CallerOfAnotherUserIsRefused)
{
    // Text already in the hand-over file, so a refused call is seen to leave it untouched.
    ASSERT_TRUE(writeBytes(file, QByteArray("earlier\r\n")));

    // The check itself: a caller whose uid is not the owner's.
    serve(::geteuid() + 1);
    const QDBusMessage refused = callSpinning(client, setTextMessage(QStringLiteral("new")));
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refused.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    // The refusing server is destroyed before the next serve, which must reach Serving again on
    // the same bus.
    server.reset();

    // A real process of another user, on a bus that admits every user, so the refusal is ours.
    serve(::geteuid());
    // Only root can change its real uid and gid with setpriv, so this part runs only as root;
    // otherwise the check above stands alone.
    if (::geteuid() == 0) {
        const ProgramRun other = runSpinning(
            QStringLiteral("setpriv"),
            {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
             QStringLiteral("dbus-send"), QStringLiteral("--bus=") + bus.address(), QStringLiteral("--print-reply"),
             QStringLiteral("--dest=menuvane.Application"), QStringLiteral("/Application"),
             QStringLiteral("menuvane.IMenuvaneHandoff.SetText"), QStringLiteral("string:new")},
            bus.environment());
        ASSERT_TRUE(other.finished);
        // dbus-send exits nonzero on an error reply and prints the error name on stderr.
        EXPECT_NE(other.exitCode, 0);
        EXPECT_TRUE(other.err.contains("org.freedesktop.DBus.Error.AccessDenied")) << other.err.constData();
    }
    // Neither refusal, by uid mismatch or by a real process of uid 65534, wrote the hand-over
    // file.
    EXPECT_EQ(readBytes(file), QByteArray("earlier\r\n"));

    // The owner is served; its start is the only one.
    EXPECT_EQ(callSpinning(client, setTextMessage(QStringLiteral("own"))).type(), QDBusMessage::ReplyMessage);
    // waitForStarts(1) with exactly one "done" shows that the refused calls started no reader.
    EXPECT_EQ(program->waitForStarts(1).count(QStringLiteral("done")), 1);
    EXPECT_EQ(readBytes(file), QByteArray("own\r\n"));
}

TEST_F(MenuvaneService, WrongCallsAreBusErrorsAndServingGoesOn)
{
    serve(::geteuid());
    const QString interface = QLatin1String(kMenuvaneInterface);
    // Builds a call to the service's name, object path and interface with any method and
    // arguments, so wrong signatures can be sent.
    auto call = [&](const QString& method, const QVariantList& arguments) {
        QDBusMessage m = QDBusMessage::createMethodCall(QLatin1String(kMenuvaneBusName),
                                                        QLatin1String(kMenuvaneObjectPath), interface, method);
        m.setArguments(arguments);
        return m;
    };
    // A wrong argument type, too many arguments, none, and a method that does not exist: each is
    // expected to come back as UnknownMethod, so a signature mismatch looks the same as a missing
    // method.
    const struct {
        const char* what;
        QDBusMessage call;
    } cases[] = {
        {"an int", call(QStringLiteral("SetText"), {QVariant(5)})},
        {"two strings", call(QStringLiteral("SetText"), {QStringLiteral("a"), QStringLiteral("b")})},
        {"no argument", call(QStringLiteral("SetText"), {})},
        {"an unknown method", call(QStringLiteral("GetText"), {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QDBusMessage answer = callSpinning(client, c.call);
        EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(answer.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    }
    // None of the wrong calls reached the object's write: the hand-over file was never made.
    EXPECT_FALSE(QFile::exists(file));
    // Serving goes on: a proper call afterwards is answered, written and read by exactly one
    // reader start.
    EXPECT_EQ(callSpinning(client, setTextMessage(QStringLiteral("still here"))).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(readBytes(file), QByteArray("still here\r\n"));
    EXPECT_EQ(program->waitForStarts(1).count(QStringLiteral("done")), 1);
}

TEST_F(MenuvaneService, ValuesThatDoNotServe)
{
    serve(::geteuid());
    const QString folder = dir.filePath(QStringLiteral("a folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString notExecutable = dir.filePath(QStringLiteral("not executable"));
    ASSERT_TRUE(writeBytes(notExecutable, QByteArray("#!/bin/sh\nexit 0\n")));
    ::chmod(QFile::encodeName(notExecutable).constData(), 0644);
    // The bytes a written hand-over file must hold: the call's text in the code page with CR LF
    // added.
    const QByteArray written = lintora::platform::cp1251("текст\r\n");
    // The registry store of the current user, overwritten with broken JSON in the last case.
    const QString store = lintora::platform::Registry::hiveFile(lintora::platform::Registry::CurrentUser);
    // Its folder is never made; the end of the test checks that no call made it either.
    const QString inMissingFolder = dir.filePath(QStringLiteral("missing/bufer.dat"));

    const struct {
        const char* what;
        std::function<void()> set;
        // fileWritten says whether the case's own call wrote the hand-over file; starts is how
        // many reader starts that call adds.
        bool fileWritten;
        int starts;
        // A hand-over file named that could not be written: the caller is told which and why.
        QString notWritten;
        const char* why;
    } cases[] = {
        {"no hand-over file named", [&] { setLintoraValue("FileLqzBufer", QString()); }, false, 1, {}, nullptr},
        {"hand-over file in a missing folder", [&] { setLintoraValue("FileLqzBufer", inMissingFolder); }, false, 0,
         inMissingFolder, "No such file or directory"},
        {"hand-over file naming a folder", [&] { setLintoraValue("FileLqzBufer", folder); }, false, 0, folder,
         "Is a directory"},
        {"no program named", [&] { setLintoraValue("FileLqzIEExe", QString()); }, true, 0, {}, nullptr},
        {"a missing program",
         [&] { setLintoraValue("FileLqzIEExe", dir.filePath(QStringLiteral("no such program"))); }, true, 0, {}, nullptr},
        {"a program that is not executable", [&] { setLintoraValue("FileLqzIEExe", notExecutable); }, true, 0, {}, nullptr},
        {"a corrupt registry store", [&] { ASSERT_TRUE(writeBytes(store, QByteArray("{\"keys\": [tru"))); }, false, 0, {},
         nullptr},
    };
    int before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        c.set();
        const QDBusMessage answer = callSpinning(client, setTextMessage(QStringLiteral("текст")));
        // An empty notWritten means the call is answered as a success, even in cases where nothing
        // is written or no reader starts.
        if (c.notWritten.isEmpty()) {
            EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
        } else {
            EXPECT_EQ(answer.errorName().toStdString(), kErrorNotWritten);
            EXPECT_TRUE(answer.errorMessage().contains(c.notWritten)) << answer.errorMessage().toStdString();
            EXPECT_TRUE(answer.errorMessage().contains(QLatin1String(c.why))) << answer.errorMessage().toStdString();
        }
        // readBytes of a missing file gives empty bytes, so the cases that write nothing are
        // checked against an empty QByteArray.
        EXPECT_EQ(readBytes(file), c.fileWritten ? written : QByteArray());
        // Naming the folder as the hand-over file must not replace or remove it.
        EXPECT_TRUE(QFileInfo(folder).isDir());
        // One good call after each case: its start is counted after the case's own.
        useGoodValues();
        EXPECT_EQ(callSpinning(client, setTextMessage(QStringLiteral("good"))).type(), QDBusMessage::ReplyMessage);
        // The expected count is what was recorded plus the case's starts plus one for the good
        // call; for the first case, 0 + 1 + 1 = 2.
        before += c.starts + 1;
        EXPECT_EQ(program->waitForStarts(before).count(QStringLiteral("done")), before);
        // Resynchronizes with the recorded count, so each case is checked against what really ran
        // before it.
        before = starts();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing"))));
    // The folder stays empty: no temporary or partial file was left inside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(MenuvaneService, AHandOverThatCannotBeWrittenLeavesTheEarlierTextUnread)
{
    serve(::geteuid());
    ASSERT_TRUE(writeBytes(file, QByteArray("earlier\r\n")));
    // The disk fills up part way: the earlier text stays, and nobody is sent to read it.
    QDBusMessage answer;
    {
        // The limit holds only inside this block, so the later call writes without it.
        lintora::test::FileSizeLimit limit(4);
        answer = callSpinning(client, setTextMessage(QStringLiteral("a text longer than the limit")));
    }
    // The error names the hand-over file that could not be written.
    EXPECT_EQ(answer.errorName().toStdString(), kErrorNotWritten);
    EXPECT_TRUE(answer.errorMessage().contains(file)) << answer.errorMessage().toStdString();
    // The failed write left the earlier bytes as they were, not a truncated or partial text.
    EXPECT_EQ(readBytes(file), QByteArray("earlier\r\n"));
    EXPECT_EQ(callSpinning(client, setTextMessage(QStringLiteral("new"))).type(), QDBusMessage::ReplyMessage);
    // Only the later call started a reader, and that reader found its own text, not the earlier
    // one.
    const QStringList record = program->waitForStarts(1);
    EXPECT_EQ(record.count(QStringLiteral("done")), 1);
    EXPECT_EQ(program->foundText(), QByteArray("new\r\n"));
}

namespace {

// A bus that will not tell who is behind a connection.
class MenuvaneBlindBus : public MenuvaneBusTest {
protected:
    // The policy denies the two bus methods that report a connection's user, so the server cannot
    // learn who is calling.
    MenuvaneBlindBus()
        : MenuvaneBusTest(false,
                          "    <deny send_destination=\"org.freedesktop.DBus\" send_interface=\"org.freedesktop.DBus\" send_member=\"GetConnectionUnixUser\"/>\n"
                          "    <deny send_destination=\"org.freedesktop.DBus\" send_interface=\"org.freedesktop.DBus\" send_member=\"GetConnectionCredentials\"/>\n")
    {
    }
};

}

TEST_F(MenuvaneBlindBus, ACallerTheBusCannotNameIsNotTakenForAnotherUser)
{
    TApplication object(::geteuid(), bus.connect(QStringLiteral("asking")));
    MenuvaneServer server(bus.connect(QStringLiteral("server")), &object, 1h, 1h);
    ASSERT_EQ(server.start(), MenuvaneServer::Outcome::Serving);
    // With no answer about the caller, the call fails with kErrorCallerUnknown, not AccessDenied.
    const QDBusMessage answer = callSpinning(client, setTextMessage(QStringLiteral("text")));
    EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(answer.errorName().toStdString(), kErrorCallerUnknown) << answer.errorMessage().toStdString();
    // Nothing was written and no reader was started; the record stays empty.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(program->record(), QStringList());
}

namespace {

// A bus that will not let anyone have menuvane's name.
class MenuvaneNameRefused : public MenuvaneBusTest {
protected:
    // The policy denies owning the service's name to every connection, so any server start fails.
    MenuvaneNameRefused()
        : MenuvaneBusTest(false, "    <deny own=\"menuvane.Application\"/>\n")
    {
    }
};

}

// A call the object took before the bus answered the name request is answered all the same, and
// only then does the server end.
TEST_F(MenuvaneNameRefused, ACallTakenBeforeTheNameIsRefusedIsStillAnswered)
{
    // The reader waits for the test's word before it reads, so the call is under way meanwhile.
    const QString go = dir.filePath(QStringLiteral("go"));
    const QString reader = dir.filePath(QStringLiteral("reader"));
    // The reader script loops every 50 ms until the go file exists, then execs the recording
    // program with its arguments.
    ASSERT_TRUE(writeBytes(reader, "#!/bin/sh\nwhile [ ! -e '" + QFile::encodeName(go) + "' ]; do sleep 0.05; done\nexec '"
                                       + QFile::encodeName(program->path) + "' \"$@\"\n"));
    ::chmod(QFile::encodeName(reader).constData(), 0755);
    setLintoraValue("FileLqzIEExe", reader);
    TApplication object(::geteuid(), bus.connect(QStringLiteral("asking")));
    // The object takes the call through a connection of its own, before the server asks.
    QDBusConnection side = bus.connect(QStringLiteral("side"));
    ASSERT_TRUE(side.registerObject(QLatin1String(kMenuvaneObjectPath), &object, QDBusConnection::ExportAllSlots));
    QDBusMessage call = QDBusMessage::createMethodCall(side.baseService(), QLatin1String(kMenuvaneObjectPath),
                                                       QLatin1String(kMenuvaneInterface), QStringLiteral("SetText"));
    call << QStringLiteral("text");
    // The call is sent asynchronously with a two-minute timeout, so the test can go on while the
    // reader waits.
    const QDBusPendingCall pending = client.asyncCall(call, 120000);
    // The call is under way inside the object before the server is started.
    ASSERT_TRUE(spinUntil([&] { return object.callsInProgress() > 0; }));

    MenuvaneServer server(bus.connect(QStringLiteral("server")), &object, 1h, 1h);
    bool ended = false;
    QObject::connect(&server, &MenuvaneServer::ended, [&] { ended = true; });
    // The name request is refused, so start reports Failed; ended must wait until the call in
    // progress is answered.
    EXPECT_EQ(server.start(), MenuvaneServer::Outcome::Failed);
    EXPECT_FALSE(ended);
    // Creating the go file lets the reader run, the call completes, and only after it does the
    // server end.
    writeBytes(go, QByteArray());
    EXPECT_TRUE(spinUntil([&] { return ended; }));
    EXPECT_TRUE(spinUntil([&] { return pending.isFinished(); }));
    EXPECT_EQ(pending.reply().type(), QDBusMessage::ReplyMessage) << pending.reply().errorMessage().toStdString();
    EXPECT_EQ(program->foundText(), QByteArray("text\r\n"));
    // The object is unexported from the side connection before the test ends.
    side.unregisterObject(QLatin1String(kMenuvaneObjectPath));
}

TEST_F(MenuvaneService, TwentyMegabyteTextIsHandedOverWhole)
{
    serve(::geteuid());
    QString block;
    // 10000 lines whose length grows with the digits of i: 24, 25, 26 and 27 characters, 268890 in
    // all.
    for (int i = 0; i < 10000; ++i)
        block += QStringLiteral("Строка %1 of a long text\r\n").arg(i);
    // 20000000 / 268890 is 74, plus one gives 75 repeats, so the text is 20166750 characters, just
    // over twenty million.
    const qsizetype repeats = 20000000 / block.size() + 1;
    const QString text = block.repeated(repeats);
    // The code page takes one byte per character here, so the expected file is 20166750 bytes of
    // text plus CR LF.
    const QByteArray expected = lintora::platform::toCp1251(block).repeated(repeats) + "\r\n";

    EXPECT_EQ(callSpinning(client, setTextMessage(text)).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(readBytes(file), expected);
    EXPECT_EQ(program->waitForStarts(1).count(QStringLiteral("done")), 1);
    EXPECT_EQ(program->foundText(), expected);
}

// One hand-over file for every call: the next text may be written only once the reader started
// for the one before has read it, or each reader could find another caller's text. A read by any
// other program (an indexer, a backup) says nothing about that reader.
TEST_F(MenuvaneService, CallersAtOnceEachGetTheirTextToTheirOwnReader)
{
    serve(::geteuid());
    // Each caller has a connection of its own, so the twenty calls reach the object as separate
    // clients at once.
    constexpr int kCallers = 20;
    std::vector<QDBusConnection> callers;
    for (int i = 0; i < kCallers; ++i)
        callers.push_back(bus.connect(QStringLiteral("caller%1").arg(i)));
    for (const bool otherReader : {false, true}) {
        SCOPED_TRACE(otherReader ? "another program reads the hand-over file over and over" : "no other reader");
        // A fresh recording program for each round, so sums() holds only this round's reads.
        program = std::make_unique<RecordingProgram>(file);
        useGoodValues();
        QProcess other;
        if (otherReader) {
            // The script passes the hand-over file as $0 and reads it in an endless loop until it
            // is killed.
            other.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                               QStringLiteral("while :; do cat \"$0\" >/dev/null 2>&1; done"), file});
            ASSERT_TRUE(other.waitForStarted(10000));
        }
        std::vector<QDBusPendingCall> calls;
        QStringList sent;
        for (int i = 0; i < kCallers; ++i) {
            // The number is padded to two digits and repeated 50 times, so all twenty texts differ
            // and their sums can be told apart.
            const QString text = QStringLiteral("Текст номер %1: ").arg(i, 2, 10, QLatin1Char('0')).repeated(50);
            // All calls are sent before any answer is awaited, so they overlap.
            calls.push_back(callers[size_t(i)].asyncCall(setTextMessage(text), 120000));
            sent << md5Hex(lintora::platform::toCp1251(text) + "\r\n");
        }
        // The spin waits 130 s, longer than the calls' 120 s timeout, so a call that times out
        // shows up as an error reply below, not as a failed wait.
        ASSERT_TRUE(spinUntil([&] { return std::all_of(calls.cbegin(), calls.cend(), [](const auto& c) { return c.isFinished(); }); },
                              130000));
        // The other reader is stopped before the results are checked, so it does not touch the
        // next round.
        other.kill();
        other.waitForFinished(10000);
        for (const QDBusPendingCall& c : calls)
            EXPECT_EQ(c.reply().type(), QDBusMessage::ReplyMessage) << c.reply().errorMessage().toStdString();
        EXPECT_EQ(program->waitForStarts(kCallers).count(QStringLiteral("done")), kCallers);
        QStringList found = program->sums();
        found.sort();
        sent.sort();
        // The readers' order is not fixed, so the sorted sums are compared: each text was read
        // once by some reader, none was lost or read twice.
        EXPECT_EQ(found.join(QLatin1Char(' ')).toStdString(), sent.join(QLatin1Char(' ')).toStdString());
    }
}

// The first start does not read: it stays without reading, or it ends at once. Its call alone is
// told so, when the wait has passed or as soon as it ended, and the next call goes through.
TEST_F(MenuvaneService, AReaderThatDoesNotReadCostsItsOwnCallAnErrorAndTheNextGoesThrough)
{
    serve(::geteuid());
    const QString stop = dir.filePath(QStringLiteral("stop"));
    const struct {
        const char* what;
        std::chrono::milliseconds wait;
        // Each script fragment either loops until the stop file appears or the test folder is
        // gone, or exits at once; neither reads.
        QByteArray firstStart; // what the first start does instead of reading
        const char* told;
    } cases[] = {
        {"stays without reading", 2s,
         "  exec >/dev/null 2>&1\n  while [ -d '" + QFile::encodeName(dir.path()) + "' ] && [ ! -e '"
             + QFile::encodeName(stop) + "' ]; do sleep 0.1; done; exit 0\n",
         "did not read"},
        // Were the end not noticed, the answer would come after the wait, saying so.
        {"ends at once", 30s, "  exit 0\n", "ended without reading"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The object waits this long for a reader to read before failing the call: 2 s for the
        // reader that stays, 30 s for the one that ends.
        object->setReadWait(c.wait);
        program = std::make_unique<RecordingProgram>(file);
        const QString first = dir.filePath(QStringLiteral("first"));
        // Removing the folder lets mkdir succeed exactly once in this case, so only the first
        // start runs the non-reading fragment.
        QDir(first).removeRecursively();
        QFile::remove(stop);
        // The first start takes the folder and does not read; every later start records.
        const QString reader = dir.filePath(QStringLiteral("reader"));
        // Starts whose mkdir fails fall through to exec the recording program; the first start
        // exits inside its fragment and never reaches exec.
        ASSERT_TRUE(writeBytes(reader, "#!/bin/sh\nif mkdir '" + QFile::encodeName(first) + "' 2>/dev/null; then\n"
                                           + c.firstStart + "fi\nexec '" + QFile::encodeName(program->path) + "' \"$@\"\n"));
        ::chmod(QFile::encodeName(reader).constData(), 0755);
        setLintoraValue("FileLqzIEExe", reader);

        // Both calls go out on the same connection back to back; the first gets the reader that
        // does not read.
        const QDBusPendingCall unread = client.asyncCall(setTextMessage(QStringLiteral("не прочитан")), 120000);
        const QDBusPendingCall next = client.asyncCall(setTextMessage(QStringLiteral("следующий")), 120000);
        ASSERT_TRUE(spinUntil([&] { return unread.isFinished() && next.isFinished(); }, 60000));
        // Creating the stop file lets the first case's waiting reader end once both answers are
        // in.
        writeBytes(stop, QByteArray());
        // The unread call's error is kErrorNotRead and names the hand-over file and the reason
        // given by the case.
        EXPECT_EQ(unread.reply().errorName().toStdString(), kErrorNotRead);
        EXPECT_TRUE(unread.reply().errorMessage().contains(file)) << unread.reply().errorMessage().toStdString();
        EXPECT_TRUE(unread.reply().errorMessage().contains(QLatin1String(c.told)))
            << unread.reply().errorMessage().toStdString();
        EXPECT_EQ(next.reply().type(), QDBusMessage::ReplyMessage) << next.reply().errorMessage().toStdString();
        // Exactly one reader recorded, and its sum matches the second text alone.
        EXPECT_EQ(program->waitForStarts(1).count(QStringLiteral("done")), 1);
        EXPECT_EQ(program->sums().join(QLatin1Char(' ')).toStdString(),
                  md5Hex(lintora::platform::toCp1251(QStringLiteral("следующий")) + "\r\n").toStdString());
    }
}
