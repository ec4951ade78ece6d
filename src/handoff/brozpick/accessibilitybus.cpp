#include "handoff/brozpick/accessibilitybus.h"

#include "handoff/brozpick/buscalls.h"

#include <algorithm>
#include <atspi/atspi-constants.h>

#include <sys/socket.h>
#include <unistd.h>

namespace lintora::handoff {

namespace {

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";

DBusConnection* openPrivate(const QByteArray& address, bool registerOnBus)
{
    DBusConnection* connection = dbus_connection_open_private(address.constData(), nullptr);
    if (!connection)
        return nullptr;
    dbus_connection_set_exit_on_disconnect(connection, false);
    if (registerOnBus && !dbus_bus_register(connection, nullptr)) {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        return nullptr;
    }
    return connection;
}

// True when the process at the other end of a connection is `pid`, of our own user. The socket's
// credentials say, whatever way of authentication the application's server chose.
bool peerIs(DBusConnection* connection, qint64 pid)
{
    int fd = -1;
    ucred peer{};
    socklen_t size = sizeof peer;
    return dbus_connection_get_unix_fd(connection, &fd) && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && peer.pid == pid && peer.uid == ::getuid();
}

Message stringCall(const char* destination, const char* path, const char* interface, const char* method, const QByteArray& argument)
{
    Message m(dbus_message_new_method_call(destination, path, interface, method));
    const char* value = argument.constData();
    if (!m || !dbus_message_append_args(m.get(), DBUS_TYPE_STRING, &value, DBUS_TYPE_INVALID))
        throw ReadError(ReadFailure::ErrorAnswer, "bad call");
    return m;
}

// An object on the way from an application to its web document.
struct SearchItem {
    SearchItem(AccessibleRef r, bool active) : ref(std::move(r)), inActive(active) {}
    AccessibleRef ref;
    bool inActive = false; // lies in an active top-level window
    int role = 0;
    bool showing = false;  // of a document
    Box box;               // of a document
    int childCount = 0;
    std::vector<AccessibleRef> children;
};

void askRoles(BusLink& link, std::vector<SearchItem>& level, int depth)
{
    Calls calls(link);
    for (SearchItem& item : level) {
        calls.send(newCall(item.ref, kAccessible, "GetRole"), [&item](DBusMessage* m) { item.role = int(uintAnswer(m)); });
        // The application's children are its top-level windows, whatever role they show.
        if (depth == 1)
            calls.send(newCall(item.ref, kAccessible, "GetState"),
                       [&item](DBusMessage* m) { item.inActive = statesHold(m, ATSPI_STATE_ACTIVE); });
    }
    calls.finish();
}

// Of a document whether it shows and where; of another object how many children it has.
void askShownOrCount(BusLink& link, std::vector<SearchItem>& level, bool count)
{
    Calls calls(link);
    for (SearchItem& item : level) {
        if (item.role == ATSPI_ROLE_DOCUMENT_WEB) {
            calls.send(newCall(item.ref, kAccessible, "GetState"),
                       [&item](DBusMessage* m) { item.showing = statesHold(m, ATSPI_STATE_SHOWING); });
            // An application without a place for its objects gives every document some place.
            calls.send(screenCall(item.ref, "org.a11y.atspi.Component", "GetExtents", {}),
                       [&item](DBusMessage* m) { item.box = m ? boxAnswer(m) : Box{0, 0, 1, 1}; }, Calls::Accept::AnyError);
        }
        // Of a document too: one with content but no place yet is still being laid out.
        if (item.role == ATSPI_ROLE_DOCUMENT_WEB || (count && item.role != ATSPI_ROLE_INVALID))
            calls.send(propertyCall(item.ref, "ChildCount"), [&item](DBusMessage* m) { item.childCount = variantInt(m); });
    }
    calls.finish();
}

}

void listChildren(Calls& calls, const AccessibleRef& ref, int count, std::vector<AccessibleRef>& children)
{
    if (count <= 0)
        return;
    if (std::size_t(count) > AccessibilityBus::kMaxObjects)
        throw ReadError(ReadFailure::TooManyObjects, "too many objects");
    if (count <= kWholeChildList) {
        calls.send(newCall(ref, kAccessible, "GetChildren"), [&children](DBusMessage* m) { children = refsAnswer(m); });
        return;
    }
    children.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        calls.send(newCall(ref, kAccessible, "GetChildAtIndex", {i}),
                   [&children, i](DBusMessage* m) { children[std::size_t(i)] = refAnswer(m); });
    }
}

AccessibilityBus::AccessibilityBus(std::unique_ptr<BusLink> link) : m_link(std::move(link)) {}

AccessibilityBus::~AccessibilityBus() = default;

std::unique_ptr<AccessibilityBus> AccessibilityBus::connect(const QByteArray& address)
{
    if (address.isEmpty())
        return nullptr;
    DBusConnection* connection = openPrivate(address, true);
    if (!connection)
        return nullptr;
    return std::unique_ptr<AccessibilityBus>(new AccessibilityBus(std::make_unique<BusLink>(connection, kNoAnswerMs, kReadBoundMs)));
}

QByteArray AccessibilityBus::findAddress(int timeoutMs)
{
    const QByteArray fromEnvironment = qgetenv("AT_SPI_BUS_ADDRESS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    DBusConnection* connection = session.isEmpty() ? nullptr : openPrivate(session, true);
    if (!connection)
        return {};
    BusLink link(connection, timeoutMs, timeoutMs);
    try {
        Calls calls(link);
        QByteArray address;
        calls.send(newCall({"org.a11y.Bus", "/org/a11y/bus"}, "org.a11y.Bus", "GetAddress"),
                   [&address](DBusMessage* m) { address = stringAnswer(m).toUtf8(); });
        calls.finish();
        return address;
    } catch (const ReadError&) {
        return {};
    }
}

void AccessibilityBus::beginRead()
{
    m_link->beginRead();
}

void AccessibilityBus::cancel()
{
    m_link->cancel();
}

std::vector<Application> AccessibilityBus::applications()
{
    std::vector<Application> apps;
    Calls calls(*m_link);
    calls.send(newCall({"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"}, kAccessible, "GetChildren"),
               [&apps](DBusMessage* m) {
                   for (AccessibleRef& root : refsAnswer(m))
                       apps.push_back({std::move(root), 0});
               });
    calls.finish();
    // An application that left the bus since it was listed keeps no process.
    Calls pids(*m_link);
    for (Application& app : apps) {
        pids.send(stringCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                             app.root.bus),
                  [&app](DBusMessage* m) { app.pid = m ? uintAnswer(m) : 0; }, Calls::Accept::AnyError);
    }
    pids.finish();
    return apps;
}

std::optional<AccessibleRef> AccessibilityBus::findDocument(const AccessibleRef& application, int settleMs, bool* filling)
{
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + std::chrono::milliseconds(settleMs);
    const auto emptyUntil = start + std::chrono::milliseconds(std::min(settleMs, kEmptyDocumentWaitMs));
    bool waited = false;
    for (;;) {
        bool unsettled = false;
        bool empty = false;
        std::optional<AccessibleRef> document = findDocumentOnce(application, unsettled, empty);
        if (filling)
            *filling = *filling || unsettled || (document && waited);
        const auto now = std::chrono::steady_clock::now();
        if (!(unsettled && now < until) && !(empty && now < emptyUntil))
            return document;
        waited = true;
        m_link->pause(std::chrono::milliseconds(200));
    }
}

std::optional<AccessibleRef> AccessibilityBus::findDocumentOnce(const AccessibleRef& application, bool& unsettled, bool& empty)
{
    std::vector<SearchItem> level{{application, false}};
    std::optional<AccessibleRef> inactive;
    bool unknownActive = false; // a document with no place yet, in the active window
    bool unknownOther = false;  // in another window
    bool changing = false;      // an object gone while looked through
    bool emptyShown = false;    // a document of no size that says it is showing
    unsettled = false;
    for (int depth = 0; depth <= kDocumentDepth && !level.empty(); ++depth) {
        askRoles(*m_link, level, depth);
        askShownOrCount(*m_link, level, depth < kDocumentDepth);
        Calls calls(*m_link);
        for (SearchItem& item : level) {
            // A browser met by its first reader builds its tree anew (Chromium): an object of the
            // old one answers as one of no role, and the page's may be in the new one already.
            if (item.role == ATSPI_ROLE_INVALID) {
                changing = true;
                continue;
            }
            if (item.role != ATSPI_ROLE_DOCUMENT_WEB) {
                listChildren(calls, item.ref, item.childCount, item.children);
                continue;
            }
            // Frames inside a page are part of it; Chromium keeps documents of nothing on the
            // screen that say they are showing.
            if (!item.showing)
                continue;
            // No place yet for a page that has content: Firefox gives an unknown one, Chromium an
            // empty one until it has laid out its new tree.
            if (item.box.unknown() || (item.box.empty() && item.childCount > 0)) {
                (item.inActive ? unknownActive : unknownOther) = true;
                continue;
            }
            if (item.box.empty()) {
                emptyShown = true;
                continue;
            }
            if (item.inActive)
                return item.ref;
            if (!inactive)
                inactive = item.ref;
        }
        calls.finish();
        std::vector<SearchItem> next;
        for (SearchItem& item : level) {
            for (AccessibleRef& child : item.children) {
                if (!isNull(child))
                    next.emplace_back(std::move(child), item.inActive);
            }
        }
        level = std::move(next);
    }
    // The page's window need not be the active one (the user has turned to the picker): one still
    // being filled in there, or a tree being built anew, is waited for when no other page is shown.
    unsettled = unknownActive || ((unknownOther || changing) && !inactive);
    // Chromium's new tree for its first reader can hold the page's document still empty, just as
    // the documents of nothing it keeps: with no page found, such a tree is looked at again briefly.
    empty = emptyShown && !inactive;
    return inactive;
}

QString AccessibilityBus::toolkitName(const AccessibleRef& application)
{
    QString name;
    Calls calls(*m_link);
    calls.send(propertyCall(application, "ToolkitName", "org.a11y.atspi.Application"),
               [&name](DBusMessage* m) { name = m ? variantString(m) : QString(); }, Calls::Accept::AnyError);
    calls.finish();
    return name;
}

bool AccessibilityBus::connectDirectly(const Application& application)
{
    // Not every toolkit offers one, nor says so by the book.
    QByteArray address;
    Calls calls(*m_link);
    calls.send(newCall(application.root, "org.a11y.atspi.Application", "GetApplicationBusAddress"),
               [&address](DBusMessage* m) { address = m ? stringAnswer(m).toUtf8() : QByteArray(); }, Calls::Accept::AnyError);
    calls.finish();
    if (!address.startsWith("unix:") || application.pid <= 0)
        return false;
    DBusConnection* direct = openPrivate(address, false);
    if (!direct)
        return false;
    m_link->setDirect(application.root.bus, direct);
    try {
        // The first answer also completes the connection's handshake, after which its peer is known.
        role(application.root);
        if (peerIs(direct, application.pid))
            return true;
    } catch (const ReadError& e) {
        if (e.why() != ReadFailure::ErrorAnswer && e.why() != ReadFailure::BrowserGone)
            throw;
    }
    m_link->setDirect({}, nullptr);
    return false;
}

bool AccessibilityBus::waitWhileBusy(const AccessibleRef& document, int atMostMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(atMostMs);
    for (;;) {
        bool busy = false;
        Calls calls(*m_link);
        calls.send(newCall(document, kAccessible, "GetState"), [&busy](DBusMessage* m) { busy = statesHold(m, ATSPI_STATE_BUSY); });
        calls.finish();
        if (!busy)
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        m_link->pause(std::chrono::milliseconds(200));
    }
}

int AccessibilityBus::role(const AccessibleRef& object)
{
    int role = 0;
    Calls calls(*m_link);
    calls.send(newCall(object, kAccessible, "GetRole"), [&role](DBusMessage* m) { role = int(uintAnswer(m)); });
    calls.finish();
    return role;
}

std::vector<AccessibleRef> AccessibilityBus::ancestors(const AccessibleRef& object, const AccessibleRef& root)
{
    std::vector<AccessibleRef> path{object};
    while (path.size() <= std::size_t(kMaxPageDepth)) {
        if (path.back() == root) {
            path.pop_back();
            return path;
        }
        AccessibleRef parent;
        Calls calls(*m_link);
        calls.send(propertyCall(path.back(), "Parent"), [&parent](DBusMessage* m) { parent = variantRef(m); });
        calls.finish();
        if (isNull(parent))
            break;
        path.push_back(std::move(parent));
    }
    return {};
}

std::optional<AccessibleRef> AccessibilityBus::findWithState(const AccessibleRef& root, int state)
{
    struct Item {
        Item(AccessibleRef r, int d) : ref(std::move(r)), depth(d) {}
        AccessibleRef ref;
        int depth = 0;
        bool holds = false;
        int childCount = 0;
        std::vector<AccessibleRef> children;
    };
    std::vector<Item> level{{root, 0}};
    MetObjects met;
    met.firstTime(root);
    while (!level.empty()) {
        Calls first(*m_link);
        for (Item& item : level) {
            first.send(newCall(item.ref, kAccessible, "GetState"), [&item, state](DBusMessage* m) { item.holds = statesHold(m, state); });
            if (item.depth < kMaxPageDepth)
                first.send(propertyCall(item.ref, "ChildCount"), [&item](DBusMessage* m) { item.childCount = variantInt(m); });
        }
        first.finish();
        for (const Item& item : level) {
            if (item.holds)
                return item.ref;
        }
        Calls second(*m_link);
        for (Item& item : level)
            listChildren(second, item.ref, item.childCount, item.children);
        second.finish();
        std::vector<Item> next;
        for (Item& item : level) {
            for (AccessibleRef& child : item.children) {
                if (!isNull(child) && met.firstTime(child))
                    next.emplace_back(std::move(child), item.depth + 1);
            }
        }
        level = std::move(next);
    }
    return std::nullopt;
}

}
