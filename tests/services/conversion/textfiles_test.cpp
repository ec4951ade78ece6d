/*
 * Tests the plain-text helpers that prepare the reading buffer: cleaning a text file, reversing
 * the words of a line and of every line in a file, recognising HTML file names, building the
 * open-file filter and its Qt form, reading a file name handed over through a file named in the
 * registry, and turning text into Windows-1251 bytes with CR LF. Most file tests fill the target
 * with longer old content first, so bytes left behind by a write that does not truncate would
 * show. Each file test works in its own temporary directory and rewrites source and target for
 * every case.
 */
#include "platform/codepage.h"
#include "platform/files/registry.h"
#include "services/storage/lqzreg.h"
#include "services/conversion/textfiles.h"
#include "testutil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using lintora::test::hexBytes;
using lintora::test::readBytes;
using lintora::test::writeBytes;

namespace {

// Points the FileLqzBufer value under the program's registry key at the given path; a fatal
// assertion here only returns from this helper, so the calling test records the failure and
// carries on.
void setHandOverFile(const QString& path)
{
    lintora::platform::Registry reg;
    ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(kLintoraKey), true));
    ASSERT_TRUE(reg.WriteString(QStringLiteral("FileLqzBufer"), path));
}

// Splits at LF, drops the empty piece after a final LF, and checks each line ended with CR before
// chopping it: "a\r\nb\r\n" gives "a" and "b".
QList<QByteArray> lines(const QByteArray& text)
{
    QList<QByteArray> out = text.split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    for (QByteArray& line : out) {
        EXPECT_TRUE(line.endsWith('\r')) << line.constData();
        line.chop(1);
    }
    return out;
}

// Drops every byte up to 32, blanks and control bytes alike, and sorts the rest, so two lines
// compare equal when they hold the same other bytes in any order.
QByteArray sortedNonBlank(QByteArray bytes)
{
    bytes.removeIf([](char c) { return static_cast<unsigned char>(c) <= 32; });
    std::sort(bytes.begin(), bytes.end());
    return bytes;
}

}

TEST(TextFiles, CleanTextFile)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.txt"));
    const QString target = dir.filePath(QStringLiteral("rbufert.txt"));
    struct Case {
        const char* what;
        QByteArray source;
        QByteArray target;
    } cases[] = {
        {"runs of blanks become one, empty lines go, a line of one blank stays", "a   b\r\n\r\n \r\n",
         hexBytes("61 20 62 0D 0A 20 0D 0A")},
        {"LF line ends and a last line without one", "x  y\n\n\nz", "x y\r\nz\r\n"},
        {"blanks at both ends shrink to one, tabs and a lone CR stay", "   a\t\tb  \r\nc\rd\r\n",
         " a\t\tb \r\nc\rd\r\n"},
        {"Windows-1251 bytes and NUL bytes pass", QByteArray("\xCF\xF0\xE8  \x00\xB8\r\n", 9),
         QByteArray("\xCF\xF0\xE8 \x00\xB8\r\n", 8)},
        {"an empty file gives an empty file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeBytes(source, c.source));
        // The old target is longer than any expected result, so an exact match also shows it was
        // truncated.
        ASSERT_TRUE(writeBytes(target, "an older and longer reading buffer\r\n"));
        EXPECT_TRUE(CleanTextFile(source, target));
        EXPECT_EQ(readBytes(target), c.target);
    }
}

// Both a missing file and a directory as source make both functions fail and leave the target's
// bytes untouched; a target in a folder that does not exist makes cleaning fail too.
TEST(TextFiles, MissingSourceLeavesTargetUntouched)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.txt"));
    const QByteArray old = "the document read before\r\n";
    ASSERT_TRUE(writeBytes(target, old));
    for (const QString& source : {dir.filePath(QStringLiteral("missing.txt")), dir.path()}) {
        EXPECT_FALSE(CleanTextFile(source, target));
        EXPECT_FALSE(ReverseWordsInFile(source, target));
        EXPECT_EQ(readBytes(target), old);
    }
    ASSERT_TRUE(writeBytes(dir.filePath(QStringLiteral("s.txt")), "a b\r\n"));
    EXPECT_FALSE(CleanTextFile(dir.filePath(QStringLiteral("s.txt")), dir.filePath(QStringLiteral("no/such/t.txt"))));
}

// Words swap places while blank runs keep their lengths in mirrored positions: in "ab cd  ef" the
// double gap between cd and ef comes out between ef and cd, leading and trailing blanks trade
// ends, a tab separates like a blank, and tag runs such as "#&003" stay inside their words.
TEST(TextFiles, ReverseLineWords)
{
    struct Case {
        QByteArray line;
        QByteArray reversed;
    } cases[] = {
        {"one two three", "three two one"},
        {"ab cd  ef", "ef  cd ab"},
        {"x yz", "yz x"},
        {" lead trail  ", "  trail lead "},
        {"single", "single"},
        {"", ""},
        {"   ", "   "},
        {"a\tb", "b\ta"},
        {"#&003\xF9\xEC #&003#&003\xF2\xE5", "#&003#&003\xF2\xE5 #&003\xF9\xEC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.constData());
        EXPECT_EQ(ReverseLineWords(c.line), c.reversed);
    }
}

TEST(TextFiles, ReverseWordsInFileReversesEachLineAndKeepsEveryByte)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("iabufer.txt"));
    const QString target = dir.filePath(QStringLiteral("rtbufer.txt"));
    // Mixes CR LF and bare LF line ends, an empty line, leading blanks and a last line with no
    // end; the target is prefilled with 500 bytes of 'x'.
    const QByteArray text = "#&003\xE0\xE1 #&003#&003\xE2  \xE3\xE4.\r\n\r\none\r\n w1 w2 w3\nlast line";
    ASSERT_TRUE(writeBytes(source, text));
    ASSERT_TRUE(writeBytes(target, QByteArray(500, 'x')));
    ASSERT_TRUE(ReverseWordsInFile(source, target));

    const QList<QByteArray> in = text.split('\n');
    const QList<QByteArray> out = lines(readBytes(target));
    // Every output line ends in CR LF, the last one included, and there is one output line for
    // each LF-separated input line.
    ASSERT_EQ(out.size(), in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        QByteArray line = in[i];
        if (line.endsWith('\r'))
            line.chop(1);
        SCOPED_TRACE(line.constData());
        EXPECT_EQ(sortedNonBlank(out[i]), sortedNonBlank(line));
        // simplified() trims the ends and collapses blank runs, so these lines compare word order
        // only; where the blanks went is checked by the exact expectation for the first line.
        const QList<QByteArray> words = line.simplified().split(' ');
        QList<QByteArray> back = out[i].simplified().split(' ');
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, words);
    }
    EXPECT_EQ(out[0], "\xE3\xE4.  #&003#&003\xE2 #&003\xE0\xE1");
}

// Per these cases only upper-case extensions match, either alone or after a name; ".PHP3" matches
// while ".PH" does not, and an empty name never matches.
TEST(TextFiles, IsHtmlFileName)
{
    struct Case {
        const char* name;
        bool html;
    } cases[] = {
        {".HTML", true}, {".SHTML", true}, {".PHP3", true}, {".HTM", true}, {"PAGE.PHP", true},
        {".html", false}, {".Htm", false}, {".TXT", false}, {".PH", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsHtmlFileName(QString::fromLatin1(c.name)), c.html) << c.name;
}

// The filter is a description and patterns split by '|'; toQtNameFilters writes each pair as
// "description (patterns)", turns ';' between patterns into blanks and joins pairs with ";;".
TEST(TextFiles, OpenFilter)
{
    EXPECT_EQ(GetOpenFilter(), QString::fromUtf8("Текст в файлах TXT,DOC,RTF,HTML,SHML,PHP|"
                                                 "*.txt;*.doc;*.rtf;*.htm*;*.SHTM*;*.PHP*"));
    EXPECT_EQ(lintora::services::toQtNameFilters(GetOpenFilter()),
              QString::fromUtf8("Текст в файлах TXT,DOC,RTF,HTML,SHML,PHP "
                                "(*.txt *.doc *.rtf *.htm* *.SHTM* *.PHP*)"));
    EXPECT_EQ(lintora::services::toQtNameFilters(QStringLiteral("A|*.a|B|*.b;*.c")),
              QStringLiteral("A (*.a);;B (*.b *.c)"));
}

// ReadHandedFileName drops control characters such as tab, CR and LF but keeps blanks and decodes
// UTF-8; CopyBufferFileText copies the hand-over bytes unchanged and appends CR LF.
TEST(TextFiles, HandOverFile)
{
    QTemporaryDir dir;
    const QString handOver = dir.filePath(QStringLiteral("bufer.dat"));
    const QString target = dir.filePath(QStringLiteral("rbufer.txt"));
    setHandOverFile(handOver);

    struct Case {
        const char* what;
        QByteArray content;
        QString name;
        QByteArray copied;
    } cases[] = {
        {"a name with a blank", "a b.txt\r\n", QStringLiteral("a b.txt"), "a b.txt\r\n\r\n"},
        {"control characters vanish, UTF-8 names decode", "/home/u/\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0\t 1.doc\r\n",
         QString::fromUtf8("/home/u/Книга 1.doc"), "/home/u/\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0\t 1.doc\r\n\r\n"},
        {"a text with CR LF pairs is copied unchanged", "one\r\ntwo  three\r\n", QStringLiteral("onetwo  three"),
         "one\r\ntwo  three\r\n\r\n"},
        {"an empty hand-over", "", QString(), "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeBytes(handOver, c.content));
        EXPECT_EQ(ReadHandedFileName(), c.name);
        EXPECT_TRUE(CopyBufferFileText(target));
        EXPECT_EQ(readBytes(target), c.copied);
    }

    // With the hand-over file gone the name is empty and the copy still succeeds, writing only CR
    // LF.
    QFile::remove(handOver);
    EXPECT_EQ(ReadHandedFileName(), QString());
    EXPECT_TRUE(CopyBufferFileText(target));
    EXPECT_EQ(readBytes(target), hexBytes("0D 0A"));
}

// A bare LF becomes CR LF while an existing CR LF and a lone CR stay; a character with no
// Windows-1251 byte becomes '?'.
TEST(TextFiles, TextAsReadingBufferBytes)
{
    struct Case {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QString(), ""},
        {QString::fromUtf8("a\nб"), "a\r\n\xE1"},
        {QStringLiteral("x\r\ny\n\nz\r"), "x\r\ny\r\n\r\nz\r"},
        {QString::fromUtf8("€ 中"), "\x88 ?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lintora::services::toCp1251CrLf(c.text), c.bytes);
}
