// The reading engine's own controls in the window-translation table.
#include "services/language/translateform.h"

#include "engine/bookmarks/zakladki.h"
#include "engine/controls/lqbutton.h"
#include "engine/controls/mystatictext.h"
#include "engine/controls/panelcontrol.h"
#include "engine/controls/valuespeed.h"
#include "engine/indicators/lqzlabel.h"

namespace lintora::services {

namespace {

template <class Control>
TranslatableText hint()
{
    return translatableText<Control>("hint", &QWidget::toolTip, &QWidget::setToolTip);
}

}

std::vector<TranslatableClass> engineControlClasses()
{
    using lintora::engine::PanelControl;
    std::vector<TranslatableClass> classes;
    classes.push_back(translatableClass<PanelControl>(
        {translatableText<PanelControl>("caption", &PanelControl::GetCaption, &PanelControl::SetCaption),
         hint<PanelControl>()}));
    classes.push_back(translatableClass<TLqButton>(
        {translatableText<TLqButton>("caption", &TLqButton::GetCaption, &TLqButton::SetCaption), hint<TLqButton>()}));
    classes.push_back(translatableClass<TMyStaticText>(
        {translatableText<TMyStaticText>("caption", &TMyStaticText::GetCaption, &TMyStaticText::SetCaption),
         {QStringLiteral("lcaption"),
          [](const QObject* o) { return joinLines(static_cast<const TMyStaticText*>(o)->GetLCaptionCopy()); },
          [](QObject* o, const QString& v) { static_cast<TMyStaticText*>(o)->SetLCaption(splitLines(v)); }},
         hint<TMyStaticText>()}));
    // The text goes through its write accessor, which repaints.
    classes.push_back(translatableClass<TLqzLabel>(
        {translatableText<TLqzLabel>("text", &TLqzLabel::GetText, &TLqzLabel::SetText), hint<TLqzLabel>()}));
    // HintClose goes through its write accessor, which passes it to the close button. The tabs,
    // the view and the chooser's rows are parts of their control, not of the window.
    classes.push_back(translatableClass<TZakladki>(
        {translatableText<TZakladki>("hintclose", &TZakladki::HintClose, &TZakladki::SetHintClose),
         hint<TZakladki>()},
        true));
    classes.push_back(translatableClass<TValueSpeed>({hint<TValueSpeed>()}, true));
    return classes;
}

}
