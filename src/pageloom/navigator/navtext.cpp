#include "pageloom/navigator/navtext.h"

#include "platform/files/atomicfile.h"

#include <QDir>
#include <QFile>

namespace {

constexpr qsizetype kMaxFileNameBytes = 255;
const QString kTextExtension = QStringLiteral(".txt");

bool isRefusedInName(QChar c)
{
    static const QString twelve = QStringLiteral(":'|/\\;<>?,=\"");
    return twelve.contains(c) || c.category() == QChar::Other_Control;
}

qsizetype utf8Length(QChar c) { return c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3; }

}

QString SanitizeFileName(const QString& Text)
{
    QString name = Text;
    for (QChar& c : name)
        if (isRefusedInName(c))
            c = QLatin1Char(' ');
    // A surrogate pair is two halves of 2 bytes each in this count: 4 bytes, as UTF-8 writes it.
    const qsizetype room = kMaxFileNameBytes - kTextExtension.size();
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        bytes += c.isSurrogate() ? 2 : utf8Length(c);
        if (bytes > room) {
            const bool splitsPair = i > 0 && c.isLowSurrogate() && name.at(i - 1).isHighSurrogate();
            name.truncate(splitsPair ? i - 1 : i);
            break;
        }
    }
    return name;
}

namespace lintora::pageloom {

QString savedFileName(const QString& title)
{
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
    const QString tempPath = withTrailingSlash(tempDir) + QStringLiteral("~html_temp.txt");
    bool saved = false;
    {
        QFile temp(tempPath);
        if (temp.open(QIODevice::WriteOnly | QIODevice::Truncate) && temp.write(text) == text.size() && temp.flush()) {
            temp.close();
            const std::optional<QByteArray> written = lintora::platform::readWholeFile(tempPath);
            saved = written && lintora::platform::writeFileAtomically(withTrailingSlash(saveDir) + fileName, *written);
        }
    }
    QFile::remove(tempPath);
    return saved;
}

}
