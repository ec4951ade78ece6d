#include "services/conversion/htmlroad.h"

#include "services/conversion/loadhtml.h"
#include "services/language/lqzml.h"

#include <QString>

HTMLROAD_EXPORT bool HtmlRoadToTextFile(const char* Source, const char* Target,
                                        lintora::services::THtmlRoadTranslation Translation) noexcept
{
    if (!Source || !Target)
        return false;
    // The module keeps a translation hook of its own; the host lends its own for the one call.
    struct HookLoan {
        explicit HookLoan(TGetPerevodFunc hook) { TranslationHook = hook; }
        ~HookLoan() { TranslationHook = nullptr; }
    } loan(Translation);
    try {
        return HtmlToTextFile(QString::fromUtf8(Source), QString::fromUtf8(Target));
    } catch (...) {
        return false;
    }
}
