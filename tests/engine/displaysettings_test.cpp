/*
 * Checks the display settings helpers: a zeroed record holds only zero bytes, the window style
 * chooses a profile or none, values read from files are limited only where the clamped accessors
 * read them, and an empty face name falls back to one fixed working font.
 */
#include "engine/displaysettings.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(DisplaySettings, ZeroRecordAndProfileSelection)
{
    TDisplaySettings s = zeroDisplaySettings();
    const auto* bytes = reinterpret_cast<const unsigned char*>(&s);
    for (size_t i = 0; i < sizeof s; ++i)
        ASSERT_EQ(bytes[i], 0u) << i;

    struct Case {
        int32_t style;
        // Styles 0 to 3 index Profiles directly; 4, -1 and INT32_MIN have no profile, so the
        // expected pointer is null.
        int profile; // -1: none
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, -1}, {-1, -1}, {INT32_MIN, -1}};
    for (const Case& c : cases) {
        s.WindowStyle = c.style;
        const TWindowProfile* p = activeProfile(s);
        const TWindowProfile* expected = c.profile < 0 ? nullptr : &s.Profiles[c.profile];
        EXPECT_EQ(p, expected) << c.style;
    }
}

TEST(DisplaySettings, ValuesFromFilesAreClampedWhereUsed)
{
    TDisplaySettings s = zeroDisplaySettings();
    struct Case {
        int32_t value;
        // Mode and rule fall back to 0 out of range, while counts stop at their ends: 101 gives
        // 100 lines, 20 characters and a blank length of 20, and -7 gives 0 everywhere.
        int mode, rule, lines, chars, blank;
    } cases[] = {
        {3, 3, 3, 3, 3, 3},
        {5, 5, 0, 5, 5, 5},
        {6, 0, 0, 6, 6, 6},
        {-7, 0, 0, 0, 0, 0},
        {101, 0, 0, 100, 20, 20},
        {INT32_MAX, 0, 0, 100, 20, 20},
    };
    for (const Case& c : cases) {
        // One value goes into all five fields, so each row checks every accessor on the same
        // number.
        s.DisplayMode = s.GroupingRule = s.LineCount = s.CharsPerStep = s.BlankLength = c.value;
        SCOPED_TRACE(c.value);
        EXPECT_EQ(clampedDisplayMode(s), c.mode);
        EXPECT_EQ(clampedGroupingRule(s), c.rule);
        EXPECT_EQ(clampedLineCount(s), c.lines);
        EXPECT_EQ(clampedCharsPerStep(s), c.chars);
        EXPECT_EQ(clampedBlankLength(s), c.blank);
    }
    // The stored values stay as they were.
    EXPECT_EQ(s.DisplayMode, INT32_MAX);
}

TEST(DisplaySettings, WorkingFontForAnEmptyFaceName)
{
    const LOGFONTA f = systemWorkingFont();
    EXPECT_EQ(f.lfHeight, 100);
    EXPECT_EQ(f.lfOutPrecision, 1);
    EXPECT_STREQ(f.lfFaceName, "System");
    EXPECT_EQ(f.lfWeight, 0);
    EXPECT_EQ(f.lfCharSet, 0);
}
