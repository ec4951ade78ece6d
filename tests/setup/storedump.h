#pragma once

// The per-user store as text, for comparing what setup wrote: one line per value,
// "<key path>|<value name>|<sz or dword>|<data>", keys depth first and everything in stored order.

#include "platform/registry.h"

#include <QStringList>

namespace lintora::test {

inline void dumpKey(const QString& path, QStringList& lines)
{
    using lintora::platform::Registry;
    Registry reg(Registry::CurrentUser);
    if (!reg.OpenKey(path, false))
        return;
    for (const QString& name : reg.GetValueNames()) {
        if (reg.GetDataType(name) == Registry::DWord)
            lines << path + QStringLiteral("|") + name + QStringLiteral("|dword|") + QString::number(*reg.ReadInteger(name));
        else
            lines << path + QStringLiteral("|") + name + QStringLiteral("|sz|") + reg.ReadString(name).value_or(QString());
    }
    for (const QString& key : reg.GetKeyNames())
        dumpKey(path.isEmpty() ? key : path + QLatin1Char('\\') + key, lines);
}

inline QStringList dumpStore()
{
    QStringList lines;
    dumpKey(QString(), lines);
    return lines;
}

}
