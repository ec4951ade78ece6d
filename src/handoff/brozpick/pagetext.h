#pragma once

#include <QList>
#include <QString>

#include <utility>
#include <vector>

namespace lintora::handoff {

// One accessible object of a page as read from the accessibility bus, with its children in
// document order.
struct PageNode {
    int role = 0;            // AtspiRole value
    bool hasText = false;    // offers the text interface; then `text` is its whole text
    QString text;            // may hold U+FFFC where an embedded child object stands
    QString name;            // read for leaves without text only
    QList<std::pair<int, int>> selections; // selected character ranges of `text` [start, end)
    std::vector<PageNode> children;
};

// The text of a page or element as a reader sees it: each text object's text with the child that
// an embedded-object character stands for (the n-th such character standing for the n-th child)
// put in its place, the names of text leaves that offer no text interface, and nothing of images
// and other objects, nothing of the form fields below root (root itself is read), nothing of a
// password field. Paragraphs, headings, list items, table cells and other blocks stand on lines
// of their own. Lines are separated by CR LF; no line break at the start or the end; no U+FFFC.
QString readableText(const PageNode& root);

// The selected parts of the text objects under root, in document order, separated by CR LF;
// "" when nothing is selected. Embedded-object characters and password fields are left out.
QString selectedText(const PageNode& root);

// True for roles whose object starts a line of its own.
bool isBlockRole(int role);
// True for roles of leaves whose name is their text (labels, static text).
bool isTextLeafRole(int role);
// True for form fields (text fields, spin buttons, combo boxes): their value is no page text.
bool isFormFieldRole(int role);

}
