#include "handoff/brozpick/pagetext.h"

#include "platform/codepage.h"

#include <atspi/atspi-constants.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace lintora::handoff {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
constexpr QChar kNoBreakSpace(0x00A0);

// The units of the bullet and its blank a list item's text starts with: the browser draws it and
// never copies it. 0 when there is none.
qsizetype listMarkerLength(const PageNode& node)
{
    if (node.role != ATSPI_ROLE_LIST_ITEM || node.text.size() < 2 || node.text[1] != QLatin1Char(' '))
        return 0;
    const char16_t c = node.text[0].unicode();
    return c == u'\u2022' || c == u'\u25E6' || c == u'\u25AA' || c == u'\u25A0' ? 2 : 0;
}

bool isBlank(QChar c)
{
    return c.isSpace() || lintora::platform::isInvisibleFiller(c.unicode());
}

// Collects the text with the rule that a block never shares a line with what stands before or
// after it, without empty lines of its own making, and without lines of blanks only.
class TextCollector {
public:
    void append(QStringView piece)
    {
        for (const QChar c : piece) {
            if (c == QLatin1Char('\r'))
                continue; // a lone CR is dropped, CR LF and LF both become CR LF
            if (c == QLatin1Char('\n')) {
                // A line of blanks goes with its break; an empty line of the text stays.
                if (m_lineBlank && m_out.size() > m_lineStart)
                    m_out.truncate(m_lineStart);
                else
                    newLine();
            } else if (c == kNoBreakSpace) {
                // The browsers copy a no-break space as a blank; kept, it reads as a word.
                m_out += QLatin1Char(' ');
            } else if (c != kEmbeddedObject) {
                m_out += c;
                if (m_lineBlank && !isBlank(c))
                    m_lineBlank = false;
            }
        }
    }
    void breakLine()
    {
        dropBlankLine();
        if (m_out.size() > m_lineStart)
            newLine();
    }
    // A blank between what was written and what follows, unless one stands there already.
    void separate()
    {
        if (!m_lineBlank && !isBlank(m_out.back()))
            m_out += QLatin1Char(' ');
    }
    QString result()
    {
        dropBlankLine();
        qsizetype from = 0;
        while (QStringView(m_out).mid(from).startsWith(kLineBreak))
            from += kLineBreak.size();
        qsizetype to = m_out.size();
        while (to > from && QStringView(m_out).left(to).endsWith(kLineBreak))
            to -= kLineBreak.size();
        return m_out.mid(from, to - from);
    }

private:
    void newLine()
    {
        m_out += kLineBreak;
        m_lineStart = m_out.size();
        m_lineBlank = true;
    }
    // What stands on the line so far, when that is blanks only.
    void dropBlankLine()
    {
        if (m_lineBlank)
            m_out.truncate(m_lineStart);
    }

    QString m_out;
    qsizetype m_lineStart = 0; // where the line being written starts
    bool m_lineBlank = true;   // it holds blanks only so far
};

// Character ranges [first, second) of a text, in order, none empty, none overlapping another.
using Ranges = std::vector<std::pair<qsizetype, qsizetype>>;

// The object's reported selections cut to its text, in order, overlapping ones joined, empty
// ones left out.
Ranges selectedRanges(const PageNode& node)
{
    Ranges ranges;
    for (const auto& [start, end] : node.selections) {
        const qsizetype from = std::clamp<qsizetype>(start, 0, node.text.size());
        const qsizetype to = std::clamp<qsizetype>(end, from, node.text.size());
        if (from < to)
            ranges.emplace_back(from, to);
    }
    std::sort(ranges.begin(), ranges.end());
    Ranges joined;
    for (const auto& range : ranges) {
        if (!joined.empty() && range.first < joined.back().second)
            joined.back().second = std::max(joined.back().second, range.second);
        else
            joined.push_back(range);
    }
    return joined;
}

// The range that holds `at`, if any.
const std::pair<qsizetype, qsizetype>* rangeAt(const Ranges& ranges, qsizetype at)
{
    const auto after = std::upper_bound(ranges.begin(), ranges.end(), at,
                                        [](qsizetype value, const auto& range) { return value < range.first; });
    if (after == ranges.begin() || at >= std::prev(after)->second)
        return nullptr;
    return &*std::prev(after);
}

// A label is a block when it holds text of its own (the browsers' form labels); a label leaf
// read by its name is a run of the text around it.
bool startsLine(const PageNode& node)
{
    if (node.role == ATSPI_ROLE_LABEL)
        return node.hasText || !node.children.empty();
    return isBlockRole(node.role);
}

enum class Take { Whole, Selection };

// How a range of its parent holds an object.
struct Cover {
    bool covered = false; // a range of the parent holds the whole object
    bool first = false;   // the object's character starts a range the parent reported
    bool last = false;    // the object's character ends a range the parent reported
    bool alone = false;   // both
};

// The parts of its text an object with a lost selection has selected, and whether they start at
// its start and end at its end because the selection passes beyond it.
struct Derived {
    Ranges ranges;
    bool cutStart = false;
    bool cutEnd = false;
};

// What an object whose selection was lost has selected, from how its parent's range holds it, its
// caret (the end the user moved last) and the places where a lost end can lie.
Derived lostSelection(const PageNode& node, const Cover& cover)
{
    if (!cover.covered)
        return {};
    const qsizetype length = node.text.size();
    const std::vector<int>& places = node.lostPlaces;
    auto lost = [&](qsizetype at) { return std::binary_search(places.begin(), places.end(), int(at)); };
    Derived derived;
    std::optional<qsizetype> start;
    std::optional<qsizetype> end;
    if (!cover.first)
        start = 0;
    if (!cover.last)
        end = length;
    derived.cutStart = start.has_value();
    derived.cutEnd = end.has_value();
    if (node.caret >= 0) {
        if (!start && end)
            start = node.caret;
        else if (start && !end)
            end = node.caret;
        else if (!start && !end)
            (lost(node.caret) || node.caret == length ? end : start) = node.caret;
    }
    // The loss fell on the end the other one does not explain; of several places, the one that
    // takes more.
    if (!end) {
        end = length;
        if (start && !lost(*start) && !places.empty() && places.back() > *start)
            end = places.back();
    }
    if (!start) {
        start = 0;
        if (!lost(*end) && !places.empty() && places.front() < *end)
            start = places.front();
    }
    if (*start < *end)
        derived.ranges = {{*start, std::min(*end, length)}};
    return derived;
}

// One object on the walk and how far it has been read.
struct Visit {
    std::size_t node = 0;
    bool covered = false;          // a range of the parent holds the whole object
    bool reported = false;         // its ranges are the selections it reported (or derived)
    bool cutStart = false;         // its first range starts at its start as the selection passes it
    bool cutEnd = false;           // its last range ends at its end as the selection passes it
    bool block = false;            // stands on lines of its own
    Ranges ranges;                 // the parts of its text to take
    std::size_t child = 0;         // next entry of its children
    qsizetype at = 0;              // next character of its text
    std::size_t lastRange = SIZE_MAX; // the range taken from last, to part separate ranges
};

// The walk over the tree, depth first in document order, with a stack of its own so that no
// nesting depth makes it recurse.
class TextWalk {
public:
    TextWalk(const PageTree& tree, Take take) : m_tree(tree), m_take(take) {}

    QString run()
    {
        if (m_tree.nodes.empty())
            return {};
        // The root's own report decides; when its selection was lost, both ends lie in it.
        enter(0, m_take == Take::Whole ? Cover{true} : Cover{false, true, true, true}, true);
        while (!m_stack.empty()) {
            if (!step())
                leave();
        }
        return m_out.result();
    }

private:
    // Starts on an object; false when nothing of it is read.
    bool enter(std::size_t index, Cover cover, bool root)
    {
        if (index >= m_tree.nodes.size())
            return false;
        const PageNode& node = m_tree.nodes[index];
        // What the user typed into a field is no page text, as in the page's own innerText; the
        // field itself is read when it is what was asked for, and a selection inside it is
        // taken, but not one that passes over it. A password is never read.
        if (node.role == ATSPI_ROLE_PASSWORD_TEXT || (isPageButtonRole(node.role) && !root))
            return false;
        const bool field = isFormFieldRole(node.role);
        if (field && !root && (m_take == Take::Whole || (cover.covered && !cover.alone)))
            return false;
        Visit visit;
        visit.node = index;
        visit.covered = cover.covered && !field;
        if (node.hasText) {
            if (m_take == Take::Whole) {
                visit.ranges = {{0, node.text.size()}};
            } else if (node.selectionLost) {
                Derived derived = lostSelection(node, root ? Cover{true, true, true, true} : cover);
                visit.ranges = std::move(derived.ranges);
                visit.reported = true;
                visit.cutStart = derived.cutStart;
                visit.cutEnd = derived.cutEnd;
            } else {
                visit.ranges = selectedRanges(node);
                visit.reported = !node.selections.isEmpty();
                // A range that starts at an object's end holds the object's character in its
                // parent and nothing of the object, which then reports no selection (Chromium)
                // or an empty one (Firefox).
                if (!visit.reported && cover.first)
                    visit.covered = false;
                if (!visit.reported && visit.covered)
                    visit.ranges = {{0, node.text.size()}};
            }
        }
        // A selection inside a field is a range of its own, apart from the page's.
        visit.block = startsLine(node) || (field && m_take == Take::Selection);
        if (visit.block)
            m_out.breakLine();
        m_stack.push_back(std::move(visit));
        return true;
    }

    void leave()
    {
        if (m_stack.back().block)
            m_out.breakLine();
        m_stack.pop_back();
    }

    // Reads on in the object on top until it enters a child (true) or is done (false).
    bool step()
    {
        Visit& visit = m_stack.back();
        const PageNode& node = m_tree.nodes[visit.node];
        if (node.hasText)
            return stepText(visit, node);
        while (visit.child < node.children.size()) {
            if (enter(node.children[visit.child++].node, Cover{visit.covered}, false))
                return true;
        }
        // A leaf is stepped on once.
        if (node.children.empty() && isTextLeafRole(node.role) && visit.covered)
            m_out.append(node.name);
        return false;
    }

    bool stepText(Visit& visit, const PageNode& node)
    {
        const QString& text = node.text;
        while (visit.at < text.size()) {
            qsizetype embedded = text.indexOf(kEmbeddedObject, visit.at);
            if (embedded < 0)
                embedded = text.size();
            takeRun(visit, node, visit.at, embedded);
            visit.at = embedded + 1;
            if (embedded == text.size())
                break;
            while (visit.child < node.children.size() && node.children[visit.child].offset < embedded)
                ++visit.child;
            if (visit.child < node.children.size() && node.children[visit.child].offset == embedded) {
                const std::size_t child = node.children[visit.child++].node;
                const Cover cover = coverAt(visit, embedded);
                if (standsApart(node, embedded) && (cover.covered || m_take == Take::Whole))
                    m_out.separate();
                // `visit` may move when the stack grows.
                if (enter(child, cover, false))
                    return true;
            }
        }
        return false;
    }

    static Cover coverAt(const Visit& visit, qsizetype embedded)
    {
        Cover cover;
        const auto* range = rangeAt(visit.ranges, embedded);
        if (!range)
            return cover;
        cover.covered = true;
        cover.first = visit.reported && range->first == embedded && !(visit.cutStart && range == &visit.ranges.front());
        cover.last = visit.reported && range->second == embedded + 1 && !(visit.cutEnd && range == &visit.ranges.back());
        cover.alone = cover.first && cover.last;
        return cover;
    }

    // Appends the parts of text[from, to) that lie in the object's ranges, without what the
    // style sheet added nor a list item's bullet, with a blank where things stand apart.
    void takeRun(Visit& visit, const PageNode& node, qsizetype from, qsizetype to)
    {
        for (std::size_t r = 0; r < visit.ranges.size() && visit.ranges[r].first < to; ++r) {
            const qsizetype start = std::max(from, visit.ranges[r].first);
            const qsizetype end = std::min(to, visit.ranges[r].second);
            if (start >= end)
                continue;
            if (visit.lastRange != SIZE_MAX && visit.lastRange != r)
                m_out.breakLine();
            visit.lastRange = r;
            if (standsApart(node, start))
                m_out.separate();
            appendWithout(node, start, end);
        }
    }

    void appendWithout(const PageNode& node, qsizetype from, qsizetype to)
    {
        from = std::max(from, std::min(to, listMarkerLength(node)));
        for (const auto& [start, end] : node.leftOut) {
            if (end <= from || start >= to)
                continue;
            if (start > from)
                m_out.append(QStringView(node.text).mid(from, start - from));
            from = std::max<qsizetype>(from, end);
        }
        if (from < to)
            m_out.append(QStringView(node.text).mid(from, to - from));
    }

    static bool standsApart(const PageNode& node, qsizetype at)
    {
        return std::binary_search(node.apart.begin(), node.apart.end(), int(at));
    }

    const PageTree& m_tree;
    Take m_take;
    std::vector<Visit> m_stack;
    TextCollector m_out;
};

}

bool isBlockRole(int role)
{
    switch (role) {
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_HEADING:
    case ATSPI_ROLE_LIST_ITEM:
    case ATSPI_ROLE_TABLE_CELL:
    case ATSPI_ROLE_TABLE_ROW:
    case ATSPI_ROLE_COLUMN_HEADER:
    case ATSPI_ROLE_ROW_HEADER:
    case ATSPI_ROLE_TABLE_COLUMN_HEADER:
    case ATSPI_ROLE_TABLE_ROW_HEADER:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_BLOCK_QUOTE:
    case ATSPI_ROLE_LIST:
    case ATSPI_ROLE_DESCRIPTION_LIST:
    case ATSPI_ROLE_DESCRIPTION_TERM:
    case ATSPI_ROLE_DESCRIPTION_VALUE:
    case ATSPI_ROLE_TABLE:
    case ATSPI_ROLE_FORM:
    case ATSPI_ROLE_DOCUMENT_WEB:
    case ATSPI_ROLE_DOCUMENT_FRAME:
    case ATSPI_ROLE_ARTICLE:
    case ATSPI_ROLE_CAPTION:
    case ATSPI_ROLE_FOOTER:
    case ATSPI_ROLE_HEADER:
    case ATSPI_ROLE_LANDMARK:
    case ATSPI_ROLE_SEPARATOR:
        return true;
    default:
        return false;
    }
}

bool isTextLeafRole(int role)
{
    return role == ATSPI_ROLE_LABEL || role == ATSPI_ROLE_STATIC;
}

bool isPageButtonRole(int role)
{
    return role == ATSPI_ROLE_PUSH_BUTTON || role == ATSPI_ROLE_TOGGLE_BUTTON || role == ATSPI_ROLE_PUSH_BUTTON_MENU;
}

bool isFormFieldRole(int role)
{
    return role == ATSPI_ROLE_TEXT || role == ATSPI_ROLE_ENTRY || role == ATSPI_ROLE_PASSWORD_TEXT
        || role == ATSPI_ROLE_SPIN_BUTTON || role == ATSPI_ROLE_COMBO_BOX;
}

QString readableText(const PageTree& tree)
{
    return TextWalk(tree, Take::Whole).run();
}

QString selectedText(const PageTree& tree)
{
    return TextWalk(tree, Take::Selection).run();
}

}
