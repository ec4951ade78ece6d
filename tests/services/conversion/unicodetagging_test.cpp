/*
 * Tests UnicodeToTaggedText, which turns UTF-16 units into single-byte text with "#&00n" tags
 * marking script runs, and unicodeFileToTaggedText, which does this for a file and drives a
 * ConversionProgress of show, update and close callbacks. Conversion only happens after a leading
 * byte-order mark; without one every unit is written as its two bytes. In these cases #&001 comes
 * before Latin, #&002 before Cyrillic and #&003 before Hebrew. On success the file function is
 * expected to call show and close once each, report progress for each unit and append CR LF; on a
 * missing or too short source it neither shows anything nor touches the target.
 */
#include "platform/codepage.h"
#include "services/conversion/unicodetagging.h"
#include "testutil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using lintora::platform::cp1251;
using lintora::test::hexBytes;
using lintora::test::readBytes;
using lintora::test::writeBytes;

namespace {

QByteArray convert(const std::u16string& units)
{
    // {} passes an empty progress callback, which the conversion must tolerate.
    return UnicodeToTaggedText(units.data(), static_cast<qint64>(units.size()), {});
}

// Writes each unit low byte first, the order the file conversion reads: 0x041F becomes 1F 04.
QByteArray utf16le(const std::u16string& units)
{
    QByteArray out;
    for (char16_t u : units) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

}

// A tag is written at the first letter; after a line feed the current run's tag follows at once,
// after a blank the next character's tag does, and when the script changes at that character a
// second tag appears: "abc где" gives "#&001abc #&002#&002" and then the Cyrillic bytes.
TEST(TaggedText, UnitsAfterTheByteOrderMark)
{
    struct Case {
        const char* what;
        std::u16string text;
        QByteArray expected;
    } cases[] = {
        {"a Cyrillic word after a blank takes its tag again", u"Привет мир",
         "#&002" + cp1251("Привет") + " #&002" + cp1251("мир")},
        {"a script change right after a blank doubles the tag", u"abc где",
         "#&001abc #&002#&002" + cp1251("где")},
        {"digits after a blank take the current script's tag", u"ABC 123", "#&001ABC #&001123"},
        {"the tag is repeated after a line feed", u"Один\r\nДва",
         "#&002" + cp1251("Один") + "\r\n#&002" + cp1251("Два")},
        {"yo in both cases", u"ёлка Ёж", "#&002" + hexBytes("B8 EB EA E0") + " #&002" + hexBytes("A8 E6")},
        {"Hebrew letters become Windows-1255", u"\u05D0\u05EA", "#&003" + hexBytes("E0 FA")},
        {"dashes, typographic quotes, the ellipsis and Hebrew points vanish; a word after a dropped "
         "quote is not after a blank",
         u"a\u2014b \u201Cc\u201D\u2026 \u05D0\u05B0\u2013", "#&001ab c #&003#&003" + hexBytes("E0")},
        {"other Cyrillic letters and other scripts vanish", u"\u0404\u0456x\u4E2D", "#&001x"},
        {"before any letter nothing is tagged", u"1 2\n3", "1 2\n3"},
        {"punctuation after a blank in a run", u"a, b.", "#&001a, #&001b."},
        {"the six characters from [ to ` count as Latin, bytes 123 to 255 pass", u"[x]{y}\u00AB\u00A0",
         "#&001[x]{y}" + hexBytes("AB A0")},
        {"control characters pass and are no blank", u"a\tb\x01", "#&001a\tb\x01"},
        {"a line feed in a Hebrew run", u"\u05D0\n \u05D1", "#&003" + hexBytes("E0") + "\n#&003 #&003" + hexBytes("E1")},
        {"only the mark", u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case is prefixed with the mark, so the table holds only the text after it.
        EXPECT_EQ(convert(u"\uFEFF" + c.text), c.expected);
    }
}

// Without the mark even NUL and 0xFFFE pass as their two bytes; empty input, or a null pointer
// with a nonzero length, gives an empty result.
TEST(TaggedText, WithoutByteOrderMarkEveryUnitPassesAsItsTwoBytes)
{
    const std::u16string units{u'\u041F', u'\0', u'a', u'\u2014', u'\uFFFE'};
    EXPECT_EQ(convert(units), hexBytes("1F 04 00 00 61 00 14 20 FE FF"));
    EXPECT_EQ(convert(u""), QByteArray());
    EXPECT_EQ(UnicodeToTaggedText(nullptr, 5, {}), QByteArray());
}

TEST(TaggedText, ProgressBeforeEveryUnit)
{
    struct Case {
        std::u16string units;
        qint64 first;
    } cases[] = {{u"\uFEFFabc", 1}, {u"wxyz", 0}};
    for (const Case& c : cases) {
        std::vector<std::pair<qint64, qint64>> calls;
        UnicodeToTaggedText(c.units.data(), static_cast<qint64>(c.units.size()),
                            [&calls](qint64 total, qint64 position) { calls.emplace_back(total, position); });
        ASSERT_EQ(calls.size(), static_cast<size_t>(4 - c.first));
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].first, 4);
            EXPECT_EQ(calls[i].second, c.first + static_cast<qint64>(i));
        }
    }
}

TEST(TaggedText, FileConversion)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("ubufer.txt"));
    const QString target = dir.filePath(QStringLiteral("rtbufer.txt"));
    struct Case {
        const char* what;
        QByteArray source;
        QByteArray target;
    } cases[] = {
        {"a file of only the mark gives CR LF", hexBytes("FF FE"), "\r\n"},
        {"a file without the mark is copied byte for byte, NUL bytes included",
         hexBytes("41 00 00 00 1F 04 0D 00"), hexBytes("41 00 00 00 1F 04 0D 00 0D 0A")},
        {"an odd last byte is ignored", hexBytes("FF FE 41 00 42"), "#&001A\r\n"},
        {"host output with CR LF line ends", utf16le(u"\uFEFFПривет world\r\n\u05E9\r\n"),
         "#&002" + cp1251("Привет") + " #&001#&001world\r\n#&001#&003" + hexBytes("F9") + "\r\n#&003\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeBytes(source, c.source));
        ASSERT_TRUE(writeBytes(target, "an older, longer text of another document\r\n"));
        int shown = 0, closed = 0;
        qint64 updates = 0;
        lintora::services::ConversionProgress progress{[&] { ++shown; }, [&](qint64, qint64) { ++updates; },
                                                       [&] { ++closed; }};
        EXPECT_TRUE(lintora::services::unicodeFileToTaggedText(source, target, progress));
        // Comparing hex text makes a failure readable even where the bytes are not printable.
        EXPECT_EQ(readBytes(target).toHex(' ').toStdString(), c.target.toHex(' ').toStdString());
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(closed, 1);
        // At least one update for each unit but one, since the mark is counted in the size but
        // gets no call.
        EXPECT_GE(updates, c.source.size() / 2 - 1);
    }
}

// A missing file, a one-byte file, an empty file and a directory all fail before show is called,
// and the old target stays as it was.
TEST(TaggedText, FileConversionFailsWithoutSourceAndLeavesTargetAlone)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("rtbufer.txt"));
    const QByteArray old = "the text of the document read before\r\n";
    ASSERT_TRUE(writeBytes(target, old));
    ASSERT_TRUE(writeBytes(dir.filePath(QStringLiteral("one-byte.txt")), "\xFF"));
    ASSERT_TRUE(writeBytes(dir.filePath(QStringLiteral("empty.txt")), ""));
    for (const char* name : {"missing.txt", "one-byte.txt", "empty.txt", "."}) {
        SCOPED_TRACE(name);
        int shown = 0;
        lintora::services::ConversionProgress progress{[&] { ++shown; }, {}, {}};
        EXPECT_FALSE(lintora::services::unicodeFileToTaggedText(dir.filePath(QString::fromLatin1(name)), target,
                                                                progress));
        EXPECT_EQ(readBytes(target), old);
        EXPECT_EQ(shown, 0);
    }
}

TEST(TaggedText, FileConversionReportsAWriteFailure)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("ubufer.txt"));
    ASSERT_TRUE(writeBytes(source, hexBytes("FF FE 41 00")));
    int closed = 0;
    lintora::services::ConversionProgress progress{{}, {}, [&] { ++closed; }};
    EXPECT_FALSE(lintora::services::unicodeFileToTaggedText(
        source, dir.filePath(QStringLiteral("no-such-folder/rtbufer.txt")), progress));
    // Close is still called once when writing the target fails, so the progress does not stay
    // shown.
    EXPECT_EQ(closed, 1);
}
