/*
 * Lists the processes that own the X display's top-level windows, the highest window first.
 * processesByWindowStacking connects to the display and reads the root window's stacking list.
 * When that list is empty, it falls back to the root's viewable children. It then reads each
 * window's process id from the top of the stack down. Every X reply is freed with std::free
 * through owned(), and the connection is closed when Connection goes out of scope.
 */
#include "handoff/brozpick/windowstacking.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace lintora::handoff {

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

template <class Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply)
{
    return {reply, &std::free};
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    // With only_if_exists set to 1, a name the server has never interned yields XCB_ATOM_NONE, so
    // property32 then gives an empty list.
    const auto reply
        = owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit items of a window property; empty when it is missing or of another kind.
std::vector<uint32_t> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    if (name == XCB_ATOM_NONE)
        return {};
    // The length is counted in 32-bit units, so at most 65536 items are read.
    const auto reply = owned(xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 65536), nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so it is divided by four to count 32-bit items.
    return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

// The root window's shown children, bottom first.
std::vector<uint32_t> shownChildren(xcb_connection_t* c, xcb_window_t root)
{
    const auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    // All attribute requests are sent before any reply is awaited, so the windows cost one round
    // trip rather than one each.
    for (int i = 0; i < count; ++i)
        cookies.push_back(xcb_get_window_attributes(c, children[i]));
    std::vector<uint32_t> shown;
    for (int i = 0; i < count; ++i) {
        const auto attributes = owned(xcb_get_window_attributes_reply(c, cookies[std::size_t(i)], nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            shown.push_back(children[i]);
    }
    return shown;
}

}

std::optional<std::vector<pid_t>> processesByWindowStacking()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return std::nullopt;
    const Connection c(xcb_connect(nullptr, nullptr));
    if (!c || xcb_connection_has_error(c.get()))
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data;
    if (!screen)
        return std::nullopt;
    std::vector<uint32_t> windows
        = property32(c.get(), screen->root, atom(c.get(), "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    if (windows.empty())
        windows = shownChildren(c.get(), screen->root);
    const xcb_atom_t pidAtom = atom(c.get(), "_NET_WM_PID");
    std::vector<pid_t> pids;
    // Both window sources are ordered bottom first, so they are walked backwards. For example,
    // stacking [A pid 5, B pid 7, C pid 5] visits C, then B, then A, which gives [5, 7].
    for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
        const std::vector<uint32_t> pid = property32(c.get(), *w, pidAtom, XCB_ATOM_CARDINAL);
        // Only the first item of the property is used, and a process already listed keeps the
        // place of its higher window.
        if (!pid.empty() && std::find(pids.begin(), pids.end(), pid_t(pid.front())) == pids.end())
            pids.push_back(pid_t(pid.front()));
    }
    return pids;
}

}
