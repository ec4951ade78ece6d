#include "handoff/brozpick/atspidocumentsource.h"

#include "handoff/brozpick/pagetext.h"
#include "handoff/brozpick/windowstacking.h"

#include <atspi/atspi.h>

#include <unistd.h>

#include <algorithm>
#include <deque>

using lintora::handoff::AccessibilityBus;
using lintora::handoff::AccessibilityError;
using lintora::handoff::AccessibleRef;

namespace {

// The frames and documents of an application lie a few levels below it.
constexpr int kDocumentDepth = 8;

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Accessible = std::unique_ptr<AtspiAccessible, Unref>;

// Throws when the call behind `error` failed (no answer in time, object gone).
void check(GError*& error)
{
    if (error) {
        g_clear_error(&error);
        throw AccessibilityError("no answer from the application");
    }
}

AccessibleRef refOf(AtspiAccessible* accessible)
{
    const AtspiObject& object = accessible->parent;
    return {QByteArray(object.app ? object.app->bus_name : ""), QByteArray(object.path)};
}

bool stateHolds(AtspiAccessible* accessible, AtspiStateType state)
{
    AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
    const bool holds = states && atspi_state_set_contains(states, state);
    if (states)
        g_object_unref(states);
    return holds;
}

// How the application counts offsets on the bus, by its toolkit's name.
lintora::handoff::BusCounting countingOf(AtspiAccessible* app)
{
    GError* error = nullptr;
    gchar* name = atspi_accessible_get_toolkit_name(app, &error);
    if (error)
        g_clear_error(&error);
    const QString toolkit = QString::fromUtf8(name ? name : "");
    g_free(name);
    return lintora::handoff::BusCounting::ofToolkit(toolkit);
}

struct Candidate {
    Accessible app;
    pid_t pid = 0;
    bool searched = false;
    bool answered = true;
    bool activeWindow = false;
    std::optional<AccessibleRef> document;
};

// Looks for the shown web document of an application (the one in its active window first).
void searchDocument(Candidate& c)
{
    c.searched = true;
    try {
        std::deque<std::pair<Accessible, bool>> queue; // object, lies in an active frame
        queue.emplace_back(Accessible(static_cast<AtspiAccessible*>(g_object_ref(c.app.get()))), false);
        std::optional<AccessibleRef> inactive;
        for (int depth = 0; depth <= kDocumentDepth && !queue.empty(); ++depth) {
            for (std::size_t n = queue.size(); n > 0; --n) {
                auto [object, inActive] = std::move(queue.front());
                queue.pop_front();
                GError* error = nullptr;
                const AtspiRole role = atspi_accessible_get_role(object.get(), &error);
                check(error);
                // The application's children are its top-level windows, whatever role they show.
                if (depth == 1 && stateHolds(object.get(), ATSPI_STATE_ACTIVE)) {
                    inActive = true;
                    c.activeWindow = true;
                }
                if (role == ATSPI_ROLE_DOCUMENT_WEB) {
                    if (stateHolds(object.get(), ATSPI_STATE_SHOWING)) {
                        if (inActive) {
                            c.document = refOf(object.get());
                            return;
                        }
                        if (!inactive)
                            inactive = refOf(object.get());
                    }
                    continue; // frames inside a page are part of it
                }
                const int children = atspi_accessible_get_child_count(object.get(), &error);
                check(error);
                for (int i = 0; i < children; ++i) {
                    Accessible child(atspi_accessible_get_child_at_index(object.get(), i, &error));
                    check(error);
                    if (child)
                        queue.emplace_back(std::move(child), inActive);
                }
            }
        }
        c.document = inactive;
    } catch (const AccessibilityError&) {
        c.answered = false;
    }
}

// The applications on the bus other than this process.
std::vector<Candidate> applications()
{
    std::vector<Candidate> candidates;
    Accessible desktop(atspi_get_desktop(0));
    if (!desktop)
        return candidates;
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(desktop.get(), &error);
    if (error) {
        g_clear_error(&error);
        return candidates;
    }
    for (int i = 0; i < count; ++i) {
        Candidate c;
        c.app.reset(atspi_accessible_get_child_at_index(desktop.get(), i, &error));
        if (error)
            g_clear_error(&error);
        if (!c.app)
            continue;
        c.pid = pid_t(atspi_accessible_get_process_id(c.app.get(), &error));
        if (error)
            g_clear_error(&error);
        if (c.pid != ::getpid())
            candidates.push_back(std::move(c));
    }
    return candidates;
}

// Points libatspi at the bus just reached: it ends the process when it cannot reach one itself.
void startLibrary(const QByteArray& address)
{
    static bool started = false;
    if (started)
        return;
    const QByteArray before = qgetenv("AT_SPI_BUS_ADDRESS");
    qputenv("AT_SPI_BUS_ADDRESS", address);
    atspi_init();
    atspi_set_timeout(AccessibilityBus::kCallTimeoutMs, AccessibilityBus::kCallTimeoutMs);
    if (before.isEmpty())
        qunsetenv("AT_SPI_BUS_ADDRESS");
    started = true;
}

}

AtspiDocumentSource::AtspiDocumentSource() = default;
AtspiDocumentSource::~AtspiDocumentSource() = default;

DocumentSource::Found AtspiDocumentSource::GetIEDocument()
{
    const QByteArray address = AccessibilityBus::findAddress();
    m_bus = AccessibilityBus::connect(address);
    if (!m_bus)
        return Found::NoBrowser;
    startLibrary(address);
    std::vector<Candidate> candidates = applications();
    const std::optional<std::vector<pid_t>> stacking = lintora::handoff::processesByWindowStacking();
    if (stacking) {
        auto rank = [&](const Candidate& c) {
            return std::find(stacking->begin(), stacking->end(), c.pid) - stacking->begin();
        };
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](const Candidate& a, const Candidate& b) { return rank(a) < rank(b); });
    } else {
        for (Candidate& c : candidates)
            searchDocument(c);
        std::stable_partition(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.activeWindow; });
    }
    bool unanswered = false;
    for (Candidate& c : candidates) {
        if (!c.searched)
            searchDocument(c);
        unanswered = unanswered || !c.answered;
        if (!c.document)
            continue;
        m_document = c.document;
        m_counting = countingOf(c.app.get());
        try {
            m_focused = m_bus->findWithState(*m_document, ATSPI_STATE_FOCUSED);
        } catch (const AccessibilityError&) {
            m_document.reset();
            return Found::NoDocument;
        }
        return Found::Ready;
    }
    return unanswered ? Found::NoDocument : Found::NoBrowser;
}

std::optional<QString> AtspiDocumentSource::GetDocumentText(int mode)
{
    if (!m_bus || !m_document)
        return std::nullopt;
    try {
        switch (mode) {
        case 1:
            return lintora::handoff::readableText(m_bus->fetchTree(*m_document, AccessibilityBus::Fetch::Text, m_counting));
        case 2:
            if (!m_focused)
                return std::nullopt;
            return lintora::handoff::readableText(m_bus->fetchTree(*m_focused, AccessibilityBus::Fetch::Text, m_counting));
        case 3:
            return lintora::handoff::selectedText(m_bus->fetchTree(*m_document, AccessibilityBus::Fetch::Selections, m_counting));
        default:
            return std::nullopt;
        }
    } catch (const AccessibilityError&) {
        return std::nullopt;
    }
}
