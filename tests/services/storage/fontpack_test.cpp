/*
 * Checks the conversion between a LOGFONTA record and a TFontSpec in both directions. One test
 * pins down which weight and italic bytes make a bold or italic font, and that colour and size
 * pass through unchanged. The other checks that a round trip keeps the font, resets lfWidth to 0
 * and cuts long face names.
 */
#include "services/storage/fontpack.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
LOGFONTA logFont(int32_t weight, uint8_t italic)
{
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = -24;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfCharSet = 204;
    lf.lfOutPrecision = 3;
    lf.lfQuality = 2;
    lf.lfPitchAndFamily = 34;
    // Twelve bytes copy the eleven letters of the name plus its terminating NUL.
    std::memcpy(lf.lfFaceName, "DejaVu Sans", 12);
    return lf;
}
}

TEST(FontPack, StyleRules)
{
    struct Case {
        int32_t weight;
        uint8_t italic;
        bool bold, isItalic;
    } cases[] = {{400, 0, true, false}, {1, 0, false, false}, {2, 1, true, true}, {0, 255, false, false}, {1000, 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        TFontSpec f;
        LogFontToFont(logFont(c.weight, c.italic), 0x00112233, f);
        EXPECT_EQ(f.font.bold(), c.bold);
        EXPECT_EQ(f.font.italic(), c.isItalic);
        EXPECT_EQ(f.color, 0x00112233);
        EXPECT_EQ(f.charSet, 204);
        // An lfHeight of -24 becomes a pixel size of 24.
        EXPECT_EQ(f.font.pixelSize(), 24);
    }
}

TEST(FontPack, RoundTripKeepsTheFontAndTheUntouchedBytes)
{
    TFontSpec bold;
    LogFontToFont(logFont(1000, 0), 5, bold);
    LOGFONTA out = logFont(0, 0);
    out.lfWidth = 9;
    TColor color = 0;
    FontToLogFont(bold, out, color);
    EXPECT_EQ(out.lfWeight, 1000);
    EXPECT_EQ(out.lfItalic, 0);
    // The width 9 set in `out` is not kept; writing the font back sets it to 0.
    EXPECT_EQ(out.lfWidth, 0);
    EXPECT_EQ(out.lfHeight, -24);
    EXPECT_EQ(out.lfOutPrecision, 3);
    EXPECT_EQ(out.lfQuality, 2);
    EXPECT_EQ(out.lfPitchAndFamily, 34);
    EXPECT_STREQ(out.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(color, 5);

    TFontSpec plain;
    LogFontToFont(logFont(1, 0), 0, plain);
    FontToLogFont(plain, out, color);
    EXPECT_EQ(out.lfWeight, 1);

    // A face name longer than 31 characters is cut and still NUL-terminated.
    TFontSpec longName;
    longName.font.setFamily(QString(40, QLatin1Char('F')));
    FontToLogFont(longName, out, color);
    // A 40-character family is cut to 31 characters and still ends in a NUL.
    EXPECT_EQ(std::strlen(out.lfFaceName), 31u);
}
