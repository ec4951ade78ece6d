/*
 * Tests of the hand-over functions against a temporary file named by the registry value
 * FileLqzBufer, which the fixture sets before each test. They check what WriteBufferFile leaves on
 * disk (the text plus one CRLF, mode 0600, nothing when no file is named), that HandOverText
 * starts the program named by FileLqzIEExe once and not after a failed write, and that failures
 * leave an earlier file whole. Two writer processes race to show that readers never see a partial
 * file, and a descriptor limit shows that a wait that cannot be set up hands nothing over.
 */
#include "handoff/handover.h"
#include "handoff_testkit.h"
#include "platform/codepage.h"
#include "platform/files/registry.h"
#include "services/storage/lqzreg.h"
#include "testutil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using lintora::platform::Registry;
using lintora::test::hexBytes;
using lintora::test::setLintoraValue;
using lintora::test::readBytes;
using lintora::test::RecordingProgram;
using lintora::test::writeBytes;

namespace {

// While it lives, this process can open one more descriptor and no more.
class OneDescriptorLeft {
public:
    // dup(0) returns the lowest free descriptor; with descriptors 0 to 5 open it returns 6, and a
    // soft limit of 7 then leaves exactly that one number to open.
    OneDescriptorLeft()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_old);
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit now = m_old;
        now.rlim_cur = static_cast<rlim_t>(lowestFree) + 1;
        ::setrlimit(RLIMIT_NOFILE, &now);
    }
    // The limits read at construction come back when the guard leaves scope, before the test's
    // later checks open files.
    ~OneDescriptorLeft() { ::setrlimit(RLIMIT_NOFILE, &m_old); }
    OneDescriptorLeft(const OneDescriptorLeft&) = delete;
    OneDescriptorLeft& operator=(const OneDescriptorLeft&) = delete;

private:
    rlimit m_old{};
};

class HandOver : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        file = m_dir.filePath(QStringLiteral("bufer.dat"));
        // Every test's hand-over file lives in its own temporary folder, and the registry value
        // naming it is rewritten before each test.
        setLintoraValue("FileLqzBufer", file);
    }

    QTemporaryDir m_dir;
    QString file;
};

}

TEST_F(HandOver, FileHoldsTheTextAndOneCrLfReplacingALongerOne)
{
    const struct {
        const char* what;
        QByteArray text;
        QByteArray file;
    } cases[] = {
        {"empty text", QByteArray(), hexBytes("0D 0A")},
        {"Russian text in 1251", lintora::platform::cp1251("Привет"), hexBytes("CF F0 E8 E2 E5 F2 0D 0A")},
        {"inner line breaks kept", QByteArray("one\r\ntwo\r\n"), QByteArray("one\r\ntwo\r\n\r\n")},
        {"lone CR and LF kept", QByteArray("a\rb\nc"), QByteArray("a\rb\nc\r\n")},
        {"NUL bytes kept", QByteArray("x\0y", 3), QByteArray("x\0y\r\n", 5)},
    };
    // Each case starts from 4096 'Z' bytes, so a write that did not replace the whole file would
    // leave Z's behind; the expected file always ends in exactly one added CRLF, even after text
    // that already ends in one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeBytes(file, QByteArray(4096, 'Z')));
        EXPECT_TRUE(WriteBufferFile(c.text));
        EXPECT_EQ(readBytes(file), c.file);
    }
}

// The hand-over file carries what the user reads: only its owner may read or write it, whatever
// the umask, and an old file's bits (4777 included) do not pass to the new one.
TEST_F(HandOver, FileIsForItsOwnerOnly)
{
    const struct {
        const char* what;
        mode_t umask;
        int oldBits; // -1: no old file
    } cases[] = {
        {"new under umask 000", 000, -1},
        {"new under umask 022", 022, -1},
        {"over a 0644 file", 022, 0644},
        {"over a 4777 file", 077, 04777},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        if (c.oldBits >= 0) {
            ASSERT_TRUE(writeBytes(file, "old"));
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode_t(c.oldBits)), 0);
        }
        // The umask is process-wide, so it is set only around the write and restored before any
        // check.
        const mode_t oldUmask = ::umask(c.umask);
        const bool written = WriteBufferFile("text");
        ::umask(oldUmask);
        EXPECT_TRUE(written);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        // The mask 07777 keeps the setuid, setgid and sticky bits, so a 4777 bit carried over from
        // the old file would show; on failure the mode is printed in octal.
        EXPECT_EQ(st.st_mode & 07777, 0600u) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(readBytes(file), QByteArray("text\r\n"));
    }
}

TEST_F(HandOver, NoFileNamedAnswersFalseAndTouchesNothing)
{
    // The listing, hidden entries included, is taken first, so any file the failing calls create
    // would show at the end.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(kLintoraKey), true));

    setLintoraValue("FileLqzBufer", QString());
    EXPECT_FALSE(WriteBufferFile("text"));
    ASSERT_TRUE(reg.WriteInteger(QStringLiteral("FileLqzBufer"), 5)); // a value of the wrong type
    EXPECT_FALSE(WriteBufferFile("text"));
    ASSERT_TRUE(reg.DeleteValue(QStringLiteral("FileLqzBufer")));
    EXPECT_FALSE(WriteBufferFile("text"));

    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    // Nor may a file named "text" appear in the working directory.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("text"))));
}

TEST_F(HandOver, ReceivingProgramStartsOnceWithTheWordAndFindsTheWholeFile)
{
    RecordingProgram program(file);
    setLintoraValue("FileLqzIEExe", program.path);
    QByteArray text;
    // Lines are added until the text reaches at least 300000 bytes, so the copy must get the whole
    // of a large file.
    for (int i = 0; text.size() < 300000; ++i)
        text += lintora::platform::cp1251("Строка текста номер ") + QByteArray::number(i) + "\r\n";

    EXPECT_TRUE(HandOverText(text));
    const QStringList record = program.waitForStarts(1);
    // Exactly one start, one argument and no "decoy" line: the program's path, blanks and all,
    // reached it as one word.
    EXPECT_EQ(record, (QStringList{QStringLiteral("start 1"), QStringLiteral("arg [SelectTextInClipboard]"),
                                   QStringLiteral("done")}));
    EXPECT_EQ(program.foundText(), text + "\r\n");
}

TEST_F(HandOver, NamedFileThatCannotBeWrittenStartsNoProgram)
{
    RecordingProgram program(file);
    setLintoraValue("FileLqzIEExe", program.path);
    ASSERT_TRUE(writeBytes(file, QByteArray("earlier text\r\n")));

    // A folder that does not exist.
    setLintoraValue("FileLqzBufer", m_dir.filePath(QStringLiteral("missing/bufer.dat")));
    EXPECT_FALSE(WriteBufferFile("new text"));
    EXPECT_FALSE(HandOverText("new text"));
    // The disk fills up part way: the earlier text stays whole.
    setLintoraValue("FileLqzBufer", file);
    {
        lintora::test::FileSizeLimit limit(8);
        EXPECT_FALSE(HandOverText("a new text longer than the limit"));
    }
    EXPECT_EQ(readBytes(file), QByteArray("earlier text\r\n"));

    // The first start is the one that follows a written file.
    EXPECT_TRUE(HandOverText("written"));
    const QStringList record = program.waitForStarts(1);
    EXPECT_EQ(record.count(QStringLiteral("done")), 1);
    EXPECT_EQ(program.foundText(), QByteArray("written\r\n"));
}

TEST_F(HandOver, WithoutANamedFileTheProgramStillStarts)
{
    RecordingProgram program(file);
    setLintoraValue("FileLqzIEExe", program.path);
    setLintoraValue("FileLqzBufer", QString());
    EXPECT_TRUE(HandOverText("text"));
    EXPECT_EQ(program.waitForStarts(1).count(QStringLiteral("done")), 1);
}

TEST_F(HandOver, ProgramThatCannotBeStarted)
{
    const struct {
        const char* what;
        QString value;
    } cases[] = {
        {"empty value", QString()},
        {"missing file", m_dir.filePath(QStringLiteral("no such program"))},
        {"a folder", m_dir.path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setLintoraValue("FileLqzIEExe", c.value);
        // The start alone and the full hand-over both answer false, yet the fixture's file gets
        // the text each time.
        EXPECT_FALSE(StartReceivingProgram());
        EXPECT_FALSE(HandOverText("text"));
        EXPECT_EQ(readBytes(file), QByteArray("text\r\n")) << "the file is written all the same";
    }
}

TEST_F(HandOver, RacingWritersNeverLeaveAMixedFile)
{
    // The two texts differ in length and filler, so any read that mixes or cuts them matches
    // neither whole file.
    const QByteArray first = QByteArray(200000, 'A') + "\r\nfirst";
    const QByteArray second = QByteArray(150000, 'B') + "\r\nsecond";
    const QString firstFile = m_dir.filePath(QStringLiteral("first.txt"));
    const QString secondFile = m_dir.filePath(QStringLiteral("second.txt"));
    ASSERT_TRUE(writeBytes(firstFile, first));
    ASSERT_TRUE(writeBytes(secondFile, second));
    // Writing the first text beforehand means a read before either tool has written still sees a
    // whole file.
    ASSERT_TRUE(WriteBufferFile(first));

    QProcess a;
    QProcess b;
    // Each tool run writes its text 150 times and prints its count of failed writes.
    a.start(QString::fromUtf8(HANDOFF_WRITER_TOOL), {firstFile, QStringLiteral("150")});
    b.start(QString::fromUtf8(HANDOFF_WRITER_TOOL), {secondFile, QStringLiteral("150")});
    int reads = 0;
    int mixed = 0;
    const QDeadlineTimer deadline(120000);
    // Reads go on while either writer runs, up to 120 s; waitForFinished(1) is what updates each
    // QProcess's state here, as no event loop runs.
    while ((a.state() != QProcess::NotRunning || b.state() != QProcess::NotRunning) && !deadline.hasExpired()) {
        const QByteArray seen = readBytes(file);
        mixed += (seen != first + "\r\n" && seen != second + "\r\n") ? 1 : 0;
        ++reads;
        a.waitForFinished(1);
        b.waitForFinished(1);
    }
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    EXPECT_EQ(a.readAllStandardOutput().trimmed(), QByteArray("failed 0"));
    EXPECT_EQ(b.readAllStandardOutput().trimmed(), QByteArray("failed 0"));
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    // After both finish the file holds one text whole; the three files counted below are the two
    // inputs and the hand-over file, so a leftover temporary file, hidden or not, makes four.
    const QByteArray last = readBytes(file);
    EXPECT_TRUE(last == first + "\r\n" || last == second + "\r\n");
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// Without descriptors for the channel the reader answers on, nothing could tell whether it read:
// the hand-over says so at once, and neither writes the file nor starts the program.
TEST_F(HandOver, AWaitThatCannotBeSetUpSaysSoAndHandsNothingOver)
{
    RecordingProgram program(file);
    setLintoraValue("FileLqzIEExe", program.path);
    // The earlier text and an empty record let the checks show that the file was not written and
    // the program not started.
    ASSERT_TRUE(writeBytes(file, QByteArray("earlier text\r\n")));
    QString reason;
    HandOverEnd end = HandOverEnd::Done;
    {
        OneDescriptorLeft limit;
        end = HandOverTextAndWait("new text", std::chrono::seconds(30), &reason);
    }
    // end starts as Done so that only HandOverTextAndWait's own answer can pass; the reason must
    // name the file and the text of EMFILE, the error for too many open descriptors.
    EXPECT_EQ(end, HandOverEnd::NotWatched);
    EXPECT_TRUE(reason.contains(file)) << reason.toStdString();
    EXPECT_TRUE(reason.contains(qt_error_string(EMFILE))) << reason.toStdString();
    EXPECT_EQ(readBytes(file), QByteArray("earlier text\r\n"));
    EXPECT_EQ(program.record(), QStringList());
}
