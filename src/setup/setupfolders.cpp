#include "setup/setupfolders.h"

#include "platform/files/registry.h"
#include "platform/files/shellfolders.h"

using lintora::platform::Registry;

QString GetProgramFilesFolder()
{
    Registry reg(Registry::LocalMachine);
    if (!reg.OpenKey(QStringLiteral("Software\\Microsoft\\windows\\CurrentVersion"), false))
        return {};
    const QString value = reg.ReadString(QStringLiteral("ProgramFilesDir")).value_or(QString());
    // The text ends at its first NUL, as a C buffer would.
    return value.left(value.indexOf(QChar(0)));
}

QString GetProgramsFolder() { return lintora::platform::shellFolderPath(lintora::platform::ShellFolder::Programs); }
