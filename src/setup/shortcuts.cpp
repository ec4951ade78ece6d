/*
 * Writes and deletes the installer's freedesktop desktop-entry files in the start-menu group
 * folder and on the desktop. Creation goes through writeEntry, which makes the target folder if
 * needed, writes the entry with writeFileAtomically and only then sets its permissions. Deletion
 * goes through removeRegularFile, so links and folders are never removed. GetStartMenuGroupFolder
 * is the single source of the group path for both creating and removing. desktopEntryFor builds
 * the entry text: quoteExecArgument quotes one Exec argument, and escapeDesktopValue then escapes
 * the whole value.
 */
#include "setup/shortcuts.h"

#include "platform/files/atomicfile.h"
#include "platform/files/pathpart.h"
#include "services/fileops/desktopentry.h"
#include "services/language/lqzml.h"
#include "services/storage/readsys.h"
#include "setup/setupfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using lintora::platform::safePathPart;
using lintora::services::escapeDesktopValue;

namespace {

// Creating and removing both derive the file name here, so one link name always maps to the same
// file. For example, "Help", which safePathPart leaves as it is, becomes "Help.desktop".
QString entryFileName(const QString& name) { return safePathPart(name) + QStringLiteral(".desktop"); }

// An entry file in folder, written whole, with the given permissions; false when not written.
bool writeEntry(const QString& folder, const QString& name, const QByteArray& entry, QFile::Permissions permissions)
{
    // An empty folder means its place is unknown, so nothing is written. mkpath is tried only when
    // the folder is not already a directory, and it creates every missing level.
    if (folder.isEmpty() || !(QFileInfo(folder).isDir() || QDir().mkpath(folder)))
        return false;
    const QString path = folder + QLatin1Char('/') + entryFileName(name);
    // Permissions are set only after a successful write. A file that was written but whose
    // permissions could not be set stays on disk, yet the result is still false.
    return lintora::platform::writeFileAtomically(path, entry) && QFile::setPermissions(path, permissions);
}

void removeRegularFile(const QString& path)
{
    const QFileInfo info(path);
    // isFile() follows links, so the isSymLink() test is what keeps a link to a regular file from
    // being removed. Missing paths and folders fail isFile() and are skipped.
    if (info.isFile() && !info.isSymLink())
        QFile::remove(path);
}

// The two names the desktop link may carry: the one it is made with, and the composed one.
QStringList desktopLinkNames()
{
    QStringList names {T("Тренажер скорочтения Lintora")};
    const QString composed = T("Тренажер скорочтения") + QStringLiteral(" Lintora");
    // The second name is added only when the translated composition differs, so the same file is
    // never removed twice.
    if (composed != names.first())
        names << composed;
    return names;
}

// Mode 0644, used for the start-menu entries.
const QFile::Permissions kEntryMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
// Mode 0755: the desktop link additionally gets execute permission for owner, group and others.
const QFile::Permissions kLauncherMode = kEntryMode | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

}

QString GetStartMenuGroupFolder()
{
    const QString programs = GetProgramsFolder();
    // An unknown applications folder gives "", which makes every create and remove of the group a
    // no-op.
    return programs.isEmpty() ? QString() : programs + QLatin1Char('/') + safePathPart(T("Тренажер скорочтения (Lintora)"));
}

bool CreateStartMenuLink(const QString& Target, const QString& Description, const QString& LinkName)
{
    return writeEntry(GetStartMenuGroupFolder(), LinkName, lintora::setup::desktopEntryFor(Target, Description, LinkName),
                      kEntryMode);
}

void RemoveStartMenuLink(const QString& LinkName)
{
    const QString group = GetStartMenuGroupFolder();
    if (!group.isEmpty())
        removeRegularFile(group + QLatin1Char('/') + entryFileName(LinkName));
}

bool CreateDesktopLink(const QString& Target, const QString& Name)
{
    return writeEntry(GetDesktopFolder(), Name, lintora::setup::desktopEntryFor(Target, Name, Name), kLauncherMode);
}

void RemoveStartMenuGroup()
{
    const QString group = GetStartMenuGroupFolder();
    // Only a real directory is emptied. A symlink in the group's place, or a file there, is left
    // untouched.
    if (group.isEmpty() || !QFileInfo(group).isDir() || QFileInfo(group).isSymLink())
        return;
    const QDir dir(group);
    // Hidden and System include dot-files. NoSymLinks keeps links out of the list;
    // removeRegularFile would skip them anyway.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
        removeRegularFile(dir.filePath(name));
    // Stays when anything is left in it.
    QDir().rmdir(group);
}

void RemoveDesktopLink()
{
    const QString desktop = GetDesktopFolder();
    if (desktop.isEmpty())
        return;
    for (const QString& name : desktopLinkNames())
        removeRegularFile(desktop + QLatin1Char('/') + entryFileName(name));
}

namespace lintora::setup {

// Only the file-name part is checked, so in "/opt/a.b/prog" the dot in the folder does not count;
// "help.html" is a document.
bool isProgramTarget(const QString& target) { return !lintora::platform::fileNamePart(target).contains(QLatin1Char('.')); }

QString quoteExecArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        // Trace: a"b%c becomes "a\"b%%c". The backslash goes before the character, while % is
        // doubled by adding a second % before it.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

QByteArray desktopEntryFor(const QString& Target, const QString& Description, const QString& Name)
{
    // The cleaned path feeds Exec, while its absolute folder feeds both Path and Icon.
    const QString target = QDir::cleanPath(Target);
    const QString folder = QFileInfo(target).absolutePath();
    QString text = QStringLiteral("[Desktop Entry]\nVersion=1.0\nType=Application\nName=") + escapeDesktopValue(Name)
        + QLatin1Char('\n');
    if (Description != Name)
        text += QStringLiteral("Comment=") + escapeDesktopValue(Description) + QLatin1Char('\n');
    if (isProgramTarget(target)) {
        // GLib looks for the program before it turns %% back into %, so such a path is started
        // through env, which it finds.
        const QString exec = (target.contains(QLatin1Char('%')) ? QStringLiteral("env ") : QString()) + quoteExecArgument(target);
        text += QStringLiteral("Exec=") + escapeDesktopValue(exec) + QStringLiteral("\nPath=")
            + escapeDesktopValue(folder) + QStringLiteral("\nIcon=") + escapeDesktopValue(folder + QStringLiteral("/1.ico"))
            + QLatin1Char('\n');
    } else {
        // toEncoded percent-escapes the path, so the URL is ASCII; quoteExecArgument then doubles
        // each of its '%' characters.
        const QString url = QString::fromLatin1(QUrl::fromLocalFile(target).toEncoded());
        text += QStringLiteral("Exec=xdg-open ") + escapeDesktopValue(quoteExecArgument(url)) + QLatin1Char('\n');
    }
    text += QStringLiteral("Categories=Education;\n");
    // The entry text is handed back as UTF-8 bytes, which writeEntry writes unchanged.
    return text.toUtf8();
}

}
