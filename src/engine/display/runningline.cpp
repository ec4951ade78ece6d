/*
 * Turns tagged text into per-character cells that each carry a charset, keeps the running line as
 * a bounded deque of such cells, and writes it back as text with a tag before every character.
 */
#include "engine/display/runningline.h"

#include "engine/taggedtext.h"

#include <algorithm>

namespace lintora::engine {

namespace {
constexpr qsizetype TagLength = 5;
}

std::deque<RunningLine::Cell> RunningLine::cellsOf(const QByteArray& Tagged, uint8_t DefaultCharset)
{
    std::deque<Cell> cells;
    uint8_t charset = DefaultCharset;
    for (qsizetype i = 0; i < Tagged.size();) {
        if (Tagged[i] == '#' && i + 1 < Tagged.size() && Tagged[i + 1] == '&') {
            // Fewer than five bytes left means the tag is cut short, so it and everything after it
            // are dropped.
            if (Tagged.size() - i < TagLength)
                break;
            QByteArray tag = Tagged.mid(i, TagLength);
            charset = ScriptTagCharset(tag, DefaultCharset);
            i += TagLength;
            continue;
        }
        cells.push_back(Cell{charset, Tagged[i]});
        ++i;
    }
    return cells;
}

QByteArray RunningLine::taggedWith(const std::deque<Cell>& Extra) const
{
    QByteArray text;
    // Each cell writes five tag bytes and one character.
    text.reserve(qsizetype(m_cells.size() + Extra.size()) * (TagLength + 1));
    auto put = [&text](const Cell& c) {
        const QByteArray tag = CharsetScriptTag(c.charset);
        text += tag.isEmpty() ? QByteArrayLiteral("#&000") : tag;
        text += c.ch;
    };
    std::for_each(m_cells.begin(), m_cells.end(), put);
    std::for_each(Extra.begin(), Extra.end(), put);
    return text;
}

void RunningLine::append(const std::deque<Cell>& Cells, bool DropFront)
{
    // Dropping as many cells as are added keeps the line's length steady once it is full: 10 cells
    // plus 3 stay 10.
    if (DropFront)
        m_cells.erase(m_cells.begin(), m_cells.begin() + qsizetype(std::min(Cells.size(), m_cells.size())));
    m_cells.insert(m_cells.end(), Cells.begin(), Cells.end());
    if (m_cells.size() > MaxCells)
        m_cells.erase(m_cells.begin(), m_cells.begin() + qsizetype(m_cells.size() - MaxCells));
}

}
