#include "handoff/brozpick/accessibilitybus.h"

#include <atspi/atspi-constants.h>
#include <dbus/dbus.h>

#include <QSet>

#include <algorithm>
#include <functional>

namespace lintora::handoff {

namespace {

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr const char* kHypertext = "org.a11y.atspi.Hypertext";
constexpr const char* kHyperlink = "org.a11y.atspi.Hyperlink";
// The path the bus gives for "no object".
constexpr const char* kNullPath = "/org/a11y/atspi/null";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
// Calls waiting for their answers at one time. The time limit of a call runs from its sending and
// the browser answers one call after the other, so the window must be answered well within it.
constexpr std::size_t kWindow = 128;
// Objects with more children than this list them one by one: the browser may take longer than the
// time limit to list thousands at once.
constexpr int kWholeChildList = 64;
// More selections in one text object than a reader can mean are not asked for.
constexpr int kMaxSelections = 256;

struct MessageUnref {
    void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

Message newCall(const AccessibleRef& ref, const char* interface, const char* method)
{
    Message m(dbus_message_new_method_call(ref.bus.constData(), ref.path.constData(), interface, method));
    if (!m)
        throw AccessibilityError("bad object reference");
    return m;
}

// Calls sent at once and awaited one after the other, each with the time limit.
class Batch {
public:
    explicit Batch(DBusConnection* connection, int timeoutMs = AccessibilityBus::kCallTimeoutMs)
        : m_connection(connection), m_timeoutMs(timeoutMs)
    {
    }
    ~Batch()
    {
        for (DBusPendingCall* p : m_pending) {
            if (p) {
                dbus_pending_call_cancel(p);
                dbus_pending_call_unref(p);
            }
        }
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    std::size_t send(Message call)
    {
        DBusPendingCall* pending = nullptr;
        if (!dbus_connection_send_with_reply(m_connection, call.get(), &pending, m_timeoutMs)
            || !pending)
            throw AccessibilityError("the accessibility bus is gone");
        m_pending.push_back(pending);
        return m_pending.size() - 1;
    }
    // The answer of call `index`; throws when it is an error or did not come in time.
    Message answer(std::size_t index)
    {
        DBusPendingCall* pending = m_pending.at(index);
        m_pending[index] = nullptr;
        dbus_pending_call_block(pending);
        Message reply(dbus_pending_call_steal_reply(pending));
        dbus_pending_call_unref(pending);
        if (!reply || dbus_message_get_type(reply.get()) != DBUS_MESSAGE_TYPE_METHOD_RETURN)
            throw AccessibilityError("no answer from the accessible object");
        return reply;
    }

private:
    DBusConnection* m_connection;
    int m_timeoutMs;
    std::vector<DBusPendingCall*> m_pending;
};

// Calls kept flowing: at most kWindow wait for their answers; each answer goes to its handler, in
// the order the calls were sent. A failed call throws from send() or finish().
class Pipeline {
public:
    using Handler = std::function<void(const Message&)>;
    explicit Pipeline(DBusConnection* connection) : m_batch(connection) {}

    void send(Message call, Handler handler)
    {
        if (m_handlers.size() - m_next >= kWindow)
            answerOne();
        m_batch.send(std::move(call));
        m_handlers.push_back(std::move(handler));
    }
    void finish()
    {
        while (m_next < m_handlers.size())
            answerOne();
    }

private:
    void answerOne()
    {
        const Message answer = m_batch.answer(m_next);
        Handler handler = std::move(m_handlers[m_next++]);
        handler(answer);
    }
    Batch m_batch;
    std::vector<Handler> m_handlers;
    std::size_t m_next = 0;
};

// Readers of the answers; a value of an unexpected type throws.
DBusMessageIter firstArgument(DBusMessage* m, int type)
{
    DBusMessageIter it;
    if (!dbus_message_iter_init(m, &it) || dbus_message_iter_get_arg_type(&it) != type)
        throw AccessibilityError("unexpected answer");
    return it;
}

template <class Basic>
Basic basicAt(DBusMessageIter& it, int type)
{
    if (dbus_message_iter_get_arg_type(&it) != type)
        throw AccessibilityError("unexpected answer");
    Basic value{};
    dbus_message_iter_get_basic(&it, &value);
    return value;
}

QString stringFrom(DBusMessageIter& it)
{
    return QString::fromUtf8(basicAt<const char*>(it, DBUS_TYPE_STRING));
}

// Walks the items of the array the iterator stands on.
void forEachItem(DBusMessageIter& array, const std::function<void(DBusMessageIter&)>& visit)
{
    if (dbus_message_iter_get_arg_type(&array) != DBUS_TYPE_ARRAY)
        throw AccessibilityError("unexpected answer");
    DBusMessageIter item;
    dbus_message_iter_recurse(&array, &item);
    while (dbus_message_iter_get_arg_type(&item) != DBUS_TYPE_INVALID) {
        visit(item);
        dbus_message_iter_next(&item);
    }
}

AccessibleRef refFrom(DBusMessageIter& item)
{
    if (dbus_message_iter_get_arg_type(&item) != DBUS_TYPE_STRUCT)
        throw AccessibilityError("unexpected answer");
    DBusMessageIter field;
    dbus_message_iter_recurse(&item, &field);
    AccessibleRef ref;
    ref.bus = basicAt<const char*>(field, DBUS_TYPE_STRING);
    dbus_message_iter_next(&field);
    ref.path = basicAt<const char*>(field, DBUS_TYPE_OBJECT_PATH);
    return ref;
}

std::vector<AccessibleRef> childrenFrom(const Message& m)
{
    DBusMessageIter it = firstArgument(m.get(), DBUS_TYPE_ARRAY);
    std::vector<AccessibleRef> children;
    forEachItem(it, [&](DBusMessageIter& item) { children.push_back(refFrom(item)); });
    return children;
}

// True when the answer of GetInterfaces names `interface`.
bool offers(const Message& m, const char* interface)
{
    DBusMessageIter it = firstArgument(m.get(), DBUS_TYPE_ARRAY);
    bool found = false;
    forEachItem(it, [&](DBusMessageIter& item) { found = found || stringFrom(item) == QLatin1String(interface); });
    return found;
}

// The object reference an answer holds.
AccessibleRef refAnswer(const Message& m)
{
    DBusMessageIter it;
    if (!dbus_message_iter_init(m.get(), &it))
        throw AccessibilityError("unexpected answer");
    return refFrom(it);
}

bool hasState(const Message& m, int state)
{
    DBusMessageIter it = firstArgument(m.get(), DBUS_TYPE_ARRAY);
    std::vector<uint32_t> words;
    forEachItem(it, [&](DBusMessageIter& item) { words.push_back(basicAt<uint32_t>(item, DBUS_TYPE_UINT32)); });
    const std::size_t word = std::size_t(state) / 32;
    return word < words.size() && (words[word] >> (state % 32) & 1u) != 0;
}

QString variantString(const Message& m)
{
    DBusMessageIter it = firstArgument(m.get(), DBUS_TYPE_VARIANT);
    DBusMessageIter inner;
    dbus_message_iter_recurse(&it, &inner);
    return stringFrom(inner);
}

int variantInt(const Message& m)
{
    DBusMessageIter it = firstArgument(m.get(), DBUS_TYPE_VARIANT);
    DBusMessageIter inner;
    dbus_message_iter_recurse(&it, &inner);
    return basicAt<dbus_int32_t>(inner, DBUS_TYPE_INT32);
}

int intFrom(const Message& m)
{
    DBusMessageIter it = firstArgument(m.get(), DBUS_TYPE_INT32);
    return basicAt<dbus_int32_t>(it, DBUS_TYPE_INT32);
}

Message callWithInts(const AccessibleRef& ref, const char* interface, const char* method,
                     std::initializer_list<dbus_int32_t> args)
{
    Message m = newCall(ref, interface, method);
    for (dbus_int32_t value : args)
        dbus_message_append_args(m.get(), DBUS_TYPE_INT32, &value, DBUS_TYPE_INVALID);
    return m;
}

Message textCall(const AccessibleRef& ref, const char* method, std::initializer_list<dbus_int32_t> args)
{
    return callWithInts(ref, kText, method, args);
}

Message propertyCall(const AccessibleRef& ref, const char* property)
{
    Message m = newCall(ref, kProperties, "Get");
    const char* interface = kAccessible;
    dbus_message_append_args(m.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
    return m;
}

// Asks for the children of an object that said it has `count` of them; `children` gets them.
void listChildren(Pipeline& calls, const AccessibleRef& ref, int count, std::vector<AccessibleRef>& children)
{
    if (count <= 0)
        return;
    if (count <= kWholeChildList) {
        calls.send(newCall(ref, kAccessible, "GetChildren"), [&children](const Message& m) { children = childrenFrom(m); });
        return;
    }
    if (std::size_t(count) > AccessibilityBus::kMaxObjects)
        throw AccessibilityError("too many objects");
    children.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        calls.send(callWithInts(ref, kAccessible, "GetChildAtIndex", {i}),
                   [&children, i](const Message& m) { children[std::size_t(i)] = refAnswer(m); });
    }
}

// An embedded-object character of a text: the link the text has there and the object that link
// stands for.
struct Embedded {
    explicit Embedded(int at) : offset(at) {}
    int offset; // in 16-bit units of the text
    int linkIndex = -1;
    AccessibleRef link;
    AccessibleRef object;
};

// An object being read, by its place in the tree.
struct Pending {
    Pending(AccessibleRef r, std::size_t n, int d) : ref(std::move(r)), node(n), depth(d) {}
    AccessibleRef ref;
    std::size_t node;
    int depth;
    int childCount = 0;
    bool hypertext = false;
    std::vector<AccessibleRef> children; // an object without text: its children
    int selections = 0;
    std::vector<Embedded> embedded; // an object with a text: its embedded objects, in text order
    std::optional<TextOffsets> offsets; // of its text, once needed
    const TextOffsets& textOffsets(const PageNode& node)
    {
        if (!offsets)
            offsets.emplace(node.text);
        return *offsets;
    }
};

bool isNull(const AccessibleRef& ref)
{
    return ref.bus.isEmpty() || ref.path.isEmpty() || ref.path == kNullPath;
}

// The objects met so far: each is read once, even where the browser names an object twice or a
// child names one of its parents.
class MetObjects {
public:
    bool firstTime(const AccessibleRef& ref)
    {
        const qsizetype before = m_met.size();
        m_met.insert(ref.bus + ' ' + ref.path);
        return m_met.size() != before;
    }
    std::size_t size() const { return std::size_t(m_met.size()); }

private:
    QSet<QByteArray> m_met;
};

// The objects of the next level below `level`, added to `tree` when one is given; throws when the
// objects met grow past the limit.
std::vector<Pending> nextLevel(std::vector<Pending>& level, PageTree* tree, MetObjects& met)
{
    std::vector<Pending> next;
    auto add = [&](Pending& parent, AccessibleRef&& ref, int offset) {
        if (isNull(ref) || !met.firstTime(ref))
            return;
        if (met.size() > AccessibilityBus::kMaxObjects)
            throw AccessibilityError("too many objects");
        std::size_t index = 0;
        if (tree) {
            index = tree->nodes.size();
            tree->nodes.emplace_back();
            tree->nodes[parent.node].children.push_back({index, offset});
        }
        next.emplace_back(std::move(ref), index, parent.depth + 1);
    };
    for (Pending& p : level) {
        for (AccessibleRef& child : p.children)
            add(p, std::move(child), -1);
        for (Embedded& e : p.embedded)
            add(p, std::move(e.object), e.offset);
    }
    return next;
}

}

AccessibilityBus::~AccessibilityBus()
{
    dbus_connection_close(m_connection);
    dbus_connection_unref(m_connection);
}

std::unique_ptr<AccessibilityBus> AccessibilityBus::connect(const QByteArray& address)
{
    if (address.isEmpty())
        return nullptr;
    DBusConnection* connection = dbus_connection_open_private(address.constData(), nullptr);
    if (!connection)
        return nullptr;
    dbus_connection_set_exit_on_disconnect(connection, false);
    if (!dbus_bus_register(connection, nullptr)) {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        return nullptr;
    }
    return std::unique_ptr<AccessibilityBus>(new AccessibilityBus(connection));
}

QByteArray AccessibilityBus::findAddress(int timeoutMs)
{
    const QByteArray fromEnvironment = qgetenv("AT_SPI_BUS_ADDRESS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (session.isEmpty())
        return {};
    DBusConnection* connection = dbus_connection_open_private(session.constData(), nullptr);
    if (!connection)
        return {};
    dbus_connection_set_exit_on_disconnect(connection, false);
    QByteArray address;
    if (dbus_bus_register(connection, nullptr)) {
        try {
            Batch batch(connection, timeoutMs);
            const std::size_t call = batch.send(newCall({"org.a11y.Bus", "/org/a11y/bus"}, "org.a11y.Bus", "GetAddress"));
            const Message reply = batch.answer(call);
            DBusMessageIter it = firstArgument(reply.get(), DBUS_TYPE_STRING);
            address = basicAt<const char*>(it, DBUS_TYPE_STRING);
        } catch (const AccessibilityError&) {
        }
    }
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return address;
}

PageTree AccessibilityBus::fetchTree(const AccessibleRef& root, Fetch what, const BusCounting& counting)
{
    PageTree tree;
    tree.nodes.emplace_back();
    MetObjects met;
    met.firstTime(root);
    std::vector<Pending> level{{root, 0, 0}};
    while (!level.empty()) {
        Pipeline first(m_connection);
        for (Pending& p : level) {
            PageNode& node = tree.nodes[p.node];
            first.send(propertyCall(p.ref, "ChildCount"), [&p](const Message& m) { p.childCount = variantInt(m); });
            first.send(newCall(p.ref, kAccessible, "GetRole"), [&node](const Message& m) {
                DBusMessageIter it = firstArgument(m.get(), DBUS_TYPE_UINT32);
                node.role = int(basicAt<uint32_t>(it, DBUS_TYPE_UINT32));
            });
            first.send(newCall(p.ref, kAccessible, "GetInterfaces"), [&node, &p](const Message& m) {
                node.hasText = offers(m, kText);
                p.hypertext = offers(m, kHypertext);
            });
        }
        first.finish();

        Pipeline second(m_connection);
        for (Pending& p : level) {
            PageNode& node = tree.nodes[p.node];
            if (node.role == ATSPI_ROLE_PASSWORD_TEXT) {
                node.hasText = false; // never read
                continue;
            }
            if (node.hasText) {
                // The children that no embedded-object character stands for are runs of this
                // text; the others are reached through the links below.
                second.send(textCall(p.ref, "GetText", {0, -1}), [&node](const Message& m) {
                    DBusMessageIter it = firstArgument(m.get(), DBUS_TYPE_STRING);
                    node.text = stringFrom(it);
                });
                if (what == Fetch::Selections)
                    second.send(textCall(p.ref, "GetNSelections", {}),
                                [&p](const Message& m) { p.selections = std::clamp(intFrom(m), 0, kMaxSelections); });
                continue;
            }
            if (p.depth < kMaxPageDepth)
                listChildren(second, p.ref, p.childCount, p.children);
            if (p.childCount <= 0 && isTextLeafRole(node.role))
                second.send(propertyCall(p.ref, "Name"), [&node](const Message& m) { node.name = variantString(m); });
        }
        second.finish();

        // The selected ranges; and each embedded-object character to the object it stands for,
        // never by counting: its offset to the text's link there, that link to its object.
        Pipeline third(m_connection);
        for (Pending& p : level) {
            PageNode& node = tree.nodes[p.node];
            for (int i = 0; i < p.selections; ++i) {
                third.send(textCall(p.ref, "GetSelection", {i}), [&node, &p, &counting](const Message& m) {
                    DBusMessageIter it = firstArgument(m.get(), DBUS_TYPE_INT32);
                    const int start = basicAt<dbus_int32_t>(it, DBUS_TYPE_INT32);
                    dbus_message_iter_next(&it);
                    const int end = basicAt<dbus_int32_t>(it, DBUS_TYPE_INT32);
                    const auto [from, to] = selectionInUnits(p.textOffsets(node), start, end, counting);
                    node.selections.append({int(from), int(to)});
                });
            }
            if (!node.hasText || !p.hypertext || p.depth >= kMaxPageDepth)
                continue;
            for (qsizetype at = node.text.indexOf(kEmbeddedObject); at >= 0; at = node.text.indexOf(kEmbeddedObject, at + 1))
                p.embedded.emplace_back(int(at));
            for (Embedded& e : p.embedded) {
                const int asked = linkIndexOffset(p.textOffsets(node), e.offset, counting);
                third.send(callWithInts(p.ref, kHypertext, "GetLinkIndex", {asked}),
                           [&e](const Message& m) { e.linkIndex = intFrom(m); });
            }
        }
        third.finish();

        Pipeline fourth(m_connection);
        for (Pending& p : level) {
            for (Embedded& e : p.embedded) {
                if (e.linkIndex >= 0)
                    fourth.send(callWithInts(p.ref, kHypertext, "GetLink", {e.linkIndex}),
                                [&e](const Message& m) { e.link = refAnswer(m); });
            }
        }
        fourth.finish();

        Pipeline fifth(m_connection);
        for (Pending& p : level) {
            for (Embedded& e : p.embedded) {
                if (!isNull(e.link))
                    fifth.send(callWithInts(e.link, kHyperlink, "GetObject", {0}),
                               [&e](const Message& m) { e.object = refAnswer(m); });
            }
        }
        fifth.finish();

        level = nextLevel(level, &tree, met);
    }
    return tree;
}

std::optional<AccessibleRef> AccessibilityBus::findWithState(const AccessibleRef& root, int state)
{
    MetObjects met;
    met.firstTime(root);
    std::vector<Pending> level{{root, 0, 0}};
    while (!level.empty()) {
        std::vector<char> holds(level.size(), 0);
        Pipeline first(m_connection);
        for (std::size_t i = 0; i < level.size(); ++i) {
            Pending& p = level[i];
            first.send(newCall(p.ref, kAccessible, "GetState"), [&holds, i, state](const Message& m) { holds[i] = hasState(m, state); });
            first.send(propertyCall(p.ref, "ChildCount"), [&p](const Message& m) { p.childCount = variantInt(m); });
        }
        first.finish();
        for (std::size_t i = 0; i < level.size(); ++i) {
            if (holds[i])
                return level[i].ref;
        }
        Pipeline second(m_connection);
        for (Pending& p : level) {
            if (p.depth < kMaxPageDepth)
                listChildren(second, p.ref, p.childCount, p.children);
        }
        second.finish();
        level = nextLevel(level, nullptr, met); // only the objects are wanted, not the tree
    }
    return std::nullopt;
}

}
