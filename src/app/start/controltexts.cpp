/*
 * Registers, for three engine control classes, the named text properties that form translation
 * reads and writes, each as a getter and setter pair: caption and hint for buttons, hintclose for
 * the bookmark panel and hint for the speed chooser.
 */
#include "app/start/controltexts.h"

#include "engine/bookmarks/zakladki.h"
#include "engine/controls/lqbutton.h"
#include "engine/controls/valuespeed.h"
#include "services/language/translateform.h"

namespace lintora::app {

using lintora::services::RegisterTranslatableClass;
using lintora::services::translatableText;

void registerControlTexts()
{
    RegisterTranslatableClass<TLqButton>({
        translatableText<TLqButton>("caption", &TLqButton::GetCaption, &TLqButton::SetCaption),
        translatableText<TLqButton>("hint", &TLqButton::GetHint, &TLqButton::SetHint),
    });
    RegisterTranslatableClass<TZakladki>({
        translatableText<TZakladki>("hintclose", &TZakladki::HintClose, &TZakladki::SetHintClose),
    });
    RegisterTranslatableClass<TValueSpeed>({
        translatableText<TValueSpeed>("hint", &TValueSpeed::GetHint, &TValueSpeed::SetHint),
    });
}

}
