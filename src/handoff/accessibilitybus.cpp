#include "handoff/accessibilitybus.h"

#include <atspi/atspi-constants.h>
#include <dbus/dbus.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace lintora::handoff {

namespace {

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
// Objects whose calls go out together. The time limit of a call runs from its sending, and the
// browser answers one call after the other: a chunk must be answered well within the limit.
constexpr std::size_t kChunk = 128;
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

std::vector<AccessibleRef> childrenFrom(const Message& m)
{
    DBusMessageIter it = firstArgument(m.get(), DBUS_TYPE_ARRAY);
    std::vector<AccessibleRef> children;
    forEachItem(it, [&](DBusMessageIter& item) {
        if (dbus_message_iter_get_arg_type(&item) != DBUS_TYPE_STRUCT)
            throw AccessibilityError("unexpected answer");
        DBusMessageIter field;
        dbus_message_iter_recurse(&item, &field);
        AccessibleRef ref;
        ref.bus = basicAt<const char*>(field, DBUS_TYPE_STRING);
        dbus_message_iter_next(&field);
        ref.path = basicAt<const char*>(field, DBUS_TYPE_OBJECT_PATH);
        children.push_back(std::move(ref));
    });
    return children;
}

bool offersText(const Message& m)
{
    DBusMessageIter it = firstArgument(m.get(), DBUS_TYPE_ARRAY);
    bool text = false;
    forEachItem(it, [&](DBusMessageIter& item) { text = text || stringFrom(item) == QLatin1String(kText); });
    return text;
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

Message textCall(const AccessibleRef& ref, const char* method, std::initializer_list<dbus_int32_t> args)
{
    Message m = newCall(ref, kText, method);
    for (dbus_int32_t value : args)
        dbus_message_append_args(m.get(), DBUS_TYPE_INT32, &value, DBUS_TYPE_INVALID);
    return m;
}

Message nameCall(const AccessibleRef& ref)
{
    Message m = newCall(ref, kProperties, "Get");
    const char* interface = kAccessible;
    const char* property = "Name";
    dbus_message_append_args(m.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
    return m;
}

// Runs `step` on the items of `level` in chunks.
template <class Item, class Step>
void inChunks(std::vector<Item>& level, Step step)
{
    for (std::size_t from = 0; from < level.size(); from += kChunk)
        step(level.begin() + std::ptrdiff_t(from), level.begin() + std::ptrdiff_t(std::min(level.size(), from + kChunk)));
}

struct Pending {
    AccessibleRef ref;
    PageNode* node;
    std::vector<AccessibleRef> children;
    int selections = 0;
};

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

PageNode AccessibilityBus::fetchTree(const AccessibleRef& root, Fetch what)
{
    PageNode tree;
    std::vector<Pending> level{{root, &tree, {}, 0}};
    std::size_t objects = 1;
    while (!level.empty()) {
        inChunks(level, [&](auto begin, auto end) {
            Batch batch(m_connection);
            for (auto p = begin; p != end; ++p) {
                batch.send(newCall(p->ref, kAccessible, "GetChildren"));
                batch.send(newCall(p->ref, kAccessible, "GetRole"));
                batch.send(newCall(p->ref, kAccessible, "GetInterfaces"));
            }
            std::size_t answer = 0;
            for (auto p = begin; p != end; ++p) {
                p->children = childrenFrom(batch.answer(answer++));
                const Message role = batch.answer(answer++);
                DBusMessageIter it = firstArgument(role.get(), DBUS_TYPE_UINT32);
                p->node->role = int(basicAt<uint32_t>(it, DBUS_TYPE_UINT32));
                p->node->hasText = offersText(batch.answer(answer++));
                if (p->node->role == ATSPI_ROLE_PASSWORD_TEXT) {
                    p->node->hasText = false; // never read
                    p->children.clear();
                }
            }
        });
        inChunks(level, [&](auto begin, auto end) {
            Batch batch(m_connection);
            std::vector<std::size_t> calls;
            for (auto p = begin; p != end; ++p) {
                if (p->node->hasText) {
                    calls.push_back(batch.send(textCall(p->ref, "GetText", {0, -1})));
                    if (what == Fetch::Selections)
                        calls.push_back(batch.send(textCall(p->ref, "GetNSelections", {})));
                } else if (p->children.empty() && what == Fetch::Text && isTextLeafRole(p->node->role)) {
                    calls.push_back(batch.send(nameCall(p->ref)));
                }
            }
            auto call = calls.begin();
            for (auto p = begin; p != end; ++p) {
                if (p->node->hasText) {
                    const Message text = batch.answer(*call++);
                    DBusMessageIter it = firstArgument(text.get(), DBUS_TYPE_STRING);
                    p->node->text = stringFrom(it);
                    if (what == Fetch::Selections) {
                        const Message count = batch.answer(*call++);
                        DBusMessageIter n = firstArgument(count.get(), DBUS_TYPE_INT32);
                        p->selections = std::clamp(basicAt<dbus_int32_t>(n, DBUS_TYPE_INT32), 0, kMaxSelections);
                    }
                } else if (p->children.empty() && what == Fetch::Text && isTextLeafRole(p->node->role)) {
                    p->node->name = variantString(batch.answer(*call++));
                }
            }
        });
        if (what == Fetch::Selections) {
            inChunks(level, [&](auto begin, auto end) {
                Batch batch(m_connection);
                for (auto p = begin; p != end; ++p)
                    for (int i = 0; i < p->selections; ++i)
                        batch.send(textCall(p->ref, "GetSelection", {i}));
                std::size_t answer = 0;
                for (auto p = begin; p != end; ++p) {
                    for (int i = 0; i < p->selections; ++i) {
                        const Message range = batch.answer(answer++);
                        DBusMessageIter it = firstArgument(range.get(), DBUS_TYPE_INT32);
                        const int start = basicAt<dbus_int32_t>(it, DBUS_TYPE_INT32);
                        dbus_message_iter_next(&it);
                        const int end = basicAt<dbus_int32_t>(it, DBUS_TYPE_INT32);
                        p->node->selections.append({start, end});
                    }
                }
            });
        }
        std::vector<Pending> next;
        for (Pending& p : level) {
            objects += p.children.size();
            if (objects > kMaxObjects)
                throw AccessibilityError("too many objects");
            p.node->children.resize(p.children.size());
            for (std::size_t i = 0; i < p.children.size(); ++i)
                next.push_back({std::move(p.children[i]), &p.node->children[i], {}, 0});
        }
        level = std::move(next);
    }
    return tree;
}

std::optional<AccessibleRef> AccessibilityBus::findWithState(const AccessibleRef& root, int state)
{
    std::vector<AccessibleRef> level{root};
    std::size_t objects = 1;
    while (!level.empty()) {
        std::vector<AccessibleRef> next;
        std::optional<AccessibleRef> found;
        inChunks(level, [&](auto begin, auto end) {
            if (found)
                return;
            Batch batch(m_connection);
            for (auto r = begin; r != end; ++r) {
                batch.send(newCall(*r, kAccessible, "GetState"));
                batch.send(newCall(*r, kAccessible, "GetChildren"));
            }
            std::size_t answer = 0;
            for (auto r = begin; r != end && !found; ++r) {
                if (hasState(batch.answer(answer++), state))
                    found = *r;
                for (AccessibleRef& child : childrenFrom(batch.answer(answer++)))
                    next.push_back(std::move(child));
            }
        });
        if (found)
            return found;
        objects += next.size();
        if (objects > kMaxObjects)
            throw AccessibilityError("too many objects");
        level = std::move(next);
    }
    return std::nullopt;
}

}
