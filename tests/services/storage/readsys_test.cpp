/*
 * Checks the paths built under XDG_DATA_HOME plus "/Tesmar/Lintora": asking for a path creates the
 * data folder, each fixed file and folder name is joined to it with '/', and the named subfolders
 * are created too. Bookmark folders are named from the document and its size and stay directly
 * inside "zakladki". A HOME of "/" with no XDG_DATA_HOME, or a file where a folder must go, gives
 * empty strings instead.
 */
#include "services/storage/readsys.h"
#include "testutil.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Read at each call, so a test that changes the variable sees the new value.
QString dataHome() { return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")); }
}

TEST(ReadSys, DataFolderAndFileNames)
{
    const QString data = dataHome() + QStringLiteral("/Tesmar/Lintora");
    // The folder must not exist yet: the next call is what creates it.
    EXPECT_FALSE(QFileInfo(data).exists());
    EXPECT_EQ(GetSettingsPath(), data + QStringLiteral("/ssread.dat"));
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_EQ(GetDataFolder(), data);
    EXPECT_STREQ(GetDataFolderPChar(), data.toUtf8().constData());

    struct Case {
        QString got;
        const char* name;
    } cases[] = {
        {GetConvertBufferPath(), "rtbufer.txt"},
        {GetReadBufferPath(QString()), "rbufer.txt"},
        {GetReadBufferPath(QStringLiteral("t")), "rbufert.txt"},
        {GetUnicodeBufferPath(), "ubufer.txt"},
        {GetReverseBufferPath(), "iabufer.txt"},
        {GetPropertyTextPath(), "PropertyText.dat"},
        {GetResultsPath(), "sresult.dat"},
        {GetClipboardDocName(), "Текст из буфера обмена.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, data + QLatin1Char('/') + QString::fromUtf8(c.name));

    // Folders, unlike the files above, must also exist once asked for.
    for (const auto& [folder, name] : {std::pair{GetInternetFolder(), "internet"}, {GetHelpFolder(), "Help"},
                                       {GetUrlFolder(), "url"}, {GetTempFolder(), "temp"},
                                       {GetPersonalFolder(), "Личная папка"}}) {
        EXPECT_EQ(folder, data + QLatin1Char('/') + QString::fromUtf8(name));
        EXPECT_TRUE(QFileInfo(folder).isDir()) << name;
    }
}

TEST(ReadSys, BookmarkFolders)
{
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("book.txt"));
    ASSERT_TRUE(lintora::test::writeBytes(book, QByteArray(12345, 'a')));
    const QString data = dataHome() + QStringLiteral("/Tesmar/Lintora");
    // 12345 bytes gives the folder "book.txt_0_12345": the file name, 0 and the size; only the
    // folder is made, not the bookmark file.
    EXPECT_EQ(GetBookmarkFilePath(book), data + QStringLiteral("/zakladki/book.txt_0_12345/zakladki.txt"));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/zakladki/book.txt_0_12345")).isDir());
    EXPECT_FALSE(QFileInfo(data + QStringLiteral("/zakladki/book.txt_0_12345/zakladki.txt")).exists());

    // A missing document gets its bare name; Windows-style names list by their file name.
    EXPECT_EQ(GetBookmarkFolder(QStringLiteral("D:\\Texts\\gone.txt")), data + QStringLiteral("/zakladki/gone.txt"));
    // Names that would leave "zakladki" stay inside it.
    for (const char* name : {"..", ".", "", "/", "a/..", "x\\.."}) {
        // Each odd name must still yield an existing folder whose parent is "zakladki" itself.
        const QString folder = GetBookmarkFolder(QString::fromUtf8(name));
        SCOPED_TRACE(name);
        ASSERT_FALSE(folder.isEmpty());
        EXPECT_EQ(QFileInfo(folder).absolutePath(), data + QStringLiteral("/zakladki"));
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
}

TEST(ReadSys, NoHomeMeansNoDataFolderNotTheRoot)
{
    // EXPECT rather than ASSERT follows, so the saved values are put back even when a check fails.
    const QByteArray home = qgetenv("HOME"), xdg = qgetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_HOME");
    qputenv("HOME", "/");
    EXPECT_EQ(GetDataFolder(), QString());
    EXPECT_EQ(GetSettingsPath(), QString());
    EXPECT_EQ(GetBookmarkFilePath(QStringLiteral("a.txt")), QString());
    // Nothing is made at the file system root either.
    EXPECT_FALSE(QFileInfo(QStringLiteral("/Tesmar")).exists());
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", xdg);
}

TEST(ReadSys, AFolderThatCannotBeMadeGivesEmpty)
{
    // A file where the data folder should be.
    QTemporaryDir dir;
    // A plain file named "Tesmar" stands where the folder beneath it would have to be made.
    ASSERT_TRUE(lintora::test::writeBytes(dir.filePath(QStringLiteral("Tesmar")), QByteArray("x")));
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    EXPECT_EQ(GetDataFolder(), QString());
    EXPECT_EQ(GetTempFolder(), QString());
    qputenv("XDG_DATA_HOME", xdg);
}
