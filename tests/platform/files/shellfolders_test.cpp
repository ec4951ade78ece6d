/*
 * Checks that shell folder paths follow HOME and XDG_DATA_HOME, and that they come out empty
 * rather than under the root when HOME is "/". It also checks that names taken from outside data
 * stay a single path component.
 */
#include "platform/files/pathpart.h"
#include "platform/files/shellfolders.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace lintora::platform;

TEST(ShellFolders, FollowXdgAndNeverFallBackToRoot)
{
    const QByteArray home = qgetenv("HOME");
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    EXPECT_EQ(shellFolderPath(ShellFolder::AppData), QString::fromLocal8Bit(data));
    EXPECT_EQ(shellFolderPath(ShellFolder::Programs), QString::fromLocal8Bit(data) + QStringLiteral("/applications"));
    EXPECT_TRUE(shellFolderPath(ShellFolder::Personal).startsWith(QString::fromLocal8Bit(home)));
    EXPECT_TRUE(shellFolderPath(ShellFolder::Desktop).startsWith(QString::fromLocal8Bit(home)));

    // Without XDG_DATA_HOME, AppData falls back to HOME/.local/share. With HOME set to "/", both
    // AppData and programFilesDir give an empty string.
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(shellFolderPath(ShellFolder::AppData), QString::fromLocal8Bit(home) + QStringLiteral("/.local/share"));
    qputenv("HOME", "/");
    EXPECT_EQ(shellFolderPath(ShellFolder::AppData), QString());
    EXPECT_EQ(programFilesDir(), QString());
    // Puts both variables back so later tests see the original environment.
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", data);
}

TEST(PathPart, NamesFromOutsideStayOnePart)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"book.txt", "book.txt"}, {"", "_"}, {".", "_."}, {"..", "_.."},
        {"../etc", ".._etc"}, {"a/b\\c", "a_b_c"}, {"/", "_"},
    };
    // Slashes and backslashes become "_", and empty, "." and ".." names gain a leading "_", so
    // none of them names the current or parent folder.
    for (const Case& c : cases)
        EXPECT_EQ(safePathPart(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // fileNamePart keeps what follows the last slash or backslash, or the whole text when there is
    // none.
    EXPECT_EQ(fileNamePart(QStringLiteral("C:\\Texts\\book.txt")), QStringLiteral("book.txt"));
    EXPECT_EQ(fileNamePart(QStringLiteral("/t/a.txt")), QStringLiteral("a.txt"));
    EXPECT_EQ(fileNamePart(QStringLiteral("plain")), QStringLiteral("plain"));
}
