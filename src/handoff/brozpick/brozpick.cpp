#include "handoff/brozpick/brozpick.h"

#include "handoff/brozpick/atspidocumentsource.h"
#include "handoff/brozpick/form1.h"
#include "services/language/lqzlibml.h"
#include "services/language/translateform.h"

#include <QApplication>

int RunBrozpick(const QStringList& words, std::unique_ptr<DocumentSource> source)
{
    LoadLanguageLibrary(QCoreApplication::applicationDirPath());
    TranslationHook = LibGetPerevod;
    int status = 0;
    {
        TForm1 form(source ? std::move(source) : std::make_unique<AtspiDocumentSource>());
        TranslateForm(&form);
        form.show();
        status = QApplication::exec();
    }
    TranslationHook = nullptr;
    FreeLanguageLibrary(lintora::services::isLanguageTestRun(words));
    return status;
}
