#pragma once

#include <QByteArray>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariantList>

// How the session bus finds menuvane: one activation file in the user's D-Bus services folder,
// which the bus reads again whenever the folder changes.

namespace lintora::handoff {

// The bus name, object path and interface under which menuvane serves.
inline constexpr const char* kMenuvaneBusName = "menuvane.Application";
inline constexpr const char* kMenuvaneObjectPath = "/Application";
inline constexpr const char* kMenuvaneInterface = "menuvane.IMenuvaneHandoff";

// A call of the bus's own method `method` (org.freedesktop.DBus) with these arguments.
QDBusMessage busDaemonCall(const QString& method, const QVariantList& arguments = {});

// What the command line asks for. Switches start with "/" or "-" and are matched in any letter
// case; REGSERVER wins over UNREGSERVER, and everything else (AUTOMATION, EMBEDDING, other words,
// nothing) means serve.
enum class MenuvaneStartMode { RegServer, UnregServer, Serve };
MenuvaneStartMode menuvaneStartMode(const QStringList& arguments);

// The program as the bus's Exec line takes it: the whole path in single quotes, each ' inside
// written as '\'', so blanks, quotes, "\" and "$" stay part of the path.
QString quoteForBusExec(const QString& path);

// $XDG_DATA_HOME/dbus-1/services/menuvane.Application.service (default ~/.local/share); empty
// without a data folder.
QString menuvaneServiceFile();

// The activation file's bytes (UTF-8) for the program at the absolute path `program`: its Exec
// line is quoteForBusExec(program) + " -Embedding" with every "\" written "\\", as the bus
// unescapes a value before it splits it into words.
QByteArray menuvaneServiceContent(const QString& program);

// Writes the activation file for `program` atomically, creating its folder, and leaves a file
// that already holds the same bytes untouched. False with the reason in *error (when given) when
// there is no data folder, the path cannot stand on one Exec line, or the file cannot be written.
bool registerMenuvane(const QString& program, QString* error = nullptr);

// Removes the activation file. False only when a file was there and could not be removed.
bool unregisterMenuvane();

}
