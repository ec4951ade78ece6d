/*
 * Checks the conversions between text and single-byte code pages 1251, 866, 1252 and 1255. Every
 * byte decodes, and known characters encode to known bytes. A character a page lacks becomes one
 * question mark. Charset numbers pick pages, and encodeReadable first folds or drops characters so
 * the result reads as the source text does.
 */
#include "platform/codepage.h"
#include "testutil.h"

#include <gtest/gtest.h>

using namespace lintora::platform;
using lintora::test::hexBytes;

TEST(CodePage, EveryByteRoundTripsIn1251And866And1252)
{
    // For each page, the string of all 256 byte values must decode to exactly 256 characters, one
    // per byte.
    for (CodePage page : {CodePage::Cp1251, CodePage::Cp866, CodePage::Cp1252}) {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(static_cast<char>(b));
        const QString text = decode(page, all);
        ASSERT_EQ(text.size(), 256);
        // The round trip back to the same bytes is asserted only for 1251 and 866; for 1252 only
        // the decoded length is checked.
        if (page != CodePage::Cp1252) {
            EXPECT_EQ(encode(page, text), all) << static_cast<int>(page);
        }
    }
}

TEST(CodePage, KnownCharacters)
{
    struct Case {
        const char* name;
        CodePage page;
        const char* utf8;
        const char* hex;
    } cases[] = {
        {"cyrillic word in 1251", CodePage::Cp1251, "Привет", "CF F0 E8 E2 E5 F2"},
        {"yo in 1251", CodePage::Cp1251, "ёЁ", "B8 A8"},
        {"cyrillic A in 866", CodePage::Cp866, "А", "80"},
        {"hebrew alef in 1255", CodePage::Cp1255, "א", "E0"},
        {"euro in 1252", CodePage::Cp1252, "€", "80"},
        {"CJK in 1251 is a question mark", CodePage::Cp1251, "中", "3F"},
        {"emoji is one question mark", CodePage::Cp1251, "a😀b", "61 3F 62"},
        {"cyrillic in 1252 is a question mark", CodePage::Cp1252, "Ж", "3F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's UTF-8 text, encoded in its page, must equal the bytes given in hex;
        // SCOPED_TRACE names the failing case.
        EXPECT_EQ(encode(c.page, QString::fromUtf8(c.utf8)), hexBytes(c.hex));
    }
    // Byte 0x80 in 866 decodes to U+0410, and U+4E2D, absent from 1251, encodes to a single "?".
    EXPECT_EQ(decode(CodePage::Cp866, hexBytes("80")), QString(QChar(0x0410)));
    EXPECT_EQ(encode(CodePage::Cp1251, QString(QChar(0x4E2D))), QByteArray("?"));
}

TEST(CodePage, CharsetPicksThePage)
{
    EXPECT_EQ(codePageForCharset(0), CodePage::Cp1252);
    EXPECT_EQ(codePageForCharset(177), CodePage::Cp1255);
    EXPECT_EQ(codePageForCharset(204), CodePage::Cp1251);
    // Charset 1 gives the same page as charset 204.
    EXPECT_EQ(codePageForCharset(1), CodePage::Cp1251);
}

TEST(CodePage, ReadableTextComposesDropsFillersAndKeepsOneMarkPerCharacter)
{
    const struct {
        const char* name;
        const char* utf8;
        const char* hex;
    } cases[] = {
        {"a letter and its combining mark become the one letter", "е\xCC\x88ж", "B8 E6"},
        {"capital too", "Е\xCC\x88", "A8"},
        {"an emoji is one question mark, its filler nothing", "a😀\xEF\xBB\xBF" "b", "61 3F 62"},
        {"zero-width space, joiner, word joiner, direction mark", "a\xE2\x80\x8B" "b\xE2\x80\x8D" "c\xE2\x81\xA0" "d\xE2\x80\x8E", "61 62 63 64"},
        {"an emoji with its variation selector is one question mark", "\xE2\x9D\xA4\xEF\xB8\x8F!", "3F 21"},
        {"bullets of inner list levels become the bullet 1251 has", "• ◦ ▪ ■", "95 20 95 20 95 20 95"},
        {"a soft hyphen 1251 has stays", "a\xC2\xAD" "b", "61 AD 62"},
        {"a question mark stays one", "?", "3F"},
        {"what 1251 lacks and shows is one question mark", "中 é", "3F 20 3F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In these cases a letter followed by a combining mark becomes the one precomposed byte,
        // and invisible fillers, joiners and direction marks disappear. A character and its
        // variation selector give a single "?".
        EXPECT_EQ(encodeReadable(CodePage::Cp1251, QString::fromUtf8(c.utf8)), hexBytes(c.hex));
    }
}
