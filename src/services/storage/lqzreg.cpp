/*
 * Reads and writes the program's per-user registry values and reads the hand-over file. Every
 * value goes through readValue or writeValue, which open kKey under the current user afresh on
 * each call. ProgramBuildOf and ProgramFileName map between builds 0 to 2 and their program names,
 * and setBuild joins the install folder with one of those names. ReadBufferFile takes its path
 * from FileLqzBufer and sends the hand-over receipt once the file has been read through.
 */
#include "services/storage/lqzreg.h"

#include "platform/files/pathpart.h"
#include "platform/files/registry.h"
#include "services/storage/handoverreceipt.h"

#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using lintora::platform::Registry;

namespace {

const QString kKey = QString::fromLatin1(kLintoraKey);

QString readValue(const char* name)
{
    Registry reg(Registry::CurrentUser);
    if (!reg.OpenKey(kKey, true))
        return {};
    // A missing or unreadable value comes back empty, the same as a key that would not open.
    return reg.ReadString(QString::fromLatin1(name)).value_or(QString());
}

bool writeValue(const char* name, const QString& value)
{
    Registry reg(Registry::CurrentUser);
    return reg.OpenKey(kKey, true) && reg.WriteString(QString::fromLatin1(name), value);
}

bool setBuild(const char* name, int build)
{
    const QString program = ProgramFileName(build);
    if (program.isEmpty())
        return false;
    // GetInstallFolder already ends in a separator, so "/opt/x/" + "lintoras" gives
    // "/opt/x/lintoras"; an empty FilePath writes the bare name.
    return writeValue(name, GetInstallFolder() + program);
}

}

QString GetWordProgramPath() { return readValue("FileLqzWExe"); }
QString GetIEProgramPath() { return readValue("FileLqzIEExe"); }
QString GetBufferFilePath() { return readValue("FileLqzBufer"); }

QString GetInstallFolder()
{
    QString folder = readValue("FilePath");
    // Both separators count, so a stored Windows-style folder gets no second one.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder;
}

bool SetWordProgramPath(const QString& path) { return writeValue("FileLqzWExe", path); }
bool SetIEProgramPath(const QString& path) { return writeValue("FileLqzIEExe", path); }
bool SetInstallFolder(const QString& Folder) { return writeValue("FilePath", Folder); }
bool SetTempPath(const QString& Path) { return writeValue("TempPath", Path); }
bool SetMainProgramPath(const QString& Path) { return writeValue("FileLqzExe", Path); }
bool SetBufferFilePath(const QString& Path) { return writeValue("FileLqzBufer", Path); }

int ProgramBuildOf(const QString& path)
{
    QString name = lintora::platform::fileNamePart(path);
    // lastIndexOf gives -1 when there is no colon, so mid(0) keeps the whole name;
    // "c:lintoras.exe" keeps "lintoras.exe".
    name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
    // Capitals of a to z only, as the stored values were compared.
    for (QChar& c : name) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    // The array indexes are the build numbers, in the same order as ProgramFileName's cases.
    static const char* const names[] = {"LINTORA", "LINTORAS", "LINTORAP"};
    for (int build = 0; build < 3; ++build) {
        const QString bare = QString::fromLatin1(names[build]);
        if (name == bare || name == bare + QStringLiteral(".EXE"))
            return build;
    }
    return -1;
}

QString ProgramFileName(int build)
{
    switch (build) {
    case 0: return QStringLiteral("lintora");
    case 1: return QStringLiteral("lintoras");
    case 2: return QStringLiteral("lintorap");
    default: return {};
    }
}

int GetWordProgramBuild() { return ProgramBuildOf(GetWordProgramPath()); }
int GetIEProgramBuild() { return ProgramBuildOf(GetIEProgramPath()); }
bool SetWordProgramBuild(int build) { return setBuild("FileLqzWExe", build); }
bool SetIEProgramBuild(int build) { return setBuild("FileLqzIEExe", build); }

QByteArray ReadBufferFile()
{
    const QString path = GetBufferFilePath();
    if (path.isEmpty())
        return {};
    // Only an ordinary file is a hand-over file: a device or a pipe could be read forever, and
    // opening a pipe would wait for its writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxHandedBytes) {
        ::close(fd);
        return {};
    }
    QFile file;
    // Once open succeeds, QFile owns the descriptor and closes it itself; only a failed open
    // leaves the close to this code.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    QByteArray text;
    // taken also counts the bytes dropped after a NUL, so the limit bounds the bytes read, not the
    // text kept; a file that has grown since fstat still stops at kMaxHandedBytes.
    for (qint64 taken = 0; taken < kMaxHandedBytes;) {
        const QByteArray block = file.read(std::min<qint64>(1000, kMaxHandedBytes - taken));
        // A read error discards what was gathered, and no receipt is sent.
        if (file.error() != QFileDevice::NoError)
            return {};
        if (block.isEmpty())
            break;
        taken += block.size();
        // A NUL cuts off the rest of its own block only.
        const qsizetype nul = block.indexOf('\0');
        text += nul < 0 ? block : block.left(nul);
    }
    // Reached only when the loop ends without a read error, either at end of file or at the limit.
    lintora::services::SendHandOverReceipt();
    return text;
}
