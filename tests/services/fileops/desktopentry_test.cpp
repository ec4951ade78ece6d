/*
 * Writes desktop shortcuts with CreateDesktopShortcut into a desktop folder chosen per test
 * through the user-dirs file under XDG_CONFIG_HOME, then reads the written entry back. Each entry
 * is judged three ways: by the external desktop-file-validate tool, by its raw lines, and by
 * unescaping its Name value as a desktop entry reader would. The tests cover a valid link to a
 * file whose path holds odd characters, names that try to inject lines, keys or groups, and a
 * false return whenever nothing can be written.
 */
#include "services/fileops/desktopentry.h"
#include "testutil.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using lintora::test::readBytes;
using lintora::test::writeBytes;

namespace {

// Points the XDG desktop folder at `path` through the user-dirs file.
void setDesktopFolder(const QString& path)
{
    const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/user-dirs.dirs");
    // The path goes in as UTF-8 between double quotes, the form XDG_DESKTOP_DIR takes in
    // user-dirs.dirs.
    ASSERT_TRUE(writeBytes(config, "XDG_DESKTOP_DIR=\"" + path.toUtf8() + "\"\n"));
}

struct Validation {
    // The value stays -1 when the tool cannot start or does not finish within thirty seconds. A
    // missing validator therefore fails the exit-code checks rather than passing them.
    int exitCode = -1;
    QString output;
};

Validation validate(const QString& path)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("desktop-file-validate"), {path});
    if (!tool.waitForFinished(30000))
        return {};
    return {tool.exitCode(), QString::fromLocal8Bit(tool.readAll())};
}

// A value as a desktop entry reader reads it back.
QString unescape(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept, so "a\" reads back
        // as "a\".
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar c = value[++i];
        // Only \n, \t, \r and \s have special meanings. Any other escaped character, a second
        // backslash included, stands for itself, so "a\\b" reads back as "a\b".
        out += c == QLatin1Char('n') ? QChar(u'\n')
            : c == QLatin1Char('t')  ? QChar(u'\t')
            : c == QLatin1Char('r')  ? QChar(u'\r')
            : c == QLatin1Char('s')  ? QChar(u' ')
                                     : c;
    }
    return out;
}

}

TEST(DesktopShortcut, LinkToADocumentIsAValidEntry)
{
    QTemporaryDir root;
    const QString desktop = root.filePath(QStringLiteral("Рабочий стол"));
    setDesktopFolder(desktop);
    // The Cyrillic folder names and the ';', '#', '%' and spaces test escaping in the entry's file
    // path and in its URL.
    const QString target = root.filePath(QStringLiteral("Мои тексты/book;1 #2%.txt"));
    ASSERT_TRUE(writeBytes(target, "text"));

    ASSERT_TRUE(CreateDesktopShortcut(target, QStringLiteral("book.txt")));
    const QString entry = desktop + QStringLiteral("/book.txt.desktop");
    const Validation v = validate(entry);
    EXPECT_EQ(v.exitCode, 0) << v.output.toStdString();
    EXPECT_FALSE(v.output.contains(QStringLiteral("error"))) << v.output.toStdString();
    const QStringList lines = QString::fromUtf8(readBytes(entry)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("Type=Link")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Name=book.txt")));
    // There must be exactly one URL line, and decoding it must give back the exact target. A '#'
    // or '%' left raw would break this round trip.
    const QStringList url = lines.filter(QRegularExpression(QStringLiteral("^URL=")));
    ASSERT_EQ(url.size(), 1);
    EXPECT_TRUE(url[0].startsWith(QStringLiteral("URL=file:///"))) << url[0].toStdString();
    EXPECT_EQ(QUrl(url[0].mid(4)).toLocalFile(), target);
    EXPECT_TRUE(QFileInfo(entry).permissions() & QFile::ExeOwner);
}

TEST(DesktopShortcut, NamesCannotAddLinesOrKeys)
{
    QTemporaryDir root;
    const QString desktop = root.filePath(QStringLiteral("Desktop"));
    setDesktopFolder(desktop);
    const QString target = root.filePath(QStringLiteral("doc.txt"));
    ASSERT_TRUE(writeBytes(target, "text"));
    // Each name tries to start a new line, key or group, or brings quotes, leading blanks, tabs,
    // backslashes, control characters or a path separator.
    const QString names[] = {
        QStringLiteral("book\nExec=rm -rf ~"),
        QStringLiteral("\"quoted\" 'name' \"Exec=x\""),
        QStringLiteral("a\r\nExec=x\r\n[Desktop Action x]"),
        QStringLiteral(" lead and\ttab"),
        QStringLiteral("back\\nslash\\"),
        QStringLiteral("[Desktop Entry]\nType=Application\nExec=evil"),
        QStringLiteral("ctl") + QChar(1) + QChar(0x7f) + QChar(0x85) + QChar(0x2028) + QStringLiteral("end"),
        QStringLiteral("a/b/../c"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // Emptying the desktop first leaves only the file this name produced, so it can be found
        // and checked alone.
        QDir(desktop).removeRecursively();
        ASSERT_TRUE(CreateDesktopShortcut(target, name));
        const QStringList files = QDir(desktop).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        EXPECT_FALSE(files[0].contains(QLatin1Char('/')) || files[0].contains(QLatin1Char('\n')));
        const QString entry = desktop + QLatin1Char('/') + files[0];
        const Validation v = validate(entry);
        EXPECT_EQ(v.exitCode, 0) << v.output.toStdString();
        const QStringList lines = QString::fromUtf8(readBytes(entry)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Five lines means the one group header and four keys. Injected text must not have become
        // lines of its own.
        ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\s*Exec"))).size(), 0);
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\["))).size(), 1);
        // value(0) gives an empty string when no Name line exists, so the comparison then fails
        // instead of crashing.
        const QString shown = unescape(lines.filter(QRegularExpression(QStringLiteral("^Name="))).value(0).mid(5));
        // The name reads back as given, except that odd control characters show as blanks.
        QString expected = name;
        // Newline, tab and carriage return survive because they have escapes. Other controls such
        // as U+0001, U+007F and U+0085 are expected as spaces. U+2028 is a line separator, not a
        // control, so it is replaced separately.
        for (QChar& c : expected)
            if (c.category() == QChar::Other_Control && c != QLatin1Char('\n') && c != QLatin1Char('\t')
                && c != QLatin1Char('\r'))
                c = QLatin1Char(' ');
        expected.replace(QChar(0x2028), QLatin1Char(' '));
        EXPECT_EQ(shown, expected);
    }
}

TEST(DesktopShortcut, TrueOnlyWhenWritten)
{
    QTemporaryDir root;
    const QString target = root.filePath(QStringLiteral("doc.txt"));
    ASSERT_TRUE(writeBytes(target, "text"));
    const QString plain = root.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(writeBytes(plain, "a regular file"));
    // Tests run as root, so a folder below a regular file is what cannot be written.
    for (const QString& desktop : {plain + QStringLiteral("/Desktop"), plain}) {
        SCOPED_TRACE(desktop.toStdString());
        setDesktopFolder(desktop);
        EXPECT_FALSE(CreateDesktopShortcut(target, QStringLiteral("doc")));
        EXPECT_EQ(readBytes(plain), "a regular file");
    }
    setDesktopFolder(root.filePath(QStringLiteral("Desktop")));
    // An empty target must also make the call return false.
    EXPECT_FALSE(CreateDesktopShortcut(QString(), QStringLiteral("doc")));
}
