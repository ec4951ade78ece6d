/*
 * Shows the brozpick window over the given page source, or over the accessibility-bus one when
 * none is given, and turns a clean exit with nothing handed over into kNothingHandedOver.
 */
#include "handoff/brozpick/brozpick.h"

#include "handoff/brozpick/atspidocumentsource.h"
#include "handoff/brozpick/form1.h"
#include "services/language/interfacelanguage.h"
#include "services/language/lqzlibml.h"
#include "services/language/translateform.h"

#include <QApplication>

int RunBrozpick(const QStringList& words, std::unique_ptr<DocumentSource> source)
{
    LoadInterfaceLanguage(QCoreApplication::applicationDirPath());
    int status = 0;
    {
        TForm1 form(source ? std::move(source) : std::make_unique<AtspiDocumentSource>());
        TranslateForm(&form);
        form.show();
        status = QApplication::exec();
        if (status == 0 && !form.handedOver())
            status = kNothingHandedOver;
    }
    FreeInterfaceLanguage(lintora::services::isLanguageTestRun(words));
    return status;
}
