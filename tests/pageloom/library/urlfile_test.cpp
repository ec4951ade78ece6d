/*
 * Checks the link-file helpers against exact bytes and edge cases. WriteUrlFile and urlFileBytes
 * produce a two-section INI body holding the address in the cp1251 code page, with percent-encoded
 * UTF-8 for anything outside it. ReadUrlFile and iniValue read the URL key back. linkFileNames and
 * linkName list and caption the .url files of a folder, and linkFileBaseName turns a typed name
 * into a file name. The tests also check that a failed write leaves the old file, that odd line
 * ends, special files and noise are tolerated, and that only the first 64 KiB of a file are read.
 */
#include "pageloom/library/urlfile.h"

#include "platform/codepage.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace lintora::pageloom;
using lintora::platform::cp1251;
using lintora::test::put;
using lintora::test::readBytes;

// Each case writes the address and compares the file byte for byte. It then reads the file back
// twice: once as written, and once with its final CR LF removed.
TEST(UrlFile, WrittenBytesAreExactAndReadBack)
{
    // name labels the trace, address is what WriteUrlFile gets, and stored is the exact byte
    // string expected after both BASEURL= and URL=.
    struct Case {
        const char* name;
        QString address;
        QByteArray stored; // as the two lines hold it
    };
    // The expected bytes follow the encoding rule case by case. Characters the code page holds,
    // such as Cyrillic and №, stay single cp1251 bytes; 書, é and the emoji become percent-encoded
    // UTF-8; escapes already typed, like %20, stay as they are. CR LF becomes %0D%0A, so a typed
    // address cannot add a URL line of its own.
    const Case cases[] = {
        {"plain", QStringLiteral("http://lib.example/a?b=1&c=%20"), "http://lib.example/a?b=1&c=%20"},
        {"Cyrillic as its code-page bytes", QString::fromUtf8("https://lib.example/Книга"),
         "https://lib.example/" + cp1251("Книга")},
        {"outside the code page: percent-encoded UTF-8", QString::fromUtf8("http://h/書?q=№é"),
         "http://h/%E6%9B%B8?q=" + cp1251("№") + "%C3%A9"},
        {"a character beyond the BMP", QString::fromUtf8("http://h/😀"), "http://h/%F0%9F%98%80"},
        {"line ends cannot start a line of their own", QStringLiteral("http://h/a\r\nURL=http://evil/"),
         "http://h/a%0D%0AURL=http://evil/"},
        {"a question mark stays", QStringLiteral("http://h/?"), "http://h/?"},
        {"empty", QString(), ""},
    };
    // One file is reused for every case, so each write must replace the previous content
    // completely.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.url"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteUrlFile(path, c.address));
        // The body holds the address twice, as BASEURL under [DEFAULT] and as URL under
        // [InternetShortcut], with a blank line between the sections and CR LF line ends.
        const QByteArray renamed = "[DEFAULT]\r\nBASEURL=" + c.stored + "\r\n\r\n[InternetShortcut]\r\nURL=" + c.stored;
        // The file on disk carries one more CR LF than the expected body; given false,
        // urlFileBytes yields the same body without that last line end.
        EXPECT_EQ(readBytes(path), renamed + "\r\n");
        EXPECT_EQ(urlFileBytes(c.address, false), renamed);
        const QString back = lintora::platform::fromCp1251(c.stored);
        EXPECT_EQ(ReadUrlFile(path), std::optional<QString>(back));
        // Rewriting the file without its final line end checks that a URL on the last line is
        // still read whole.
        put(path, renamed);
        EXPECT_EQ(ReadUrlFile(path), std::optional<QString>(back));
    }
    // The file now holds the empty case, which reads as a present but empty value rather than as
    // no value.
    EXPECT_EQ(ReadUrlFile(path), std::optional<QString>(QString()));
    // What the code page holds reads back exactly as typed.
    ASSERT_TRUE(WriteUrlFile(path, QString::fromUtf8("https://lib.example/Книга")));
    EXPECT_EQ(ReadUrlFile(path), std::optional<QString>(QString::fromUtf8("https://lib.example/Книга")));
}

// A write that cannot finish must leave nothing new behind: neither a changed target nor a
// leftover file beside it.
TEST(UrlFile, AFailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.url"));
    ASSERT_TRUE(WriteUrlFile(path, QStringLiteral("http://old/")));
    {
        // While limit is in scope, a FileSizeLimit of 16 is in force, and the new body, far longer
        // than 16 bytes, must fail to write; the block ends the limit before the old file is read.
        lintora::test::FileSizeLimit limit(16);
        EXPECT_FALSE(WriteUrlFile(path, QStringLiteral("http://new/")));
    }
    // The earlier content survives, so the target may only change once the new bytes are fully
    // written.
    EXPECT_EQ(ReadUrlFile(path), std::optional<QString>(QStringLiteral("http://old/")));
    // A missing parent folder and a directory in the target's place are both plain refusals.
    EXPECT_FALSE(WriteUrlFile(dir.filePath(QStringLiteral("missing/x.url")), QStringLiteral("http://new/")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("d.url")));
    EXPECT_FALSE(WriteUrlFile(dir.filePath(QStringLiteral("d.url")), QStringLiteral("http://new/")));
    // The listing includes hidden entries, so a leftover temporary file from any of the three
    // failed writes would show up here; only the folder and the original file may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList {QStringLiteral("d.url"), QStringLiteral("x.url")}));
}

// iniValue returns the text after the key on the last matching line inside the named section.
// Section and key match without regard to case, and a missing value gives an empty byte array.
TEST(UrlFile, IniValueTable)
{
    struct Case {
        const char* name;
        QByteArray content;
        QByteArray expected;
    };
    // The key must begin its line after any leading blanks, and the section header may have blanks
    // around it. CR, LF and CR LF all end lines, and the value runs to the line end with blanks
    // and NUL bytes kept. The last match wins even when empty, so "URL=u" then "URL=" gives "".
    const Case cases[] = {
        {"as written", "[DEFAULT]\r\nBASEURL=b\r\n\r\n[InternetShortcut]\r\nURL=u\r\n", "u"},
        {"lower-case section and key", "[internetshortcut]\r\nurl=u\r\n", "u"},
        {"two URL lines: the second", "[InternetShortcut]\r\nURL=one\r\nURL=two\r\n", "two"},
        {"BASEURL above the section ignored", "BASEURL=b\r\nURL=above\r\n[InternetShortcut]\r\nIconIndex=0\r\n", ""},
        {"no URL line", "[InternetShortcut]\r\nIconFile=x\r\n", ""},
        {"BASEURL after the section not taken", "[InternetShortcut]\r\nURL=u\r\nBASEURL=x\r\n", "u"},
        {"leading blanks", "[InternetShortcut]\r\n  URL=x\r\n", "x"},
        {"blanks around the section line", "  [InternetShortcut] \r\nURL=x\r\n", "x"},
        {"a later section not read", "[InternetShortcut]\r\nURL=u\r\n[InternetShortcut.W]\r\nURL=w\r\n", "u"},
        {"the section met again", "[InternetShortcut]\r\nURL=a\r\n[Other]\r\nURL=o\r\n[InternetShortcut]\r\nURL=b", "b"},
        {"CR only", "[InternetShortcut]\rURL=cr\rX=1\r", "cr"},
        {"LF only", "[InternetShortcut]\nURL=lf\nX=1\n", "lf"},
        {"no final line end", "[InternetShortcut]\r\nURL=end", "end"},
        {"rest of the line kept", "[InternetShortcut]\r\nURL= a=b \r\n", " a=b "},
        {"empty value", "[InternetShortcut]\r\nURL=u\r\nURL=\r\n", ""},
        {"key inside a line is not a key", "[InternetShortcut]\r\nXURL=x\r\n", ""},
        {"a section name inside a value is no section", "URL=[InternetShortcut]\r\nURL=x\r\n", ""},
        {"empty file", "", ""},
        {"NUL bytes", "[InternetShortcut]\r\nURL=" + QByteArray("a\0b", 3) + "\r\n", QByteArray("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The section is passed with its brackets and the key with its "=", so "XURL=" and
        // "BASEURL=" never match it.
        EXPECT_EQ(iniValue(c.content, "[InternetShortcut]", "url="), c.expected);
    }
}

// Paths that are not readable regular files give no value, and reading must not wait on a named
// pipe that has no writer.
TEST(UrlFile, UnreadableFilesGiveNothingAndNeverBlock)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("z.url"));
    // Opening this pipe for reading would block until a writer appears, so the test finishing at
    // all shows ReadUrlFile did not wait on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("d.url")));
    const QString locked = put(dir.filePath(QStringLiteral("locked.url")), "[InternetShortcut]\r\nURL=x\r\n");
    // Clearing every permission makes the file unreadable for an ordinary user.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // A process running as root can still open it; in that case the locked-file check below is
    // skipped.
    const bool rootReadsAnyway = QFile(locked).open(QIODevice::ReadOnly);
    // A pipe, a directory and a missing file each yield an empty optional, not an empty string.
    for (const QString& path : {fifo, dir.filePath(QStringLiteral("d.url")), dir.filePath(QStringLiteral("gone.url"))}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(ReadUrlFile(path).has_value());
    }
    if (!rootReadsAnyway) {
        EXPECT_FALSE(ReadUrlFile(locked).has_value());
    }

    // Ten megabytes of noise: some value or none, no harm.
    QByteArray noise(10 * 1024 * 1024, '\0');
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    QRandomGenerator generator(24);
    // fillRange writes 32-bit words, so the byte size is divided by four: 10 MiB gives 2,621,440
    // words.
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QString big = put(dir.filePath(QStringLiteral("big.url")), noise);
    // Noise is still a readable regular file, so the result is a value, possibly empty; only
    // unreadable paths give none.
    EXPECT_TRUE(ReadUrlFile(big).has_value());
}

// Only the first 64 KiB are considered. A URL line cut by the limit gives an empty value, while a
// cut line with another key leaves an earlier value standing.
TEST(UrlFile, OnlyTheFirst64KiBAreRead)
{
    constexpr qsizetype limit = 64 * 1024;
    const QByteArray first = "[InternetShortcut]\r\nURL=http://first/\r\n";
    const QByteArray last = "URL=http://last/";
    const auto padded = [&](qsizetype lastEndsAt) {
        return first + QByteArray(lastEndsAt - first.size() - last.size(), ' ') + last;
    };
    // The line put so that the limit falls inside it, keep bytes of it before the limit.
    const auto straddling = [&](const QByteArray& line, qsizetype keep) {
        return first + QByteArray(limit - first.size() - keep, ' ') + line + "\r\n";
    };
    struct Case {
        const char* name;
        QByteArray content;
        QString expected;
    };
    const Case cases[] = {
        {"the last line ends before the limit", padded(limit - 1), QStringLiteral("http://last/")},
        {"the last line ends at the limit", padded(limit), QStringLiteral("http://last/")},
        {"a line past the limit counts for nothing", padded(limit) + "\r\nURL=http://beyond/\r\n",
         QStringLiteral("http://last/")},
        {"a file of noise with the link after it", QByteArray(10 * limit, 'x') + "\r\n" + first, QString()},
        {"a value cut by the limit is none", straddling("URL=https://example.com/page.html", 15), QString()},
        {"a script address cut to a host name is none", straddling("URL=javascript:alert(1)", 8), QString()},
        {"a value of a megabyte is none", first + "URL=http://" + QByteArray(1024 * 1024, 'a') + "\r\n", QString()},
        {"a value ending right at the limit, its line end after it",
         straddling("URL=https://example.com/", 24), QStringLiteral("https://example.com/")},
        {"a whole value, then another line running past the limit",
         first + "IconFile=" + QByteArray(2 * limit, 'y') + "\r\n", QStringLiteral("http://first/")},
        {"a whole value, then another line cut by the limit", straddling("IconIndex=0", 5),
         QStringLiteral("http://first/")},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.url"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(path, c.content);
        // Every case expects a value, possibly empty: the limit never turns a readable file into
        // none.
        EXPECT_EQ(ReadUrlFile(path), std::optional<QString>(c.expected));
    }

    // A link file of 4 GiB that holds nothing but its end: read no further than the limit.
    QFile huge(dir.filePath(QStringLiteral("huge.url")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // resize sets the length to 4 GiB of zero bytes without the test writing them.
    ASSERT_TRUE(huge.resize(qint64(4) * 1024 * 1024 * 1024));
    ASSERT_TRUE(huge.seek(huge.size()));
    // The section and URL lie past 4 GiB, far beyond the limit, so the expected result is an empty
    // value.
    ASSERT_GT(huge.write("\r\n" + first), 0);
    huge.close();
    EXPECT_EQ(ReadUrlFile(huge.fileName()), std::optional<QString>(QString()));
}

// linkFileNames lists entries ending in .url in any case, hidden ones and a named pipe included
// but not directories, sorted without regard to case: ".hidden.url" comes first because '.' sorts
// before letters. linkName drops the suffix for the caption.
TEST(UrlFile, LinkFilesAreTheUrlFilesSortedIgnoringCase)
{
    QTemporaryDir dir;
    for (const char* name : {"b.url", "A.URL", "c.txt", ".hidden.url", "url", "Ba.Url"})
        put(dir.filePath(QString::fromLatin1(name)), "");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("d.url")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("z.url"))).constData(), 0600), 0);
    const QStringList names = linkFileNames(dir.path());
    EXPECT_EQ(names, (QStringList {QStringLiteral(".hidden.url"), QStringLiteral("A.URL"), QStringLiteral("b.url"),
                                   QStringLiteral("Ba.Url"), QStringLiteral("z.url")}));
    QStringList captions;
    for (const QString& n : names)
        captions << linkName(n);
    EXPECT_EQ(captions, (QStringList {QStringLiteral(".hidden"), QStringLiteral("A"), QStringLiteral("b"),
                                      QStringLiteral("Ba"), QStringLiteral("z")}));
    // A missing folder and an empty path both give an empty list.
    EXPECT_TRUE(linkFileNames(dir.filePath(QStringLiteral("missing"))).isEmpty());
    EXPECT_TRUE(linkFileNames(QString()).isEmpty());
}

// Separators and control characters become blanks. A name of only blanks or separators becomes
// empty, and other names keep their outer blanks. The result is cut by UTF-8 byte length, not by
// character count.
TEST(UrlFile, TypedNamesStayInsideTheLibrary)
{
    struct Case {
        const char* name;
        QString typed;
        QString expected;
    };
    // U+0416 is a Cyrillic letter taking two bytes in UTF-8, so the cut falls at 125 characters
    // rather than near 250.
    const QString cyrillic300(300, QChar(0x0416));
    const Case cases[] = {
        {"a page title climbing out", QStringLiteral("../evil/x"), QStringLiteral(".. evil x")},
        {"dots only", QStringLiteral(".."), QStringLiteral("..")},
        {"control characters become blanks", QStringLiteral("a\tb\nc"), QStringLiteral("a b c")},
        {"empty", QString(), QString()},
        {"blanks only", QStringLiteral("  \t "), QString()},
        {"separators only", QStringLiteral("//"), QString()},
        {"kept as typed", QString::fromUtf8(" Книга * 1 "), QString::fromUtf8(" Книга * 1 ")},
        // Two bytes a letter: 125 letters and ".url" make 254 bytes, one more would make 256.
        {"300 Cyrillic letters", cyrillic300, cyrillic300.left(125)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linkFileBaseName(c.typed), c.expected);
    }
}
