#pragma once

#include "handoff/brozpick/accessibilitybus.h"
#include "handoff/brozpick/documentsource.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

// The page of the browser whose window stands highest, read through the desktop accessibility
// bus. A browser is an application on the bus, other than this process, that holds a shown web
// document. The look and each read keep the bus's limits (AccessibilityBus): a browser that stops
// answering, or one that dribbles answers past the bound, fails them with the reason, never hangs
// them.
class AtspiDocumentSource : public DocumentSource {
public:
    AtspiDocumentSource();
    ~AtspiDocumentSource() override;

    // A page that says it is still loading, or that its browser is still filling in, is waited for
    // this long before it is read.
    static constexpr int kLoadingWaitMs = 15000;
    // Reads after the first of a page its browser was still filling in, at most.
    static constexpr int kFillingReads = 4;

    Found GetIEDocument() override;
    std::optional<QString> GetDocumentText(int mode) override;
    void cancel() override;

private:
    std::unique_ptr<lintora::handoff::AccessibilityBus> connectBus();
    std::optional<QString> read(int mode);

    std::mutex m_busGuard; // m_bus is set on the reading thread and cancelled from another
    std::unique_ptr<lintora::handoff::AccessibilityBus> m_bus;
    std::atomic<bool> m_cancelled{false};
    std::optional<lintora::handoff::AccessibleRef> m_document;
    std::optional<lintora::handoff::AccessibleRef> m_focused;
    bool m_focusedIsField = false;
    bool m_filling = false; // the browser was still filling in its copy of the page when it was met
    lintora::handoff::BusCounting m_counting; // of the browser holding the page
};
