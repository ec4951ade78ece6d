#include "handoff/brozpick/pagetext.h"

#include <atspi/atspi-constants.h>

#include <gtest/gtest.h>

using lintora::handoff::PageNode;

namespace {

// An object with children and no text interface.
PageNode box(int role, std::vector<PageNode> children = {})
{
    PageNode n;
    n.role = role;
    n.children = std::move(children);
    return n;
}

// An object with the text interface; U+FFFC in `text` is written as '*'.
PageNode text(int role, const char* utf8, std::vector<PageNode> children = {}, QList<std::pair<int, int>> selections = {})
{
    PageNode n = box(role, std::move(children));
    n.hasText = true;
    n.text = QString::fromUtf8(utf8).replace(QLatin1Char('*'), QChar(0xFFFC));
    n.selections = std::move(selections);
    return n;
}

PageNode leaf(int role, const char* utf8)
{
    PageNode n = box(role);
    n.name = QString::fromUtf8(utf8);
    return n;
}

}

TEST(PageText, ReadsAPageAsAReaderSeesIt)
{
    const struct {
        const char* what;
        PageNode page;
        const char* expected;
    } cases[] = {
        {"embedded objects put in their places",
         text(ATSPI_ROLE_DOCUMENT_WEB, "***",
              {text(ATSPI_ROLE_HEADING, "Заголовок"),
               text(ATSPI_ROLE_PARAGRAPH, "One * three", {text(ATSPI_ROLE_LINK, "two")}),
               text(ATSPI_ROLE_PARAGRAPH, "Last")}),
         "Заголовок\r\nOne two three\r\nLast"},
        {"named text leaves without a text interface, the heading's own name not twice",
         box(ATSPI_ROLE_DOCUMENT_WEB,
             {[] {
                  PageNode h = box(ATSPI_ROLE_HEADING, {leaf(ATSPI_ROLE_LABEL, "Title")});
                  h.name = QStringLiteral("Title");
                  return h;
              }(),
              box(ATSPI_ROLE_PARAGRAPH,
                  {leaf(ATSPI_ROLE_LABEL, "First "), leaf(ATSPI_ROLE_LABEL, "para"), leaf(ATSPI_ROLE_STATIC, "graph.")}),
              box(ATSPI_ROLE_PARAGRAPH, {leaf(ATSPI_ROLE_LABEL, "Second")}),
              text(ATSPI_ROLE_TEXT, "typed into a field")}),
         "Title\r\nFirst paragraph.\r\nSecond"},
        {"lists, tables and nested blocks each on a line, no empty lines",
         box(ATSPI_ROLE_DOCUMENT_WEB,
             {box(ATSPI_ROLE_LIST, {text(ATSPI_ROLE_LIST_ITEM, "a"), text(ATSPI_ROLE_LIST_ITEM, "b")}),
              box(ATSPI_ROLE_TABLE,
                  {box(ATSPI_ROLE_TABLE_ROW, {text(ATSPI_ROLE_TABLE_CELL, "1"), text(ATSPI_ROLE_TABLE_CELL, "2")})}),
              box(ATSPI_ROLE_SECTION, {box(ATSPI_ROLE_SECTION, {text(ATSPI_ROLE_PARAGRAPH, "deep")})})}),
         "a\r\nb\r\n1\r\n2\r\ndeep"},
        {"more embedded characters than children: none left over",
         text(ATSPI_ROLE_PARAGRAPH, "x**y", {text(ATSPI_ROLE_LINK, "link")}), "xlinky"},
        {"children no character stands for are not read twice",
         text(ATSPI_ROLE_PARAGRAPH, "whole text", {leaf(ATSPI_ROLE_LABEL, "whole text")}), "whole text"},
        {"line breaks inside a text become CR LF, a lone CR goes",
         text(ATSPI_ROLE_PARAGRAPH, "x\ny\r\nz\rw"), "x\r\ny\r\nzw"},
        {"images only", box(ATSPI_ROLE_DOCUMENT_WEB, {leaf(ATSPI_ROLE_IMAGE, "alt text"), box(ATSPI_ROLE_IMAGE)}), ""},
        {"empty page", box(ATSPI_ROLE_DOCUMENT_WEB), ""},
        {"a password field is never read", box(ATSPI_ROLE_DOCUMENT_WEB, {text(ATSPI_ROLE_PASSWORD_TEXT, "secret")}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lintora::handoff::readableText(c.page), QString::fromUtf8(c.expected));
    }
}

TEST(PageText, ReadsTheFocusedElementItself)
{
    EXPECT_EQ(lintora::handoff::readableText(text(ATSPI_ROLE_TEXT, "line one\nline two")),
              QStringLiteral("line one\r\nline two"));
    EXPECT_EQ(lintora::handoff::readableText(text(ATSPI_ROLE_ENTRY, "entry")), QStringLiteral("entry"));
    EXPECT_EQ(lintora::handoff::readableText(text(ATSPI_ROLE_PASSWORD_TEXT, "secret")), QString());
    EXPECT_EQ(lintora::handoff::readableText(box(ATSPI_ROLE_LINK, {leaf(ATSPI_ROLE_LABEL, "link text")})),
              QStringLiteral("link text"));
}

TEST(PageText, CollectsTheSelectionsInDocumentOrder)
{
    const struct {
        const char* what;
        PageNode page;
        const char* expected;
    } cases[] = {
        {"nothing selected", box(ATSPI_ROLE_DOCUMENT_WEB, {text(ATSPI_ROLE_TEXT, "field")}), ""},
        {"a word in a field", box(ATSPI_ROLE_DOCUMENT_WEB, {text(ATSPI_ROLE_TEXT, "Заметка в поле", {}, {{0, 7}})}),
         "Заметка"},
        {"over two paragraphs, embedded characters left out",
         text(ATSPI_ROLE_DOCUMENT_WEB, "**",
              {text(ATSPI_ROLE_PARAGRAPH, "first part", {}, {{6, 10}}),
               text(ATSPI_ROLE_PARAGRAPH, "second * part", {text(ATSPI_ROLE_LINK, "link")}, {{0, 8}})},
              {{0, 2}}),
         "part\r\nsecond "},
        {"ranges outside the text are cut to it",
         box(ATSPI_ROLE_DOCUMENT_WEB, {text(ATSPI_ROLE_PARAGRAPH, "short", {}, {{-5, 2}, {3, 99}, {9, 4}})}), "sh\r\nrt"},
        {"a password field's selection is not read",
         box(ATSPI_ROLE_DOCUMENT_WEB, {text(ATSPI_ROLE_PASSWORD_TEXT, "secret", {}, {{0, 6}})}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lintora::handoff::selectedText(c.page), QString::fromUtf8(c.expected));
    }
}
