#pragma once

#include "handoff/brozpick/busoffsets.h"
#include "handoff/brozpick/documentsource.h"
#include "handoff/brozpick/pagetext.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace lintora::handoff {

// An accessible object on the accessibility bus: the bus name of its application and its path.
struct AccessibleRef {
    QByteArray bus;
    QByteArray path;
    bool operator==(const AccessibleRef&) const = default;
};

// An application on the accessibility bus: its root object and its process.
struct Application {
    AccessibleRef root;
    qint64 pid = 0;
};

class BusLink;

// A private connection of our own to the desktop accessibility bus, for finding the page and
// reading it, and a direct one to the application holding the page where it offers one. The calls
// for all objects of one tree level go out together and are then awaited, so a page costs a few
// round trips per level instead of several per object.
//
// A browser busy building its accessibility tree may take seconds over an answer, so no call has
// a time limit of its own: a call fails when the application has given no answer at all for
// kNoAnswerMs, counted from its last answer (or from the call's sending, when later), however many
// calls wait; and every call of a read fails once the read has run for kReadBoundMs. Everything
// that fails throws ReadError saying why: no answer, the bound, an error answer, the application
// gone, too many objects, or cancel(). Used by one thread at a time; cancel() from any thread.
class AccessibilityBus {
public:
    static constexpr int kNoAnswerMs = 20000;
    static constexpr int kReadBoundMs = 300000;
    // Trees larger than this are no page a reader can take; reading them fails.
    static constexpr std::size_t kMaxObjects = 2000000;

    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // The accessibility bus's address: AT_SPI_BUS_ADDRESS when set, else what the session bus's
    // accessibility bus service answers (the service is started when it is not running). Empty
    // when neither answers within timeoutMs.
    static QByteArray findAddress(int timeoutMs = kNoAnswerMs);
    // Connects to the bus at address; nothing when that fails.
    static std::unique_ptr<AccessibilityBus> connect(const QByteArray& address);

    // Starts a read: the calls from here to the next beginRead() share one bound of kReadBoundMs.
    void beginRead();
    // Makes the calls waiting now, and all later ones, fail with ReadFailure::Cancelled.
    void cancel();

    // The applications registered on the bus, each with its process (0 when the bus does not say).
    std::vector<Application> applications();
    // The web document an application shows (it says it is showing, and it has a place of some
    // size on the screen): one in its active window, else the first shown one, looking no deeper
    // than kDocumentDepth; nothing when it shows none. A browser meeting its first reader of the
    // page can still be filling in its own copy of it (Firefox), which it says by a place it does
    // not know yet: such a document is waited for, up to `settleMs`, and `filling` tells of it.
    // One showing only documents of no size is looked at again up to kEmptyDocumentWaitMs.
    std::optional<AccessibleRef> findDocument(const AccessibleRef& application, int settleMs = 0, bool* filling = nullptr);
    static constexpr int kDocumentDepth = 8;
    // How long a browser showing only documents of no size is looked at again for its page.
    static constexpr int kEmptyDocumentWaitMs = 3000;
    // The application's toolkit name; "" when it gives none.
    QString toolkitName(const AccessibleRef& application);
    // From here on talks to the application directly, without the bus daemon between (two hops
    // less per call), when it offers a connection of its own that its own process serves. True
    // when it does; calls keep going over the bus otherwise.
    bool connectDirectly(const Application& application);

    // What reading a tree fetches besides structure, roles, texts and names of text leaves.
    enum class Fetch { Text, Selections };
    // The tree under root with what the page text needs: below an object with a text the objects
    // its embedded-object characters stand for, each at its offset, below others their children;
    // with Selections the selected ranges (each in 16-bit units; a range the application could
    // not give is marked lost, with what tells where it lies) and only what a selection can reach:
    // nothing below an object with a text that reports no selection and is not covered by its
    // parent's, except on the way to the objects in `keep`. Each object once; no password field's
    // text; nothing of push buttons below root; nothing below kMaxPageDepth levels. Where an
    // inline object meets a letter or another inline object, what the style sheet added there is
    // left out (where the application marks it) and what stands apart on the screen is set apart
    // (PageNode::leftOut, PageNode::apart). Offsets go to and come from the application as
    // `counting` says.
    PageTree fetchTree(const AccessibleRef& root, Fetch what, const BusCounting& counting = {},
                       const std::vector<AccessibleRef>& keep = {});
    // The first object at or under root, in breadth order, whose state holds `state` (an
    // AtspiStateType), looking no deeper than kMaxPageDepth; nothing when there is none.
    std::optional<AccessibleRef> findWithState(const AccessibleRef& root, int state);
    // Waits while the document says it is busy (loading), at most atMostMs; true once it is not.
    bool waitWhileBusy(const AccessibleRef& document, int atMostMs);
    // The object's role (an AtspiRole).
    int role(const AccessibleRef& object);
    // The object and its parents up to, not including, `root`, the object first; empty when the
    // object does not lie under root within kMaxPageDepth levels.
    std::vector<AccessibleRef> ancestors(const AccessibleRef& object, const AccessibleRef& root);

private:
    explicit AccessibilityBus(std::unique_ptr<BusLink> link);
    // One look; `unsettled` tells of a document whose place is not known yet that is to be waited
    // for (one in the active window when none there has a place, one in another when none has),
    // or of a tree being built anew where no page was found; `empty` of a document of no size
    // that says it is showing, where no page was found.
    std::optional<AccessibleRef> findDocumentOnce(const AccessibleRef& application, bool& unsettled, bool& empty);
    std::unique_ptr<BusLink> m_link;
};

}
