#include "app/settings/restarter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace lintora::app {

bool startRestarter()
{
    const QString folder = QCoreApplication::applicationDirPath();
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // By absolute path with an argument list: no shell and no search path take part.
    return QProcess::startDetached(QDir(folder).absoluteFilePath(QStringLiteral("tornhop")),
                                   {program, QString::number(QCoreApplication::applicationPid())}, folder);
}

}
