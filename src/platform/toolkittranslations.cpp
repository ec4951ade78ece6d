#include "platform/toolkittranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace lintora::platform {

QTranslator* installToolkitTranslations(const QLocale& locale)
{
    static QPointer<QTranslator> installed;
    delete installed.data(); // a deleted translator removes itself from the application
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    installed = translator;
    return translator;
}

}
