/*
 * Builds D-Bus method calls on accessibility objects, sends them over a BusLink and parses their
 * answers into strings, integers, object references, boxes and attribute runs. BusLink::send gives
 * back a Pending, and await pumps that call's connection in slices of at most kWaitSlice until the
 * answer comes, checking cancellation, the quiet limit and the end of the read on each turn. Calls
 * keeps up to kWindow Pendings in a vector and answers them in send order, handing each reply to
 * its handler. A malformed answer or a refused call surfaces as a ReadError carrying a ReadFailure
 * reason, and beginRead restarts both limits before a read.
 */
#include "handoff/brozpick/buscalls.h"

#include <QLatin1String>

#include <algorithm>
#include <cstring>
#include <thread>

namespace lintora::handoff {

namespace {

// The object path the bus gives for "no object"; isNull treats it like an empty bus name or path.
constexpr const char* kNullPath = "/org/a11y/atspi/null";
// The longest single wait in pause and await, so a cancel is noticed within about this long.
constexpr std::chrono::milliseconds kWaitSlice{100};

// Called only on error answers, because await checks the message type first, and strcmp reads the
// error name directly.
bool isError(DBusMessage* m, const char* name)
{
    return std::strcmp(dbus_message_get_error_name(m), name) == 0;
}

// An answer of the wrong type is no answer a reader can use.
[[noreturn]] void unexpected()
{
    throw ReadError(ReadFailure::ErrorAnswer, "unexpected answer");
}

// Checks the D-Bus type before reading, so an answer of another shape throws ErrorAnswer instead
// of filling Basic wrongly; a string read this way points into the message and lives only as long
// as the message does.
template <class Basic>
Basic basicAt(DBusMessageIter& it, int type)
{
    if (dbus_message_iter_get_arg_type(&it) != type)
        unexpected();
    Basic value{};
    dbus_message_iter_get_basic(&it, &value);
    return value;
}

// Visits each element of an array argument in order until DBUS_TYPE_INVALID, so an empty array
// calls visit zero times.
void forEachItem(DBusMessageIter& array, const std::function<void(DBusMessageIter&)>& visit)
{
    if (dbus_message_iter_get_arg_type(&array) != DBUS_TYPE_ARRAY)
        unexpected();
    DBusMessageIter item;
    dbus_message_iter_recurse(&array, &item);
    while (dbus_message_iter_get_arg_type(&item) != DBUS_TYPE_INVALID) {
        visit(item);
        dbus_message_iter_next(&item);
    }
}

// A reference is a (bus name, object path) structure read in that order; both go into QByteArrays,
// which copy them, so the ref outlives the message.
AccessibleRef refFrom(DBusMessageIter& item)
{
    if (dbus_message_iter_get_arg_type(&item) != DBUS_TYPE_STRUCT)
        unexpected();
    DBusMessageIter field;
    dbus_message_iter_recurse(&item, &field);
    AccessibleRef ref;
    ref.bus = basicAt<const char*>(field, DBUS_TYPE_STRING);
    dbus_message_iter_next(&field);
    ref.path = basicAt<const char*>(field, DBUS_TYPE_OBJECT_PATH);
    return ref;
}

// Property Get answers wrap their value in a variant; the iterator returned points at the value
// inside, which the typed readers then check.
DBusMessageIter variantInside(DBusMessage* m)
{
    DBusMessageIter it = firstArgument(m, DBUS_TYPE_VARIANT);
    DBusMessageIter inner;
    dbus_message_iter_recurse(&it, &inner);
    return inner;
}

}

// Each object is keyed by its bus name and path joined by a space. Inserting a key that is already
// present leaves the size unchanged, which is how a first meeting is told. The limit is checked
// after the insert, so the object that makes kMaxObjects + 1 is the one that throws.
bool MetObjects::firstTime(const AccessibleRef& ref)
{
    const qsizetype before = m_met.size();
    m_met.insert(ref.bus + ' ' + ref.path);
    if (std::size_t(m_met.size()) > AccessibilityBus::kMaxObjects)
        throw ReadError(ReadFailure::TooManyObjects, "too many objects");
    return m_met.size() != before;
}

bool isNull(const AccessibleRef& ref)
{
    return ref.bus.isEmpty() || ref.path.isEmpty() || ref.path == kNullPath;
}

// When libdbus gives no message, the reference is reported as bad; each integer is then appended
// in order as an INT32 argument.
Message newCall(const AccessibleRef& ref, const char* interface, const char* method, std::initializer_list<dbus_int32_t> args)
{
    Message m(dbus_message_new_method_call(ref.bus.constData(), ref.path.constData(), interface, method));
    if (!m)
        throw ReadError(ReadFailure::ErrorAnswer, "bad object reference");
    for (dbus_int32_t value : args)
        dbus_message_append_args(m.get(), DBUS_TYPE_INT32, &value, DBUS_TYPE_INVALID);
    return m;
}

Message screenCall(const AccessibleRef& ref, const char* interface, const char* method, std::initializer_list<dbus_int32_t> args)
{
    Message m = newCall(ref, interface, method, args);
    const dbus_uint32_t screen = 0; // ATSPI_COORD_TYPE_SCREEN
    dbus_message_append_args(m.get(), DBUS_TYPE_UINT32, &screen, DBUS_TYPE_INVALID);
    return m;
}

// org.freedesktop.DBus.Properties.Get takes the interface name first and the property name second.
Message propertyCall(const AccessibleRef& ref, const char* property, const char* interface)
{
    Message m = newCall(ref, "org.freedesktop.DBus.Properties", "Get");
    dbus_message_append_args(m.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
    return m;
}

// Takes over `bus`, which the destructor closes and releases; the read limits start counting from
// construction.
BusLink::BusLink(DBusConnection* bus, int noAnswerMs, int readBoundMs)
    : m_bus(bus), m_noAnswerMs(noAnswerMs), m_readBoundMs(readBoundMs)
{
    beginRead();
}

// Closes and releases the direct connection, then the shared one; either may be null.
BusLink::~BusLink()
{
    for (DBusConnection* c : {m_direct, m_bus}) {
        if (c) {
            dbus_connection_close(c);
            dbus_connection_unref(c);
        }
    }
}

// An earlier direct connection is closed and released before the new one replaces it, so only one
// application is reached directly at a time.
void BusLink::setDirect(const QByteArray& name, DBusConnection* direct)
{
    if (m_direct) {
        dbus_connection_close(m_direct);
        dbus_connection_unref(m_direct);
    }
    m_direct = direct;
    m_directName = name;
}

// Example: with a direct link for ":1.42", a call addressed to ":1.42" goes direct, and a call to
// any other name goes over the shared bus.
DBusConnection* BusLink::connectionFor(const QByteArray& busName) const
{
    return m_direct && busName == m_directName ? m_direct : m_bus;
}

void BusLink::beginRead()
{
    m_lastAnswer = Clock::now();
    m_readEnd = m_lastAnswer + std::chrono::milliseconds(m_readBoundMs);
}

// Checks the cancel flag before each slice of sleep, so cancel() ends the wait within one slice; a
// time of zero or less returns at once.
void BusLink::pause(std::chrono::milliseconds time)
{
    const Clock::time_point until = Clock::now() + time;
    while (Clock::now() < until) {
        if (m_cancelled)
            fail(ReadFailure::Cancelled, "cancelled");
        std::this_thread::sleep_for(std::min<Clock::duration>(kWaitSlice, until - Clock::now()));
    }
}

// The message is `what`, then the call's member and path, then an error answer's name and its
// first string argument when there is one; for example, "no answer (GetChildren on /some/path)".
void BusLink::fail(ReadFailure why, const char* what, const Pending* pending, DBusMessage* answer)
{
    QByteArray told = what;
    if (pending && pending->message)
        told += QByteArray(" (") + dbus_message_get_member(pending->message.get()) + " on " + dbus_message_get_path(pending->message.get())
            + ')';
    if (answer && dbus_message_get_type(answer) == DBUS_MESSAGE_TYPE_ERROR) {
        const char* detail = nullptr;
        dbus_message_get_args(answer, nullptr, DBUS_TYPE_STRING, &detail, DBUS_TYPE_INVALID);
        told += QByteArray(": ") + dbus_message_get_error_name(answer) + (detail ? QByteArray(": ") + detail : QByteArray());
    }
    throw ReadError(why, told.constData());
}

// Picks the connection by the call's destination, so calls to an application with a direct link go
// straight to it; the sent time starts this call's own quiet limit.
BusLink::Pending BusLink::send(Message call)
{
    if (m_cancelled)
        fail(ReadFailure::Cancelled, "cancelled");
    Pending pending;
    pending.connection = connectionFor(QByteArray(dbus_message_get_destination(call.get())));
    // No time limit of libdbus's own: await() keeps the limits.
    if (!dbus_connection_send_with_reply(pending.connection, call.get(), &pending.call, DBUS_TIMEOUT_INFINITE)
        || !pending.call)
        fail(ReadFailure::BrowserGone, "the connection is gone");
    pending.sent = Clock::now();
    pending.message = std::move(call);
    return pending;
}

// Each turn checks cancellation, the quiet limit and the read bound, then lets libdbus read and
// dispatch for the shortest of one slice and the time left to either limit.
Message BusLink::await(Pending& pending, Accept accept)
{
    using std::chrono::milliseconds;
    while (!dbus_pending_call_get_completed(pending.call)) {
        if (m_cancelled)
            fail(ReadFailure::Cancelled, "cancelled");
        const Clock::time_point now = Clock::now();
        // The quiet limit counts from the later of the last answer and this send. Example: with
        // the last answer at 0 s, the send at 3 s and noAnswerMs 5000, the call fails at 8 s.
        const Clock::time_point quietUntil = std::max(m_lastAnswer, pending.sent) + milliseconds(m_noAnswerMs);
        if (now >= quietUntil)
            fail(ReadFailure::NoAnswer, "no answer", &pending);
        if (now >= m_readEnd)
            fail(ReadFailure::TooLong, "the read ran too long", &pending);
        // The ceil keeps 0.4 ms left from becoming 0, and the max below keeps the dispatch timeout
        // at 1 ms or more.
        const auto slice = std::min({milliseconds(kWaitSlice), std::chrono::ceil<milliseconds>(quietUntil - now),
                                     std::chrono::ceil<milliseconds>(m_readEnd - now)});
        // read_write_dispatch returns false once the connection has closed, but the answer may
        // already have arrived, so that is checked before failing.
        if (!dbus_connection_read_write_dispatch(pending.connection, int(std::max<qint64>(1, slice.count())))
            && !dbus_pending_call_get_completed(pending.call))
            fail(ReadFailure::BrowserGone, "the connection is gone", &pending);
    }
    // Any answer, error or not, counts as the application answering and moves the quiet limit
    // forward for the calls after it.
    m_lastAnswer = Clock::now();
    // The reply is taken before drop() releases the pending call; pending.message stays, so fail()
    // can still name the call.
    Message reply(dbus_pending_call_steal_reply(pending.call));
    drop(pending);
    if (!reply)
        fail(ReadFailure::ErrorAnswer, "no answer", &pending);
    if (dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_METHOD_RETURN)
        return reply;
    if (dbus_message_get_type(reply.get()) != DBUS_MESSAGE_TYPE_ERROR)
        fail(ReadFailure::ErrorAnswer, "unexpected answer", &pending);
    // An error the caller accepts gives null: any error for AnyError, or only unknown-method and
    // unknown-interface errors for NotOffered.
    if (accept == Accept::AnyError
        || (accept == Accept::NotOffered
            && (isError(reply.get(), DBUS_ERROR_UNKNOWN_METHOD) || isError(reply.get(), DBUS_ERROR_UNKNOWN_INTERFACE))))
        return nullptr;
    // These error names mean the application or its connection is no longer there, so they are
    // reported as BrowserGone rather than as a plain error answer.
    for (const char* gone : {DBUS_ERROR_SERVICE_UNKNOWN, DBUS_ERROR_NAME_HAS_NO_OWNER, DBUS_ERROR_NO_REPLY, DBUS_ERROR_DISCONNECTED}) {
        if (isError(reply.get(), gone))
            fail(ReadFailure::BrowserGone, "the application is gone", &pending, reply.get());
    }
    fail(ReadFailure::ErrorAnswer, "an error answer", &pending, reply.get());
}

// Nulls the call after cancelling and releasing it, so a second drop of the same Pending does
// nothing.
void BusLink::drop(Pending& pending)
{
    if (pending.call) {
        dbus_pending_call_cancel(pending.call);
        dbus_pending_call_unref(pending.call);
        pending.call = nullptr;
    }
}

// Drops only the entries from m_next on, including one whose await threw; the entries before it
// released their call inside await.
Calls::~Calls()
{
    for (std::size_t i = m_next; i < m_waiting.size(); ++i)
        BusLink::drop(m_waiting[i].pending);
}

// When kWindow calls are outstanding, the oldest is answered first; for example, the 513th send
// waits for the first answer. m_waiting keeps the answered entries, and m_next marks the first
// unanswered one.
void Calls::send(Message call, Handler handler, Accept accept)
{
    if (m_waiting.size() - m_next >= kWindow)
        answerOne();
    m_waiting.push_back({m_link.send(std::move(call)), std::move(handler), accept});
}

void Calls::finish()
{
    while (m_next < m_waiting.size())
        answerOne();
}

// The handler is moved out and m_next advanced before the call, because the handler may send more
// calls, and push_back can then reallocate m_waiting and leave `waiting` dangling.
void Calls::answerOne()
{
    Waiting& waiting = m_waiting[m_next];
    const Message answer = m_link.await(waiting.pending, waiting.accept);
    const Handler handler = std::move(waiting.handler);
    ++m_next;
    handler(answer.get());
}

// A message with no arguments, or whose first argument is of another type, throws ErrorAnswer.
DBusMessageIter firstArgument(DBusMessage* m, int type)
{
    DBusMessageIter it;
    if (!dbus_message_iter_init(m, &it) || dbus_message_iter_get_arg_type(&it) != type)
        unexpected();
    return it;
}

QString stringAnswer(DBusMessage* m)
{
    DBusMessageIter it = firstArgument(m, DBUS_TYPE_STRING);
    return QString::fromUtf8(basicAt<const char*>(it, DBUS_TYPE_STRING));
}

int intAnswer(DBusMessage* m)
{
    DBusMessageIter it = firstArgument(m, DBUS_TYPE_INT32);
    return basicAt<dbus_int32_t>(it, DBUS_TYPE_INT32);
}

unsigned uintAnswer(DBusMessage* m)
{
    DBusMessageIter it = firstArgument(m, DBUS_TYPE_UINT32);
    return basicAt<dbus_uint32_t>(it, DBUS_TYPE_UINT32);
}

AccessibleRef refAnswer(DBusMessage* m)
{
    DBusMessageIter it;
    if (!dbus_message_iter_init(m, &it))
        unexpected();
    return refFrom(it);
}

std::vector<AccessibleRef> refsAnswer(DBusMessage* m)
{
    DBusMessageIter it = firstArgument(m, DBUS_TYPE_ARRAY);
    std::vector<AccessibleRef> refs;
    forEachItem(it, [&](DBusMessageIter& item) { refs.push_back(refFrom(item)); });
    return refs;
}

// Walks every interface name and is true when any of them equals `interface`.
bool interfacesHold(DBusMessage* m, const char* interface)
{
    DBusMessageIter it = firstArgument(m, DBUS_TYPE_ARRAY);
    bool found = false;
    forEachItem(it, [&](DBusMessageIter& item) {
        found = found || std::strcmp(basicAt<const char*>(item, DBUS_TYPE_STRING), interface) == 0;
    });
    return found;
}

// The set is an array of 32-bit words, and the state is bit state % 32 of word state / 32. For
// example, state 40 is bit 8 of the second word, and a set too short to have that word reads as
// not held.
bool statesHold(DBusMessage* m, int state)
{
    DBusMessageIter it = firstArgument(m, DBUS_TYPE_ARRAY);
    std::vector<uint32_t> words;
    forEachItem(it, [&](DBusMessageIter& item) { words.push_back(basicAt<dbus_uint32_t>(item, DBUS_TYPE_UINT32)); });
    const std::size_t word = std::size_t(state) / 32;
    return word < words.size() && (words[word] >> (state % 32) & 1u) != 0;
}

QString variantString(DBusMessage* m)
{
    DBusMessageIter inner = variantInside(m);
    return QString::fromUtf8(basicAt<const char*>(inner, DBUS_TYPE_STRING));
}

int variantInt(DBusMessage* m)
{
    DBusMessageIter inner = variantInside(m);
    return basicAt<dbus_int32_t>(inner, DBUS_TYPE_INT32);
}

AccessibleRef variantRef(DBusMessage* m)
{
    DBusMessageIter inner = variantInside(m);
    return refFrom(inner);
}

std::pair<int, int> intPairAnswer(DBusMessage* m)
{
    DBusMessageIter it = firstArgument(m, DBUS_TYPE_INT32);
    const int first = basicAt<dbus_int32_t>(it, DBUS_TYPE_INT32);
    dbus_message_iter_next(&it);
    return {first, basicAt<dbus_int32_t>(it, DBUS_TYPE_INT32)};
}

Box boxAnswer(DBusMessage* m)
{
    // Four integers (Text.GetCharacterExtents) or one structure of them (Component.GetExtents).
    DBusMessageIter it;
    if (!dbus_message_iter_init(m, &it))
        unexpected();
    // Steps into the structure, so both shapes go through the same four-field loop.
    if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRUCT) {
        DBusMessageIter inner;
        dbus_message_iter_recurse(&it, &inner);
        it = inner;
    }
    Box box;
    // The fields are read as x, y, width, height; a missing field reads as DBUS_TYPE_INVALID and
    // throws.
    for (int* field : {&box.x, &box.y, &box.width, &box.height}) {
        *field = basicAt<dbus_int32_t>(it, DBUS_TYPE_INT32);
        dbus_message_iter_next(&it);
    }
    return box;
}

// The answer is a dictionary of string attributes followed by the start and end of the run. holds
// is true only when an entry named `key` has exactly the value "true", so "True" does not count.
AttributeRun attributeRunAnswer(DBusMessage* m, const char* key)
{
    DBusMessageIter it = firstArgument(m, DBUS_TYPE_ARRAY);
    AttributeRun run;
    forEachItem(it, [&](DBusMessageIter& entry) {
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_DICT_ENTRY)
            unexpected();
        DBusMessageIter field;
        dbus_message_iter_recurse(&entry, &field);
        const bool ours = std::strcmp(basicAt<const char*>(field, DBUS_TYPE_STRING), key) == 0;
        dbus_message_iter_next(&field);
        run.holds = run.holds || (ours && std::strcmp(basicAt<const char*>(field, DBUS_TYPE_STRING), "true") == 0);
    });
    // Moves past the dictionary to the two integers of the run.
    dbus_message_iter_next(&it);
    run.start = basicAt<dbus_int32_t>(it, DBUS_TYPE_INT32);
    dbus_message_iter_next(&it);
    run.end = basicAt<dbus_int32_t>(it, DBUS_TYPE_INT32);
    return run;
}

}
