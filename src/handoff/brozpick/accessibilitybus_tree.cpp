// The reading of a page's tree: level by level, each level in a few rounds of calls.
#include "handoff/brozpick/accessibilitybus.h"

#include "handoff/brozpick/buscalls.h"

#include <atspi/atspi-constants.h>

#include <QSet>

#include <algorithm>

namespace lintora::handoff {

namespace {

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr const char* kHypertext = "org.a11y.atspi.Hypertext";
constexpr const char* kHyperlink = "org.a11y.atspi.Hyperlink";
// More selections in one text object than a reader can mean are not asked for.
constexpr int kMaxSelections = 256;
// Two boxes this far apart on one line stand apart for a reader: farther than glyphs of one word.
constexpr int kApartPixels = 3;

// An embedded-object character of a text and the object it stands for.
struct Embedded {
    explicit Embedded(int at) : offset(at) {}
    int offset; // in 16-bit units of the text
    int linkIndex = -1;
    AccessibleRef link;
    AccessibleRef object;
};

// How far a selection reaches an object: not at all, in part or it cannot be told (it asks for its
// own selections), or wholly (a range of its parent passes over it: it is taken whole unasked).
enum class Reach { None, Edge, Whole };

// An object being read, by its place in the tree.
struct Pending {
    Pending(AccessibleRef r, std::size_t n, int d) : ref(std::move(r)), node(n), depth(d) {}
    AccessibleRef ref;
    std::size_t node;
    int depth;
    Reach reach = Reach::None; // how far a selection reaches it
    bool kept = false;        // lies on the way to an object the caller keeps
    bool leftOut = false;     // nothing of it is read
    bool textOffered = false; // its interfaces include Text (when they are asked for)
    bool hypertext = false;   // ... and Hypertext
    int childCount = 0;
    int links = -1;
    int selections = 0;
    std::vector<AccessibleRef> children; // an object without text: its children
    std::vector<Embedded> embedded;      // an object with a text: its embedded objects, in text order
    std::vector<AccessibleRef> listed;   // ... and its children as it lists them
    std::optional<TextOffsets> offsets;
    const TextOffsets& textOffsets(const PageNode& node)
    {
        if (!offsets)
            offsets.emplace(node.text);
        return *offsets;
    }
};

Message attributeRunCall(const AccessibleRef& ref, int offset)
{
    Message m = newCall(ref, kText, "GetAttributeRun", {offset});
    const dbus_bool_t withDefaults = false;
    dbus_message_append_args(m.get(), DBUS_TYPE_BOOLEAN, &withDefaults, DBUS_TYPE_INVALID);
    return m;
}

// True when two boxes on one line lie apart; an object's box that spans lines tells nothing.
bool standApart(const Box& a, const Box& b)
{
    const int lower = std::min(a.height, b.height);
    const int overlap = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    if (a.empty() || b.empty() || overlap * 2 < lower || std::max(a.height, b.height) * 2 > lower * 3)
        return false;
    return std::max(b.x - (a.x + a.width), a.x - (b.x + b.width)) >= kApartPixels;
}

// Where an inline object meets, without a blank, a letter or another inline object of the text
// it stands in: the object's character, and the characters on the screen on either side of the
// meeting (the last one of the object, the first one after it, each in the object that holds it).
struct Meeting {
    Meeting(std::size_t p, int o, bool l) : parent(p), object(o), letter(l) {}
    std::size_t parent; // node
    int object;         // unit of the object's character in the parent's text
    bool letter;        // what follows is a letter or digit (else an inline object)
    std::size_t beforeNode = 0, afterNode = 0;
    int beforeUnit = -1, afterUnit = -1;
    Box before, after;
    AttributeRun run;
};

class TreeRead {
public:
    using Fetch = AccessibilityBus::Fetch;

    TreeRead(BusLink& link, Fetch what, const BusCounting& counting, const std::vector<AccessibleRef>& keep)
        : m_link(link), m_what(what), m_counting(counting)
    {
        for (const AccessibleRef& ref : keep)
            m_keep.insert(ref.bus + ' ' + ref.path);
    }

    PageTree run(const AccessibleRef& root)
    {
        m_tree.nodes.emplace_back();
        m_refs.push_back(root);
        m_met.firstTime(root);
        std::vector<Pending> level{{root, 0, 0}};
        level.front().kept = !m_keep.isEmpty();
        level.front().reach = Reach::Edge; // the root's own report tells
        std::vector<Pending> parents;
        while (!level.empty()) {
            roles(level);
            findMeetings(parents);
            texts(level);
            counts(level);
            carets(level);
            children(level);
            parents = std::move(level);
            level = nextLevel(parents);
        }
        measureMeetings();
        return std::move(m_tree);
    }

private:
    PageNode& nodeOf(const Pending& p) { return m_tree.nodes[p.node]; }
    bool blind() const { return m_counting.unknownMethodWhereLacking; }
    Calls::Accept lacking() const { return blind() ? Calls::Accept::NotOffered : Calls::Accept::Return; }

    // Roles, and where the application does not say by UnknownMethod what an object lacks, the
    // interfaces.
    void roles(std::vector<Pending>& level)
    {
        Calls calls(m_link);
        for (Pending& p : level) {
            PageNode& node = nodeOf(p);
            calls.send(newCall(p.ref, kAccessible, "GetRole"), [&node](DBusMessage* m) { node.role = int(uintAnswer(m)); });
            if (!blind())
                calls.send(newCall(p.ref, kAccessible, "GetInterfaces"), [&p](DBusMessage* m) {
                    p.textOffered = interfacesHold(m, kText);
                    p.hypertext = interfacesHold(m, kHypertext);
                });
        }
        calls.finish();
        for (Pending& p : level) {
            const int role = nodeOf(p).role;
            p.leftOut = role == ATSPI_ROLE_PASSWORD_TEXT || (p.depth > 0 && isPageButtonRole(role));
            p.hypertext = p.hypertext || blind();
        }
    }

    void texts(std::vector<Pending>& level)
    {
        Calls calls(m_link);
        for (Pending& p : level) {
            if (p.leftOut || (!blind() && !p.textOffered))
                continue;
            PageNode& node = nodeOf(p);
            calls.send(newCall(p.ref, kText, "GetText", {0, -1}), [&node](DBusMessage* m) {
                node.hasText = m != nullptr;
                if (m)
                    node.text = stringAnswer(m);
            }, lacking());
            if (m_what == Fetch::Selections && p.reach != Reach::Whole)
                calls.send(newCall(p.ref, kText, "GetNSelections"),
                           [&p](DBusMessage* m) { p.selections = m ? std::clamp(intAnswer(m), 0, kMaxSelections) : 0; }, lacking());
        }
        calls.finish();
    }

    // Whether the objects below one are read: with a selection, only where it can reach.
    bool expands(const Pending& p)
    {
        const PageNode& node = m_tree.nodes[p.node];
        return p.depth < kMaxPageDepth && !p.leftOut
            && (m_what == Fetch::Text || !node.hasText || p.selections > 0 || p.reach != Reach::None || p.kept);
    }

    // The selected ranges, what the objects below are, and the names of text leaves.
    void counts(std::vector<Pending>& level)
    {
        Calls calls(m_link);
        for (Pending& p : level) {
            PageNode& node = nodeOf(p);
            for (int i = 0; i < p.selections; ++i)
                calls.send(newCall(p.ref, kText, "GetSelection", {i}), [this, &node, &p](DBusMessage* m) { takeSelection(p, node, m); });
            if (!expands(p))
                continue;
            if (node.hasText) {
                countEmbedded(calls, p, node);
                continue;
            }
            calls.send(propertyCall(p.ref, "ChildCount"), [&p](DBusMessage* m) { p.childCount = variantInt(m); });
            if (isTextLeafRole(node.role))
                calls.send(propertyCall(p.ref, "Name"), [&node](DBusMessage* m) { node.name = variantString(m); });
        }
        calls.finish();
    }

    // The embedded-object characters of a text, and its children: a few come in one call, many
    // are counted and then asked for one by one.
    void countEmbedded(Calls& calls, Pending& p, const PageNode& node)
    {
        for (qsizetype at = node.text.indexOf(kEmbeddedObject); at >= 0; at = node.text.indexOf(kEmbeddedObject, at + 1))
            p.embedded.emplace_back(int(at));
        if (p.embedded.empty())
            return;
        if (p.embedded.size() <= std::size_t(kWholeChildList))
            calls.send(newCall(p.ref, kAccessible, "GetChildren"), [&p](DBusMessage* m) {
                p.listed = refsAnswer(m);
                p.childCount = int(p.listed.size());
            });
        else
            calls.send(propertyCall(p.ref, "ChildCount"), [&p](DBusMessage* m) { p.childCount = variantInt(m); });
    }

    void takeSelection(Pending& p, PageNode& node, DBusMessage* m)
    {
        const auto [start, end] = intPairAnswer(m);
        if (selectionLost(start, end, m_counting)) {
            node.selectionLost = true;
            return;
        }
        const auto [from, to] = selectionInUnits(p.textOffsets(node), start, end, m_counting);
        node.selections.append({int(from), int(to)});
    }

    // Where a lost selection can lie: the caret, and the places a lost end falls on.
    void carets(std::vector<Pending>& level)
    {
        Calls calls(m_link);
        for (Pending& p : level) {
            PageNode& node = nodeOf(p);
            if (!node.selectionLost)
                continue;
            for (const qsizetype place : lostSelectionPlaces(p.textOffsets(node)))
                node.lostPlaces.push_back(int(place));
            calls.send(propertyCall(p.ref, "CaretOffset", kText), [&p, &node](DBusMessage* m) {
                const int caret = variantInt(m);
                node.caret = caret < 0 ? -1 : int(p.textOffsets(node).toUnits(caret));
            });
        }
        calls.finish();
    }

    // The objects below each one: of an object without a text its children; of a text the object
    // each embedded-object character stands for. When the object has as many children as such
    // characters they are those, in order; else the text's links say, counted when there are as
    // many as such characters, else looked up by offset.
    void children(std::vector<Pending>& level)
    {
        Calls calls(m_link);
        for (Pending& p : level) {
            if (!expands(p))
                continue;
            if (!nodeOf(p).hasText)
                listChildren(calls, p.ref, p.childCount, p.children);
            else if (p.childCount == int(p.embedded.size()))
                childrenInOrder(calls, p);
            else if (p.embedded.size() > 1 && p.hypertext)
                calls.send(newCall(p.ref, kHypertext, "GetNLinks"), [&p](DBusMessage* m) { p.links = m ? intAnswer(m) : -1; },
                           Calls::Accept::NotOffered);
        }
        calls.finish();
        linkIndexes(level);
        followLinks(level);
    }

    // The children of a text that are as many as its embedded-object characters stand for them
    // in order.
    void childrenInOrder(Calls& calls, Pending& p)
    {
        for (std::size_t i = 0; i < p.embedded.size(); ++i) {
            Embedded& e = p.embedded[i];
            if (p.listed.size() == p.embedded.size())
                e.object = std::move(p.listed[i]);
            else
                calls.send(newCall(p.ref, kAccessible, "GetChildAtIndex", {int(i)}), [&e](DBusMessage* m) { e.object = refAnswer(m); });
        }
    }

    // Else the text's links do: counted when they are as many, else looked up by offset.
    void linkIndexes(std::vector<Pending>& level)
    {
        Calls calls(m_link);
        for (Pending& p : level) {
            const int count = int(p.embedded.size());
            if (p.childCount == count || !p.hypertext)
                continue;
            for (int i = 0; i < count; ++i) {
                Embedded& e = p.embedded[std::size_t(i)];
                if (p.links == count) {
                    e.linkIndex = i;
                    continue;
                }
                const int asked = linkIndexOffset(p.textOffsets(nodeOf(p)), e.offset, m_counting);
                calls.send(newCall(p.ref, kHypertext, "GetLinkIndex", {asked}),
                           [&e](DBusMessage* m) { e.linkIndex = m ? intAnswer(m) : -1; }, Calls::Accept::NotOffered);
            }
        }
        calls.finish();
    }

    void followLinks(std::vector<Pending>& level)
    {
        Calls links(m_link);
        for (Pending& p : level) {
            for (Embedded& e : p.embedded) {
                if (e.linkIndex >= 0)
                    links.send(newCall(p.ref, kHypertext, "GetLink", {e.linkIndex}), [&e](DBusMessage* m) { e.link = refAnswer(m); });
            }
        }
        links.finish();
        Calls objects(m_link);
        for (Pending& p : level) {
            for (Embedded& e : p.embedded) {
                if (!isNull(e.link))
                    objects.send(newCall(e.link, kHyperlink, "GetObject", {0}), [&e](DBusMessage* m) { e.object = refAnswer(m); });
            }
        }
        objects.finish();
    }

    // How far a selection in the parent reaches the child at `offset`.
    Reach reachAt(const Pending& parent, int offset)
    {
        const PageNode& node = m_tree.nodes[parent.node];
        if (m_what == Fetch::Text)
            return Reach::Whole;
        if (node.selectionLost)
            return Reach::Edge;
        if (!node.hasText || node.selections.isEmpty())
            return parent.reach;
        Reach reach = Reach::None;
        for (const auto& [start, end] : node.selections) {
            if (start < offset && offset + 1 < end)
                return Reach::Whole;
            if (start <= offset && offset < end)
                reach = Reach::Edge;
        }
        return reach;
    }

    std::vector<Pending> nextLevel(std::vector<Pending>& level)
    {
        std::vector<Pending> next;
        auto add = [&](Pending& parent, AccessibleRef&& ref, int offset) {
            if (isNull(ref) || !m_met.firstTime(ref))
                return;
            const std::size_t index = m_tree.nodes.size();
            m_tree.nodes.emplace_back();
            m_refs.push_back(ref);
            m_tree.nodes[parent.node].children.push_back({index, offset});
            Pending& child = next.emplace_back(std::move(ref), index, parent.depth + 1);
            child.reach = reachAt(parent, offset);
            child.kept = m_keep.contains(child.ref.bus + ' ' + child.ref.path);
        };
        for (Pending& p : level) {
            for (AccessibleRef& child : p.children)
                add(p, std::move(child), -1);
            for (Embedded& e : p.embedded)
                add(p, std::move(e.object), e.offset);
        }
        return next;
    }

    // Where an inline object meets a letter or another inline object, once the roles below
    // `parents` are known. What happens there is asked once the whole tree is known (measureMeetings).
    void findMeetings(const std::vector<Pending>& parents)
    {
        for (const Pending& p : parents) {
            const PageNode& node = m_tree.nodes[p.node];
            if (!node.hasText)
                continue;
            for (const PageChild& child : node.children) {
                const int next = child.offset + 1;
                if (child.offset < 0 || next >= node.text.size() || !isInline(childAt(node, child.offset)))
                    continue;
                const QChar c = node.text[next];
                const bool letter = c.isLetterOrNumber() || c.isHighSurrogate();
                if (letter || (c == kEmbeddedObject && isInline(childAt(node, next))))
                    m_meetings.emplace_back(p.node, child.offset, letter);
            }
        }
    }

    // The node standing at `offset` of a node's text, if any.
    static const PageChild* childEntry(const PageNode& node, int offset)
    {
        const auto child = std::find_if(node.children.begin(), node.children.end(),
                                        [offset](const PageChild& c) { return c.offset == offset; });
        return child == node.children.end() ? nullptr : &*child;
    }

    const PageNode* childAt(const PageNode& node, int offset) const
    {
        const PageChild* child = childEntry(node, offset);
        return child ? &m_tree.nodes[child->node] : nullptr;
    }

    static bool isInline(const PageNode* node)
    {
        return node && !isBlockRole(node->role) && !isPageButtonRole(node->role) && node->role != ATSPI_ROLE_PASSWORD_TEXT;
    }

    // The character on the screen at the end (or start) of an object's text: going down through
    // the objects that stand there. False when there is none (no text, or an object not read).
    bool edgeCharacter(std::size_t node, bool last, std::size_t& holder, int& unit) const
    {
        for (int depth = 0; depth <= kMaxPageDepth; ++depth) {
            const PageNode& n = m_tree.nodes[node];
            if (!n.hasText || n.text.isEmpty())
                return false;
            const int at = last ? int(n.text.size()) - (n.text.back().isLowSurrogate() && n.text.size() > 1 ? 2 : 1) : 0;
            if (n.text[at] != kEmbeddedObject) {
                holder = node;
                unit = at;
                return true;
            }
            const PageChild* child = childEntry(n, at);
            if (!child)
                return false;
            node = child->node;
        }
        return false;
    }

    // What the style sheet added at each meeting is left out where the application marks it, and a
    // blank goes between the two sides where they stand apart on the screen. Boxes that come empty
    // (Firefox gives none the first time it is asked in a session) are asked once more.
    void measureMeetings()
    {
        std::vector<Meeting> found;
        for (Meeting& meeting : m_meetings) {
            const PageNode& parent = m_tree.nodes[meeting.parent];
            meeting.afterNode = meeting.parent;
            meeting.afterUnit = meeting.object + 1;
            const bool sides = edgeCharacter(childEntry(parent, meeting.object)->node, true, meeting.beforeNode, meeting.beforeUnit)
                && (meeting.letter
                    || edgeCharacter(childEntry(parent, meeting.object + 1)->node, false, meeting.afterNode, meeting.afterUnit));
            if (sides)
                found.push_back(meeting);
        }
        m_meetings.clear();
        for (int round = 0; round < 2 && !found.empty(); ++round) {
            Calls calls(m_link);
            for (Meeting& meeting : found) {
                calls.send(extentsCall(meeting.beforeNode, meeting.beforeUnit), [&meeting](DBusMessage* m) { meeting.before = boxAnswer(m); });
                calls.send(extentsCall(meeting.afterNode, meeting.afterUnit), [&meeting](DBusMessage* m) { meeting.after = boxAnswer(m); });
                if (round == 0 && meeting.letter && m_counting.marksGeneratedText) {
                    const int at = int(TextOffsets(m_tree.nodes[meeting.parent].text).toCharacters(meeting.object + 1));
                    calls.send(attributeRunCall(m_refs[meeting.parent], at), [&meeting](DBusMessage* m) {
                        meeting.run = m ? attributeRunAnswer(m, "auto-generated") : AttributeRun();
                    }, Calls::Accept::NotOffered);
                }
            }
            calls.finish();
            std::vector<Meeting> again;
            for (Meeting& meeting : found) {
                if (!settle(meeting))
                    again.push_back(meeting);
            }
            found = std::move(again);
        }
    }

    Message extentsCall(std::size_t node, int unit) const
    {
        const int at = int(TextOffsets(m_tree.nodes[node].text).toCharacters(unit));
        return screenCall(m_refs[node], kText, "GetCharacterExtents", {at});
    }

    // Takes what was found at a meeting; false when the boxes came empty and are to be asked again.
    bool settle(const Meeting& meeting)
    {
        PageNode& node = m_tree.nodes[meeting.parent];
        if (meeting.run.holds) {
            const TextOffsets offsets(node.text);
            const int start = int(offsets.toUnits(meeting.run.start));
            const int end = int(offsets.toUnits(meeting.run.end));
            if (start <= meeting.object + 1 && start < end)
                node.leftOut.emplace_back(start, end);
            std::sort(node.leftOut.begin(), node.leftOut.end());
            return true;
        }
        if (meeting.before.empty() || meeting.after.empty())
            return false;
        if (standApart(meeting.before, meeting.after)) {
            node.apart.push_back(meeting.object + 1);
            std::sort(node.apart.begin(), node.apart.end());
        }
        return true;
    }

    BusLink& m_link;
    Fetch m_what;
    BusCounting m_counting;
    QSet<QByteArray> m_keep;
    PageTree m_tree;
    std::vector<AccessibleRef> m_refs; // by node
    MetObjects m_met;
    std::vector<Meeting> m_meetings;
};

}

PageTree AccessibilityBus::fetchTree(const AccessibleRef& root, Fetch what, const BusCounting& counting,
                                     const std::vector<AccessibleRef>& keep)
{
    return TreeRead(*m_link, what, counting, keep).run(root);
}

}
