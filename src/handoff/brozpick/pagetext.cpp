#include "handoff/brozpick/pagetext.h"

#include <atspi/atspi-constants.h>

#include <algorithm>

namespace lintora::handoff {

namespace {

constexpr QChar kEmbedded(0xFFFC);
const QString kLineBreak = QStringLiteral("\r\n");

// Collects the text with the rule that a block never shares a line with what stands before or
// after it, without empty lines of its own making.
class TextCollector {
public:
    void append(QStringView piece)
    {
        for (const QChar c : piece) {
            if (c == QLatin1Char('\r'))
                continue; // a lone CR is dropped, CR LF and LF both become CR LF
            if (c == QLatin1Char('\n'))
                m_out += kLineBreak;
            else if (c != kEmbedded)
                m_out += c;
        }
    }
    void breakLine()
    {
        if (!m_out.isEmpty() && !m_out.endsWith(kLineBreak))
            m_out += kLineBreak;
    }
    QString result() const
    {
        QString out = m_out;
        while (out.endsWith(kLineBreak))
            out.chop(kLineBreak.size());
        return out;
    }

private:
    QString m_out;
};

void collect(const PageNode& node, TextCollector& out, bool root)
{
    // What the user typed into a field is no page text, as in the page's own innerText; the
    // field itself is read when it is what was asked for. A password is never read.
    if (node.role == ATSPI_ROLE_PASSWORD_TEXT || (!root && isFormFieldRole(node.role)))
        return;
    const bool block = isBlockRole(node.role);
    if (block)
        out.breakLine();
    if (node.hasText) {
        std::size_t embedded = 0;
        qsizetype from = 0;
        for (qsizetype i = 0; i <= node.text.size(); ++i) {
            if (i < node.text.size() && node.text.at(i) != kEmbedded)
                continue;
            out.append(QStringView(node.text).mid(from, i - from));
            if (i < node.text.size() && embedded < node.children.size())
                collect(node.children[embedded++], out, false);
            from = i + 1;
        }
    } else if (!node.children.empty()) {
        for (const PageNode& child : node.children)
            collect(child, out, false);
    } else if (isTextLeafRole(node.role)) {
        out.append(node.name);
    }
    if (block)
        out.breakLine();
}

void collectSelections(const PageNode& node, QStringList& pieces)
{
    if (node.role == ATSPI_ROLE_PASSWORD_TEXT)
        return;
    if (node.hasText) {
        for (const auto& [start, end] : node.selections) {
            const qsizetype from = std::clamp<qsizetype>(start, 0, node.text.size());
            const qsizetype to = std::clamp<qsizetype>(end, from, node.text.size());
            QString piece = node.text.mid(from, to - from);
            piece.remove(kEmbedded);
            if (!piece.isEmpty())
                pieces += piece;
        }
    }
    for (const PageNode& child : node.children)
        collectSelections(child, pieces);
}

}

bool isBlockRole(int role)
{
    switch (role) {
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_HEADING:
    case ATSPI_ROLE_LIST_ITEM:
    case ATSPI_ROLE_TABLE_CELL:
    case ATSPI_ROLE_TABLE_ROW:
    case ATSPI_ROLE_TABLE_COLUMN_HEADER:
    case ATSPI_ROLE_TABLE_ROW_HEADER:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_BLOCK_QUOTE:
    case ATSPI_ROLE_LIST:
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

bool isFormFieldRole(int role)
{
    return role == ATSPI_ROLE_TEXT || role == ATSPI_ROLE_ENTRY || role == ATSPI_ROLE_PASSWORD_TEXT
        || role == ATSPI_ROLE_SPIN_BUTTON || role == ATSPI_ROLE_COMBO_BOX;
}

QString readableText(const PageNode& root)
{
    TextCollector out;
    collect(root, out, true);
    return out.result();
}

QString selectedText(const PageNode& root)
{
    QStringList pieces;
    collectSelections(root, pieces);
    return pieces.join(kLineBreak);
}

}
