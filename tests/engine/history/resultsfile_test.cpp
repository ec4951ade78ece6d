/*
 * Tests the file of 104-byte reading results: creation, appends, deletions by 1-based row, reads,
 * and best/lowest searches. Every change rereads the file on disk, so records added by another
 * process survive, and a trailing partial record is ignored and dropped on the next write.
 * Failures throw EInOutError and leave the file as it was. Other tests check the speed, date and
 * time helpers. The last tests start results_tool processes (path from RESULTS_TOOL), release them
 * with "go" lines at nearly the same moment, and count the records that survive.
 */
#include "engine/history/resultsfile.h"
#include "fakeclock.h"
#include "platform/ioerror.h"
#include "testutil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <sys/stat.h>
#include <vector>

using lintora::engine::FoundResult;
using lintora::engine::ResultDateText;
using lintora::engine::ResultSpeed;
using lintora::engine::ResultsFile;
using lintora::engine::ResultTimeText;
using lintora::platform::EInOutError;
using lintora::platform::encodeDateTime;
using lintora::test::FixedClock;
using lintora::test::hexBytes;
using lintora::test::readBytes;
using lintora::test::writeBytes;

namespace {

// The memset gives the reserved and padding bytes a known fill, so tests can tell whether a
// rewrite keeps a record's bytes intact.
QByteArray recordBytes(int32_t seconds, int32_t characters, double date = 45352.0, double time = 0.5,
                       char reservedFill = 0)
{
    TReadingResult r;
    std::memset(&r, reservedFill, sizeof r);
    r.Date = date;
    r.Time = time;
    r.Seconds = seconds;
    r.Characters = characters;
    return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
}

class Results : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("sresult.dat")); }
    // Opens a file holding the given records.
    void openWith(const QByteArray& bytes)
    {
        ASSERT_TRUE(writeBytes(path(), bytes));
        file.OpenResultsFile(path());
    }

    QTemporaryDir dir;
    ResultsFile file;
    FixedClock clock {encodeDateTime(2024, 3, 1, 12, 0, 0)};
};

TEST_F(Results, NewFileIsEmptyAndOneResultGivesTheGoldenRecord)
{
    file.OpenResultsFile(path());
    ASSERT_TRUE(QFileInfo::exists(path()));
    EXPECT_EQ(readBytes(path()).size(), 0);
    EXPECT_EQ(file.ResultCount(), 0);
    EXPECT_TRUE(file.ResultsEof());

    // 200 seconds and 1000 characters; speed is 1000 * 60 / 200 = 300, checked below.
    file.AppendCurrentResult(200, 1000, clock);
    QByteArray golden(104, '\0');
    golden.replace(32, 8, hexBytes("00 00 00 00 00 25 E6 40"));
    golden.replace(40, 8, hexBytes("00 00 00 00 00 00 E0 3F"));
    golden.replace(48, 4, hexBytes("C8 00 00 00"));
    golden.replace(52, 4, hexBytes("E8 03 00 00"));
    EXPECT_EQ(readBytes(path()).toHex(' '), golden.toHex(' '));

    file.RewindResults();
    const std::optional<TReadingResult> r = file.ReadNextResult();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Date, 45352.0);
    EXPECT_EQ(r->Time, 0.5);
    EXPECT_EQ(ResultSpeed(r->Characters, r->Seconds), 300);
    EXPECT_FALSE(file.ReadNextResult());
}

TEST_F(Results, DeleteMovesLaterRecordsAndRowsOutsideDeleteNothing)
{
    const QByteArray one = recordBytes(200, 1000, 45000.0, 0.1, 0x11);
    const QByteArray two = recordBytes(300, 2000, 45001.0, 0.2, 0x22);
    const QByteArray three = recordBytes(400, 3000, 45002.0, 0.3, 0x33);
    openWith(one + two + three);

    // Rows are 1-based, so 0, a row past the end, negatives and INT_MAX all change nothing.
    for (int row : {0, 4, -1, INT_MAX}) {
        SCOPED_TRACE(row);
        file.DeleteResult(row);
        EXPECT_EQ(readBytes(path()), one + two + three);
    }
    // Removes the second record. The third moves up with its 0x33 fill unchanged.
    file.DeleteResult(2);
    // Reserved bytes of the moved record, written by another program, are kept as they were.
    EXPECT_EQ(readBytes(path()), one + three);
    EXPECT_EQ(file.ResultCount(), 2);

    file.ClearResults();
    EXPECT_EQ(readBytes(path()).size(), 0);
    EXPECT_EQ(file.ResultCount(), 0);
}

TEST_F(Results, EveryChangeStartsFromTheFileOnDisk)
{
    const QByteArray mine = recordBytes(200, 1000);
    openWith(mine);
    // Another copy of the program appends while our window is open.
    const QByteArray theirs = recordBytes(600, 9000, 45400.0, 0.75, 0x5A);
    // Written behind the open file's back; the append must keep it.
    ASSERT_TRUE(writeBytes(path(), mine + theirs));

    file.AppendResult(300, 1500, 0.25, 45353.0);
    const QByteArray after = readBytes(path());
    ASSERT_EQ(after.size(), 3 * 104);
    EXPECT_EQ(after.left(208), mine + theirs);

    // Row 1 is the record this program wrote first; the other program's record becomes row 1.
    file.DeleteResult(1);
    EXPECT_EQ(readBytes(path()).left(104), theirs);
}

TEST_F(Results, PartialTailIsIgnoredAndGoneAfterTheNextChange)
{
    struct Case {
        const char* name;
        int size;
        int whole;
    };
    // 105 bytes hold one whole record and one spare byte; 258 hold two whole records and 50 bytes.
    const Case cases[] = {{"one byte", 1, 0}, {"one byte short", 103, 0}, {"one byte over", 105, 1},
                          {"two and a half", 208 + 50, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        while (bytes.size() < c.size)
            bytes += recordBytes(120, 600);
        bytes.truncate(c.size);
        openWith(bytes);
        EXPECT_EQ(file.ResultCount(), c.whole);
        file.RewindResults();
        int read = 0;
        while (file.ReadNextResult())
            ++read;
        EXPECT_EQ(read, c.whole);

        file.AppendResult(180, 900, 0.5, 45352.0);
        const QByteArray after = readBytes(path());
        // After an append the file is the whole records plus the new one, so the partial tail is
        // gone.
        EXPECT_EQ(after.size(), (c.whole + 1) * 104);
        EXPECT_EQ(after.left(c.whole * 104), bytes.left(c.whole * 104));
        file.CloseResultsFile();
    }
}

TEST_F(Results, BestTakesTheLaterTieAndNegativeSpeedsAreOnlyEverLowest)
{
    // Each record is given by its speed (characters per minute at 60 seconds).
    struct Case {
        const char* name;
        std::vector<int32_t> speeds;
        int best;
        int lowest;
    };
    // Rows are 1-based and 0 means none found. Of two equal speeds the later row wins, so the best
    // 500s give 3 and the lowest 100s give 5.
    const Case cases[] = {
        {"no records", {}, 0, 0},
        {"one record is both", {300}, 1, 1},
        {"tie goes to the later", {300, 500, 500, 100, 100}, 3, 5},
        {"negative is lowest, never best", {-50, 200}, 2, 1},
        {"only negatives have no best", {-50, -70}, 0, 2},
        {"above a million is never lowest", {2000000}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        for (int32_t speed : c.speeds)
            bytes += recordBytes(60, speed);
        openWith(bytes);
        const FoundResult best = file.FindBestResult();
        const FoundResult lowest = file.FindLowestResult();
        EXPECT_EQ(best.Row, c.best);
        EXPECT_EQ(lowest.Row, c.lowest);
        if (c.best > 0) {
            EXPECT_EQ(best.Record.Characters, c.speeds[static_cast<size_t>(c.best - 1)]);
        }
        file.CloseResultsFile();
    }
}

TEST_F(Results, SearchesKeepTheReadPosition)
{
    openWith(recordBytes(60, 100) + recordBytes(60, 900) + recordBytes(60, 50));
    file.RewindResults();
    ASSERT_TRUE(file.ReadNextResult());
    // Searching between reads must not move the read position: the next read still gives the
    // second record, 900.
    EXPECT_EQ(file.FindBestResult().Row, 2);
    EXPECT_EQ(file.FindLowestResult().Row, 3);
    const std::optional<TReadingResult> next = file.ReadNextResult();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Characters, 900);
}

TEST(ResultValues, SpeedOfAnyStoredRecordIsItsExact64BitValue)
{
    struct Case {
        const char* name;
        int32_t characters;
        int32_t seconds;
        qint64 speed;
    };
    // Speed is characters * 60 / seconds in 64 bits, and 0 when seconds is zero or negative. 1001
    // * 60 = 60060, divided by 7 gives 8580. INT_MAX * 60 does not fit in 32 bits.
    const Case cases[] = {
        {"plain", 1000, 200, 300},
        {"truncated toward zero", 1001, 7, 8580},
        {"negative truncated toward zero", -1001, 7, -8580},
        {"zero seconds", 1000, 0, 0},
        {"negative seconds", 1000, -1, 0},
        {"minimum over minimum", INT_MIN, INT_MIN, 0},
        {"maximum in one second", INT_MAX, 1, qint64(INT_MAX) * 60},
        {"minimum in one second", INT_MIN, 1, qint64(INT_MIN) * 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResultSpeed(c.characters, c.seconds), c.speed);
    }
}

TEST(ResultValues, DatesAndTimesOutsideTheRangeShowAsEmptyText)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double value;
        const char* date;
        const char* time;
    };
    // -693593.0 is the first day shown; one day earlier, 2958466.0, NaN and the infinities all
    // give empty text. Day numbers count from 30.12.1899, so 5.0 is 04.01.1900 at midnight.
    const Case cases[] = {
        {"a day at noon", 45352.5, "01.03.2024", "12:00:00"},
        {"the first day", -693593.0, "01.01.0001", "0:00:00"},
        {"past the last day", 2958466.0, "", ""},
        {"before the first day", -693594.0, "", ""},
        {"not a number", nan, "", ""},
        {"plus infinity", inf, "", ""},
        {"minus infinity", -inf, "", ""},
        {"huge", 1e300, "", ""},
        {"time of five whole days", 5.0, "04.01.1900", "0:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResultDateText(c.value), QString::fromLatin1(c.date));
        EXPECT_EQ(ResultTimeText(c.value), QString::fromLatin1(c.time));
    }
}

TEST_F(Results, FailuresRaiseTheInputOutputError)
{
    // A folder of that name can be neither created nor opened.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sresult.dat")));
    EXPECT_THROW(file.OpenResultsFile(path()), EInOutError);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_THROW(file.ResultCount(), EInOutError);
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("sresult.dat")));

    // Nor can a pipe, and reading it must not wait for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    EXPECT_THROW(file.OpenResultsFile(path()), EInOutError);
    ASSERT_TRUE(QFile::remove(path()));

    // No folder to create the file in.
    EXPECT_THROW(file.OpenResultsFile(dir.filePath(QStringLiteral("missing/sresult.dat"))), EInOutError);
}

TEST_F(Results, FailedWriteLeavesTheOldFileAndRaises)
{
    QByteArray old;
    for (int k = 0; k < 40; ++k)
        old += recordBytes(200 + k, 1000 + k);
    openWith(old);
    {
        // 40 records need 4160 bytes, so under a 1000-byte limit both the append and the deletion
        // fail and throw.
        const lintora::test::FileSizeLimit limit(1000);
        EXPECT_THROW(file.AppendResult(180, 900, 0.5, 45352.0), EInOutError);
        EXPECT_THROW(file.DeleteResult(1), EInOutError);
    }
    EXPECT_EQ(readBytes(path()), old);
    // No temporary left beside the file and its lock.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("sresult.dat"), QStringLiteral("sresult.dat.lock")}));
    // The count still reads 40 from the unchanged file.
    EXPECT_EQ(file.ResultCount(), 40);
}

}

// Two programs saving results at the same moment: each save reads the file, adds one record and
// writes it back, so without a lock one of two saves that meet is lost.
TEST_F(Results, TwoProgramsSavingAtOnceKeepEveryRecord)
{
    // Each tool adds 200 records; Characters holds the tool's pid, so the records can be split by
    // writer.
    constexpr int kSaves = 200;
    openWith(QByteArray());
    std::vector<std::unique_ptr<QProcess>> tools;
    for (int i = 0; i < 2; ++i) {
        auto tool = std::make_unique<QProcess>();
        tool->start(QStringLiteral(RESULTS_TOOL), {path(), QString::number(kSaves)});
        ASSERT_TRUE(tool->waitForReadyRead(60000));
        ASSERT_EQ(tool->readLine().trimmed(), QByteArray("ready"));
        tools.push_back(std::move(tool));
    }
    // Both tools are released only after both said "ready", so their saves overlap.
    for (auto& tool : tools)
        tool->write("go\n");
    for (auto& tool : tools)
        ASSERT_TRUE(tool->waitForBytesWritten(60000));
    for (auto& tool : tools) {
        ASSERT_TRUE(tool->waitForFinished(120000));
        EXPECT_EQ(tool->exitCode(), 0);
        EXPECT_EQ(tool->readAll().trimmed(), QByteArray("done"));
    }
    // 400 records means no save was lost.
    EXPECT_EQ(file.ResultCount(), 2 * kSaves);
    // Each program's records in the order it saved them.
    std::map<int32_t, std::vector<int32_t>> seconds;
    while (const auto r = file.ReadNextResult())
        seconds[r->Characters].push_back(r->Seconds);
    ASSERT_EQ(seconds.size(), 2u);
    for (const auto& [pid, saved] : seconds) {
        SCOPED_TRACE(pid);
        std::vector<int32_t> expected(kSaves);
        std::iota(expected.begin(), expected.end(), 1);
        // Each writer's seconds must run 1 to 200 in order, so records were neither lost nor
        // reordered within a writer.
        EXPECT_EQ(saved, expected);
    }
}

namespace {

// A results tool started on path with the given mode, once it has said "ready".
std::unique_ptr<QProcess> startTool(const QString& path, const QString& mode)
{
    // Returns null when the tool does not say "ready" within a minute.
    auto tool = std::make_unique<QProcess>();
    tool->start(QStringLiteral(RESULTS_TOOL), {path, mode});
    if (!tool->waitForReadyRead(60000) || tool->readLine().trimmed() != QByteArray("ready"))
        return nullptr;
    return tool;
}

// The tool's next line, waiting for it at most a minute.
QByteArray lineOf(QProcess& tool)
{
    // Waits in pieces until a whole line is there or the minute is over; it may then return an
    // empty or partial line.
    QDeadlineTimer deadline(60000);
    while (!tool.canReadLine() && !deadline.hasExpired())
        tool.waitForReadyRead(int(deadline.remainingTime()));
    return tool.readLine().trimmed();
}

}

// Two programs that find no results file at the same moment both create it and add a record:
// neither creation may write over a file the other has already added to.
TEST_F(Results, TwoProgramsCreatingTheFileAtOnceKeepBothRecords)
{
    constexpr int kRounds = 300;
    std::vector<std::unique_ptr<QProcess>> tools;
    for (int i = 0; i < 2; ++i) {
        tools.push_back(startTool(path(), QStringLiteral("first")));
        ASSERT_TRUE(tools.back());
    }
    int lost = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Removing the file makes both tools find none in this round.
        QFile::remove(path());
        // Each goes first in every other round.
        for (int i = 0; i < 2; ++i)
            tools[size_t((round + i) % 2)]->write("go\n");
        for (auto& tool : tools) {
            ASSERT_TRUE(tool->waitForBytesWritten(60000));
        }
        for (auto& tool : tools) {
            ASSERT_EQ(lineOf(*tool), QByteArray("done")) << "round " << round;
        }
        const QByteArray bytes = readBytes(path());
        ASSERT_EQ(bytes.size() % 104, 0);
        // Each round should leave exactly two records; lost sums the shortfall.
        lost += 2 - int(bytes.size() / 104);
    }
    for (auto& tool : tools) {
        tool->closeWriteChannel();
        EXPECT_TRUE(tool->waitForFinished(60000));
    }
    EXPECT_EQ(lost, 0) << "records lost in " << kRounds << " rounds";
}

// A deletion in this program while another program saves results: every record the other adds is
// kept, and exactly the deleted rows are gone.
TEST_F(Results, ADeletionRacingAnotherProgramsSavesKeepsEveryAddedRecord)
{
    constexpr int kOld = 150;
    constexpr int kDeleted = 100;
    constexpr int kAdded = 150;
    QByteArray old;
    for (int k = 0; k < kOld; ++k)
        old += recordBytes(1000, 1000 + k); // the other program's take 1 to kAdded seconds
    openWith(old);
    std::unique_ptr<QProcess> tool = startTool(path(), QString::number(kAdded));
    ASSERT_TRUE(tool);
    tool->write("go\n");
    ASSERT_TRUE(tool->waitForBytesWritten(60000));
    // Deleting row 1 a hundred times removes the 100 oldest records while the tool appends.
    for (int k = 0; k < kDeleted; ++k)
        file.DeleteResult(1);
    ASSERT_EQ(lineOf(*tool), QByteArray("done"));
    ASSERT_TRUE(tool->waitForFinished(60000));

    // The old records after the deleted ones, then the other program's in the order it added them.
    std::vector<int32_t> expected;
    for (int k = kDeleted; k < kOld; ++k)
        expected.push_back(1000 + k);
    for (int i = 1; i <= kAdded; ++i)
        expected.push_back(-i);
    std::vector<int32_t> found;
    file.RewindResults();
    while (const auto r = file.ReadNextResult())
        found.push_back(r->Seconds == 1000 ? r->Characters : -r->Seconds);
    EXPECT_EQ(found, expected);
}
