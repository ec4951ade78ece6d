/*
 * Reads menuvane's command-line switches and keeps the session bus's activation file for it. The
 * file lives under the user's data folder, and its bytes are a [D-BUS Service] section with the
 * bus name and an Exec line. That line is the program path single-quoted for the bus's word
 * splitting, then with every backslash doubled for its unescaping. registerMenuvane refuses paths
 * holding a line break or NUL, creates the folder, and writes only when the bytes on disk differ;
 * unregisterMenuvane deletes the file, and busDaemonCall builds messages addressed to the bus
 * daemon itself.
 */
#include "handoff/menuvane/menuvaneregistration.h"

#include "platform/files/atomicfile.h"
#include "platform/files/shellfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace lintora::handoff {

// Addresses the bus daemon by its well-known name, path and interface; the server sends
// RequestName, ReleaseName and GetId through it.
QDBusMessage busDaemonCall(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), method);
    call.setArguments(arguments);
    return call;
}

namespace {
// The size test allows exactly one leading sign: "-Embedding" against EMBEDDING is 10 = 9 + 1
// characters, starts with '-', and "Embedding" equals the word in any case, so it matches, while
// "--EMBEDDING" (11 characters) does not.
bool isSwitch(const QString& argument, QLatin1String word)
{
    return argument.size() == word.size() + 1
        && (argument.startsWith(QLatin1Char('/')) || argument.startsWith(QLatin1Char('-')))
        && QStringView(argument).mid(1).compare(word, Qt::CaseInsensitive) == 0;
}

bool hasSwitch(const QStringList& arguments, QLatin1String word)
{
    return std::any_of(arguments.cbegin(), arguments.cend(), [&](const QString& a) { return isSwitch(a, word); });
}

// Always false, so a caller can return fail(...) in one step.
bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}
}

// Each switch is searched over the whole list, so order does not matter: {"/unregserver",
// "-RegServer"} gives RegServer.
MenuvaneStartMode menuvaneStartMode(const QStringList& arguments)
{
    if (hasSwitch(arguments, QLatin1String("REGSERVER")))
        return MenuvaneStartMode::RegServer;
    if (hasSwitch(arguments, QLatin1String("UNREGSERVER")))
        return MenuvaneStartMode::UnregServer;
    return MenuvaneStartMode::Serve;
}

// Example: /opt/it's becomes '/opt/it'\''s': the quote closes, an escaped quote follows, and a new
// quote opens.
QString quoteForBusExec(const QString& path)
{
    QString quoted = path;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString menuvaneServiceFile()
{
    const QString data = lintora::platform::shellFolderPath(lintora::platform::ShellFolder::AppData);
    if (data.isEmpty())
        return {};
    return data + QStringLiteral("/dbus-1/services/") + QLatin1String(kMenuvaneBusName) + QStringLiteral(".service");
}

QByteArray menuvaneServiceContent(const QString& program)
{
    // The bus reads "\" in a value as an escape before it splits the Exec line into words (an
    // unknown escape makes it ignore the whole file), so each "\" of the quoted line is doubled.
    QString exec = quoteForBusExec(program) + QStringLiteral(" -Embedding");
    // Example: for /a\b the quoted line '/a\b' -Embedding becomes '/a\\b' -Embedding, which the
    // bus turns back into the first form.
    exec.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return (QStringLiteral("[D-BUS Service]\nName=") + QLatin1String(kMenuvaneBusName) + QStringLiteral("\nExec=") + exec
            + QLatin1Char('\n'))
        .toUtf8();
}

bool registerMenuvane(const QString& program, QString* error)
{
    const QString file = menuvaneServiceFile();
    if (file.isEmpty())
        return fail(error, QStringLiteral("no data folder (neither XDG_DATA_HOME nor HOME is set)"));
    // A line break would end the Exec line early and start a line of its own.
    if (program.contains(QLatin1Char('\n')) || program.contains(QLatin1Char('\r')) || program.contains(QChar(0)))
        return fail(error, QStringLiteral("the program's path holds a line break: ") + program);
    const QByteArray content = menuvaneServiceContent(program);
    // The bus rereads its service folders on every change there, so an unchanged file stays as it is.
    if (lintora::platform::readWholeFile(file) == content)
        return true;
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return fail(error, QStringLiteral("cannot create the folder ") + folder);
    if (!lintora::platform::writeFileAtomically(file, content))
        return fail(error, QStringLiteral("cannot write ") + file);
    return true;
}

bool unregisterMenuvane()
{
    const QString file = menuvaneServiceFile();
    // No data folder or no file counts as already unregistered, so a second UNREGSERVER also gives
    // true.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return true;
    return QFile::remove(file);
}

}
