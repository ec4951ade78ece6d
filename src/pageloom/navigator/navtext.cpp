/*
 * Turns page titles into file names and saves read text. SanitizeFileName first turns refused
 * characters into blanks. It then walks the name, adding up the UTF-8 bytes each character will
 * take, and cuts before the first character that would pass 251 bytes, which leaves room for a
 * four-character extension. saveReadText writes the text to a temporary file, reads it back, and
 * places it with an atomic write.
 */
#include "pageloom/navigator/navtext.h"

#include "platform/files/atomicfile.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace {

constexpr qsizetype kMaxFileNameBytes = 255;
const QString kTextExtension = QStringLiteral(".txt");

bool isRefusedInName(QChar c)
{
    // Besides these twelve characters, only the Other_Control category is refused.
    static const QString twelve = QStringLiteral(":'|/\\;<>?,=\"");
    return twelve.contains(c) || c.category() == QChar::Other_Control;
}

// The bytes that the file name gets for the character at i of name, and how many UTF-16 units it
// takes: a pair is one character of 4 bytes; a lone surrogate is written as U+FFFD, 3 bytes.
std::pair<qsizetype, qsizetype> writtenBytes(const QString& name, qsizetype i)
{
    const QChar c = name.at(i);
    if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
        return {4, 2};
    // Characters from U+0800 up take three bytes; so does a lone surrogate, which is written as
    // U+FFFD.
    if (c.isSurrogate() || c.unicode() >= 0x800)
        return {3, 1};
    return {c.unicode() < 0x80 ? 1 : 2, 1};
}

}

QString SanitizeFileName(const QString& Text)
{
    QString name = Text;
    for (QChar& c : name)
        if (isRefusedInName(c))
            c = QLatin1Char(' ');
    // 255 - 4 = 251 bytes for the name itself.
    const qsizetype room = kMaxFileNameBytes - kTextExtension.size();
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < name.size();) {
        const auto [size, units] = writtenBytes(name, i);
        bytes += size;
        // Example: 125 Cyrillic letters at two bytes each take 250 bytes; the 126th would make
        // 252, so the name is cut to 125 letters.
        if (bytes > room) {
            name.truncate(i);
            break;
        }
        i += units;
    }
    return name;
}

namespace lintora::pageloom {

QString savedFileName(const QString& title)
{
    // "noname" goes through SanitizeFileName like any title.
    return SanitizeFileName(title.isEmpty() ? QStringLiteral("noname") : title) + kTextExtension;
}

QString withTrailingSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

bool isAbsoluteFolder(const QString& folder)
{
    return !folder.isEmpty() && QDir::isAbsolutePath(folder);
}

bool saveReadText(const QString& tempDir, const QString& saveDir, const QString& fileName, const QByteArray& text)
{
    if (!isAbsoluteFolder(tempDir) || !isAbsoluteFolder(saveDir) || fileName.isEmpty())
        return false;
    // The temporary name is fixed, so each save overwrites the same file.
    const QString tempPath = withTrailingSlash(tempDir) + QStringLiteral("~html_temp.txt");
    bool saved = false;
    {
        QFile temp(tempPath);
        // Only a complete write followed by a successful flush counts; the file is closed before
        // it is read back.
        if (temp.open(QIODevice::WriteOnly | QIODevice::Truncate) && temp.write(text) == text.size() && temp.flush()) {
            temp.close();
            const std::optional<QByteArray> written = lintora::platform::readWholeFile(tempPath);
            // The bytes read back are what gets placed, so the saved file holds what the temporary
            // file held.
            saved = written && lintora::platform::writeFileAtomically(withTrailingSlash(saveDir) + fileName, *written);
        }
    }
    // The QFile has gone out of scope before this, and the temporary file is removed whether or
    // not the save worked.
    QFile::remove(tempPath);
    return saved;
}

}
