/*
 * Tests the language library as loaded from the program folder: translation lookup, cell access,
 * row count, font lookup, writing the source column to a file, and its fixed texts, plus the
 * compile-time cp1251Literal conversion. The library's table is compared with kInlineRows, built
 * from the same texts_bg.inc, after converting each cell to 1251 bytes with CR LF held as 4 and 1.
 * Each test gets a fresh LexikitLibrary through the fixture, and SetUp stops the test when an
 * export is missing.
 */
#include "lexikitlib.h"

#include "lexikit/cp1251literal.h"
#include "platform/codepage.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using lintora::platform::cp1251;
using lintora::platform::toCp1251;
using lintora::test::LexikitLibrary;

namespace {

struct InlineRow {
    const char8_t* source;
    const char8_t* target;
};

// Each row of the include expands to an initializer {source, target}, so kInlineRows keeps the
// file's order and library row n is kInlineRows[n - 1].
#define LEXIKIT_ROW(source, target) {source, target},
const InlineRow kInlineRows[] = {
#include "lexikit/texts_bg.inc"
};
#undef LEXIKIT_ROW

// A cell of the table source as the library must hold it: 1251 bytes, CR LF stored as 4 1.
QByteArray expectedCell(const char8_t* utf8)
{
    QByteArray bytes = toCp1251(QString::fromUtf8(reinterpret_cast<const char*>(utf8)));
    // Example: u8"A\r\n" becomes "A\x04\x01".
    bytes.replace('\r', '\x04');
    bytes.replace('\n', '\x01');
    return bytes;
}

// The key keeps every byte above 0x20 and drops blanks, controls and the 4 1 line marks, keeping
// case; the cast keeps the 1251 bytes above 0x7F. Example: "  Читать\x04\x01" gives "Читать", and
// "За крыть" gives "Закрыть".
QByteArray keyOf(const QByteArray& text)
{
    QByteArray key;
    for (char c : text)
        if (static_cast<unsigned char>(c) > 0x20)
            key += c;
    return key;
}

class Lexikit : public ::testing::Test {
protected:
    // Asserting here stops the test before any null export pointer could be called.
    void SetUp() override { ASSERT_TRUE(lib.complete()) << "liblexikit.so not found or incomplete in " LINTORA_PROGRAM_DIR; }

    QByteArray cell(int col, int row)
    {
        // A failed lookup fails the test without stopping it, and the bytes left in s are
        // returned; QByteArray of a null pointer is empty.
        const char* s = nullptr;
        EXPECT_TRUE(lib.getStroka(static_cast<std::uint16_t>(col), static_cast<std::uint16_t>(row), &s));
        return QByteArray(s);
    }

    LexikitLibrary lib;
};

}

TEST_F(Lexikit, LookupIgnoresBlanksAndControlsAndKeepsCase)
{
    // translated says whether the lookup must succeed; result is the expected translation only
    // then.
    struct Case {
        const char* name;
        QByteArray text;
        bool translated;
        QByteArray result;
    } cases[] = {
        {"blanks and CR LF around", cp1251("  Читать\r\n"), true, cp1251("Чети")},
        {"other case", cp1251("читать"), false, {}},
        {"first row wins", cp1251("Закрыть"), true, cp1251("Спри")},
        {"blank inside", cp1251("За крыть"), true, cp1251("Спри")},
        {"target keeps its blank", cp1251("зн/мин"), true, cp1251(" зн/мин")},
        {"trailing blank of the caller", cp1251("Показывать "), true, cp1251("Показвай")},
        {"list items as one line",
         cp1251("Одно слово\x04\x01" "Два слова\x04\x01Три слова\x04\x01Часть предложения\x04\x01Предложение\x04\x01"), true,
         cp1251("Една дума\x04\x01" "Две думи\x04\x01Три думи\x04\x01Част от изречение\x04\x01Изречение")},
        {"unknown Cyrillic text", cp1251("Ёлка"), false, {}},
        {"empty", QByteArray(""), false, {}},
        {"blanks only", QByteArray("   "), false, {}},
        {"controls only", QByteArray("\x04\x01\t"), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* text = c.text.constData();
        // Starts at a value no case answers with, so each case checks that len is written.
        std::uint16_t len = 0xBEEF;
        EXPECT_EQ(lib.getPerevod(2, &text, &len), c.translated);
        if (c.translated) {
            EXPECT_EQ(QByteArray(text), c.result);
            EXPECT_EQ(len, c.result.size());
        } else {
            // On a miss the pointer still points at the caller's own bytes, and len holds their
            // length.
            EXPECT_EQ(text, c.text.constData());
            EXPECT_EQ(len, c.text.size());
        }
    }

    // A null text pointer answers false and sets len to 0; a null length answers false and leaves
    // the pointer as it was.
    std::uint16_t len = 99;
    EXPECT_FALSE(lib.getPerevod(2, nullptr, &len));
    EXPECT_EQ(len, 0);
    const char* none = nullptr;
    EXPECT_FALSE(lib.getPerevod(2, &none, nullptr));
    EXPECT_EQ(none, nullptr);
}

TEST_F(Lexikit, EverySourceGivesTheTargetOfTheFirstRowWithItsKey)
{
    // First pass: the target of the first row with each key. A later row with the same key, such
    // as "Закрыть" at rows 7 and 208, must translate to the first one's target, "Спри" and not
    // "Затвори".
    QHash<QByteArray, QByteArray> firstTarget;
    for (int row = 1; row <= lib.getCount(); ++row) {
        const QByteArray key = keyOf(cell(1, row));
        // Every source needs at least one byte above 0x20, or it could never be looked up.
        ASSERT_FALSE(key.isEmpty()) << "row " << row;
        if (!firstTarget.contains(key))
            firstTarget.insert(key, cell(2, row));
    }
    for (int row = 1; row <= lib.getCount(); ++row) {
        SCOPED_TRACE(row);
        const QByteArray source = cell(1, row);
        const char* text = source.constData();
        std::uint16_t len = 0;
        ASSERT_TRUE(lib.getPerevod(2, &text, &len));
        EXPECT_EQ(QByteArray(text), firstTarget.value(keyOf(source)));
        // len must equal the length of the returned text up to its terminating zero.
        EXPECT_EQ(len, std::strlen(text));
    }
}

TEST_F(Lexikit, TableHoldsItsSourceFileInCp1251)
{
    const int rows = static_cast<int>(std::size(kInlineRows));
    // Both the library and the include must hold the same number of rows; 431 is pinned, so adding
    // or removing a row shows up here as well.
    ASSERT_EQ(lib.getCount(), rows);
    EXPECT_EQ(rows, 431);
    for (int row = 1; row <= rows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell(1, row), expectedCell(kInlineRows[row - 1].source));
        EXPECT_EQ(cell(2, row), expectedCell(kInlineRows[row - 1].target));
    }
}

TEST_F(Lexikit, TellingRowsStandWhereTheyBelong)
{
    const char* title = "Lintora - программа-тренажер освоения техники быстрого чтения";
    const char* titleBg = "Lintora - програма-тренажор за усвояване на техника за бързо четене";
    // Several sources repeat at different rows with different targets (for example "Показывать" at
    // 80, 118 and 289), which is what makes the first-row rule matter.
    struct Case {
        int row;
        const char* source;
        const char* target;
    } cases[] = {
        {1, title, titleBg},
        {5, " зн/мин", " зн/мин"},
        {7, "Закрыть", "Спри"},
        {80, "Показывать", "Показвай"},
        {81, "Одно слово Два слова Три слова Часть предложения Предложение ",
         "Една дума\x04\x01" "Две думи\x04\x01Три думи\x04\x01Част от изречение\x04\x01Изречение"},
        {118, "Показывать", "Покажи"},
        {145, title, titleBg},
        {161, "зн/мин", "зн/мин"},
        {173, "Читать", "Чети"},
        {208, "Закрыть", "Затвори"},
        {289, "Показывать", "Покажи"},
        {340, "Выберите фрагмент текста", "Изберете фрагмент от текста"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(cell(1, c.row), cp1251(c.source));
        EXPECT_EQ(cell(2, c.row), cp1251(c.target));
    }
    // The author line stands in rows 21 and 64; the library's author line is its translation.
    EXPECT_EQ(cell(1, 21), cell(1, 64));
    EXPECT_EQ(cell(2, 21), QByteArray(lib.myAutor()));
    EXPECT_EQ(cell(2, 64), QByteArray(lib.myAutor()));
    // Credits are one cell with embedded 4 1 line marks rather than several rows.
    EXPECT_TRUE(cell(2, 66).contains("\x04\x01")) << "the credits text is a multi-line target";
    // These sources carry a leading or trailing blank, which lookup must ignore through the key.
    for (int row : {127, 128, 129, 130, 288}) {
        const QByteArray source = cell(1, row);
        EXPECT_TRUE(source.startsWith(' ') || source.endsWith(' ')) << row;
    }
}

TEST_F(Lexikit, GetStrokaRejectsCellsOutsideTheTable)
{
    const int count = lib.getCount();
    EXPECT_EQ(cell(1, 1), cp1251("Lintora - программа-тренажер освоения техники быстрого чтения"));
    EXPECT_FALSE(cell(2, count).isEmpty());
    struct Case {
        int col;
        int row;
    } outside[] = {{3, 1}, {0, 1}, {1, 0}, {1, count + 1}, {2, count + 1}, {2, 0xFFFF}};
    for (const Case& c : outside) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        // Pre-set, so the check shows the library writes an empty string rather than leaving the
        // old pointer or writing null.
        const char* s = "stale";
        EXPECT_FALSE(lib.getStroka(static_cast<std::uint16_t>(c.col), static_cast<std::uint16_t>(c.row), &s));
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(s, "");
    }
    // A null out pointer is accepted for a cell inside the table.
    EXPECT_TRUE(lib.getStroka(1, 1, nullptr));
}

TEST_F(Lexikit, FontLookupMatchesTheTranslatedClassesInAnyCase)
{
    EXPECT_EQ(lib.getCountFontComp(), 28);
    struct Case {
        const char* className;
        const char* key2;
        bool found;
    } cases[] = {
        {"TPanel", "", true},     {"tvaluespeed", nullptr, true}, {"TZAKLADKI", "any key", true},
        {"TStringGrid", "", true}, {"TForm", "", false},           {"TImage", "", false},
        {"", "", false},          {nullptr, nullptr, false},       {"TPANELX", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className ? c.className : "(null)");
        // fontName is compared by pointer: on a miss the library must not write it, and on a hit
        // it gets an empty string. int1 and int2 stay unwritten in every case.
        const char* untouched = "Arial";
        const char* fontName = untouched;
        std::int32_t int1 = 7, int2 = 9;
        EXPECT_EQ(lib.getFontComp(c.className, c.key2, &fontName, &int1, &int2), c.found);
        if (c.found) {
            ASSERT_NE(fontName, nullptr);
            EXPECT_STREQ(fontName, "");
        } else {
            EXPECT_EQ(fontName, untouched);
        }
        EXPECT_EQ(int1, 7);
        EXPECT_EQ(int2, 9);
    }
}

TEST_F(Lexikit, SourceColumnFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RusStroki.txt"));
    // Existing content must be replaced, not appended to.
    ASSERT_TRUE(lintora::test::writeBytes(path, "older content"));
    ASSERT_TRUE(lib.setRusToTextFile(QFile::encodeName(path).constData()));

    const QByteArray data = lintora::test::readBytes(path);
    // Each row is written as its source cell, a tab, CR and LF, so splitting on LF gives count + 1
    // pieces with an empty last one. Example: two rows give "A\t\r\nB\t\r\n", split as "A\t\r",
    // "B\t\r", "".
    const QList<QByteArray> lines = data.split('\n');
    ASSERT_EQ(lines.size(), lib.getCount() + 1);
    EXPECT_TRUE(lines.last().isEmpty()) << "the last line ends with CR LF too";
    for (int row = 1; row <= lib.getCount(); ++row)
        ASSERT_EQ(lines.at(row - 1), cell(1, row) + "\t\r") << row;
    // No other file may be left beside the written one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("RusStroki.txt")});
}

TEST_F(Lexikit, SourceColumnFileThatCannotBeWrittenAnswersFalse)
{
    QTemporaryDir dir;
    const QString missingFolder = dir.filePath(QStringLiteral("missing/RusStroki.txt"));
    EXPECT_FALSE(lib.setRusToTextFile(QFile::encodeName(missingFolder).constData()));

    // A folder with the target's name must make writing fail while the folder and its contents
    // survive.
    const QString folderInTheWay = dir.filePath(QStringLiteral("RusStroki.txt"));
    ASSERT_TRUE(QDir().mkpath(folderInTheWay + QStringLiteral("/inside")));
    EXPECT_FALSE(lib.setRusToTextFile(QFile::encodeName(folderInTheWay).constData()));
    EXPECT_TRUE(QFileInfo(folderInTheWay + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {}) << "no temporary file is left";

    // A null path and an empty path both answer false.
    EXPECT_FALSE(lib.setRusToTextFile(nullptr));
    EXPECT_FALSE(lib.setRusToTextFile(""));
}

TEST_F(Lexikit, FixedTexts)
{
    EXPECT_STREQ(lib.myLeng(), "BG");
    const QByteArray home(lib.homeLqznew());
    const QByteArray info(lib.countLqznew());
    EXPECT_TRUE(home.startsWith("https://lintora.example/"));
    EXPECT_TRUE(info.startsWith("https://lintora.example/"));
    EXPECT_NE(home, info);
}

TEST(Cp1251Literal, ConvertsEveryCharacterOfTheCodePage)
{
    constexpr auto upper = lintora::lexikit::cp1251Literal(
        u8"\u0402\u0403\u201A\u0453\u201E\u2026\u2020\u2021\u20AC\u2030\u0409\u2039\u040A\u040C\u040B\u040F"
        u8"\u0452\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u2122\u0459\u203A\u045A\u045C\u045B\u045F"
        u8"\u00A0\u040E\u045E\u0408\u00A4\u0490\u00A6\u00A7\u0401\u00A9\u0404\u00AB\u00AC\u00AD\u00AE\u0407"
        u8"\u00B0\u00B1\u0406\u0456\u0491\u00B5\u00B6\u00B7\u0451\u2116\u0454\u00BB\u0458\u0405\u0455\u0457"
        u8"\u0410\u0411\u0412\u0413\u0414\u0415\u0416\u0417\u0418\u0419\u041A\u041B\u041C\u041D\u041E\u041F"
        u8"\u0420\u0421\u0422\u0423\u0424\u0425\u0426\u0427\u0428\u0429\u042A\u042B\u042C\u042D\u042E\u042F"
        u8"\u0430\u0431\u0432\u0433\u0434\u0435\u0436\u0437\u0438\u0439\u043A\u043B\u043C\u043D\u043E\u043F"
        u8"\u0440\u0441\u0442\u0443\u0444\u0445\u0446\u0447\u0448\u0449\u044A\u044B\u044C\u044D\u044E\u044F");
    // Expected bytes run from 0x80 to 0xFF, leaving out 0x98, so the literal above must map its
    // characters one to one onto those bytes in order.
    QByteArray expected;
    for (int b = 0x80; b <= 0xFF; ++b)
        if (b != 0x98)
            expected += static_cast<char>(b);
    EXPECT_EQ(QByteArray(upper.bytes, upper.size), expected);
    // Only bytes up to 0x20 leave the key, so for the upper half the key equals the bytes.
    EXPECT_EQ(QByteArray(upper.key, upper.keySize), expected) << "no upper byte counts as a blank";

    // CR LF becomes 4 1 in the bytes; the key drops both blanks and 4 1, leaving "Az~".
    constexpr auto ascii = lintora::lexikit::cp1251Literal(u8" A z~\r\n");
    EXPECT_EQ(QByteArray(ascii.bytes, ascii.size), QByteArray(" A z~\x04\x01"));
    EXPECT_EQ(QByteArray(ascii.key, ascii.keySize), QByteArray("Az~"));
}
