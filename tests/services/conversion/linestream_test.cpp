/*
 * Checks that the streaming rewriteTextFile gives the same bytes as a whole-file reference
 * rewrite, at block sizes small enough to put every kind of byte on each side of a block boundary.
 * Each check goes through LineStreamTest::rewrite: it writes the source into a temporary folder,
 * fills the target with stale bytes, rewrites, and reads the target back. With the Stored encoding
 * the expected bytes come from the reference; with Detected they also come from texts encoded as
 * UTF-8, UTF-16 or 866, which must reach the target in Windows-1251. Further tests cover real
 * corpus files, a write that fails, and progress reports.
 */
#include "platform/codepage.h"
#include "services/conversion/linestream.h"
#include "services/conversion/textfiles.h"
#include "testutil.h"

#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using lintora::platform::cp1251;
using lintora::services::LineRewrite;
using lintora::services::SourceEncoding;
using lintora::services::kLineStreamBlock;
using lintora::test::readBytes;
using lintora::test::writeBytes;

namespace {

// The rewrite as it was before it streamed, kept as the reference: the whole file in memory, cut
// at LF with a CR before it dropped, every line's output appended byte by byte.
namespace reference {

// Calls f once per line, and never on an empty text. A text that ends in LF yields no empty last
// line. A CR is dropped only right before an LF or at the very end of the text. For "a\r\r\nb\r"
// the lines are "a\r" and "b".
template <class F>
void forEachLine(const QByteArray& text, F f)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        // Taken before end is replaced, so a last line with no LF still moves start to text.size()
        // and ends the loop.
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        qsizetype len = end - start;
        if (len > 0 && text.at(end - 1) == '\r')
            --len;
        f(QByteArrayView(text.constData() + start, len));
        start = next;
    }
}

// Keeps only the first blank of each run, judged against the input line. Only ' ' counts, not
// tabs. A line that ends up empty is dropped whole, and every kept line ends in CR LF. For example
// "a  b\r\n\r\nc" gives "a b\r\nc\r\n", and a line of one blank stays as " \r\n".
QByteArray clean(const QByteArray& text)
{
    QByteArray out;
    forEachLine(text, [&out](QByteArrayView line) {
        const qsizetype before = out.size();
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == ' ' && i > 0 && line[i - 1] == ' ')
                continue;
            out += line[i];
        }
        // Nothing was appended for an empty line, so it adds no CR LF and vanishes from the
        // output.
        if (out.size() > before)
            out += "\r\n";
    });
    return out;
}

// Unlike clean, every line ends in CR LF here, including an empty one.
QByteArray reverse(const QByteArray& text)
{
    QByteArray out;
    forEachLine(text, [&out](QByteArrayView line) {
        out += ReverseLineWords(line.toByteArray());
        out += "\r\n";
    });
    return out;
}

}

// Three tiny blocks make a line and even a CR LF pair straddle boundaries, and kLineStreamBlock is
// the size used outside the tests.
const qsizetype kBlockSizes[] = {4, 5, 7, kLineStreamBlock};

class LineStreamTest : public ::testing::Test {
protected:
    // Uses EXPECT rather than ASSERT, so a failed write still returns the target's bytes and the
    // comparison shows what went wrong.
    QByteArray rewrite(const QByteArray& text, LineRewrite how, SourceEncoding encoding, qsizetype block)
    {
        const QString source = dir.filePath(QStringLiteral("source.txt"));
        const QString target = dir.filePath(QStringLiteral("rbufert.txt"));
        EXPECT_TRUE(writeBytes(source, text));
        // Stale target bytes make a rewrite that appends to, or leaves part of, an older target
        // fail the comparison.
        EXPECT_TRUE(writeBytes(target, "an older reading buffer\r\n"));
        EXPECT_TRUE(lintora::services::rewriteTextFile(source, target, how, encoding, {}, block));
        return readBytes(target);
    }

    // Both rewrites of text, at every block size, give the reference's bytes.
    void expectAsBefore(const QByteArray& text, SourceEncoding encoding = SourceEncoding::Stored)
    {
        for (const qsizetype block : kBlockSizes) {
            SCOPED_TRACE(testing::Message() << "block " << block);
            EXPECT_EQ(rewrite(text, LineRewrite::Clean, encoding, block), reference::clean(text));
            EXPECT_EQ(rewrite(text, LineRewrite::ReverseWords, encoding, block), reference::reverse(text));
        }
    }

    // The same two file names are reused for every rewrite in a test, each write replacing the
    // last.
    QTemporaryDir dir;
};

// Russian words in Windows-1251, with every letter of the alphabet, Ё and ё among them.
QByteArray russianText(int words, quint32 seed)
{
    // Depends only on the seed, so every run builds the same text. About one separator in five is
    // a double blank, for clean to collapse. After about one word in twelve comes a line break,
    // and a third of those breaks are doubled to give an empty line.
    const char* const list[] = {"съешь", "же", "ещё", "этих", "мягких", "французских", "булок,", "да",
                                "выпей", "чаю.", "Широкая", "электрификация", "южных", "губерний", "даст",
                                "мощный", "толчок", "подъёму", "сельского", "хозяйства!", "ЁЖ", "ЩУКА"};
    QRandomGenerator rng(seed);
    QByteArray text;
    for (int i = 0; i < words; ++i) {
        text += cp1251(list[rng.bounded(int(std::size(list)))]);
        text += rng.bounded(5) == 0 ? "  " : " ";
        if (rng.bounded(12) == 0)
            text += rng.bounded(3) == 0 ? "\r\n\r\n" : "\r\n";
    }
    return text;
}

}

TEST_F(LineStreamTest, BlockBoundariesGiveTheBytesOfTheWholeFileRewrite)
{
    // The texts with NUL bytes give their length, since a QByteArray built from a bare char
    // pointer stops at the first NUL.
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"an empty file", ""},
        {"no final newline", "a  b\r\nc   d"},
        {"CR LF split across blocks", "abc\r\ndef\r\nghijkl\r\nm"},
        {"CR at the end of a block without LF after it", "abc\rdefg\rhij\r"},
        {"CR CR LF, CR at the very end", "a\r\r\nb\r"},
        {"a file of one CR", "\r"},
        {"a line longer than a block", QByteArray("word  ").repeated(40) + "\r\nshort\r\n"},
        {"doubled blanks across a boundary", "abc  def   ghi    jkl     mno\n"},
        {"blanks only", "   \r\n      \n "},
        {"empty lines", "\r\n\r\n\n\nx\n\n\r\n"},
        {"a line of one blank stays", " \r\n \n"},
        {"NUL bytes, tabs and Windows-1251 bytes", QByteArray("\xCF\xF0\xE8  \x00\xB8\t\t \r\n\x00\x00", 15)},
        {"tagged text", "#&002\xCF\xF0\xE8  #&001abc\r\n#&002\xE3\xE4\xE5\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectAsBefore(c.text);
    }
}

TEST_F(LineStreamTest, RandomTextsGiveTheBytesOfTheWholeFileRewrite)
{
    // Small alphabets put every kind of byte on every side of every block boundary.
    const QByteArray alphabets[] = {" \r\na", " \r\n", "  a\r\n\xC0.", QByteArray("\r\r\n\n \x00z", 7)};
    for (quint32 seed = 1; seed <= 12; ++seed) {
        QRandomGenerator rng(seed);
        // Seeds 1 to 12 take each of the four alphabets three times.
        const QByteArray& alphabet = alphabets[seed % std::size(alphabets)];
        // bounded(1, 600) excludes 600, so lengths run from 1 to 599 and are never empty; the loop
        // below fills every byte.
        QByteArray text(rng.bounded(1, 600), Qt::Uninitialized);
        for (char& c : text)
            c = alphabet[rng.bounded(int(alphabet.size()))];
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        expectAsBefore(text);
    }
}

TEST_F(LineStreamTest, ATextOfSeveralBlocksGivesTheBytesOfTheWholeFileRewrite)
{
    // A little over three blocks of 1 MiB, so the reads end mid-line.
    const QByteArray text = russianText(600000, 7);
    // Guards the premise: a text no longer than three blocks would not test reads that end
    // mid-line.
    ASSERT_GT(text.size(), 3 * kLineStreamBlock);
    // The text is Russian Windows-1251, so Detected must still give the stored bytes, as the
    // reference does.
    EXPECT_EQ(rewrite(text, LineRewrite::Clean, SourceEncoding::Detected, kLineStreamBlock),
              reference::clean(text));
    EXPECT_EQ(rewrite(text, LineRewrite::ReverseWords, SourceEncoding::Stored, kLineStreamBlock),
              reference::reverse(text));
}

TEST_F(LineStreamTest, Utf8TextsBecomeWindows1251)
{
    // Keeps the literal's bytes exactly as written, as the UTF-8 input.
    const auto utf8 = [](const char* s) { return QByteArray(s); };
    const struct {
        const char* what;
        QByteArray text;
        QByteArray cleaned;
    } cases[] = {
        {"Russian", utf8("Привет,   мир!\r\n\r\nЁлка и ёж\n"), cp1251("Привет, мир!\r\nЁлка и ёж\r\n")},
        {"a byte-order mark in front is dropped", utf8("\xEF\xBB\xBFтекст  из блокнота"),
         cp1251("текст из блокнота\r\n")},
        {"a byte-order mark later is a character the page lacks", utf8("а\xEF\xBB\xBF"), cp1251("а?\r\n")},
        {"characters the page lacks become ?, one for each", utf8("日本 😀 € №"), QByteArray("?? ? \x88 \xB9\r\n")},
        {"only a non-ASCII character at the end", utf8("abc  d é"), QByteArray("abc d ?\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const qsizetype block : kBlockSizes) {
            SCOPED_TRACE(testing::Message() << "block " << block);
            EXPECT_EQ(rewrite(c.text, LineRewrite::Clean, SourceEncoding::Detected, block), c.cleaned);
        }
        // With Stored, the UTF-8 bytes are copied unconverted, so they match the reference run on
        // the raw input.
        EXPECT_EQ(rewrite(c.text, LineRewrite::Clean, SourceEncoding::Stored, kLineStreamBlock),
                  reference::clean(c.text))
            << "the stored bytes unless UTF-8 is asked for";
    }
}

namespace {

using lintora::platform::CodePage;

// Prepends the byte-order mark U+FEFF, then writes each UTF-16 code unit of the QString as two
// bytes, low byte first for little-endian. A character outside the BMP is already two units in the
// QString, so it becomes four bytes.
QByteArray utf16(const QString& text, bool littleEndian)
{
    QByteArray bytes;
    for (const QChar c : QChar(0xFEFF) + text) {
        const char low = static_cast<char>(c.unicode() & 0xFF);
        const char high = static_cast<char>(c.unicode() >> 8);
        bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
    }
    return bytes;
}

// A Russian text of characters that both 1251 and 866 have, over several lines.
QString russianStory()
{
    return QString::fromUtf8("Глава №1.  Ёжик  и ёлка.\r\n\r\n"
                             "Съешь же ещё этих мягких французских булок, да выпей чаю: +20°.\r\n"
                             "ЭЙ, ЖЛОБ! ГДЕ ТУЗ? ПРЯЧЬ ЮНЫХ СЪЁМЩИЦ В ШКАФ.\n");
}

}

// The clean-up copy of one Russian text stored every way a user may have it: each reaches the
// reading buffer as the Windows-1251 text's buffer, byte for byte, so its positions, index and
// bookmarks are those of the 1251 text.
TEST_F(LineStreamTest, EveryEncodingOfATextGivesTheBufferOfItsWindows1251Form)
{
    const QString story = russianStory();
    // The Windows-1251 form cleaned by the reference is the buffer that every encoding of the
    // story must give.
    const QByteArray ansi = lintora::platform::encode(CodePage::Cp1251, story);
    const QByteArray buffer = reference::clean(ansi);
    QString strayed = story;
    // Two characters into "булок" ("бу" precedes it) a '?' goes into the text as read.
    strayed.insert(story.indexOf(QString::fromUtf8("булок")) + 2, QLatin1Char('?'));
    QByteArray utf8Stray = story.toUtf8();
    // Four bytes are those same two Cyrillic letters in UTF-8, so the stray 0xFF sits where the
    // '?' sits and must decode to exactly that one '?'.
    utf8Stray.insert(utf8Stray.indexOf("булок") + 4, '\xFF');
    // Five thousand copies put the stray byte far past the first blocks, so detection cannot be
    // settled from the start of the text alone.
    const QByteArray longUtf8 = story.toUtf8().repeated(5000);
    // The last two cases are Windows-1251 bytes that also happen to be valid UTF-8, and must still
    // come through as stored.
    const struct {
        const char* what;
        QByteArray text;
        QByteArray buffer;
    } cases[] = {
        {"Windows-1251", ansi, buffer},
        {"866", lintora::platform::encode(CodePage::Cp866, story), buffer},
        {"UTF-8", story.toUtf8(), buffer},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + story.toUtf8(), buffer},
        {"UTF-8 with one stray byte: one ?", utf8Stray, reference::clean(lintora::platform::toCp1251(strayed))},
        {"a long UTF-8 text with a stray byte at its end", longUtf8 + "\xFF",
         reference::clean(ansi.repeated(5000) + "?")},
        {"UTF-16 LE with its byte-order mark", utf16(story, true), buffer},
        {"UTF-16 BE with its byte-order mark", utf16(story, false), buffer},
        {"short 1251 that is valid UTF-8: ЕЁ", cp1251("ЕЁ\r\n"), cp1251("ЕЁ\r\n")},
        {"short 1251 that is valid UTF-8: Я» Д— 1", cp1251("Я» Д— 1"), cp1251("Я» Д— 1\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const qsizetype block : kBlockSizes) {
            SCOPED_TRACE(testing::Message() << "block " << block);
            // Each case has one expected buffer for every block size, so where a block ends cannot
            // change the detected encoding or the converted bytes.
            EXPECT_EQ(rewrite(c.text, LineRewrite::Clean, SourceEncoding::Detected, block), c.buffer);
        }
    }
}

// The end of the text cutting its last character: each byte of a cut UTF-8 sequence is one '?',
// a lone high surrogate at the end of UTF-16 one '?', before the last CR LF. Texts the evidence
// once took for another encoding: 866 in capitals, UTF-8 with letters 1251 lacks (one '?' each)
// and with a stray byte after every second letter (one '?' each).
TEST_F(LineStreamTest, TextsReachTheBufferWhateverTheyEndInAndHowFewCyrillicLettersTheyHold)
{
    // The string ends in a lone high surrogate with no low half after it, which is what the UTF-16
    // cases below cut off.
    QString highEnded = QStringLiteral("ab");
    highEnded += QChar(0xD83D);
    const QString story = russianStory();
    QByteArray strayed;
    QString strayedAsRead;
    // Builds the input and its expected reading together: after every letter at an even index, the
    // input gains a 0xFF and the reading gains one '?'.
    for (qsizetype i = 0; i < story.size(); ++i) {
        strayed += QString(story[i]).toUtf8();
        strayedAsRead += story[i];
        if (story[i].isLetter() && i % 2 == 0) {
            strayed += '\xFF';
            strayedAsRead += QLatin1Char('?');
        }
    }
    const struct {
        const char* what;
        QByteArray text;
        QByteArray buffer;
    } cases[] = {
        {"UTF-8 cut after the lead byte of its last letter", QByteArray("Привет,  мир\xD0"), cp1251("Привет, мир?\r\n")},
        {"UTF-8 cut inside a dash", QByteArray("Привет  мир \xE2\x80"), cp1251("Привет мир ??\r\n")},
        {"UTF-16 LE ending in a lone high surrogate", utf16(highEnded, true), "ab?\r\n"},
        {"UTF-16 BE ending in a lone high surrogate", utf16(highEnded, false), "ab?\r\n"},
        {"866 in capitals", lintora::platform::encode(CodePage::Cp866, story.toUpper()),
         reference::clean(lintora::platform::toCp1251(story.toUpper()))},
        {"866: Шрифт", lintora::platform::encode(CodePage::Cp866, QString::fromUtf8("Шрифт")), cp1251("Шрифт\r\n")},
        {"UTF-8 with Latin Extended only", QByteArray("Jan  Vernoo\xC4\xB3"), "Jan Vernoo?\r\n"},
        {"UTF-8 with Greek only", QString::fromUtf8("Language: Ελληνικά").toUtf8(), "Language: ????????\r\n"},
        {"UTF-8 with many stray bytes", strayed, reference::clean(lintora::platform::toCp1251(strayedAsRead))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const qsizetype block : kBlockSizes) {
            SCOPED_TRACE(testing::Message() << "block " << block);
            EXPECT_EQ(rewrite(c.text, LineRewrite::Clean, SourceEncoding::Detected, block), c.buffer);
        }
    }
}

// What 866 has and 1251 lacks becomes one '?' a byte; a text of Windows-1251 signs but no Russian
// words is never taken for 866; UTF-16 characters outside the page, paired or lone, are one '?'.
TEST_F(LineStreamTest, ConvertedTextsKeepOneByteForEachCharacter)
{
    // Box-drawing characters are ones 866 has and 1251 lacks, so each must become one '?' in the
    // buffer.
    const QString table = QString::fromUtf8("╔═══╗ Итог ║ 5 ║\r\n");
    QString emoji = QString::fromUtf8("Я 😀");
    emoji += QChar(0xD800);
    emoji += QString::fromUtf8(" ж");
    emoji += QChar(0xDC00);
    const QString boxed = table + russianStory();
    // The literal is split after the escape so the hex escape ends there and does not swallow the
    // "d" of "dialogue", which is a hex digit.
    const QByteArray english = cp1251("«Quoted» — text\xC2\xA0\xC2\xA0№5,  — \xC2\xA0" "dialogue «\xC2\xA0x\xC2\xA0» ©®§\r\n");
    const struct {
        const char* what;
        QByteArray text;
        QByteArray buffer;
    } cases[] = {
        {"866 box drawing", lintora::platform::encode(CodePage::Cp866, boxed),
         reference::clean(lintora::platform::toCp1251(boxed))},
        {"English in 1251 with « » — № and no-break blanks", english, reference::clean(english)},
        {"UTF-16 outside the page and lone surrogates", utf16(emoji, true), cp1251("Я ?? ж?\r\n")},
        {"UTF-16 with an odd last byte", utf16(QStringLiteral("ab"), false) + '\0', "ab\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const qsizetype block : kBlockSizes) {
            SCOPED_TRACE(testing::Message() << "block " << block);
            EXPECT_EQ(rewrite(c.text, LineRewrite::Clean, SourceEncoding::Detected, block), c.buffer);
        }
    }
}

TEST_F(LineStreamTest, TextsThatTellNoOtherEncodingAreCopiedAsStored)
{
    // Long enough to hold many Cyrillic words, and still expected to be taken as stored.
    const QByteArray russian = russianText(3000, 3);
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"ASCII only", "plain  ASCII\r\n\r\ntext"},
        {"Russian in Windows-1251", russian},
        {"Windows-1251 after a UTF-8 text as long", QByteArray("Чтение  ").repeated(200) + russian.left(3200)},
        {"an overlong form", "ab \xC0\xAF"},
        {"a surrogate", "ab \xED\xA0\x80"},
        {"beyond U+10FFFF", "ab \xF4\x90\x80\x80"},
        {"no lead byte", "ab \xF5\x80"},
        {"a stray byte for every two sequences", "\xD0\x9F\xD1\x80\xD0"},
        {"a continuation byte alone", "\x80 abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case carries bytes that are not valid UTF-8 (overlong forms, surrogates, values
        // past U+10FFFF, bad or lone continuation bytes) or only ASCII, so Detected must equal the
        // reference on the stored bytes at every block size.
        expectAsBefore(c.text, SourceEncoding::Detected);
    }
}

// Every text of the tests' fixtures and the text source's seeds, and the sample text: the 866 seed
// reaches the buffer in Windows-1251, every other text that is no UTF-8 (each Windows-1251 text
// among them) as stored.
TEST_F(LineStreamTest, CorpusTextsKeepTheirBytesUnless866)
{
    // The source root comes from the LINTORA_SOURCE_DIR macro, so the test reads the repository's
    // own texts.
    const QString root = QStringLiteral(LINTORA_SOURCE_DIR);
    const QString oem = root + QLatin1String("/tests/engine/fuzz/seeds/textsource/oem");
    QStringList files;
    // Walks both trees and keeps only files under fixtures, under the text source's seeds, or
    // under data/texts.
    for (const char* folder : {"/tests", "/data/texts"}) {
        QDirIterator it(root + QLatin1String(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QLatin1String("/fixtures/")) || path.contains(QLatin1String("/seeds/textsource/"))
                || path.contains(QLatin1String("/data/texts/")))
                files << path;
        }
    }
    // Stops the test if the corpus was not found, so it cannot pass while checking nothing.
    ASSERT_GT(files.size(), 10);
    ASSERT_TRUE(files.contains(oem));
    int stored = 0;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray text = readBytes(file);
        // The decoder only sorts the files. Valid UTF-8 files are checked by neither branch below,
        // and those that fail to decode must be copied as stored.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8.decode(text);
        const QByteArray buffer = rewrite(text, LineRewrite::Clean, SourceEncoding::Detected, kLineStreamBlock);
        // The 866 seed must arrive converted through Unicode into Windows-1251. The inequality
        // proves that the conversion really changed its bytes.
        if (file == oem) {
            const QByteArray ansi =
                lintora::platform::encode(CodePage::Cp1251, lintora::platform::decode(CodePage::Cp866, text));
            EXPECT_EQ(buffer, reference::clean(ansi));
            EXPECT_NE(buffer, reference::clean(text));
        } else if (utf8.hasError()) {
            ++stored;
            EXPECT_EQ(buffer, reference::clean(text));
        }
    }
    // These files are checked whatever the UTF-8 check said about them.
    for (const char* named : {"/data/texts/sample.txt", "/tests/engine/fuzz/seeds/textsource/cyrillic",
                              "/tests/engine/fuzz/seeds/textsource/tags", "/tests/engine/fixtures/zakladki_one.txt"}) {
        SCOPED_TRACE(named);
        const QByteArray text = readBytes(root + QLatin1String(named));
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(rewrite(text, LineRewrite::Clean, SourceEncoding::Detected, kLineStreamBlock),
                  reference::clean(text));
    }
    // At least four non-UTF-8 files must have been compared, or the stored branch proved too
    // little.
    EXPECT_GT(stored, 3);
}

TEST_F(LineStreamTest, AFailedWriteLeavesTheOldTargetAndNoTemporary)
{
    const QString source = dir.filePath(QStringLiteral("big.txt"));
    const QString target = dir.filePath(QStringLiteral("rbufert.txt"));
    ASSERT_TRUE(writeBytes(source, russianText(40000, 5)));
    const QByteArray old = "the document read before\r\n";
    ASSERT_TRUE(writeBytes(target, old));
    {
        // The limit lasts only for this block and makes the write fail with EFBIG. It is lifted
        // before the target is read back.
        lintora::test::FileSizeLimit limit(100000);
        int error = 0;
        EXPECT_FALSE(lintora::services::rewriteTextFile(source, target, LineRewrite::Clean,
                                                        SourceEncoding::Detected, {}, 4096, &error));
        EXPECT_EQ(error, EFBIG);
    }
    EXPECT_EQ(readBytes(target), old);
    // QDir::Hidden is included so that a dot-named temporary file left behind would also show up
    // in the listing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("big.txt"), QStringLiteral("rbufert.txt")}));
}

TEST_F(LineStreamTest, ProgressAfterEachBlock)
{
    const QString source = dir.filePath(QStringLiteral("s.txt"));
    // Ten bytes at a block of 4 take three reads, the last one short.
    ASSERT_TRUE(writeBytes(source, QByteArray(10, 'a')));
    std::vector<std::pair<qint64, qint64>> seen;
    ASSERT_TRUE(lintora::services::rewriteTextFile(
        source, dir.filePath(QStringLiteral("t.txt")), LineRewrite::Clean, SourceEncoding::Stored,
        [&seen](qint64 total, qint64 position) { seen.emplace_back(total, position); }, 4));
    // Reported once after each block, as (total size, bytes consumed so far): 4, then 8, then 10
    // out of 10.
    const std::vector<std::pair<qint64, qint64>> expected{{10, 4}, {10, 8}, {10, 10}};
    EXPECT_EQ(seen, expected);
}
