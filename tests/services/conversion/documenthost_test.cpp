/*
 * Tests the conversion of Word documents into UTF-16 text by an external document host, and the
 * tagged text made from that output. The cases that use a real host skip when documentHostProgram
 * finds none. The others put an executable stub host script first on PATH through PathScope, which
 * restores PATH and the host timeout when it goes away. A stub can record its arguments, write
 * chosen output, fail, hang, or be absent. isRunning and endsWithin read /proc to tell whether a
 * process has really ended.
 */
#include "platform/codepage.h"
#include "services/conversion/documenthost.h"
#include "services/conversion/unicodetagging.h"
#include "testutil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using lintora::platform::cp1251;
using lintora::test::fixture;
using lintora::test::hexBytes;
using lintora::test::readBytes;
using lintora::test::writeBytes;
using namespace std::chrono_literals;

namespace {

// Puts a folder in front of PATH (or makes it the whole PATH) while alive; restores the host
// timeout too.
class PathScope {
public:
    // Saves PATH and the current host timeout for the destructor. With only set, the folder
    // becomes the whole PATH, so no program outside it can be found.
    PathScope(const QString& folder, bool only)
        : m_old(qgetenv("PATH"))
        , m_timeout(lintora::services::documentHostTimeout())
    {
        qputenv("PATH", only ? QFile::encodeName(folder) : QFile::encodeName(folder) + ':' + m_old);
    }
    ~PathScope()
    {
        qputenv("PATH", m_old);
        lintora::services::setDocumentHostTimeout(m_timeout);
    }

private:
    QByteArray m_old;
    std::chrono::milliseconds m_timeout;
};

// Writes body as a /bin/sh script that only its owner can read, write and run. The ASSERTs here
// return only from this function, so a failure does not stop the calling test.
void writeStub(const QString& path, const QByteArray& body)
{
    ASSERT_TRUE(writeBytes(path, "#!/bin/sh\n" + body));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Alive and not a zombie.
bool isRunning(qint64 pid)
{
    // The stat line holds the command name in parentheses, and that name may itself contain blanks
    // or ')'. The state letter is therefore taken two characters after the last ')'.
    const QByteArray stat = readBytes(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    // Without a ')' followed by a state letter, for example when the stat file cannot be read, the
    // process counts as not running.
    if (close < 0 || close + 2 >= stat.size())
        return false;
    const char state = stat.at(close + 2);
    // Z (zombie) and X (dead) are processes that have ended but still have an entry.
    return state != 'Z' && state != 'X';
}

// Polls every 10 ms and returns false only if the process is still running when ms have passed.
bool endsWithin(qint64 pid, int ms)
{
    QDeadlineTimer deadline(ms);
    while (isRunning(pid)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

// What the fixtures' text ("Привет world", then a Hebrew word) becomes as tagged text.
QByteArray expectedTaggedFixture()
{
    // Shows how the fixture's three runs are marked in the tagged text. "#&002" precedes the
    // Cyrillic word, "#&001" pairs surround "world", and "#&003" surrounds the four raw bytes of
    // the last word. Every line ends in CR LF.
    return "#&002" + cp1251("Привет") + " #&001#&001world\r\n#&001#&003" + hexBytes("F9 EC E5 ED")
        + "\r\n#&003\r\n";
}

}

TEST(DocumentHost, ConvertsRtfAndDocIntoUnicodeText)
{
    if (lintora::services::documentHostProgram().isEmpty())
        GTEST_SKIP() << "no document host installed";
    QTemporaryDir dir;
    // Names a shell would act on reach the host as one plain argument.
    const struct {
        const char* fixture;
        const char* name;
    } cases[] = {{"privet.rtf", "-x #a $(touch pwned) 'q' %20.rtf"}, {"privet.doc", "Документ; touch pwned.doc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString source = dir.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(QFile::copy(fixture(LINTORA_FIXTURES_DIR, QString::fromLatin1(c.fixture)), source));
        const QString unicode = dir.filePath(QStringLiteral("ubufer.txt"));
        // A stale target must be replaced; the checks below would fail on these bytes.
        ASSERT_TRUE(writeBytes(unicode, "stale output of an earlier document"));
        ASSERT_TRUE(WordToUnicodeText(source, unicode));
        const QByteArray bytes = readBytes(unicode);
        // The host's output is UTF-16 little-endian with a byte-order mark. Its last line ends
        // with CR LF in two-byte units.
        EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
        EXPECT_TRUE(bytes.endsWith(QByteArray("\r\0\n\0", 4)));

        const QString tagged = dir.filePath(QStringLiteral("rtbufer.txt"));
        ASSERT_TRUE(lintora::services::unicodeFileToTaggedText(unicode, tagged, {}));
        EXPECT_EQ(readBytes(tagged).toHex(' ').toStdString(), expectedTaggedFixture().toHex(' ').toStdString());
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("pwned"))));
}

TEST(DocumentHost, NoHostFailsAtOnceAndWritesNothing)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(empty));
    // PATH holds only an empty folder, so no host can be found.
    PathScope path(empty, true);
    // With a 60 s host timeout, finishing in under 30 s shows that the missing host was never
    // waited for.
    lintora::services::setDocumentHostTimeout(60s);
    EXPECT_EQ(lintora::services::documentHostProgram(), QString());

    const QString target = dir.filePath(QStringLiteral("ubufer.txt"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(WordToUnicodeText(fixture(LINTORA_FIXTURES_DIR, QStringLiteral("privet.rtf")), target));
    // It never waits for a host that is not there.
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(DocumentHost, HungHostIsKilledWithEverythingItStarted)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString hostPid = dir.filePath(QStringLiteral("host.pid"));
    const QString childPid = dir.filePath(QStringLiteral("child.pid"));
    // The stub records its own pid, starts a 300 s sleep in the background, records that child's
    // pid and waits for it, so it never ends on its own. After the 3 s timeout, both pids must be
    // gone within 5 s, so the kill has to reach the child as well as the shell.
    writeStub(bin + QStringLiteral("/soffice"),
              "echo $$ > '" + QFile::encodeName(hostPid) + "'\n"
              "sleep 300 &\n"
              "echo $! > '" + QFile::encodeName(childPid) + "'\n"
              "wait\n");
    PathScope path(bin, false);
    lintora::services::setDocumentHostTimeout(3000ms);

    const QString target = dir.filePath(QStringLiteral("ubufer.txt"));
    // Timers (and paint events) are handled while the program waits for the host.
    bool timerFired = false;
    // This single-shot timer fires only if events are processed during the wait.
    QTimer::singleShot(50, [&timerFired] { timerFired = true; });
    EXPECT_FALSE(WordToUnicodeText(fixture(LINTORA_FIXTURES_DIR, QStringLiteral("privet.rtf")), target));
    EXPECT_TRUE(timerFired);
    EXPECT_FALSE(QFileInfo::exists(target));
    const qint64 host = readBytes(hostPid).trimmed().toLongLong();
    const qint64 child = readBytes(childPid).trimmed().toLongLong();
    ASSERT_GT(host, 0);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(endsWithin(host, 5000));
    EXPECT_TRUE(endsWithin(child, 5000));
}

TEST(DocumentHost, HostArgumentsAndOutput)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString log = dir.filePath(QStringLiteral("args.log"));
    // Every stub appends each of its arguments to args.log, one per line, and takes the argument
    // after --outdir as its output folder.
    const QByteArray recordArguments = "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + QFile::encodeName(log)
        + "'; done\n"
          "prev=; out=\n"
          "for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=\"$a\"; prev=\"$a\"; done\n";
    struct Case {
        const char* what;
        // Written with printf, so octal escapes give the bytes: \377\376 is the FF FE mark, and
        // \015\000\012\000 is CR LF in UTF-16LE.
        QByteArray output; // printf format written to the output folder; empty: none
        int exitCode;
        bool ok;
        QByteArray target;
    } cases[] = {
        {"a text with the byte-order mark is taken", "\\377\\376A\\000\\015\\000\\012\\000", 0, true,
         hexBytes("FF FE 41 00 0D 00 0A 00")},
        {"output without the mark is refused", "A\\000", 0, false, {}},
        {"no output", {}, 0, false, {}},
        {"a failing host", "\\377\\376A\\000", 1, false, {}},
    };
    const QString target = dir.filePath(QStringLiteral("ubufer.txt"));
    const QString workFolder = dir.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(workFolder));
    ASSERT_TRUE(QFile::copy(fixture(LINTORA_FIXTURES_DIR, QStringLiteral("privet.rtf")),
                            workFolder + QStringLiteral("/my doc.rtf")));
    const QString oldCurrent = QDir::currentPath();
    // The document is then passed by a name relative to this folder, and the host must receive it
    // as the absolute path.
    ASSERT_TRUE(QDir::setCurrent(workFolder));
    PathScope path(bin, false);
    QStringList profiles;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray body = recordArguments;
        if (!c.output.isEmpty())
            body += "printf '" + c.output + "' > \"$out/my doc.txt\"\n";
        body += "exit " + QByteArray::number(c.exitCode) + "\n";
        writeStub(bin + QStringLiteral("/soffice"), body);
        QFile::remove(log);
        QFile::remove(target);

        EXPECT_EQ(WordToUnicodeText(QStringLiteral("my doc.rtf"), target), c.ok);
        EXPECT_EQ(QFileInfo::exists(target), c.ok);
        if (c.ok) {
            EXPECT_EQ(readBytes(target), c.target);
        }

        // The log ends in '\n', so the last item of the split is empty and the document is the
        // item before it.
        const QList<QByteArray> args = readBytes(log).split('\n');
        ASSERT_GE(args.size(), 3);
        // The document is the last argument, whole and absolute.
        EXPECT_EQ(args.at(args.size() - 2), QFile::encodeName(workFolder + QStringLiteral("/my doc.rtf")));
        EXPECT_TRUE(args.contains("txt:Text (encoded):UNICODE,CRLF"));
        ASSERT_TRUE(args.first().startsWith("-env:UserInstallation=file:///"));
        // mid(22) drops the 22-character "-env:UserInstallation=" prefix, which leaves the file
        // URL of the profile folder.
        const QString profile = QUrl::fromEncoded(args.first().mid(22)).toLocalFile();
        EXPECT_FALSE(QFileInfo::exists(profile)) << "the profile folder is removed after the conversion";
        // profiles gathers the folders of all cases, so a folder reused by a later conversion is
        // caught.
        EXPECT_FALSE(profiles.contains(profile)) << "each conversion has a profile of its own";
        profiles << profile;
    }
    QDir::setCurrent(oldCurrent);
}
