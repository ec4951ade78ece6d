#pragma once

#include "handoff/brozpick/busoffsets.h"
#include "handoff/brozpick/pagetext.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct DBusConnection;

namespace lintora::handoff {

// An accessible object on the accessibility bus: the bus name of its application and its path.
struct AccessibleRef {
    QByteArray bus;
    QByteArray path;
    bool operator==(const AccessibleRef&) const = default;
};

// A call on the bus that failed: no answer in time, an error answer, or a broken connection.
class AccessibilityError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A private connection of our own to the desktop accessibility bus, for reading whole pages:
// the calls for all objects of one tree level go out together and are then awaited, so a page
// costs a few round trips per level instead of several per object. Every call waits at most
// kCallTimeoutMs.
class AccessibilityBus {
public:
    static constexpr int kCallTimeoutMs = 1000;
    // Trees larger than this are no page a reader can take; reading them fails.
    static constexpr std::size_t kMaxObjects = 2000000;

    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // The accessibility bus's address: AT_SPI_BUS_ADDRESS when set, else what the session bus's
    // accessibility bus service answers (the service is started when it is not running). Empty
    // when neither answers within timeoutMs.
    static QByteArray findAddress(int timeoutMs = kCallTimeoutMs);
    // Connects to the bus at address; nothing when that fails.
    static std::unique_ptr<AccessibilityBus> connect(const QByteArray& address);

    // What reading a tree fetches besides structure, roles, texts and names of text leaves.
    enum class Fetch { Text, Selections };
    // The tree under root with what the page text needs: below an object with a text the
    // objects its embedded-object characters stand for (through its links, each at its offset),
    // below others their children; with Selections the selected ranges. Each object once; no
    // password field's text; nothing below kMaxPageDepth levels. Offsets go to and come from the
    // application as `counting` says, and stand in the tree in 16-bit units. Throws
    // AccessibilityError when a call fails.
    PageTree fetchTree(const AccessibleRef& root, Fetch what, const BusCounting& counting = {});
    // The first object at or under root, in breadth order, whose state holds `state` (an
    // AtspiStateType), looking no deeper than kMaxPageDepth; nothing when there is none. Throws
    // AccessibilityError when a call fails.
    std::optional<AccessibleRef> findWithState(const AccessibleRef& root, int state);

private:
    explicit AccessibilityBus(DBusConnection* connection) : m_connection(connection) {}
    DBusConnection* m_connection;
};

}
