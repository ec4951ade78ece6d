// The running line of characters kept as cells.
#include "engine/display/runningline.h"

#include <gtest/gtest.h>

using lintora::engine::RunningLine;

namespace {

QByteArray describe(const std::deque<RunningLine::Cell>& cells)
{
    QByteArray out;
    for (const RunningLine::Cell& c : cells)
        out += QByteArray::number(c.charset) + ':' + c.ch + ' ';
    return out;
}

TEST(RunningLine, CellsOfTaggedText)
{
    struct Case {
        const char* tagged;
        const char* cells;
    };
    const Case cases[] = {
        {"#&002a", "204:a "},
        {"#&001ab#&003c", "0:a 0:b 177:c "},
        {"xy", "7:x 7:y "},          // no tag: the default script
        {"#&9zzq", "7:q "},          // an unknown tag gives the default script
        {"#&002#&001a", "0:a "},     // the last of two tags wins
        {"a#&0", "7:a "},            // a tag cut short at the end is dropped
        {"#&", ""},
        {"", ""},
        {"#a&", "7:# 7:a 7:& "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tagged);
        EXPECT_EQ(describe(RunningLine::cellsOf(c.tagged, 7)), c.cells);
    }
}

// One cell is dropped at the front for each one added, whatever the tags looked like.
TEST(RunningLine, DropsOneCellPerCellAdded)
{
    RunningLine line;
    line.append(RunningLine::cellsOf("#&002abc", 0), false);
    line.append(RunningLine::cellsOf("d", 238), false);
    EXPECT_EQ(line.tagged(), "#&002a#&002b#&002c#&000d");
    line.append(RunningLine::cellsOf("#&001e", 0), true);
    EXPECT_EQ(line.tagged(), "#&002b#&002c#&000d#&001e");
    line.append(RunningLine::cellsOf("#&001fghijk", 0), true);
    EXPECT_EQ(line.tagged(), "#&001f#&001g#&001h#&001i#&001j#&001k");
    EXPECT_EQ(line.taggedWith(RunningLine::cellsOf("#&003x", 0)).right(6), "#&003x");
    EXPECT_EQ(line.size(), 6u);
}

TEST(RunningLine, IsBounded)
{
    RunningLine line;
    for (int i = 0; i < 5000; ++i)
        line.append(RunningLine::cellsOf("#&002a", 0), false);
    EXPECT_EQ(line.size(), RunningLine::MaxCells);
}

}
