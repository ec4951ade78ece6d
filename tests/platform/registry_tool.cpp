// Reads or writes one HKCU value from a separate process, for the cross-process registry test.
//   registry_tool set-sz KEY NAME VALUE | set-dword KEY NAME N | get KEY NAME
#include "platform/registry.h"

#include <QCoreApplication>

#include <cstdio>

using lintora::platform::Registry;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    Registry reg;
    if (!reg.OpenKey(args[2], true))
        return 3;
    if (args[1] == QLatin1String("set-sz") && args.size() == 5)
        return reg.WriteString(args[3], args[4]) ? 0 : 4;
    if (args[1] == QLatin1String("set-dword") && args.size() == 5)
        return reg.WriteInteger(args[3], args[4].toUInt()) ? 0 : 4;
    if (args[1] == QLatin1String("get")) {
        if (auto s = reg.ReadString(args[3])) {
            std::printf("sz:%s", s->toUtf8().constData());
            return 0;
        }
        if (auto d = reg.ReadInteger(args[3])) {
            std::printf("dword:%u", *d);
            return 0;
        }
        return 5;
    }
    return 2;
}
