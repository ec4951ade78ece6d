/*
 * Tests the reading-history file: 100 fixed entries of 288 bytes each. Saving reads the document
 * name, length and position from a HistorySource and the reading time from its indicator's period,
 * and stamps the date from an injected clock. The most recently saved document comes first, and a
 * full history drops its oldest entry. Names are stored with a length byte and cut to 255 UTF-8
 * bytes on a character boundary. Loading reads only whole entries, and failed reads or writes
 * leave the file on disk as it was.
 */
#include "engine/history/propertytextfile.h"
#include "fakeclock.h"
#include "platform/codepage.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <sys/stat.h>

using lintora::engine::entryDocName;
using lintora::engine::setEntryDocName;
using lintora::platform::encodeDateTime;
using lintora::test::FixedClock;
using lintora::test::readBytes;
using lintora::test::writeBytes;

namespace {

// Only the period matters here: SaveCurrent stores GetPeriodTime as the entry's reading duration.
class FakeIndicator : public TIndicatorLink {
public:
    void SetIndicatorValueMax(qint64) override {}
    void SetIndicatorValue(qint64) override {}
    void SetStartTime(TTime) override {}
    bool GetTimerIndicatorEnabled() const override { return false; }
    void SetTimerIndicatorEnabled(bool) override {}
    TTime GetPeriodTime() const override { return period; }
    void SetPeriodTime(TTime t) override { period = t; }
    TTime period = 0;
};

// Supplies what SaveCurrent reads from the text being read; each field is set per test through
// read().
class FakeText : public lintora::engine::HistorySource {
public:
    QString FileNameDoc() const override { return doc; }
    int LengthText() const override { return length; }
    int PositionText() const override { return position; }
    TIndicatorLink* PanelShowSpeed() const override { return panel; }
    QString doc;
    int length = 0;
    int position = 0;
    TIndicatorLink* panel = nullptr;
};

class History : public ::testing::Test {
protected:
    void SetUp() override
    {
        history.SetFileName(path);
        history.SetReadTextFile(&text);
        text.panel = &indicator;
    }
    // Saves the current entry of a document as the text source reports it.
    void read(const QString& doc, int position, int length = 1000)
    {
        text.doc = doc;
        text.position = position;
        text.length = length;
        ASSERT_TRUE(history.SaveCurrent());
    }
    // A free entry gives an empty string, which is how the tests see the end of the list.
    QString docAt(int n) const
    {
        TTextHistoryEntry e{};
        EXPECT_TRUE(history.GetEntry(n, e));
        return e.Used ? entryDocName(e) : QString();
    }

    QTemporaryDir dir;
    // Initialised from dir, so dir must stay declared before it.
    QString path = dir.filePath(QStringLiteral("PropertyText.dat"));
    FixedClock clock{encodeDateTime(2024, 5, 6, 7, 8, 9)};
    FakeIndicator indicator;
    FakeText text;
    TPropertyTextFile history{nullptr, clock};
};

// Entry integers are read as little-endian regardless of the host.
qint32 int32At(const QByteArray& b, int offset)
{
    return qFromLittleEndian<qint32>(b.constData() + offset);
}

// Doubles are compared in host byte order, copied raw from the file.
double doubleAt(const QByteArray& b, int offset)
{
    double d = 0;
    std::memcpy(&d, b.constData() + offset, 8);
    return d;
}

}

TEST_F(History, EntryBytesAreWhereTheFormatPutsThem)
{
    // 1.5 / 24 of a day is one and a half hours.
    indicator.period = 1.5 / 24; // 1:30:00
    read(QStringLiteral("/t/a.txt"), 1234, 5678);
    const QByteArray file = readBytes(path);
    // 100 entries of 288 bytes make 28800, even with one entry in use.
    ASSERT_EQ(file.size(), 28800);
    // Byte 0 marks the entry used and byte 1 is the name length (8 for "/t/a.txt"). The name bytes
    // follow, with position at 260, date at 264, duration at 272 and length at 280.
    EXPECT_EQ(static_cast<uint8_t>(file[0]), 1);
    EXPECT_EQ(static_cast<uint8_t>(file[1]), 8);
    EXPECT_EQ(file.mid(2, 8), QByteArray("/t/a.txt"));
    EXPECT_EQ(int32At(file, 260), 1234);
    EXPECT_EQ(int32At(file, 280), 5678);
    EXPECT_DOUBLE_EQ(doubleAt(file, 264), clock.value);
    EXPECT_DOUBLE_EQ(doubleAt(file, 272), 1.5 / 24);
    EXPECT_EQ(DateTimeToStr(doubleAt(file, 264)), QStringLiteral("06.05.2024 7:08:09"));
    EXPECT_EQ(TimeToStr(doubleAt(file, 272)), QStringLiteral("1:30:00"));
    // The other 99 entries are free.
    for (int n = 1; n < 100; ++n)
        ASSERT_EQ(file[n * 288], 0) << n;

    EXPECT_EQ(history.GetDocName(), QStringLiteral("/t/a.txt"));
    EXPECT_EQ(history.GetPosition(), 1234);
    EXPECT_EQ(history.GetTextLength(), 5678);
    EXPECT_EQ(history.GetCount(), 1);
}

TEST_F(History, ResavedDocumentMovesToTheFront)
{
    // Saving 9 down to 0 leaves document i at row i.
    for (int i = 9; i >= 0; --i)
        read(QStringLiteral("/d/%1.txt").arg(i), i);
    ASSERT_EQ(docAt(5), QStringLiteral("/d/5.txt"));
    // Resaving moves document 5 to the front and updates its position. The others keep their order
    // and the count stays 10.
    read(QStringLiteral("/d/5.txt"), 555);
    EXPECT_EQ(history.GetCount(), 10);
    const char* order[] = {"5", "0", "1", "2", "3", "4", "6", "7", "8", "9"};
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(docAt(n), QStringLiteral("/d/%1.txt").arg(QLatin1String(order[n]))) << n;
    TTextHistoryEntry e{};
    history.GetEntry(0, e);
    EXPECT_EQ(e.Position, 555);
    EXPECT_EQ(docAt(10), QString());

    // Names that differ in letter case are two documents.
    read(QStringLiteral("/D/5.txt"), 1);
    // The count grows to 11: the name is compared with letter case.
    EXPECT_EQ(history.GetCount(), 11);
}

TEST_F(History, FullHistoryDropsTheOldest)
{
    for (int i = 0; i < 100; ++i)
        read(QStringLiteral("/d/%1").arg(i), i);
    EXPECT_EQ(history.GetCount(), 100);
    // After 100 saves the first one, /d/0, is last.
    EXPECT_EQ(docAt(99), QStringLiteral("/d/0"));
    read(QStringLiteral("/d/new"), 1);
    EXPECT_EQ(history.GetCount(), 100);
    EXPECT_EQ(docAt(0), QStringLiteral("/d/new"));
    // The 101st save drops /d/0, so /d/1 becomes last.
    EXPECT_EQ(docAt(99), QStringLiteral("/d/1"));

    TPropertyTextFile reloaded(nullptr, clock);
    reloaded.SetFileName(path);
    ASSERT_TRUE(reloaded.LoadFromFile());
    EXPECT_EQ(reloaded.GetCount(), 100);
    EXPECT_EQ(reloaded.GetDocName(), QStringLiteral("/d/new"));
}

TEST_F(History, LongNamesAreCutOnACharacterBoundary)
{
    // 200 two-byte letters cannot fill 255 bytes evenly, so 127 letters give 254. The "a" and 84
    // three-byte signs give 1 + 252 = 253.
    struct Case {
        QString name;
        int bytes;
    } cases[] = {
        {QString(300, QLatin1Char('a')), 255},
        {QString(200, QChar(0x0416)), 254},             // two-byte letters
        {QStringLiteral("a") + QString(100, QChar(0x20AC)), 253}, // three-byte signs
        {QString(255, QLatin1Char('b')), 255},
    };
    for (const Case& c : cases) {
        TTextHistoryEntry e{};
        // 0xEE fill makes any byte left past the stored length show up in the read-back name.
        std::memset(e.DocName, 0xEE, sizeof e.DocName);
        setEntryDocName(e, c.name);
        EXPECT_EQ(e.DocName[0], c.bytes);
        const QString back = entryDocName(e);
        EXPECT_TRUE(c.name.startsWith(back));
        EXPECT_EQ(back.toUtf8().size(), c.bytes);
    }
    // A name stored by an 8-bit system reads as Windows-1251.
    TTextHistoryEntry e{};
    // These bytes are not valid UTF-8, so reading them must fall back to Windows-1251.
    const QByteArray old = lintora::platform::cp1251("C:\\Тексты\\Война.txt");
    e.DocName[0] = static_cast<uint8_t>(old.size());
    std::memcpy(e.DocName + 1, old.constData(), static_cast<size_t>(old.size()));
    EXPECT_EQ(entryDocName(e), QString::fromUtf8("C:\\Тексты\\Война.txt"));
}

TEST_F(History, LoadReadsWholeEntriesOnly)
{
    read(QStringLiteral("/d/a"), 1);
    read(QStringLiteral("/d/b"), 2);
    read(QStringLiteral("/d/c"), 3);
    const QByteArray full = readBytes(path);

    struct Case {
        int size;
        int entries; // entries the file gives
    } cases[] = {{0, 0}, {287, 0}, {288, 1}, {2 * 288 + 100, 2}, {28800, 3}, {40000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        QByteArray data = full.left(c.size);
        if (c.size > full.size())
            data += QByteArray(c.size - full.size(), '\x01');
        ASSERT_TRUE(writeBytes(path, data));
        TPropertyTextFile loaded(nullptr, clock);
        loaded.SetFileName(path);
        // Entries the file does not cover keep what was there: here, one earlier entry.
        TTextHistoryEntry before{};
        setEntryDocName(before, QStringLiteral("/earlier"));
        loaded.InsertEntry(before);
        ASSERT_TRUE(loaded.LoadFromFile());
        // When the file gives no entry, the entry inserted before loading stays, so the count is
        // 1.
        const int expectedCount = c.entries == 0 ? 1 : c.entries;
        EXPECT_EQ(loaded.GetCount(), expectedCount);
        TTextHistoryEntry first{};
        loaded.GetEntry(0, first);
        EXPECT_EQ(entryDocName(first), c.entries == 0 ? QStringLiteral("/earlier") : QStringLiteral("/d/c"));
        EXPECT_EQ(loaded.GetDocName(), entryDocName(first));
    }
}

namespace {

// Bytes this process has read so far (read calls of every kind), or nothing without the count.
std::optional<qint64> bytesReadSoFar()
{
    // rchar counts bytes from every read call of the process, so the difference taken around
    // LoadFromFile measures that load.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return std::nullopt;
}

}

// However long the file, only its 100 entries are read.
TEST_F(History, LoadReadsNoMoreThanTheEntries)
{
    read(QStringLiteral("/d/a"), 1);
    read(QStringLiteral("/d/b"), 2);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The file becomes 64 MiB, mostly holes; a reader of the whole file would show far more
        // than the 1 MiB allowed below.
        ASSERT_TRUE(file.resize(qint64(64) << 20)); // a sparse tail of 64 MiB
    }
    const std::optional<qint64> before = bytesReadSoFar();
    if (!before)
        GTEST_SKIP() << "no read count in /proc/self/io";
    TPropertyTextFile loaded(nullptr, clock);
    loaded.SetFileName(path);
    ASSERT_TRUE(loaded.LoadFromFile());
    const qint64 read = *bytesReadSoFar() - *before;
    EXPECT_GE(read, 28800);
    EXPECT_LT(read, 1 << 20);
    EXPECT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetDocName(), QStringLiteral("/d/b"));
}

TEST_F(History, MissingUnreadableAndUnwritableFiles)
{
    // With no file name set, both load and save fail.
    TPropertyTextFile other(nullptr, clock);
    EXPECT_FALSE(other.LoadFromFile());
    EXPECT_FALSE(other.SaveToFile());
    other.SetFileName(dir.filePath(QStringLiteral("none.dat")));
    EXPECT_FALSE(other.LoadFromFile());

    // A file that exists but cannot be read is not replaced by a history that was never read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_FALSE(history.LoadFromFile());
    text.doc = QStringLiteral("/d/x");
    EXPECT_FALSE(history.SaveCurrent());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_TRUE(QFile::remove(path));

    // A failed write keeps the old file and reports failure.
    read(QStringLiteral("/d/a"), 1);
    const QByteArray old = readBytes(path);
    {
        // 10000 bytes is below the 28800 a save writes, so the write fails. The old file must
        // remain, and no second file may be left in the folder.
        lintora::test::FileSizeLimit limit(10000);
        text.doc = QStringLiteral("/d/b");
        EXPECT_FALSE(history.SaveCurrent());
    }
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(History, SaveCurrentNeedsATextWithADocumentName)
{
    // A save without a source or without a document name fails before any file is made.
    history.SetReadTextFile(nullptr);
    EXPECT_FALSE(history.SaveCurrent());
    history.SetReadTextFile(&text);
    text.doc.clear();
    EXPECT_FALSE(history.SaveCurrent());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(history.GetCount(), 0);

    // Without an indicator panel the reading time keeps its value.
    indicator.period = 0.25;
    read(QStringLiteral("/d/a"), 1);
    text.panel = nullptr;
    // Never seen: with no panel the second save keeps 0.25.
    indicator.period = 0.5;
    read(QStringLiteral("/d/b"), 2);
    EXPECT_DOUBLE_EQ(history.GetReadDuration(), 0.25);
}
