#include "handoff/brozpick/atspidocumentsource.h"

#include "handoff/brozpick/pagetext.h"
#include "handoff/brozpick/windowstacking.h"

#include <atspi/atspi-constants.h>

#include <unistd.h>

#include <algorithm>

using lintora::handoff::AccessibilityBus;
using lintora::handoff::AccessibleRef;
using lintora::handoff::Application;

namespace {

// The applications other than this process, the one owning the highest window first; in the
// bus's order where there is no X display to ask.
std::vector<Application> byWindowStacking(std::vector<Application> apps)
{
    apps.erase(std::remove_if(apps.begin(), apps.end(), [](const Application& a) { return a.pid == ::getpid(); }), apps.end());
    if (const std::optional<std::vector<pid_t>> stacking = lintora::handoff::processesByWindowStacking()) {
        auto rank = [&](const Application& a) { return std::find(stacking->begin(), stacking->end(), pid_t(a.pid)) - stacking->begin(); };
        std::stable_sort(apps.begin(), apps.end(), [&](const Application& a, const Application& b) { return rank(a) < rank(b); });
    }
    return apps;
}

}

AtspiDocumentSource::AtspiDocumentSource() = default;
AtspiDocumentSource::~AtspiDocumentSource() = default;

std::unique_ptr<AccessibilityBus> AtspiDocumentSource::connectBus()
{
    std::unique_ptr<AccessibilityBus> bus = AccessibilityBus::connect(AccessibilityBus::findAddress());
    const std::lock_guard<std::mutex> lock(m_busGuard);
    if (bus && m_cancelled)
        bus->cancel();
    return bus;
}

void AtspiDocumentSource::cancel()
{
    const std::lock_guard<std::mutex> lock(m_busGuard);
    m_cancelled = true;
    if (m_bus)
        m_bus->cancel();
}

DocumentSource::Found AtspiDocumentSource::GetIEDocument()
{
    std::unique_ptr<AccessibilityBus> bus = connectBus();
    if (!bus)
        return Found::NoBrowser;
    {
        const std::lock_guard<std::mutex> lock(m_busGuard);
        m_bus = std::move(bus);
    }
    m_bus->beginRead();
    // A browser that does not answer is passed over for the next; when none holds a page, its
    // failure says why there is none.
    std::optional<ReadError> failure;
    for (const Application& app : byWindowStacking(m_bus->applications())) {
        std::optional<AccessibleRef> document;
        try {
            document = m_bus->findDocument(app.root, kLoadingWaitMs, &m_filling);
        } catch (const ReadError& e) {
            if (e.why() == ReadFailure::Cancelled)
                throw;
            if (!failure)
                failure = e;
            continue;
        }
        if (!document)
            continue;
        m_counting = lintora::handoff::BusCounting::ofToolkit(m_bus->toolkitName(app.root));
        m_bus->connectDirectly(app);
        m_focused = m_bus->findWithState(*document, ATSPI_STATE_FOCUSED);
        m_focusedIsField = m_focused && lintora::handoff::isFormFieldRole(m_bus->role(*m_focused));
        m_document = document;
        return Found::Ready;
    }
    if (failure)
        throw *failure;
    return Found::NoBrowser;
}

std::optional<QString> AtspiDocumentSource::GetDocumentText(int mode)
{
    if (!m_bus || !m_document)
        return std::nullopt;
    m_bus->beginRead();
    // A page still loading is still building its tree: read it once it has loaded, or, for one
    // that never ends loading, after a while as it stands.
    m_bus->waitWhileBusy(*m_document, kLoadingWaitMs);
    std::optional<QString> text = read(mode);
    // A browser still filling in its copy of the page when met answers from a part of it for a
    // while: read again until two reads agree (a page that keeps changing gives its last read).
    for (int again = 0; m_filling && again < kFillingReads; ++again) {
        std::optional<QString> next = read(mode);
        const bool same = next == text;
        text = std::move(next);
        if (same)
            break;
    }
    return text;
}

std::optional<QString> AtspiDocumentSource::read(int mode)
{
    using Fetch = AccessibilityBus::Fetch;
    switch (mode) {
    case 1:
        return lintora::handoff::readableText(m_bus->fetchTree(*m_document, Fetch::Text, m_counting));
    case 2:
        if (!m_focused)
            throw ReadError(ReadFailure::NoFocusedElement, "nothing has the focus");
        return lintora::handoff::readableText(m_bus->fetchTree(*m_focused, Fetch::Text, m_counting));
    case 3: {
        // A selection inside a field is the field's own, apart from the page's: the way to the
        // focused field is read whatever the page's selection.
        const std::vector<AccessibleRef> keep
            = m_focusedIsField ? m_bus->ancestors(*m_focused, *m_document) : std::vector<AccessibleRef>();
        return lintora::handoff::selectedText(m_bus->fetchTree(*m_document, Fetch::Selections, m_counting, keep));
    }
    default:
        return std::nullopt;
    }
}
