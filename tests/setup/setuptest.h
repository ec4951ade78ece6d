#pragma once

// What the setup tests share: the store as text and waiting for a file a started program writes.

#include "testutil.h"

#include "platform/files/registry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QThread>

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

// The per-user store as text, for comparing what setup wrote: one line per value,
// "<key path>|<value name>|<sz or dword>|<data>", keys depth first and everything in stored order.
inline QStringList dumpStore()
{
    QStringList lines;
    dumpKey(QString(), lines);
    return lines;
}

// The file's bytes once it holds whole lines (its writer may have created it and not yet written
// the rest); waits up to a minute, as a loaded machine may need. What it holds then, empty when
// it never appears.
inline QByteArray waitForFile(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray bytes = readBytes(path);
    while (!bytes.endsWith('\n') && timer.elapsed() < 60000) {
        QThread::msleep(20);
        bytes = readBytes(path);
    }
    return bytes;
}

}
