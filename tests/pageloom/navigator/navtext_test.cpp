/*
 * Tests the helpers that turn a page title into a file name and save read text through a temporary
 * file. Title cleaning turns twelve punctuation characters and control characters into spaces. It
 * then cuts the result on a character boundary so that the name plus ".txt" fits in 255 encoded
 * bytes. savedFileName adds the extension, and saveReadText must replace an earlier file, keep it
 * when a save fails, and leave no temporary file either way.
 */
#include "pageloom/navigator/navtext.h"

#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using lintora::pageloom::saveReadText;
using lintora::pageloom::savedFileName;

TEST(SanitizeFileName, ReplacesTheTwelveAndControlCharactersOnly)
{
    struct Case {
        const char* name;
        QString title;
        QString expected;
    };
    // The twelve each become one space, and "\r\n" becomes two. Dots, brackets, other punctuation
    // and non-Latin letters are kept, so "../" loses only its slash.
    const Case cases[] = {
        {"the twelve", QStringLiteral(":'|/\\;<>?,=\""), QString(12, QLatin1Char(' '))},
        {"colon and question mark", QStringLiteral("A:b?c"), QStringLiteral("A b c")},
        {"tab and line ends", QStringLiteral("a\tb\r\nc"), QStringLiteral("a b  c")},
        {"C1 control", QStringLiteral("a") + QChar(0x85) + QStringLiteral("b"), QStringLiteral("a b")},
        {"others stay", QStringLiteral("*.. Привет! (1) [2] {3} ~#%&"), QStringLiteral("*.. Привет! (1) [2] {3} ~#%&")},
        {"path climb", QStringLiteral("../../etc/passwd"), QStringLiteral(".. .. etc passwd")},
        {"empty", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SanitizeFileName(c.title), c.expected);
    }
}

TEST(SanitizeFileName, CutsLongTitlesOnACharacterBoundaryToFitWithTheExtension)
{
    struct Case {
        const char* name;
        QString title;
        qsizetype expectedChars;
    };
    // The byte budget is 255 minus 4 for ".txt", which is 251. That gives 125 two-byte letters
    // (250 bytes), 83 three-byte replacements (249 bytes), or 62 four-byte characters (248 bytes,
    // 124 QChars).
    const QString cyrillic(300, QChar(0x0416));            // 2 bytes each
    const QString ascii(300, QLatin1Char('x'));             // 1 byte each
    // Each four-byte UTF-8 character is a surrogate pair in QString, so this string holds 400
    // QChars.
    const QString emoji = QString(200, QLatin1Char(' ')).replace(QLatin1Char(' '), QString::fromUtf8("\xF0\x9F\x98\x80"));
    // A lone surrogate is written as U+FFFD: 3 bytes.
    const QString loneHigh(130, QChar(0xD83D));
    const QString loneLow(130, QChar(0xDE00));
    const Case cases[] = {
        {"300 Cyrillic letters", cyrillic, 125},
        {"ASCII just fitting", QString(251, QLatin1Char('x')), 251},
        {"ASCII one over", QString(252, QLatin1Char('x')), 251},
        {"300 ASCII", ascii, 251},
        {"pairs never split", emoji, 124}, // 62 characters of 4 bytes
        {"lone high surrogates", loneHigh, 83},
        {"lone low surrogates", loneLow, 83},
        {"a lone high surrogate before pairs", QChar(0xD83D) + emoji, 125}, // 3 + 62 x 4 bytes
        {"pairs after a lone low surrogate", QChar(0xDE00) + emoji, 125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = SanitizeFileName(c.title);
        EXPECT_EQ(name.size(), c.expectedChars);
        // The name must be a prefix of the title, so for these inputs the cut only drops
        // characters from the end.
        EXPECT_TRUE(c.title.startsWith(name));
        EXPECT_LE(QFile::encodeName(name + QStringLiteral(".txt")).size(), 255);
        // A split would leave a high surrogate last while the title's next QChar is its low half;
        // the emptiness check keeps back() valid.
        const bool splitsPair = name.size() < c.title.size() && c.title.at(name.size()).isLowSurrogate()
            && !name.isEmpty() && name.back().isHighSurrogate();
        EXPECT_FALSE(splitsPair);
    }
}

TEST(SavedFileName, EmptyTitleIsNoname)
{
    // Only the empty title gets the fallback name; a title of spaces is kept as it is.
    EXPECT_EQ(savedFileName(QString()), QStringLiteral("noname.txt"));
    EXPECT_EQ(savedFileName(QStringLiteral("A:b?c")), QStringLiteral("A b c.txt"));
    EXPECT_EQ(savedFileName(QStringLiteral("   ")), QStringLiteral("   .txt"));
}

TEST(Folders, TrailingSlashAddedOnceAndOnlyAbsoluteFoldersCount)
{
    EXPECT_EQ(lintora::pageloom::withTrailingSlash(QStringLiteral("/a/b")), QStringLiteral("/a/b/"));
    EXPECT_EQ(lintora::pageloom::withTrailingSlash(QStringLiteral("/a/b/")), QStringLiteral("/a/b/"));
    // An empty folder stays empty rather than becoming "/", and an empty or relative path never
    // counts as an absolute folder.
    EXPECT_EQ(lintora::pageloom::withTrailingSlash(QString()), QString());
    EXPECT_TRUE(lintora::pageloom::isAbsoluteFolder(QStringLiteral("/tmp")));
    EXPECT_FALSE(lintora::pageloom::isAbsoluteFolder(QStringLiteral("tmp")));
    EXPECT_FALSE(lintora::pageloom::isAbsoluteFolder(QString()));
}

// Each test gets a fresh temporary root with temp/ and save/ subfolders, given to saveReadText
// with trailing slashes.
class SaveReadText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("temp")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("save")));
    }
    QString temp() const { return root.filePath(QStringLiteral("temp/")); }
    QString save() const { return root.filePath(QStringLiteral("save/")); }
    // Folders and hidden entries are listed too, so a leftover folder or dot file would show up in
    // the comparison.
    QStringList saved() const { return QDir(save()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden); }
    // This is the temporary file checked for after each call; finding it means a save did not
    // clean up.
    bool tempLeft() const { return QFile::exists(temp() + QStringLiteral("~html_temp.txt")); }

    QTemporaryDir root;
};

TEST_F(SaveReadText, WritesTheTextAndRemovesTheTemporaryFile)
{
    ASSERT_TRUE(saveReadText(temp(), save(), QStringLiteral("A b c.txt"), "\xcf\xf0\xe8\r\n"));
    EXPECT_EQ(lintora::test::readBytes(save() + QStringLiteral("A b c.txt")), QByteArray("\xcf\xf0\xe8\r\n"));
    EXPECT_FALSE(tempLeft());
    // The same title again replaces the earlier file.
    ASSERT_TRUE(saveReadText(temp(), save(), QStringLiteral("A b c.txt"), "second\r\n"));
    EXPECT_EQ(lintora::test::readBytes(save() + QStringLiteral("A b c.txt")), QByteArray("second\r\n"));
    // Exactly one entry shows that the second save replaced the file instead of adding another.
    EXPECT_EQ(saved(), QStringList {QStringLiteral("A b c.txt")});
}

TEST_F(SaveReadText, LongTitlesOfAnyCharactersSave)
{
    const QString emoji = QString(100, QLatin1Char(' ')).replace(QLatin1Char(' '), QString::fromUtf8("\xF0\x9F\x98\x80"));
    const QString titles[] = {QString(300, QChar(0x0416)), QString(130, QChar(0xD83D)), QString(130, QChar(0xDE00)),
                              QChar(0xD83D) + emoji, QString(300, QChar(0x4E66))};
    for (const QString& title : titles) {
        SCOPED_TRACE(title.size());
        const QString name = savedFileName(title);
        // Every name cut from these titles must also be accepted by the file system, not only fit
        // the byte count.
        ASSERT_TRUE(saveReadText(temp(), save(), name, "x\r\n"));
        EXPECT_EQ(lintora::test::readBytes(save() + name), QByteArray("x\r\n"));
    }
    EXPECT_FALSE(tempLeft());
}

TEST_F(SaveReadText, FailuresSaveNothingAndLeaveNoTemporaryFile)
{
    // A folder in the saved file's place refuses the replace even for root.
    ASSERT_TRUE(QDir(save()).mkdir(QStringLiteral("taken.txt")));
    EXPECT_FALSE(saveReadText(temp(), save(), QStringLiteral("taken.txt"), "x\r\n"));
    // The folder must survive untouched, so a failed replace does not delete what was in the way.
    EXPECT_TRUE(QFileInfo(save() + QStringLiteral("taken.txt")).isDir());
    EXPECT_FALSE(tempLeft());

    // A missing temp folder, a relative temp folder and an empty save folder must each be refused.
    EXPECT_FALSE(saveReadText(root.filePath(QStringLiteral("missing/")), save(), QStringLiteral("a.txt"), "x\r\n"));
    EXPECT_FALSE(saveReadText(QStringLiteral("temp/"), save(), QStringLiteral("a.txt"), "x\r\n"));
    EXPECT_FALSE(saveReadText(temp(), QString(), QStringLiteral("a.txt"), "x\r\n"));
    EXPECT_EQ(saved(), QStringList {QStringLiteral("taken.txt")});
    // The relative "temp/" call must not have made a temporary file relative to the working
    // directory.
    EXPECT_FALSE(QFile::exists(QStringLiteral("temp/~html_temp.txt")));
}

TEST_F(SaveReadText, AFailedWriteKeepsTheOlderFile)
{
    ASSERT_TRUE(saveReadText(temp(), save(), QStringLiteral("a.txt"), "old\r\n"));
    {
        // While the limit object lives, the 100-byte save is expected to fail. Leaving the block
        // ends the limit before the old file is read back.
        const lintora::test::FileSizeLimit limit(8);
        EXPECT_FALSE(saveReadText(temp(), save(), QStringLiteral("a.txt"), QByteArray(100, 'n')));
    }
    EXPECT_EQ(lintora::test::readBytes(save() + QStringLiteral("a.txt")), QByteArray("old\r\n"));
    EXPECT_FALSE(tempLeft());
}
