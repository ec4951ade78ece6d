/*
 * Tests TZakladkiTextFile, the bookmark list and its tab-separated text file. They cover a golden
 * fixture line, and round trips of captions, texts and comments that contain key names or control
 * bytes. They also cover name-part counting, deletion marks, empty, missing, unreadable or partly
 * broken files, and saves that fail. The BookmarkFile fixture gives each test a temporary folder
 * and a list with a fixed clock, so any bookmark read without a usable date gets a known time.
 */
#include "engine/bookmarks/zakladkitextfile.h"
#include "fakeclock.h"
#include "platform/codepage.h"
#include "testutil.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using lintora::platform::cp1251;
using lintora::test::fixture;
using lintora::test::FixedClock;
using lintora::test::readBytes;
using lintora::test::writeBytes;

namespace {

class BookmarkFile : public ::testing::Test {
protected:
    // Path of a file inside the test's temporary folder; zakladki.txt unless another name is
    // given.
    QString path(const char* name = "zakladki.txt") const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
    FixedClock clock{lintora::platform::encodeDateTime(2001, 2, 3, 4, 5, 6)};
    TZakladkiTextFile list{nullptr, clock};
};

// A function, not a constant: the date conversion must not run before the program starts.
TDateTime when()
{
    return lintora::platform::encodeDateTime(2024, 3, 15, 14, 5, 9);
}

}

TEST_F(BookmarkFile, OneBookmarkMatchesTheGoldenLineAndReadsBack)
{
    // The saved line must equal the fixture file byte for byte, and loading the fixture must give
    // an item equal to the one added.
    list.Add(cp1251("Глава-2"), cp1251("два слова"), 17, when(), QByteArray("a\r\nb"));
    ASSERT_TRUE(list.SaveToFile(path()));
    EXPECT_EQ(readBytes(path()), readBytes(fixture(LINTORA_FIXTURES_DIR, QStringLiteral("zakladki_one.txt"))));

    TZakladkiTextFile loaded(nullptr, clock);
    ASSERT_TRUE(loaded.LoadFromFile(fixture(LINTORA_FIXTURES_DIR, QStringLiteral("zakladki_one.txt"))));
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(*loaded.GetItem(0), *list.GetItem(0));
    EXPECT_EQ(loaded.GetItem(0)->Comment, QByteArray("a\x03\x01" "b"));
    EXPECT_EQ(loaded.GetComment(0), QByteArray("a\r\nb"));
    // GetName is the caption up to its first dash.
    EXPECT_EQ(loaded.GetItem(0)->GetName(), cp1251("Глава"));
}

TEST_F(BookmarkFile, KeysInsideValuesReadBackUnchanged)
{
    // Each value holds another key's name followed by =, and the last case leaves every field
    // empty. Loading must not split on these, so every field comes back equal.
    struct Case {
        const char* caption;
        const char* text;
        const char* comment;
    } cases[] = {
        {"text=x-1", "plain", ""},
        {"a comment=b-2", "text=caption=del=-1", "datetime=01.01.2000"},
        {"position=99", "comment=zz", "del=-1\r\ntext=y"},
        {"datetime=-3", "datetime=31.12.1999 1:02:03", "position=-5"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        list.Clear();
        list.Add(QByteArray(c.caption), QByteArray(c.text), -4, when(), QByteArray(c.comment));
        ASSERT_TRUE(list.SaveToFile(path()));
        TZakladkiTextFile loaded(nullptr, clock);
        ASSERT_TRUE(loaded.LoadFromFile(path()));
        ASSERT_EQ(loaded.Count(), 1);
        EXPECT_EQ(*loaded.GetItem(0), *list.GetItem(0));
        EXPECT_EQ(loaded.GetComment(0), QByteArray(c.comment));
    }
}

TEST_F(BookmarkFile, ControlBytesBecomeBlanksAndLineBreaksAreEncoded)
{
    // In a caption or text, tabs, CR, LF and byte 01 become blanks, and CR LF in a text gives two
    // blanks. In a comment, CR LF becomes 03 01, a lone LF becomes 01, and tabs, 01 and a lone 03
    // become blanks.
    list.Add(QByteArray("a\tb\rc\nd\x01" "e"), QByteArray("x\ty\r\nz"), 1, when(), QByteArray("1\t2\x01" "3\r\n4\n5\x03"));
    const TZakladkaTextFile* item = list.GetItem(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Caption, QByteArray("a b c d e"));
    EXPECT_EQ(item->Text, QByteArray("x y  z"));
    EXPECT_EQ(item->Comment, QByteArray("1 2 3\x03\x01" "4\x01" "5 "));
    ASSERT_TRUE(list.SaveToFile(path()));
    const QByteArray bytes = readBytes(path());
    // The saved line has only the five tabs between its six fields, and its one CR LF ends it.
    EXPECT_EQ(bytes.count('\t'), 5);
    EXPECT_EQ(bytes.indexOf('\r'), bytes.size() - 2);
    EXPECT_EQ(bytes.indexOf('\n'), bytes.size() - 1);
}

TEST_F(BookmarkFile, NamePartsCountAndLastName)
{
    for (const char* caption : {"A-1", "A-2", "B-1", "A"})
        list.Add(QByteArray(caption), "t", 0, when(), "");
    // Names compare case-sensitively, and a caption without a dash counts under the empty name.
    // GetLastName reads the last bookmark's name: empty for A, and C for C-D-1.
    EXPECT_EQ(list.CountByName("A"), 2);
    EXPECT_EQ(list.CountByName("B"), 1);
    EXPECT_EQ(list.CountByName("a"), 0);
    EXPECT_EQ(list.CountByName(""), 1);
    EXPECT_EQ(list.GetLastName(), QByteArray());
    list.Add("C-D-1", "t", 0, when(), "");
    EXPECT_EQ(list.GetLastName(), QByteArray("C"));
    // Indices outside 0 through Count-1 give nullptr.
    EXPECT_EQ(list.GetItem(5), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);
}

TEST_F(BookmarkFile, DeletedBookmarkIsWrittenOnceMoreThenDropped)
{
    for (const char* caption : {"A-1", "A-2", "A-3"})
        list.Add(QByteArray(caption), "t", 7, when(), "");
    // MarkDeleted on a missing index is ignored. The marked bookmark is still saved, with del=-1,
    // and only the next Load drops it.
    list.MarkDeleted(1);
    list.MarkDeleted(9); // no such bookmark
    list.SetFileName(path());
    ASSERT_TRUE(list.Save());
    const QList<QByteArray> lines = readBytes(path()).split('\n');
    // Three lines each end in a newline, so split also gives a fourth, empty piece.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("del=0\t"));
    EXPECT_TRUE(lines[1].startsWith("del=-1\t"));
    EXPECT_TRUE(lines[2].startsWith("del=0\t"));

    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetItem(0)->Caption, QByteArray("A-1"));
    EXPECT_EQ(list.GetItem(1)->Caption, QByteArray("A-3"));
    EXPECT_EQ(list.GetItem(2), nullptr);
    ASSERT_TRUE(list.Save());
    // After the reload, only the two remaining bookmarks are written.
    EXPECT_EQ(readBytes(path()).count('\n'), 2);
}

TEST_F(BookmarkFile, EmptyListEmptyFileAndMissingFile)
{
    // An empty list saves as an existing zero-byte file. Loading an empty or missing file succeeds
    // and drops what was added since.
    ASSERT_TRUE(list.SaveToFile(path()));
    EXPECT_TRUE(QFileInfo::exists(path()));
    EXPECT_EQ(QFileInfo(path()).size(), 0);
    list.Add("A-1", "t", 0, when(), "");
    EXPECT_TRUE(list.LoadFromFile(path()));
    EXPECT_EQ(list.Count(), 0);
    list.Add("A-1", "t", 0, when(), "");
    EXPECT_TRUE(list.LoadFromFile(path("missing.txt")));
    EXPECT_EQ(list.Count(), 0);
    // Without a file name nothing is read or written.
    EXPECT_TRUE(list.Save());
    EXPECT_TRUE(list.Load());
}

TEST_F(BookmarkFile, UnreadableLinesAreSkippedAndTheRestLoads)
{
    // Skipped lines: the empty one, one with no key, a position that is not a number or overflows
    // 32 bits, and del=maybe. del=False is read as not deleted, and del=TRUE is not loaded. A line
    // may order its keys freely, leave some out, end in a bare LF or end with the file.
    const QByteArray file = QByteArray()
        + "del=0\tposition=1\tcaption=ok-1\ttext=t1\tcomment=c\tdatetime=01.02.2003 4:05:06\r\n"
        + "\r\n"
        + "garbage without any key\r\n"
        + "del=0\tposition=abc\tcaption=bad-pos\ttext=x\tcomment=\tdatetime=01.02.2003\r\n"
        + "del=maybe\tposition=3\tcaption=bad-del\ttext=x\tcomment=\tdatetime=01.02.2003\r\n"
        + "del=0\tposition=99999999999\tcaption=too-big\ttext=x\tcomment=\tdatetime=01.02.2003\r\n"
        + "del=False\tposition=-2\tcaption=word-2\ttext=t2\tcomment=\tdatetime=15 March 2024\r\n"
        + "del=TRUE\tposition=4\tcaption=gone-1\ttext=x\tcomment=\tdatetime=01.02.2003\r\n"
        + "caption=order-3\tdel=0\tposition=5\n"
        + "del=0\tposition=6\tcaption=last-4\ttext=\x01\x03\tcomment=\x03\x01\tdatetime=02.02.2003";
    ASSERT_TRUE(writeBytes(path(), file));
    ASSERT_TRUE(list.LoadFromFile(path()));
    // A readable date is day.month.year with an optional time, so 01.02.2003 4:05:06 is 1 February
    // 2003 and a date alone is midnight. An unreadable or missing date takes the fixed clock's
    // time.
    struct Expected {
        const char* caption;
        int32_t position;
        TDateTime when;
    } expected[] = {
        {"ok-1", 1, lintora::platform::encodeDateTime(2003, 2, 1, 4, 5, 6)},
        {"word-2", -2, clock.value},
        {"order-3", 5, clock.value},
        {"last-4", 6, lintora::platform::encodeDateTime(2003, 2, 2)},
    };
    ASSERT_EQ(list.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.GetItem(i)->Caption, QByteArray(expected[i].caption));
        EXPECT_EQ(list.GetItem(i)->Position, expected[i].position);
        EXPECT_DOUBLE_EQ(list.GetItem(i)->DateTime, expected[i].when);
    }
    // Stored line-break bytes in a text are blanks in memory; in a comment they stay encoded.
    EXPECT_EQ(list.GetItem(3)->Text, QByteArray("  "));
    EXPECT_EQ(list.GetComment(3), QByteArray("\r\n"));
}

TEST_F(BookmarkFile, FileThatCannotBeReadIsNeverOverwritten)
{
    // A named pipe exists but is no ordinary file, so it cannot be read as one.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    list.SetFileName(path());
    EXPECT_FALSE(list.Load());
    EXPECT_EQ(list.Count(), 0);
    list.Add("A-1", "t", 0, when(), "");
    // After a failed Load, Save refuses, and so does SaveToFile to another spelling of the same
    // path, so the pipe stays in place.
    EXPECT_FALSE(list.Save());
    EXPECT_FALSE(list.SaveToFile(dir.path() + QStringLiteral("/./zakladki.txt")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // Another file is written as usual.
    EXPECT_TRUE(list.SaveToFile(path("other.txt")));

    // Once the file reads again, saving works again.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(writeBytes(path(), "del=0\tposition=1\tcaption=B-1\ttext=t\tcomment=\tdatetime=01.02.2003\r\n"));
    ASSERT_TRUE(list.Load());
    list.Add("B-2", "t", 2, when(), "");
    EXPECT_TRUE(list.Save());
    // Two lines: the one loaded and the bookmark added.
    EXPECT_EQ(readBytes(path()).count('\n'), 2);
}

TEST_F(BookmarkFile, FailedSaveKeepsTheOldFileAndSaysSo)
{
    const QByteArray old = readBytes(fixture(LINTORA_FIXTURES_DIR, QStringLiteral("zakladki_one.txt")));
    ASSERT_TRUE(writeBytes(path(), old));
    ASSERT_TRUE(list.LoadFromFile(path()));
    for (int i = 0; i < 20; ++i)
        list.Add("Long-1", QByteArray(200, 'x'), i, when(), "");
    {
        // Twenty bookmarks of over 200 bytes each cannot fit under a 1000-byte limit, so the save
        // fails.
        lintora::test::FileSizeLimit limit(1000);
        EXPECT_FALSE(list.SaveToFile(path()));
    }
    EXPECT_EQ(readBytes(path()), old);
    // Only the old file remains in the folder, and no hidden or leftover file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
