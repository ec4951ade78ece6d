/*
 * Tests the language library binding. This covers loading the library from a program folder and
 * translating through LibGetPerevod, installed as TranslationHook. It also covers recording texts
 * the library cannot translate, the author line, page addresses and fonts it supplies or their
 * built-in fallbacks, and the files a test run writes when the library is freed. Each fixture test
 * runs in a fresh temporary current folder, so the files FreeLanguageLibrary(true) writes land
 * there and can be checked. TearDown frees the library and unhooks translation, so no state
 * carries into the next test. Texts cross the library boundary in cp1251.
 */
#include "platform/codepage.h"
#include "services/language/lqzlibml.h"
#include "testutil.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using lintora::platform::cp1251;
using lintora::platform::fromCp1251;
using namespace lintora::services;

namespace {

// The absolute program folder, where the language library is found.
const QString kProgramDir = QString::fromUtf8(LINTORA_PROGRAM_DIR);

// The language library bound as a program binds it, run in an empty current folder.
class LanguageLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        previousFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(work.path()));
        // Installs the hook the way the program does, before any test loads the library.
        TranslationHook = LibGetPerevod;
    }
    void TearDown() override
    {
        // Several tests free the library themselves first, so this can be a second call. Freeing
        // with false writes no files.
        FreeLanguageLibrary(false);
        TranslationHook = nullptr;
        // Restores the previous folder before the temporary folder is removed with the fixture.
        QDir::setCurrent(previousFolder);
    }
    QString workFile(const char* name) const { return QDir(work.path()).filePath(QString::fromLatin1(name)); }

    QTemporaryDir work;
    QString previousFolder;
};

}

TEST_F(LanguageLibraryTest, TranslatesAndRecordsEachUntranslatedTextOnce)
{
    LoadLanguageLibrary(kProgramDir);
    ASSERT_NE(LanguageLibrary, nullptr);
    EXPECT_EQ(T("Закрыть"), QString::fromUtf8("Спри"));
    EXPECT_EQ(T("Пробный текст"), QString::fromUtf8("Пробный текст"));
    EXPECT_EQ(T("Ещё один"), QString::fromUtf8("Ещё один"));
    EXPECT_EQ(T("Пробный текст"), QString::fromUtf8("Пробный текст"));
    // Neither the repeat nor the upper-case spelling of the same text is expected to add another
    // entry to the untranslated list.
    EXPECT_EQ(T("ПРОБНЫЙ ТЕКСТ"), QString::fromUtf8("ПРОБНЫЙ ТЕКСТ"));
    EXPECT_EQ(UntranslatedList, (QList<QByteArray> {cp1251("Пробный текст"), cp1251("Ещё один")}));

    // No text, or an empty one, is not looked up and not recorded.
    std::uint16_t len = 77;
    // len starts at 77, so the test can see that every rejected call leaves it untouched.
    EXPECT_FALSE(LibGetPerevod(2, nullptr, &len));
    const char* none = nullptr;
    EXPECT_FALSE(LibGetPerevod(2, &none, &len));
    const char* empty = "";
    EXPECT_FALSE(LibGetPerevod(2, &empty, &len));
    EXPECT_EQ(len, 77);
    EXPECT_EQ(UntranslatedList.size(), 2);

    // The hook hands the library's own text and length back.
    const QByteArray source = cp1251("  Читать\r\n");
    const char* text = source.constData();
    // Even with spaces and a line break around the text, the library finds a translation. text is
    // redirected to the library's own bytes, and len is set to their count, 4.
    EXPECT_TRUE(LibGetPerevod(2, &text, &len));
    EXPECT_EQ(QByteArray(text), cp1251("Чети"));
    EXPECT_EQ(len, 4);
}

TEST_F(LanguageLibraryTest, OnlyAnAbsoluteFolderLoadsTheLibrary)
{
    struct Case {
        QString folder;
        bool loads;
    } cases[] = {
        {kProgramDir, true},
        {kProgramDir + QStringLiteral("/"), true},
        {kProgramDir + QStringLiteral("/../program"), true},
        {QString(), false},
        {QStringLiteral("program"), false},
        {QStringLiteral("."), false},
        {workFile("nothing-here"), false},
    };
    // A relative folder would name the program folder from here: it still loads nothing.
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(kProgramDir).absolutePath()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        LoadLanguageLibrary(c.folder);
        // Empty, relative and nonexistent folders must leave LanguageLibrary null. A trailing
        // slash or a .. step still reaches the program folder and loads the library.
        EXPECT_EQ(LanguageLibrary != nullptr, c.loads);
        EXPECT_EQ(T("Закрыть"), QString::fromUtf8(c.loads ? "Спри" : "Закрыть"));
        EXPECT_TRUE(UntranslatedList.isEmpty()) << "without the library nothing is recorded";
        FreeLanguageLibrary(false);
        EXPECT_EQ(LanguageLibrary, nullptr);
    }
}

TEST_F(LanguageLibraryTest, AuthorLineAddressesAndFontsComeFromTheLibraryOrFallBack)
{
    LoadLanguageLibrary(kProgramDir);
    ASSERT_NE(LanguageLibrary, nullptr);
    EXPECT_EQ(GetAuthorLine(), QString::fromUtf8("Автори: екипът на Lintora, https://lintora.example/bg/"));
    EXPECT_EQ(TranslateText(builtInAuthorLine()), GetAuthorLine()) << "the table translates the built-in line";
    EXPECT_EQ(GetHomePageUrl(), QStringLiteral("https://lintora.example/bg/"));
    EXPECT_EQ(GetInfoPageUrl(), QStringLiteral("https://lintora.example/bg/info/"));
    EXPECT_EQ(LibHomePageUrl(QStringLiteral("x")), GetHomePageUrl());
    const char* fontName = "keep";
    std::int32_t a = 1, b = 2;
    // For TLabel the library is expected to answer true and set an empty font name. For TForm it
    // has nothing to give.
    EXPECT_TRUE(LibGetFontComp("TLabel", "", &fontName, &a, &b));
    EXPECT_STREQ(fontName, "");
    EXPECT_FALSE(LibGetFontComp("TForm", "", &fontName, &a, &b));

    // Once the library is freed, each getter falls back to its built-in value, and the Lib*
    // address functions return the address they were given.
    FreeLanguageLibrary(false);
    EXPECT_EQ(GetAuthorLine(), builtInAuthorLine());
    EXPECT_FALSE(GetAuthorLine().isEmpty());
    EXPECT_EQ(GetHomePageUrl(), builtInHomePageUrl());
    EXPECT_EQ(GetInfoPageUrl(), builtInInfoPageUrl());
    EXPECT_EQ(LibHomePageUrl(QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(LibInfoPageUrl(QStringLiteral("y")), QStringLiteral("y"));
    // Reset here so the check below can show that a failing call leaves the out-pointer alone.
    fontName = "keep";
    EXPECT_FALSE(LibGetFontComp("TLabel", "", &fontName, &a, &b));
    EXPECT_STREQ(fontName, "keep");
    EXPECT_EQ(T("Закрыть"), QString::fromUtf8("Закрыть")) << "the hook answers false once the library is freed";
}

TEST_F(LanguageLibraryTest, TestRunWritesTheSourceColumnAndTheUntranslatedTexts)
{
    LoadLanguageLibrary(kProgramDir);
    ASSERT_NE(LanguageLibrary, nullptr);
    T("Пробный текст");
    T("Закрыть");
    T("Ещё один");
    T("ПРОБНЫЙ ТЕКСТ");
    // A window text already in its shifted form, with a 4,1 pair where each line break was. It is
    // recorded and written exactly as given.
    const QByteArray windowText = cp1251("Строка 1\x04\x01Строка 2\x04\x01");
    const char* p = windowText.constData();
    // The length pointer may be null.
    LibGetPerevod(2, &p, nullptr);
    // true marks a test run: freeing then writes RusStroki.txt and sRusNew.txt into the current
    // folder.
    FreeLanguageLibrary(true);
    EXPECT_EQ(LanguageLibrary, nullptr);

    const QByteArray rus = lintora::test::readBytes(workFile("RusStroki.txt"));
    const QList<QByteArray> lines = rus.split('\n');
    // One line per row of the table, each ended by the empty translation column.
    ASSERT_GT(lines.size(), 400);
    EXPECT_TRUE(lines.last().isEmpty());
    // Rows end in CR LF, so splitting on LF leaves a CR at the end of each row and an empty last
    // element.
    EXPECT_EQ(lines.first(), cp1251("Lintora - программа-тренажер освоения техники быстрого чтения\t\r"));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        ASSERT_TRUE(lines.at(i).endsWith("\t\r")) << i;

    // The untranslated texts appear in first-use order, one per CR LF line. The translated Закрыть
    // and the upper-case repeat are absent.
    EXPECT_EQ(lintora::test::readBytes(workFile("sRusNew.txt")),
              cp1251("Пробный текст\r\nЕщё один\r\n") + windowText + "\r\n");
}

TEST_F(LanguageLibraryTest, TestRunWithoutTheLibraryWritesAnEmptyList)
{
    LoadLanguageLibrary(workFile("no-library-here"));
    EXPECT_EQ(LanguageLibrary, nullptr);
    EXPECT_EQ(T("Пробный текст"), QString::fromUtf8("Пробный текст"));
    // Even without the library, a test run writes the untranslated list, empty, but not the source
    // column.
    FreeLanguageLibrary(true);
    EXPECT_FALSE(QFileInfo::exists(workFile("RusStroki.txt")));
    const QFileInfo list(workFile("sRusNew.txt"));
    EXPECT_TRUE(list.isFile());
    EXPECT_EQ(list.size(), 0);
}

TEST_F(LanguageLibraryTest, FilesAreWrittenOnlyOnATestRunThatCanWriteTheSourceColumn)
{
    LoadLanguageLibrary(kProgramDir);
    T("Пробный текст");
    // Freeing with false after the library was used writes no file at all.
    FreeLanguageLibrary(false);
    EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {});

    // A folder in the way of "RusStroki.txt": the library reports the failure, the list is not
    // written, and the library is still freed.
    ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("RusStroki.txt")));
    LoadLanguageLibrary(kProgramDir);
    T("Пробный текст");
    // The folder blocks the source column, so the test run also skips the untranslated list.
    FreeLanguageLibrary(true);
    EXPECT_EQ(LanguageLibrary, nullptr);
    EXPECT_FALSE(QFileInfo::exists(workFile("sRusNew.txt")));
    EXPECT_TRUE(QFileInfo(workFile("RusStroki.txt")).isDir());
}

TEST(LanguageTestRun, OnlyTheExactSingleWord)
{
    struct Case {
        QStringList arguments;
        bool testRun;
    } cases[] = {
        {{QStringLiteral("lintora"), QStringLiteral("test")}, true},
        {{QStringLiteral("lintora"), QStringLiteral("Test")}, false},
        {{QStringLiteral("lintora"), QStringLiteral("test"), QStringLiteral("x")}, false},
        {{QStringLiteral("lintora"), QStringLiteral(" test")}, false},
        {{QStringLiteral("lintora")}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        // Only a single argument after the program name, exactly equal to test including case,
        // makes a test run.
        EXPECT_EQ(isLanguageTestRun(c.arguments), c.testRun);
    }
}
