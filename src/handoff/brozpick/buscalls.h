#pragma once

#include "handoff/brozpick/accessibilitybus.h"
#include "handoff/brozpick/documentsource.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include <dbus/dbus.h>

// The calls brozpick makes on the accessibility bus, with the limits they keep. Used by the bus
// reader only.
namespace lintora::handoff {

// True for the reference the bus gives for "no object".
bool isNull(const AccessibleRef& ref);

struct MessageUnref {
    void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// A method call on an object; `args` are 32-bit integers.
Message newCall(const AccessibleRef& ref, const char* interface, const char* method, std::initializer_list<dbus_int32_t> args = {});
// A call whose arguments are `args` and then the coordinate type "screen".
Message screenCall(const AccessibleRef& ref, const char* interface, const char* method, std::initializer_list<dbus_int32_t> args);
// A call for a property of org.a11y.atspi.Accessible (or of `interface`).
Message propertyCall(const AccessibleRef& ref, const char* property, const char* interface = "org.a11y.atspi.Accessible");

// The connections calls go out on, and the limits of a read. A call fails when no answer at all
// has come for noAnswerMs since the last one came (or since the call went out, when later), when
// the read has run for its bound, or when cancelled; its answer fails when it is an error.
class BusLink {
public:
    using Clock = std::chrono::steady_clock;

    BusLink(DBusConnection* bus, int noAnswerMs, int readBoundMs);
    ~BusLink();
    BusLink(const BusLink&) = delete;
    BusLink& operator=(const BusLink&) = delete;

    DBusConnection* bus() const { return m_bus; }
    // Calls to the application of bus name `name` go over `direct` (taken over) from here on.
    void setDirect(const QByteArray& name, DBusConnection* direct);
    DBusConnection* connectionFor(const QByteArray& busName) const;

    void beginRead();
    void cancel() { m_cancelled = true; }
    // Waits `time`, ending early with ReadFailure::Cancelled when cancelled.
    void pause(std::chrono::milliseconds time);

    // What a call's answer may be besides a return.
    enum class Accept {
        Return,     // only a return; an error answer fails
        NotOffered, // or that the object lacks the method or its interface (gives null)
        AnyError,   // or any error answer (gives null)
    };
    // A call sent and not yet answered.
    struct Pending {
        DBusPendingCall* call = nullptr;
        DBusConnection* connection = nullptr;
        Clock::time_point sent;
        Message message; // for telling which call failed
    };
    Pending send(Message call);
    // Waits for the answer; null for an error answer that `accept` takes, any other error
    // answer throws.
    Message await(Pending& pending, Accept accept);
    static void drop(Pending& pending);

private:
    [[noreturn]] void fail(ReadFailure why, const char* what, const Pending* pending = nullptr, DBusMessage* answer = nullptr);
    DBusConnection* m_bus;
    DBusConnection* m_direct = nullptr;
    QByteArray m_directName;
    int m_noAnswerMs;
    int m_readBoundMs;
    Clock::time_point m_lastAnswer;
    Clock::time_point m_readEnd;
    std::atomic<bool> m_cancelled{false};
};

// Calls kept flowing: at most kWindow wait for their answers at one time; each answer goes to its
// handler in the order the calls were sent. A failed call throws from send() or finish(), and the
// calls still waiting are dropped.
class Calls {
public:
    static constexpr std::size_t kWindow = 512;
    using Handler = std::function<void(DBusMessage*)>;
    using Accept = BusLink::Accept;

    explicit Calls(BusLink& link) : m_link(link) {}
    ~Calls();
    Calls(const Calls&) = delete;
    Calls& operator=(const Calls&) = delete;

    // The handler gets the answer, or null for an error answer that `accept` takes.
    void send(Message call, Handler handler, Accept accept = Accept::Return);
    void finish();

private:
    void answerOne();
    struct Waiting {
        BusLink::Pending pending;
        Handler handler;
        Accept accept;
    };
    BusLink& m_link;
    std::vector<Waiting> m_waiting;
    std::size_t m_next = 0;
};

// The objects met so far, so that each is read once even where an application names an object
// twice or a child names one of its parents. Throws ReadFailure::TooManyObjects past kMaxObjects.
class MetObjects {
public:
    bool firstTime(const AccessibleRef& ref);

private:
    QSet<QByteArray> m_met;
};

// Objects with more children than this are asked for them one by one: a longer list in one answer
// could pass the bus's limit on a message, which costs the application its place on the bus.
// A browser lists thousands in one answer about as fast as it answers any other call.
constexpr int kWholeChildList = 4096;

// Asks for the children of an object that said it has `count` of them; `children` gets them.
void listChildren(Calls& calls, const AccessibleRef& ref, int count, std::vector<AccessibleRef>& children);

// Readers of answers; a value of another type than asked for throws ReadFailure::ErrorAnswer.
DBusMessageIter firstArgument(DBusMessage* m, int type);
QString stringAnswer(DBusMessage* m);
int intAnswer(DBusMessage* m);
unsigned uintAnswer(DBusMessage* m);
AccessibleRef refAnswer(DBusMessage* m);
std::vector<AccessibleRef> refsAnswer(DBusMessage* m);
bool interfacesHold(DBusMessage* m, const char* interface);
// True when the state set answered holds `state` (an AtspiStateType).
bool statesHold(DBusMessage* m, int state);
// Property answers (a variant).
QString variantString(DBusMessage* m);
int variantInt(DBusMessage* m);
AccessibleRef variantRef(DBusMessage* m);
// An (int, int) answer, as of Text.GetSelection.
std::pair<int, int> intPairAnswer(DBusMessage* m);
// The box of Text.GetCharacterExtents or Component.GetExtents: x, y, width, height.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    // The place an application gives for an object whose place it does not know yet.
    bool unknown() const { return x == -1 && y == -1 && width == -1 && height == -1; }
};
Box boxAnswer(DBusMessage* m);
// The attributes and the run of Text.GetAttributeRun: whether `key` is "true" there, and the run.
struct AttributeRun {
    bool holds = false;
    int start = 0, end = 0;
};
AttributeRun attributeRunAnswer(DBusMessage* m, const char* key);

}
