#pragma once

#include <QByteArray>

#include <cstdint>
#include <deque>

namespace lintora::engine {

// The running line of display mode 5: the characters now on the line, each with the character set
// of its script. Kept as cells rather than as tagged text, so that a short, unknown or missing
// tag cannot put the front of the line out of step with what is added at its back.
class RunningLine {
public:
    // At most this many cells are kept; older ones are dropped (a guard for glyphs of no width).
    static constexpr size_t MaxCells = 4096;

    struct Cell {
        uint8_t charset;
        char ch;
    };

    // The cells of a piece of tagged text as the text source hands it out: every "#&" and the
    // three bytes after it set the script of the bytes that follow (a tag cut short at the end is
    // dropped); bytes before the first tag take DefaultCharset. Charsets of the known tags:
    // "#&001" 0, "#&002" 204, "#&003" 177; any other tag gives DefaultCharset.
    static std::deque<Cell> cellsOf(const QByteArray& Tagged, uint8_t DefaultCharset);

    // The line followed by Extra as tagged text, every cell led by its tag. A character set
    // without a tag of its own is written with the neutral tag "#&000", which the drawing
    // routines show in the settings font's character set.
    QByteArray taggedWith(const std::deque<Cell>& Extra) const;
    QByteArray tagged() const { return taggedWith({}); }

    // Appends Cells; when DropFront, first drops as many cells from the front as are added (all
    // of them when the line is shorter).
    void append(const std::deque<Cell>& Cells, bool DropFront);

    void clear() { m_cells.clear(); }
    size_t size() const { return m_cells.size(); }
    const std::deque<Cell>& cells() const { return m_cells; }

private:
    std::deque<Cell> m_cells;
};

}
