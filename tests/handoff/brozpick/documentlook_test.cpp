// The look for the page a browser shows, over a real bus, against an application that answers as a
// browser met by its first reader does (traced from Chromium and Firefox ESR): its tree changes
// between one look and the next.

#include "handoff/brozpick/accessibilitybus.h"
#include "privatebus.h"

#include <atspi/atspi-constants.h>
#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using lintora::handoff::AccessibilityBus;

// One accessible object of the scripted tree, keyed in Tree by its object path. childCount, when
// not -1, is what the ChildCount property reports instead of the number of listed children, as for
// a page whose content is not listed; showing and active become the SHOWING and ACTIVE bits of
// GetState, and box is x, y, width and height as GetExtents returns them.
struct Node {
    unsigned role = ATSPI_ROLE_PANEL;
    std::vector<std::string> children;
    int childCount = -1; // more than it lists (a page's content), when not -1
    bool showing = false;
    bool active = false;
    int box[4] = {0, 0, 0, 0};
};
using Tree = std::map<std::string, Node>;

// An application with one window; `inWindow` holds what the window's children are, by path.
Tree browserTree(bool active, std::vector<std::string> inWindow)
{
    // "/hidden" is in the tree whatever inWindow holds, but it is a child of the window only when
    // inWindow lists it.
    Tree tree;
    tree["/app"] = {ATSPI_ROLE_APPLICATION, {"/window"}, -1, false, false, {0, 0, 0, 0}};
    tree["/window"] = {ATSPI_ROLE_FRAME, std::move(inWindow), -1, false, active, {0, 0, 0, 0}};
    // Chromium keeps documents of nothing in every window that say they are showing.
    tree["/hidden"] = {ATSPI_ROLE_DOCUMENT_WEB, {}, -1, true, false, {125, 51, 0, 0}};
    return tree;
}

Node page(int x, int y, int width, int height)
{
    // A laid-out page: it reports 1400 children through ChildCount while GetChildren lists none.
    return {ATSPI_ROLE_DOCUMENT_WEB, {}, 1400, true, false, {x, y, width, height}};
}

// Answers from the tree of the look under way; a look begins when the application's role is asked.
class ScriptedApplication {
public:
    // The connection takes the registry's well-known name without queueing; only when it owns that
    // name does it install handle() as a fallback for every path under "/" and start the serving
    // thread, so serving() is false when the name could not be had.
    ScriptedApplication(const QString& address, std::function<Tree(int look)> script) : m_script(std::move(script))
    {
        DBusError error;
        dbus_error_init(&error);
        m_bus = dbus_connection_open_private(address.toUtf8().constData(), &error);
        if (m_bus && dbus_bus_register(m_bus, &error)
            && dbus_bus_request_name(m_bus, "org.a11y.atspi.Registry", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error)
                == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
            m_name = dbus_bus_get_unique_name(m_bus);
            static const DBusObjectPathVTable table{nullptr, &ScriptedApplication::handle, nullptr, nullptr, nullptr, nullptr};
            dbus_connection_register_fallback(m_bus, "/", &table, this);
            m_thread = std::thread([this] {
                // The 50 ms bound on each wait lets the loop notice m_stop soon after the
                // destructor sets it; the loop also ends when the connection closes.
                while (!m_stop && dbus_connection_read_write_dispatch(m_bus, 50)) {
                }
            });
        }
        dbus_error_free(&error);
    }
    ~ScriptedApplication()
    {
        // The thread is joined before the connection is closed because it reads and dispatches on
        // that connection until it stops.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_bus) {
            dbus_connection_close(m_bus);
            dbus_connection_unref(m_bus);
        }
    }
    bool serving() const { return m_thread.joinable(); }
    int looks() const { return m_looks; }

private:
    static DBusHandlerResult handle(DBusConnection* bus, DBusMessage* call, void* data)
    {
        // Signals and other non-calls are left to other handlers; every method call gets a reply,
        // an error reply included, so no call goes unanswered.
        if (dbus_message_get_type(call) != DBUS_MESSAGE_TYPE_METHOD_CALL)
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        auto* self = static_cast<ScriptedApplication*>(data);
        DBusMessage* reply = self->answer(call);
        dbus_connection_send(bus, reply, nullptr);
        dbus_message_unref(reply);
        return DBUS_HANDLER_RESULT_HANDLED;
    }

    void appendRef(DBusMessageIter& into, const std::string& path)
    {
        DBusMessageIter ref;
        const char* name = m_name.c_str();
        const char* object = path.c_str();
        dbus_message_iter_open_container(&into, DBUS_TYPE_STRUCT, nullptr, &ref);
        dbus_message_iter_append_basic(&ref, DBUS_TYPE_STRING, &name);
        dbus_message_iter_append_basic(&ref, DBUS_TYPE_OBJECT_PATH, &object);
        dbus_message_iter_close_container(&into, &ref);
    }

    void appendRefs(DBusMessage* reply, const std::vector<std::string>& paths)
    {
        DBusMessageIter it, list;
        dbus_message_iter_init_append(reply, &it);
        // An array of (so), empty when paths is empty, as GetChildren answers for a node with no
        // children.
        dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "(so)", &list);
        for (const std::string& path : paths)
            appendRef(list, path);
        dbus_message_iter_close_container(&it, &list);
    }

    DBusMessage* answer(DBusMessage* call)
    {
        const std::string path = dbus_message_get_path(call);
        const std::string member = dbus_message_get_member(call);
        DBusMessage* reply = dbus_message_new_method_return(call);
        // The registry's root is answered with the one application whatever member is called.
        if (path == "/org/a11y/atspi/accessible/root") {
            appendRefs(reply, {"/app"});
            return reply;
        }
        // A GetRole on "/app" starts a look: the script is asked for the tree of look 1, 2 and so
        // on, and every later call is answered from that tree until the next such GetRole. Objects
        // the new tree lacks then answer UnknownObject, as objects a browser has already dropped.
        if (path == "/app" && member == "GetRole")
            m_tree = m_script(++m_looks);
        const auto found = m_tree.find(path);
        if (found == m_tree.end()) {
            dbus_message_unref(reply);
            return dbus_message_new_error(call, "org.freedesktop.DBus.Error.UnknownObject", "gone");
        }
        const Node& node = found->second;
        DBusMessageIter it, inner;
        dbus_message_iter_init_append(reply, &it);
        if (member == "GetRole") {
            const dbus_uint32_t role = node.role;
            dbus_message_iter_append_basic(&it, DBUS_TYPE_UINT32, &role);
        } else if (member == "GetState") {
            // State n sets bit n % 32 of word n / 32 in the two-word state set.
            dbus_uint32_t words[2] = {0, 0};
            for (auto [state, on] : {std::pair{ATSPI_STATE_SHOWING, node.showing}, std::pair{ATSPI_STATE_ACTIVE, node.active}})
                words[state / 32] |= on ? 1u << (state % 32) : 0u;
            dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "u", &inner);
            for (dbus_uint32_t word : words)
                dbus_message_iter_append_basic(&inner, DBUS_TYPE_UINT32, &word);
            dbus_message_iter_close_container(&it, &inner);
        } else if (member == "Get") { // ChildCount, the one property the look asks
            // -1 falls back to the listed children, so a node built without a count reports how
            // many it lists, 0 for an empty document.
            const dbus_int32_t count = node.childCount >= 0 ? node.childCount : dbus_int32_t(node.children.size());
            dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "i", &inner);
            dbus_message_iter_append_basic(&inner, DBUS_TYPE_INT32, &count);
            dbus_message_iter_close_container(&it, &inner);
        } else if (member == "GetChildren") {
            appendRefs(reply, node.children);
        } else if (member == "GetExtents") {
            dbus_message_iter_open_container(&it, DBUS_TYPE_STRUCT, nullptr, &inner);
            for (int value : node.box)
                dbus_message_iter_append_basic(&inner, DBUS_TYPE_INT32, &value);
            dbus_message_iter_close_container(&it, &inner);
        } else {
            // Any other method gets UnknownMethod, with the method's name as the message.
            dbus_message_unref(reply);
            return dbus_message_new_error(call, "org.freedesktop.DBus.Error.UnknownMethod", member.c_str());
        }
        return reply;
    }

    std::function<Tree(int)> m_script;
    DBusConnection* m_bus = nullptr;
    std::string m_name;
    // Only the dispatch thread touches m_tree; m_looks is atomic because the test thread reads it
    // through looks() while calls are served.
    Tree m_tree;
    std::atomic<int> m_looks{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// One application script and what findDocument should make of it.
struct Case {
    const char* what;
    std::function<Tree(int look)> script;
    bool found;   // the page is found
    bool filling; // and read as one still being filled in
    int looks;    // after this many looks; kBriefly: several, for the short bound only
};
// kBriefly marks cases with no page, where only the range of the look count is checked, not an
// exact number.
constexpr int kBriefly = 0;

TEST(DocumentLook, APageIsFoundOnceItsBrowserHasItAndWaitedForOnlyBrieflyWhenThereIsNone)
{
    // The window is mostly not the active one: the user has turned from the browser to the picker.
    const Case cases[] = {
        {"shown from the first look", [](int) {
             Tree t = browserTree(false, {"/hidden", "/page"});
             t["/page"] = page(10, 153, 1004, 605);
             return t;
         },
         true, false, 1},
        {"Chromium: not laid out yet, its content there", [](int look) {
             // Looks 1 and 2 show the page at zero size; from look 3 it has its full box, so the
             // page is found on the third look and reported as still filling.
             Tree t = browserTree(false, {"/hidden", "/page"});
             t["/page"] = look < 3 ? page(10, 153, 0, 0) : page(10, 153, 1004, 605);
             return t;
         },
         true, true, 3},
        {"Chromium, its window the active one: not laid out yet", [](int look) {
             Tree t = browserTree(true, {"/hidden", "/page"});
             t["/page"] = look < 3 ? page(10, 153, 0, 0) : page(10, 153, 1004, 605);
             return t;
         },
         true, true, 3},
        {"Chromium: its new tree's page neither laid out nor filled in yet", [](int look) {
             Tree t = browserTree(false, {"/hidden", "/page"});
             // Before look 3 the page lists no children and has no count of its own, so ChildCount
             // reports 0 besides its zero size.
             t["/page"] = look < 3 ? Node{ATSPI_ROLE_DOCUMENT_WEB, {}, -1, true, false, {10, 153, 0, 0}} : page(10, 153, 1004, 605);
             return t;
         },
         true, true, 3},
        {"Chromium: the old tree's object gone while looked through", [](int look) {
             // The first look finds only an object whose role is INVALID; the second finds the
             // page, so two looks are expected.
             if (look == 1) {
                 Tree t = browserTree(false, {"/hidden", "/old"});
                 t["/old"].role = ATSPI_ROLE_INVALID;
                 return t;
             }
             Tree t = browserTree(false, {"/hidden", "/page"});
             t["/page"] = page(10, 153, 1004, 605);
             return t;
         },
         true, true, 2},
        {"Firefox: a place not known yet", [](int look) {
             Tree t = browserTree(false, {"/page"});
             // Firefox reports -1 for the whole box before it knows the page's place.
             t["/page"] = look < 3 ? page(-1, -1, -1, -1) : page(0, 80, 1024, 688);
             return t;
         },
         true, true, 3},
        {"Chromium with no page: only its documents of nothing", [](int) { return browserTree(false, {"/hidden"}); }, false,
         false, kBriefly},
        {"a browser with no page and no document", [](int) { return browserTree(false, {}); }, false, false, 1},
    };
    // One private bus serves every case; each case gets a fresh application and a fresh reader, so
    // the look count starts again from 0.
    lintora::test::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedApplication application(bus.address(), c.script);
        ASSERT_TRUE(application.serving());
        const std::unique_ptr<AccessibilityBus> reader = AccessibilityBus::connect(bus.address().toUtf8());
        ASSERT_TRUE(reader);
        const std::vector<lintora::handoff::Application> applications = reader->applications();
        ASSERT_EQ(applications.size(), 1u);
        bool filling = false;
        // The bound only counts when something is wrong.
        const std::optional<lintora::handoff::AccessibleRef> document = reader->findDocument(applications[0].root, 120000, &filling);
        EXPECT_EQ(document.has_value(), c.found);
        if (document) {
            EXPECT_EQ(document->path, QByteArray("/page"));
        }
        EXPECT_EQ(filling, c.filling);
        if (c.looks == kBriefly) {
            // Looked at again every 200 ms for the short bound, not for the whole one.
            EXPECT_GT(application.looks(), 1);
            // With a look every 200 ms, the first look plus one per 200 ms of kEmptyDocumentWaitMs
            // is the most there can be; more would show the wait ran past the short bound.
            EXPECT_LE(application.looks(), AccessibilityBus::kEmptyDocumentWaitMs / 200 + 1);
        } else {
            EXPECT_EQ(application.looks(), c.looks);
        }
    }
}

}
