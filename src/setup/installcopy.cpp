#include "setup/installcopy.h"

#include "services/language/lqzml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool copyContent(int in, int out)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!writeAll(out, buffer.data(), n))
            return false;
    }
}

QString statusText(const QString& source, const QString& target)
{
    return T("Копирую:") + source + QStringLiteral(" -> ") + target;
}

QStringList entriesOf(const QString& folder, bool* readable)
{
    QDir dir(folder);
    *readable = dir.exists() && dir.isReadable();
    if (!*readable)
        return {};
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}

namespace lintora::setup {

bool copyFileReplacing(const QString& source, const QString& target)
{
    const QByteArray src = QFile::encodeName(source);
    const QByteArray dst = QFile::encodeName(target);
    const int in = ::open(src.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return false;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    QByteArray temp = dst + ".partXXXXXX";
    const int out = ::mkstemp(temp.data());
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = copyContent(in, out);
    ::close(in);
    ok = ok && ::fchmod(out, (st.st_mode & 07777 & ~(S_ISUID | S_ISGID)) | S_IRUSR | S_IWUSR) == 0;
    ok = ok && ::fsync(out) == 0;
    ok = ::close(out) == 0 && ok;
    ok = ok && ::rename(temp.constData(), dst.constData()) == 0;
    if (!ok)
        ::unlink(temp.constData());
    return ok;
}

bool makeFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    QDir().mkpath(folder);
    return QFileInfo(folder).isDir();
}

}

using lintora::setup::copyFileReplacing;
using lintora::setup::makeFolder;

bool CopyProgramFiles(const QString& Source, const QString& Target, InstallCopyLog& Log)
{
    bool readable = false;
    const QStringList names = entriesOf(Source, &readable);
    if (!readable)
        return false;
    static const QStringList kExtensions{QStringLiteral("EXE"), QStringLiteral("DLL"), QStringLiteral("HTM"),
                                         QStringLiteral("ICO"), QStringLiteral("BMP"), QStringLiteral("SO")};
    for (const QString& name : names) {
        const QFileInfo info(Source + name);
        if (!info.isFile())
            continue;
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const bool program = dot > 0 ? kExtensions.contains(name.mid(dot + 1).toUpper())
                                     : dot < 0 && (info.permissions() & QFileDevice::ExeOwner);
        if (!program)
            continue;
        if (Log.Status)
            Log.Status(statusText(Source + name, Target + name));
        if (!copyFileReplacing(Source + name, Target + name))
            Log.Failed << Target + name;
    }
    return true;
}

void CopyTree(const QString& Source, const QString& Target, InstallCopyLog& Log, bool KeepExisting)
{
    bool readable = false;
    const QStringList names = entriesOf(Source, &readable);
    if (!readable) {
        Log.Failed << Source;
        return;
    }
    for (const QString& name : names) {
        const QString from = Source + name;
        const QString to = Target + name;
        const QFileInfo info(from);
        if (info.isSymLink()) {
            if (Log.Status)
                Log.Status(statusText(from, to));
            if (KeepExisting && QFileInfo(to).exists())
                continue;
            const QByteArray link = QFile::encodeName(to);
            QByteArray pointed(PATH_MAX, '\0');
            const ssize_t n = ::readlink(QFile::encodeName(from).constData(), pointed.data(), pointed.size());
            bool ok = n > 0 && n < pointed.size();
            if (ok) {
                pointed.truncate(n);
                QByteArray temp = link + ".partXXXXXX";
                const int fd = ::mkstemp(temp.data());
                ok = fd >= 0;
                if (ok) {
                    ::close(fd);
                    ::unlink(temp.constData());
                    ok = ::symlink(pointed.constData(), temp.constData()) == 0;
                    if (ok && ::rename(temp.constData(), link.constData()) != 0) {
                        ::unlink(temp.constData());
                        ok = false;
                    }
                }
            }
            if (!ok)
                Log.Failed << to;
        } else if (info.isDir()) {
            if (!makeFolder(to)) {
                Log.Failed << to;
                continue;
            }
            CopyTree(from + QLatin1Char('/'), to + QLatin1Char('/'), Log, KeepExisting);
        } else if (info.isFile()) {
            if (KeepExisting && QFileInfo::exists(to))
                continue;
            if (Log.Status)
                Log.Status(statusText(from, to));
            if (!copyFileReplacing(from, to))
                Log.Failed << to;
        } else {
            Log.Failed << to;
        }
    }
}
