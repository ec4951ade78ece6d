/*
 * Checks toQColor and fromQColor: plain colour values keep red in the lowest byte, and system
 * colour values are looked up in a palette.
 */
#include "platform/color.h"

#include <gtest/gtest.h>

using namespace lintora::platform;

TEST(Color, RgbAndSystemColours)
{
    EXPECT_EQ(toQColor(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(toQColor(RGBColor(0, 128, 255)), QColor(0, 128, 255));
    EXPECT_EQ(fromQColor(QColor(243, 243, 243)), 0x00F3F3F3);
    // Red goes to the lowest byte, so (1, 2, 3) becomes 0x00030201, just as 0x000000FF above is
    // pure red.
    EXPECT_EQ(fromQColor(QColor(1, 2, 3)), 0x00030201);
    QPalette pal;
    pal.setColor(QPalette::Active, QPalette::Button, QColor(10, 20, 30));
    pal.setColor(QPalette::Active, QPalette::Base, QColor(40, 50, 60));
    // System colours come from the active group of the palette given.
    EXPECT_EQ(toQColor(clBtnFace, pal), QColor(10, 20, 30));
    EXPECT_EQ(toQColor(clWindow, pal), QColor(40, 50, 60));
    // An unknown system index still gives a colour.
    EXPECT_TRUE(toQColor(static_cast<TColor>(0x800000FFu), pal).isValid());
}
