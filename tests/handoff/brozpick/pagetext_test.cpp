// The text of a page from trees shaped as the browsers hand them over the accessibility bus:
// Chromium and Firefox give each block a text in which an embedded-object character (U+FFFC,
// written '*' here) stands where a child object is, and tell by their links which object stands
// at which offset; Qt's web view gives names of static-text leaves only.
#include "handoff/brozpick/pagetext.h"

#include "handoff/brozpick/busoffsets.h"

#include <QRegularExpression>

#include <atspi/atspi-constants.h>

#include <gtest/gtest.h>

using lintora::handoff::PageNode;
using lintora::handoff::PageTree;

namespace {

// An object and what lies below it, for writing trees down; `offset` is where it stands in its
// parent's text (-1 below objects without a text).
struct Shape {
    PageNode node;
    int offset = -1;
    std::vector<Shape> children;
};

// An object without a text interface.
Shape box(int role, std::vector<Shape> children = {})
{
    Shape s;
    s.node.role = role;
    s.children = std::move(children);
    return s;
}

// An object with a text; its embedded children say where they stand with at().
Shape text(int role, const char* utf8, std::vector<Shape> embedded = {}, QList<std::pair<int, int>> selections = {})
{
    Shape s = box(role, std::move(embedded));
    s.node.hasText = true;
    s.node.text = QString::fromUtf8(utf8).replace(QLatin1Char('*'), QChar(0xFFFC));
    s.node.selections = std::move(selections);
    return s;
}

Shape at(int offset, Shape child)
{
    child.offset = offset;
    return child;
}

Shape leaf(int role, const char* utf8)
{
    Shape s = box(role);
    s.node.name = QString::fromUtf8(utf8);
    return s;
}

void add(const Shape& shape, PageTree& tree)
{
    const std::size_t index = tree.nodes.size();
    tree.nodes.push_back(shape.node);
    for (const Shape& child : shape.children) {
        const std::size_t childIndex = tree.nodes.size();
        add(child, tree);
        tree.nodes[index].children.push_back({childIndex, child.offset});
    }
}

PageTree tree(const Shape& root)
{
    PageTree t;
    add(root, t);
    return t;
}

// An object whose selection Chromium lost (it reported (0, 0)), with the caret in it at `caret`
// (16-bit units) or elsewhere (-1).
Shape lost(Shape s, int caret = -1)
{
    s.node.selectionLost = true;
    s.node.caret = caret;
    for (const qsizetype place : lintora::handoff::lostSelectionPlaces(lintora::handoff::TextOffsets(s.node.text)))
        s.node.lostPlaces.push_back(int(place));
    return s;
}

// The parts of the page all cases share.
Shape formWithLabels()
{
    return text(ATSPI_ROLE_FORM, "****",
                {at(0, text(ATSPI_ROLE_LABEL, "Логин")), at(1, text(ATSPI_ROLE_ENTRY, "ivan")),
                 at(2, text(ATSPI_ROLE_LABEL, "Пароль")), at(3, text(ATSPI_ROLE_PASSWORD_TEXT, "secret"))});
}

}

TEST(PageText, ReadsAPageAsAReaderSeesIt)
{
    const struct {
        const char* what;
        Shape page;
        const char* expected;
    } cases[] = {
        {"embedded objects put where their characters stand",
         text(ATSPI_ROLE_DOCUMENT_WEB, "***",
              {at(0, text(ATSPI_ROLE_HEADING, "Заголовок")),
               at(1, text(ATSPI_ROLE_PARAGRAPH, "Start of a sentence with * and bold words here.",
                          {at(25, text(ATSPI_ROLE_LINK, "a link inside"))})),
               at(2, text(ATSPI_ROLE_PARAGRAPH, "Last"))}),
         "Заголовок\r\nStart of a sentence with a link inside and bold words here.\r\nLast"},
        {"a character no link stands for is left out, the others keep their places",
         text(ATSPI_ROLE_PARAGRAPH, "a*b*c", {at(3, text(ATSPI_ROLE_LINK, "LINK"))}), "abLINKc"},
        {"names of text leaves without a text interface, the heading's own name not twice",
         box(ATSPI_ROLE_DOCUMENT_WEB,
             {[] {
                  Shape h = box(ATSPI_ROLE_HEADING, {leaf(ATSPI_ROLE_LABEL, "Title")});
                  h.node.name = QStringLiteral("Title");
                  return h;
              }(),
              box(ATSPI_ROLE_PARAGRAPH,
                  {leaf(ATSPI_ROLE_LABEL, "First "), leaf(ATSPI_ROLE_LABEL, "para"), leaf(ATSPI_ROLE_STATIC, "graph.")}),
              box(ATSPI_ROLE_PARAGRAPH, {leaf(ATSPI_ROLE_LABEL, "Second")}),
              text(ATSPI_ROLE_TEXT, "typed into a field")}),
         "Title\r\nFirst paragraph.\r\nSecond"},
        {"lists, tables with header cells and nested blocks each on a line, no empty lines",
         text(ATSPI_ROLE_DOCUMENT_WEB, "***",
              {at(0, text(ATSPI_ROLE_LIST, "**",
                          {at(0, text(ATSPI_ROLE_LIST_ITEM, "• a")), at(1, text(ATSPI_ROLE_LIST_ITEM, "• b"))})),
               at(1, text(ATSPI_ROLE_TABLE, "**",
                          {at(0, text(ATSPI_ROLE_TABLE_ROW, "**",
                                      {at(0, text(ATSPI_ROLE_COLUMN_HEADER, "Имя")),
                                       at(1, text(ATSPI_ROLE_COLUMN_HEADER, "Возраст"))})),
                           at(1, text(ATSPI_ROLE_TABLE_ROW, "**",
                                      {at(0, text(ATSPI_ROLE_ROW_HEADER, "Анна")),
                                       at(1, text(ATSPI_ROLE_TABLE_CELL, "30"))}))})),
               at(2, text(ATSPI_ROLE_SECTION, "*", {at(0, text(ATSPI_ROLE_PANEL, "*", {at(0, text(ATSPI_ROLE_PARAGRAPH, "deep"))}))}))}),
         "a\r\nb\r\nИмя\r\nВозраст\r\nАнна\r\n30\r\ndeep"},
        {"form labels on lines of their own; no field's value, no password", formWithLabels(), "Логин\r\nПароль"},
        {"labels of a names-only tree: a label holding a leaf is a block, the leaf a run of text",
         box(ATSPI_ROLE_SECTION,
             {box(ATSPI_ROLE_LABEL, {leaf(ATSPI_ROLE_LABEL, "Login")}), text(ATSPI_ROLE_TEXT, "ivan"),
              box(ATSPI_ROLE_LABEL, {leaf(ATSPI_ROLE_LABEL, "Password")}), text(ATSPI_ROLE_PASSWORD_TEXT, "secret")}),
         "Login\r\nPassword"},
        {"line breaks inside a text become CR LF, a lone CR goes, an empty line stays",
         text(ATSPI_ROLE_PARAGRAPH, "x\ny\r\nz\rw\n\nv"), "x\r\ny\r\nzw\r\n\r\nv"},
        {"lines of blanks and fillers only are left out: cells of no-break spaces, a blank line of a text",
         text(ATSPI_ROLE_DOCUMENT_WEB, "**",
              {at(0, text(ATSPI_ROLE_TABLE, "**",
                          {at(0, text(ATSPI_ROLE_TABLE_ROW, "**",
                                      {at(0, text(ATSPI_ROLE_TABLE_CELL, "\u00A0")), at(1, text(ATSPI_ROLE_TABLE_CELL, "Cell"))})),
                           at(1, text(ATSPI_ROLE_TABLE_ROW, "**",
                                      {at(0, text(ATSPI_ROLE_TABLE_CELL, "\u00A0 \u200B")),
                                       at(1, text(ATSPI_ROLE_TABLE_CELL, "\u00A0"))}))})),
               at(1, text(ATSPI_ROLE_SECTION, "\u00A0\nline one\n  \u00A0\nline three\n\u00A0"))}),
         "Cell\r\nline one\r\nline three"},
        {"as the browsers copy: a no-break space is a blank, a list item's bullet is left out, a bullet of the text stays",
         text(ATSPI_ROLE_DOCUMENT_WEB, "***",
              {at(0, text(ATSPI_ROLE_PARAGRAPH, "Next: Top \u00A0 [Index] 10\u00A0km")),
               at(1, text(ATSPI_ROLE_LIST_ITEM, "\u25E6 inner")),
               at(2, text(ATSPI_ROLE_TABLE_CELL, "\u2022 Introduction"))}),
         "Next: Top   [Index] 10 km\r\ninner\r\n\u2022 Introduction"},
        {"images only", box(ATSPI_ROLE_DOCUMENT_WEB, {leaf(ATSPI_ROLE_IMAGE, "alt text"), box(ATSPI_ROLE_IMAGE)}), ""},
        {"empty page", box(ATSPI_ROLE_DOCUMENT_WEB), ""},
        {"a password field is never read", box(ATSPI_ROLE_DOCUMENT_WEB, {text(ATSPI_ROLE_PASSWORD_TEXT, "secret")}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lintora::handoff::readableText(tree(c.page)), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(lintora::handoff::readableText(PageTree{}), QString());
}

TEST(PageText, ReadsTheFocusedElementItself)
{
    const struct {
        const char* what;
        Shape element;
        const char* expected;
    } cases[] = {
        {"a text area", text(ATSPI_ROLE_TEXT, "line one\nline two"), "line one\r\nline two"},
        {"an entry", text(ATSPI_ROLE_ENTRY, "entry"), "entry"},
        {"a password field", text(ATSPI_ROLE_PASSWORD_TEXT, "secret"), ""},
        {"a link of a names-only tree", box(ATSPI_ROLE_LINK, {leaf(ATSPI_ROLE_LABEL, "link text")}), "link text"},
        {"a focused section", text(ATSPI_ROLE_SECTION, "*", {at(0, text(ATSPI_ROLE_PARAGRAPH, "Start * end.", {at(6, text(ATSPI_ROLE_LINK, "link"))}))}),
         "Start link end."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lintora::handoff::readableText(tree(c.element)), QString::fromUtf8(c.expected));
    }
}

TEST(PageText, TakesTheSelectionOnceInDocumentOrder)
{
    // Both browsers report a selection on every level: the document the characters of the
    // paragraphs it touches, each paragraph its part, the link inside its own part.
    const struct {
        const char* what;
        Shape page;
        const char* expected;
    } cases[] = {
        {"nothing selected", box(ATSPI_ROLE_DOCUMENT_WEB, {text(ATSPI_ROLE_TEXT, "field")}), ""},
        {"a word in a field of a names-only tree",
         box(ATSPI_ROLE_DOCUMENT_WEB, {text(ATSPI_ROLE_TEXT, "Заметка в поле", {}, {{0, 7}})}), "Заметка"},
        {"a double-clicked word",
         text(ATSPI_ROLE_DOCUMENT_WEB, "**",
              {at(0, text(ATSPI_ROLE_PARAGRAPH, "First words here.")),
               at(1, text(ATSPI_ROLE_PARAGRAPH, "Alpha Second Gamma", {}, {{6, 12}}))},
              {{1, 2}}),
         "Second"},
        {"over two paragraphs, the link inside in its place",
         text(ATSPI_ROLE_DOCUMENT_WEB, "***",
              {at(0, text(ATSPI_ROLE_PARAGRAPH, "First paragraph with * in it.",
                          {at(21, text(ATSPI_ROLE_LINK, "a link", {}, {{0, 6}}))}, {{6, 29}})),
               at(1, text(ATSPI_ROLE_PARAGRAPH, "Second paragraph bold end.", {}, {{0, 19}})),
               at(2, text(ATSPI_ROLE_PARAGRAPH, "Third paragraph."))},
              {{0, 2}}),
         "paragraph with a link in it.\r\nSecond paragraph bo"},
        {"a link inside the range that reports none of its own is read whole",
         text(ATSPI_ROLE_PARAGRAPH, "x * y", {at(2, text(ATSPI_ROLE_LINK, "LINK"))}, {{0, 5}}), "x LINK y"},
        {"only the part of a link its own report gives",
         text(ATSPI_ROLE_PARAGRAPH, "x * y", {at(2, text(ATSPI_ROLE_LINK, "LINKED", {}, {{3, 6}}))}, {{2, 5}}), "KED y"},
        {"all of a table and a form: cells and labels on lines, no field's value, no password",
         text(ATSPI_ROLE_DOCUMENT_WEB, "**",
              {at(0, text(ATSPI_ROLE_TABLE, "*",
                          {at(0, text(ATSPI_ROLE_TABLE_ROW, "**",
                                      {at(0, text(ATSPI_ROLE_COLUMN_HEADER, "Имя", {}, {{0, 3}})),
                                       at(1, text(ATSPI_ROLE_COLUMN_HEADER, "Возраст", {}, {{0, 7}}))},
                                      {{0, 2}}))},
                          {{0, 1}})),
               at(1, formWithLabels())},
              {{0, 2}}),
         "Имя\r\nВозраст\r\nЛогин\r\nПароль"},
        {"a selection inside a field outside the page's selection",
         text(ATSPI_ROLE_DOCUMENT_WEB, "**",
              {at(0, text(ATSPI_ROLE_PARAGRAPH, "Page words", {}, {{5, 10}})),
               at(1, text(ATSPI_ROLE_ENTRY, "Заметка в поле", {}, {{0, 7}}))},
              {{0, 1}}),
         "words\r\nЗаметка"},
        {"separate ranges of one object on lines of their own, cut to the text",
         box(ATSPI_ROLE_DOCUMENT_WEB, {text(ATSPI_ROLE_PARAGRAPH, "short", {}, {{-5, 2}, {3, 99}, {9, 4}})}), "sh\r\nrt"},
        {"overlapping ranges give their text once",
         text(ATSPI_ROLE_PARAGRAPH, "abcdef", {}, {{3, 6}, {1, 4}}), "bcdef"},
        {"a drag from beyond a block's end, Firefox: that block reports an empty selection at its end",
         text(ATSPI_ROLE_DOCUMENT_WEB, "****",
              {at(0, text(ATSPI_ROLE_HEADING, "Heading One Here")),
               at(1, text(ATSPI_ROLE_PARAGRAPH, "First paragraph alpha beta gamma.", {}, {{33, 33}})),
               at(2, text(ATSPI_ROLE_PARAGRAPH, "Second paragraph delta epsilon zeta.", {}, {{0, 36}})),
               at(3, text(ATSPI_ROLE_PARAGRAPH, "Third paragraph eta theta iota.", {}, {{0, 31}}))},
              {{1, 4}}),
         "Second paragraph delta epsilon zeta.\r\nThird paragraph eta theta iota."},
        {"the same drag, Chromium: that block reports no selection",
         text(ATSPI_ROLE_DOCUMENT_WEB, "****",
              {at(0, text(ATSPI_ROLE_HEADING, "Heading One Here")),
               at(1, text(ATSPI_ROLE_PARAGRAPH, "First paragraph alpha beta gamma.")),
               at(2, text(ATSPI_ROLE_PARAGRAPH, "Second paragraph delta epsilon zeta.", {}, {{0, 36}})),
               at(3, text(ATSPI_ROLE_PARAGRAPH, "Third paragraph eta theta iota.", {}, {{0, 31}}))},
              {{1, 4}}),
         "Second paragraph delta epsilon zeta.\r\nThird paragraph eta theta iota."},
        {"a drag from beyond the end of a link that ends its block, Chromium",
         text(ATSPI_ROLE_DOCUMENT_WEB, "**",
              {at(0, text(ATSPI_ROLE_PARAGRAPH, "First *", {at(6, text(ATSPI_ROLE_LINK, "link"))}, {{6, 7}})),
               at(1, text(ATSPI_ROLE_PARAGRAPH, "Second", {}, {{0, 6}}))},
              {{0, 2}}),
         "Second"},
        {"a block inside the range that reports nothing is still read whole",
         text(ATSPI_ROLE_DOCUMENT_WEB, "***",
              {at(0, text(ATSPI_ROLE_PARAGRAPH, "One", {}, {{1, 3}})), at(1, text(ATSPI_ROLE_PARAGRAPH, "Two")),
               at(2, text(ATSPI_ROLE_PARAGRAPH, "Three", {}, {{0, 2}}))},
              {{0, 3}}),
         "ne\r\nTwo\r\nTh"},
        {"a field the selection passes over gives nothing, though it reports all selected (Firefox)",
         text(ATSPI_ROLE_DOCUMENT_WEB, "*",
              {at(0, text(ATSPI_ROLE_PARAGRAPH, "Field: * and a link text.",
                          {at(7, text(ATSPI_ROLE_ENTRY, "typed value here", {}, {{0, 16}}))}, {{0, 25}}))},
              {{0, 1}}),
         "Field:  and a link text."},
        {"... nor when the range starts at it (Chromium)",
         text(ATSPI_ROLE_PARAGRAPH, "Field: * and a link text.", {at(7, text(ATSPI_ROLE_ENTRY, "typed value here", {}, {{0, 16}}))},
              {{7, 24}}),
         " and a link text"},
        {"a selection inside a field: its parents' ranges hold the field alone",
         text(ATSPI_ROLE_DOCUMENT_WEB, "**",
              {at(0, text(ATSPI_ROLE_PARAGRAPH, "Before.")),
               at(1, text(ATSPI_ROLE_PARAGRAPH, "Field: * after.", {at(7, text(ATSPI_ROLE_ENTRY, "typed value here", {}, {{6, 11}}))},
                          {{7, 8}}))},
              {{1, 2}}),
         "value"},
        {"a password field's selection is not read",
         text(ATSPI_ROLE_DOCUMENT_WEB, "*", {at(0, text(ATSPI_ROLE_PASSWORD_TEXT, "secret", {}, {{0, 6}}))}, {{0, 1}}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lintora::handoff::selectedText(tree(c.page)), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(lintora::handoff::selectedText(PageTree{}), QString());
}

TEST(PageText, ASelectionChromiumLostComesFromTheParentsRangeAndTheCaret)
{
    // What Chromium 156 reports for five paragraphs, emoji and mathematical letters at the ends
    // of the second to fourth, selected as a user selects them: the document's range is right,
    // while a paragraph whose selection ends next to a character beyond U+FFFF says (0, 0).
    const char* alpha = "Alpha one two three four";
    const char* bravo = "Bravo five six seven 🙂";
    const char* charlie = "Charlie eight nine ten 𝒜𝒞";
    const char* delta = "Delta eleven * thirteen 🙂";
    const auto page = [&](QList<std::pair<int, int>> range, std::vector<Shape> paragraphs) {
        std::vector<Shape> placed;
        for (std::size_t i = 0; i < paragraphs.size(); ++i)
            placed.push_back(at(int(i), std::move(paragraphs[i])));
        return text(ATSPI_ROLE_DOCUMENT_WEB, "*****", std::move(placed), std::move(range));
    };
    const auto code = [](QList<std::pair<int, int>> range = {}) { return at(13, text(ATSPI_ROLE_STATIC, "twelve", {}, std::move(range))); };
    const struct {
        const char* what;
        Shape page;
        const char* expected;
    } cases[] = {
        {"a triple click on a paragraph ending in an emoji; the caret at the next one's start",
         page({{1, 2}}, {text(ATSPI_ROLE_PARAGRAPH, alpha), lost(text(ATSPI_ROLE_PARAGRAPH, bravo)), text(ATSPI_ROLE_PARAGRAPH, charlie),
                         text(ATSPI_ROLE_PARAGRAPH, delta, {code()}), text(ATSPI_ROLE_PARAGRAPH, "Golf end")}),
         "Bravo five six seven 🙂"},
        {"... on one with inline code in it: the code in its place, not alone",
         page({{3, 4}}, {text(ATSPI_ROLE_PARAGRAPH, alpha), text(ATSPI_ROLE_PARAGRAPH, bravo), text(ATSPI_ROLE_PARAGRAPH, charlie),
                         lost(text(ATSPI_ROLE_PARAGRAPH, delta, {code({{0, 6}})})), text(ATSPI_ROLE_PARAGRAPH, "Golf end")}),
         "Delta eleven twelve thirteen 🙂"},
        {"a drag from Alpha to Golf: paragraphs the range passes over whole",
         page({{0, 5}}, {text(ATSPI_ROLE_PARAGRAPH, alpha, {}, {{2, 24}}), lost(text(ATSPI_ROLE_PARAGRAPH, bravo)),
                         text(ATSPI_ROLE_PARAGRAPH, charlie, {}, {{0, 27}}), lost(text(ATSPI_ROLE_PARAGRAPH, delta, {code({{0, 6}})})),
                         text(ATSPI_ROLE_PARAGRAPH, "Golf end", {}, {{0, 8}})}),
         "pha one two three four\r\nBravo five six seven 🙂\r\nCharlie eight nine ten 𝒜𝒞\r\n"
         "Delta eleven twelve thirteen 🙂\r\nGolf end"},
        {"a drag that ends between the two letters: the caret tells where",
         page({{0, 3}}, {text(ATSPI_ROLE_PARAGRAPH, alpha, {}, {{2, 24}}), lost(text(ATSPI_ROLE_PARAGRAPH, bravo)),
                         lost(text(ATSPI_ROLE_PARAGRAPH, charlie), 25), text(ATSPI_ROLE_PARAGRAPH, delta, {code()}),
                         text(ATSPI_ROLE_PARAGRAPH, "Golf end")}),
         "pha one two three four\r\nBravo five six seven 🙂\r\nCharlie eight nine ten 𝒜"},
        {"... dragged the other way, the caret at the start: the one place the lost end can lie",
         page({{0, 3}}, {text(ATSPI_ROLE_PARAGRAPH, alpha, {}, {{2, 24}}), lost(text(ATSPI_ROLE_PARAGRAPH, bravo)),
                         lost(text(ATSPI_ROLE_PARAGRAPH, charlie)), text(ATSPI_ROLE_PARAGRAPH, delta, {code()}),
                         text(ATSPI_ROLE_PARAGRAPH, "Golf end")}),
         "pha one two three four\r\nBravo five six seven 🙂\r\nCharlie eight nine ten 𝒜"},
        {"a drag that starts between the two letters: the caret there, the rest after it",
         page({{2, 5}}, {text(ATSPI_ROLE_PARAGRAPH, alpha), text(ATSPI_ROLE_PARAGRAPH, bravo), lost(text(ATSPI_ROLE_PARAGRAPH, charlie), 25),
                         lost(text(ATSPI_ROLE_PARAGRAPH, delta, {code({{0, 6}})})), text(ATSPI_ROLE_PARAGRAPH, "Golf end", {}, {{0, 4}})}),
         "𝒞\r\nDelta eleven twelve thirteen 🙂\r\nGolf"},
        {"a lost paragraph no range of its parent holds gives nothing",
         page({{0, 1}}, {text(ATSPI_ROLE_PARAGRAPH, alpha, {}, {{0, 5}}), lost(text(ATSPI_ROLE_PARAGRAPH, bravo))}), "Alpha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lintora::handoff::selectedText(tree(c.page)), QString::fromUtf8(c.expected));
    }
}

TEST(PageText, LeavesOutThePagesButtonsAndStyleSheetTextAndSetsApartWhatStandsApart)
{
    const auto marked = [](Shape s, std::vector<std::pair<int, int>> leftOut, std::vector<int> apart) {
        s.node.leftOut = std::move(leftOut);
        s.node.apart = std::move(apart);
        return s;
    };
    const struct {
        const char* what;
        Shape page;
        const char* whole;
        const char* selected;
    } cases[] = {
        {"a code block's copy button and a button inside a sentence",
         text(ATSPI_ROLE_DOCUMENT_WEB, "**",
              {at(0, text(ATSPI_ROLE_SECTION, "**",
                          {at(0, text(ATSPI_ROLE_STATIC, "console.log(buf);", {}, {{0, 17}})),
                           at(1, text(ATSPI_ROLE_PUSH_BUTTON, "COPY", {}, {{0, 4}}))},
                          {{0, 2}})),
               at(1, text(ATSPI_ROLE_PARAGRAPH, "Form * here.", {at(5, text(ATSPI_ROLE_PUSH_BUTTON, "Press", {}, {{0, 5}}))}, {{0, 12}}))},
              {{0, 2}}),
         "console.log(buf);\r\nForm  here.", "console.log(buf);\r\nForm  here."},
        {"a badge the style sheet adds after a link, marked: left out",
         marked(text(ATSPI_ROLE_LIST_ITEM, "• *deprecated", {at(2, text(ATSPI_ROLE_LINK, "buf.parent", {}, {{0, 10}}))}, {{0, 13}}),
                {{3, 13}}, {}),
         "buf.parent", "buf.parent"},
        {"a badge standing apart, unmarked: a word of its own",
         marked(text(ATSPI_ROLE_LIST_ITEM, "• *deprecated", {at(2, text(ATSPI_ROLE_LINK, "buf.parent", {}, {{0, 10}}))}, {{0, 13}}),
                {}, {3}),
         "buf.parent deprecated", "buf.parent deprecated"},
        {"a heading's anchor placed apart from the code before it",
         marked(text(ATSPI_ROLE_HEADING, "**",
                     {at(0, text(ATSPI_ROLE_STATIC, "blob.bytes()", {}, {{0, 12}})), at(1, text(ATSPI_ROLE_LINK, "#", {}, {{0, 1}}))},
                     {{0, 2}}),
                {}, {1}),
         "blob.bytes() #", "blob.bytes() #"},
        {"a part the selection leaves out is not set apart",
         marked(text(ATSPI_ROLE_PARAGRAPH, "The *s stay.", {at(4, text(ATSPI_ROLE_STATIC, "MAC"))}, {{6, 12}}), {}, {5}),
         "The MAC s stay.", " stay."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lintora::handoff::readableText(tree(c.page)), QString::fromUtf8(c.whole));
        EXPECT_EQ(lintora::handoff::selectedText(tree(c.page)), QString::fromUtf8(c.selected));
    }
    EXPECT_EQ(lintora::handoff::readableText(tree(text(ATSPI_ROLE_PUSH_BUTTON, "Press"))), QStringLiteral("Press"))
        << "the focused element itself is read";
}

TEST(PageText, AHundredThousandLevelsOfNestingAreReadWithoutRecursion)
{
    // Each level a section whose text is its own word and the next level's character, selected
    // whole; the deepest a paragraph.
    constexpr int kLevels = 100000;
    PageTree page;
    page.nodes.resize(kLevels);
    for (int i = 0; i < kLevels; ++i) {
        PageNode& node = page.nodes[std::size_t(i)];
        node.hasText = true;
        if (i + 1 < kLevels) {
            node.role = ATSPI_ROLE_SECTION;
            node.text = QStringLiteral("w%1 ").arg(i) + QChar(0xFFFC);
            node.children.push_back({std::size_t(i) + 1, int(node.text.size()) - 1});
        } else {
            node.role = ATSPI_ROLE_PARAGRAPH;
            node.text = QStringLiteral("bottom");
        }
        node.selections.append({0, int(node.text.size())});
    }
    const PageTree copy = page;
    for (const QString& text : {lintora::handoff::readableText(copy), lintora::handoff::selectedText(copy)}) {
        const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")));
        ASSERT_EQ(words.size(), kLevels);
        EXPECT_EQ(words.front(), QStringLiteral("w0"));
        EXPECT_EQ(words[kLevels / 2], QStringLiteral("w%1").arg(kLevels / 2));
        EXPECT_EQ(words.back(), QStringLiteral("bottom"));
    }
}
