/*
 * Checks NavHistory, a list of visited addresses with a current index. AddToHistory drops every
 * entry beyond the index and appends a new address; for an address already held, matched without
 * regard to case, it only moves the index to it. stepBack and stepForward move the index and
 * return the neighbouring address, or nothing at either end. setIndex ignores an index out of
 * range.
 */
#include "pageloom/navigator/navhistory.h"

#include <gtest/gtest.h>

#include <functional>

using lintora::pageloom::NavHistory;

TEST(NavHistory, VisitsAndStepsGiveTheExpectedEntries)
{
    struct Case {
        const char* name;
        std::function<void(NavHistory&)> steps;
        QStringList entries;
        int index;
    };
    const auto visit = [](std::initializer_list<const char*> addresses) {
        return [addresses](NavHistory& h) {
            for (const char* a : addresses)
                h.AddToHistory(QString::fromLatin1(a));
        };
    };
    // "A, B, C, back, back, D" shows the truncation: two steps back leave the index on A, so
    // adding D drops B and C and gives A, D with index 1.
    const Case cases[] = {
        {"empty", [](NavHistory&) {}, {}, -1},
        {"A, B, C, back, back, D", [](NavHistory& h) {
             h.AddToHistory(QStringLiteral("A"));
             h.AddToHistory(QStringLiteral("B"));
             h.AddToHistory(QStringLiteral("C"));
             // The returned address is already held, so feeding it back through AddToHistory only
             // moves the index and removes nothing.
             h.AddToHistory(*h.stepBack());
             h.AddToHistory(*h.stepBack());
             h.AddToHistory(QStringLiteral("D"));
         }, {QStringLiteral("A"), QStringLiteral("D")}, 1},
        {"a held address in other case only moves the index", [](NavHistory& h) {
             h.AddToHistory(QStringLiteral("http://x/A"));
             h.AddToHistory(QStringLiteral("http://x/B"));
             h.AddToHistory(QStringLiteral("HTTP://X/a"));
         }, {QStringLiteral("http://x/A"), QStringLiteral("http://x/B")}, 0},
        {"back then forward keeps every entry", [visit](NavHistory& h) {
             visit({"A", "B", "C"})(h);
             h.AddToHistory(*h.stepBack());
             h.AddToHistory(*h.stepForward());
         }, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavHistory history;
        c.steps(history);
        EXPECT_EQ(history.entries(), c.entries);
        EXPECT_EQ(history.index(), c.index);
    }
}

TEST(NavHistory, BackAtTheFirstAndForwardAtTheLastDoNothing)
{
    NavHistory history;
    EXPECT_FALSE(history.stepBack());
    EXPECT_FALSE(history.stepForward());
    history.AddToHistory(QStringLiteral("A"));
    history.AddToHistory(QStringLiteral("B"));
    EXPECT_FALSE(history.stepForward());
    EXPECT_EQ(history.index(), 1);
    EXPECT_EQ(history.stepBack(), QStringLiteral("A"));
    EXPECT_FALSE(history.stepBack());
    EXPECT_EQ(history.index(), 0);
    history.setIndex(1); // a failed step puts the index back
    EXPECT_EQ(history.index(), 1);
    // An index past the last entry is ignored, leaving 1.
    history.setIndex(7);
    EXPECT_EQ(history.index(), 1);
}
