/*
 * Builds paths under the per-user data folder <AppData>/Tesmar/Lintora and creates folders along
 * the way. Every builder goes through GetDataFolder, which looks up the shell folder and creates
 * the data folder on each call. inDataFolder appends a file name, and dataSubfolder also creates
 * that subfolder through ensureFolder. An empty result at any step passes on as an empty path.
 */
#include "services/storage/readsys.h"

#include "services/language/lqzml.h"
#include "platform/files/pathpart.h"
#include "platform/files/shellfolders.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <vector>

using lintora::platform::ShellFolder;
using lintora::platform::fileNamePart;
using lintora::platform::safePathPart;
using lintora::platform::shellFolderPath;

namespace {

// Creates the folder when missing; "" when it cannot be made.
QString ensureFolder(const QString& path)
{
    if (path.isEmpty())
        return {};
    // An existing directory passes without calling mkpath, which would also make any missing
    // parents.
    if (QFileInfo(path).isDir() || QDir().mkpath(path))
        return path;
    return {};
}

QString inDataFolder(const QString& name)
{
    const QString data = GetDataFolder();
    // Without a data folder the result is empty, never a name relative to the working folder.
    return data.isEmpty() ? QString() : data + QLatin1Char('/') + name;
}

QString dataSubfolder(const QString& name)
{
    const QString path = inDataFolder(name);
    return path.isEmpty() ? QString() : ensureFolder(path);
}

}

QString GetAppDataFolder() { return shellFolderPath(ShellFolder::AppData); }
QString GetMyDocumentsFolder() { return shellFolderPath(ShellFolder::Personal); }
QString GetDesktopFolder() { return shellFolderPath(ShellFolder::Desktop); }

QString GetDataFolder()
{
    const QString appData = GetAppDataFolder();
    if (appData.isEmpty())
        return {};
    return ensureFolder(appData + QStringLiteral("/Tesmar/Lintora"));
}

const char* GetDataFolderPChar()
{
    // Handed to an outside library that keeps the pointer: the buffer lives until exit and only
    // grows, so an earlier pointer stays readable.
    static std::vector<std::vector<char>> buffers;
    const QByteArray path = GetDataFolder().toUtf8();
    // A buffer is added only when the path differs from the last one, so repeated calls for the
    // same folder return the same pointer; earlier buffers are kept and never freed.
    if (buffers.empty() || std::strcmp(buffers.back().data(), path.constData()) != 0) {
        // path.size() + 11 zero bytes: the terminating NUL plus 10 spare characters.
        std::vector<char> buffer(static_cast<size_t>(path.size()) + 11, '\0');
        std::memcpy(buffer.data(), path.constData(), static_cast<size_t>(path.size()));
        buffers.push_back(std::move(buffer));
    }
    return buffers.back().data();
}

QString GetConvertBufferPath() { return inDataFolder(QStringLiteral("rtbufer.txt")); }
QString GetReadBufferPath(const QString& tag)
{
    // Separators are stripped from the tag so the file stays directly in the data folder: tag
    // "a/b" gives "rbuferab.txt".
    return inDataFolder(QStringLiteral("rbufer") + QString(tag).remove(QLatin1Char('/')).remove(QLatin1Char('\\')) + QStringLiteral(".txt"));
}
QString GetUnicodeBufferPath() { return inDataFolder(QStringLiteral("ubufer.txt")); }
QString GetReverseBufferPath() { return inDataFolder(QStringLiteral("iabufer.txt")); }
QString GetSettingsPath() { return inDataFolder(QStringLiteral("ssread.dat")); }
QString GetPropertyTextPath() { return inDataFolder(QStringLiteral("PropertyText.dat")); }
QString GetResultsPath() { return inDataFolder(QStringLiteral("sresult.dat")); }
QString GetInternetFolder() { return dataSubfolder(QStringLiteral("internet")); }
QString GetPersonalFolder() { return dataSubfolder(safePathPart(T("Личная папка"))); }
QString GetHelpFolder() { return dataSubfolder(QStringLiteral("Help")); }
QString GetUrlFolder() { return dataSubfolder(QStringLiteral("url")); }
QString GetTempFolder() { return dataSubfolder(QStringLiteral("temp")); }

QString GetBookmarkFolder(const QString& document)
{
    // Documents may carry Windows separators from older lists; both count.
    QString name = fileNamePart(document);
    const QFileInfo info(document);
    if (!document.isEmpty() && info.isFile()) {
        const auto size = static_cast<quint64>(info.size());
        // The size is split into two 32-bit halves: a 5,000,000,000-byte file gives the suffix
        // "_1_705032704".
        name += QStringLiteral("_%1_%2").arg(size >> 32).arg(size & 0xFFFFFFFFu);
    }
    // The zakladki root is created before the document's own folder; when the root cannot be made,
    // neither is made.
    const QString root = dataSubfolder(QStringLiteral("zakladki"));
    if (root.isEmpty())
        return {};
    return ensureFolder(root + QLatin1Char('/') + safePathPart(name));
}

QString GetBookmarkFilePath(const QString& document)
{
    const QString folder = GetBookmarkFolder(document);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/zakladki.txt");
}

QString GetClipboardDocName()
{
    const QString data = GetDataFolder();
    // Only the name is built here: nothing is created beyond the data folder.
    return data.isEmpty() ? QString() : data + QLatin1Char('/') + T("Текст из буфера обмена") + QStringLiteral(".txt");
}
