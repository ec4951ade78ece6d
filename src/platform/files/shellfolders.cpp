/*
 * Maps the shell folders to XDG paths built from the environment and QStandardPaths, read afresh
 * at every call. Every path except one taken from an absolute XDG_DATA_HOME depends on homeFolder,
 * so a missing home, or a home of "/", gives an empty string instead of a path at the file system
 * root.
 */
#include "platform/files/shellfolders.h"

#include <QDir>
#include <QStandardPaths>

namespace lintora::platform {

namespace {
QString homeFolder()
{
    const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
    if (home.isEmpty() || home == QLatin1String("/"))
        return {};
    return QDir::cleanPath(home);
}

QString dataHome()
{
    const QString xdg = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask, and the home default is used
    // instead.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    const QString home = homeFolder();
    return home.isEmpty() ? QString() : home + QStringLiteral("/.local/share");
}

QString standardOrEmpty(QStandardPaths::StandardLocation location)
{
    // The home check comes first, so without a usable home no location is asked for, whatever
    // QStandardPaths would answer.
    if (homeFolder().isEmpty())
        return {};
    const QString path = QStandardPaths::writableLocation(location);
    // A location that comes back as "/" is refused like an empty one.
    return path.isEmpty() || path == QLatin1String("/") ? QString() : QDir::cleanPath(path);
}
}

QString shellFolderPath(ShellFolder folder)
{
    switch (folder) {
    case ShellFolder::AppData: return dataHome();
    case ShellFolder::Personal: return standardOrEmpty(QStandardPaths::DocumentsLocation);
    case ShellFolder::Desktop: return standardOrEmpty(QStandardPaths::DesktopLocation);
    case ShellFolder::Programs: {
        const QString data = dataHome();
        return data.isEmpty() ? QString() : data + QStringLiteral("/applications");
    }
    }
    return {};
}

QString programFilesDir()
{
    const QString home = homeFolder();
    // For example, HOME=/home/a gives /home/a/.local/opt.
    return home.isEmpty() ? QString() : home + QStringLiteral("/.local/opt");
}

}
