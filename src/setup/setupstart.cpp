#include "setup/setupstart.h"

#include "platform/application.h"
#include "services/language/interfacelanguage.h"
#include "services/language/lqzlibml.h"
#include "services/language/translateform.h"
#include "services/windows/weblink.h"
#include "setup/form1.h"

#include <QApplication>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace lintora::setup {

int start(QApplication& app)
{
    const QString ownFolder = QCoreApplication::applicationDirPath();
    LoadInterfaceLanguage(ownFolder + QStringLiteral("/program"));
    // The distribution is found relative to the current folder, whatever folder setup was started in.
    if (::chdir(QFile::encodeName(ownFolder).constData()) != 0) {
        const int error = errno;
        lintora::platform::LintoraApplication::presentError(
            QStringLiteral("%1: %2").arg(ownFolder, QString::fromLocal8Bit(std::strerror(error))));
        FreeInterfaceLanguage(false);
        return 1;
    }
    QCoreApplication::setApplicationName(QString::fromUtf8("Установка программы Lintora"));
    {
        TForm1 form;
        TranslateForm(&form);
        form.exec();
    }
    // A help page the desktop's opener refuses is still told before setup ends.
    lintora::services::waitForDesktopOpeners(10000);
    FreeInterfaceLanguage(lintora::services::isLanguageTestRun(app.arguments()));
    return 0;
}

}
