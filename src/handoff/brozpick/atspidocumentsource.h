#pragma once

#include "handoff/brozpick/accessibilitybus.h"
#include "handoff/brozpick/documentsource.h"

#include <memory>
#include <optional>

// The page of the browser whose window stands highest, read through the desktop accessibility
// bus. A browser is an application on the bus, other than this process, that holds a shown web
// document. Each call on the bus waits at most one second, so a browser that hangs gives
// "no document" or a failed read, never a hung dialog.
class AtspiDocumentSource : public DocumentSource {
public:
    AtspiDocumentSource();
    ~AtspiDocumentSource() override;

    Found GetIEDocument() override;
    std::optional<QString> GetDocumentText(int mode) override;

private:
    std::unique_ptr<lintora::handoff::AccessibilityBus> m_bus;
    std::optional<lintora::handoff::AccessibleRef> m_document;
    std::optional<lintora::handoff::AccessibleRef> m_focused;
    lintora::handoff::BusCounting m_counting; // of the browser holding the page
};
