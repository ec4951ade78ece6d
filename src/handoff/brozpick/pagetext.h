#pragma once

#include <QList>
#include <QString>

#include <cstddef>
#include <utility>
#include <vector>

namespace lintora::handoff {

// How many levels below the page (or element) its objects are read: deeper than any page a reader
// reads. A page nested deeper is read down to here and handed over so.
constexpr int kMaxPageDepth = 1024;

// The character that stands in an object's text where an embedded object is.
constexpr QChar kEmbeddedObject(0xFFFC);

// An object below another one, by its place in PageTree::nodes. Below an object with a text it
// stands where its embedded-object character (U+FFFC) is: `offset` is that character's place in
// the text; below an object without a text `offset` is -1.
struct PageChild {
    std::size_t node = 0;
    int offset = -1;
};

// One accessible object of a page as read from the accessibility bus.
struct PageNode {
    int role = 0;            // AtspiRole value
    bool hasText = false;    // offers the text interface; then `text` is its whole text
    QString text;            // may hold U+FFFC where an embedded object stands
    QString name;            // read for leaves without text only
    // The selections the object reports, as ranges [start, end) of `text` in 16-bit units (as
    // QString counts), cut to the text; an empty one (start == end) where it reports a selection
    // that holds nothing of its text, such as one starting at its end.
    QList<std::pair<int, int>> selections;
    // It reports a selection the application could not give (Chromium): what of it is selected
    // follows from its parent's range, its caret and the places where a lost end can lie.
    bool selectionLost = false;
    std::vector<int> lostPlaces; // in 16-bit units of `text`, in order
    int caret = -1;              // in 16-bit units of `text`; -1 when the caret is not in it
    // Where what stands before and what stands after stand apart on the screen although nothing
    // separates them in `text`: a blank goes before the unit at each of these places, in order.
    std::vector<int> apart;
    // Parts of `text` [start, end) in 16-bit units that the page's style sheet added: left out.
    std::vector<std::pair<int, int>> leftOut;
    // In document order. An object with a text lists the objects its embedded-object characters
    // stand for, by offset; its other children are runs of its own text and are not listed.
    std::vector<PageChild> children;
};

// A page or element as read: nodes[0] is the root, every other node the child of one node before
// it. Flat, so that no depth of nesting makes copying or freeing it recurse.
struct PageTree {
    std::vector<PageNode> nodes;
};

// The text of a page or element as a reader sees it: each text object's text once, with the
// object each embedded-object character stands for put in its place (a character that stands for
// none is left out), the names of text leaves that offer no text interface, nothing of images and
// other objects, nothing of the form fields and push buttons below the root (the root itself is
// read), nothing of a password field, nothing the style sheet added (PageNode::leftOut), no
// list item's bullet, a blank for a no-break space (as the browsers copy them), a blank where
// things stand apart (PageNode::apart). Paragraphs, headings, list items, table cells and headers, labels, forms and
// other blocks stand on lines of their own. A line that holds only blanks (no-break spaces too)
// and invisible fillers is left out. Lines are separated by CR LF; no line break at the start or
// the end; no U+FFFC. "" for an empty tree.
QString readableText(const PageTree& tree);

// The selection under the root as one text in document order: the selected ranges of each text
// object, with each embedded object inside a range expanded in its place (by its own selection
// when it reports one, even an empty one; else whole, unless it stands first in the range: a
// range that starts at an object's end holds its character but nothing of it) and blocks on lines
// of their own as in readableText. An object whose parent's range covers it is read through the
// parent, never a second time from its own report. Separate ranges of one object stand on lines
// of their own. Ranges are cut to the text. A form field gives only what is selected inside it:
// nothing when a range of its parent holds more than the field (the selection passes over it);
// a password field gives nothing. "" when nothing is selected.
QString selectedText(const PageTree& tree);

// True for roles whose object starts a line of its own.
bool isBlockRole(int role);
// True for roles of leaves whose name is their text (labels, static text).
bool isTextLeafRole(int role);
// True for form fields (text fields, spin buttons, combo boxes): their value is no page text.
bool isFormFieldRole(int role);
// True for the page's own buttons: what they say is no page text.
bool isPageButtonRole(int role);

}
