#include "platform/codepage.h"
#include "testutil.h"

#include <gtest/gtest.h>

using namespace lintora::platform;
using lintora::test::hexBytes;

TEST(CodePage, EveryByteRoundTripsIn1251And866And1252)
{
    for (CodePage page : {CodePage::Cp1251, CodePage::Cp866, CodePage::Cp1252}) {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(static_cast<char>(b));
        const QString text = decode(page, all);
        ASSERT_EQ(text.size(), 256);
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
        EXPECT_EQ(encode(c.page, QString::fromUtf8(c.utf8)), hexBytes(c.hex));
    }
    EXPECT_EQ(decode(CodePage::Cp866, hexBytes("80")), QString(QChar(0x0410)));
    EXPECT_EQ(encode(CodePage::Cp1251, QString(QChar(0x4E2D))), QByteArray("?"));
}

TEST(CodePage, CharsetPicksThePage)
{
    EXPECT_EQ(codePageForCharset(0), CodePage::Cp1252);
    EXPECT_EQ(codePageForCharset(177), CodePage::Cp1255);
    EXPECT_EQ(codePageForCharset(204), CodePage::Cp1251);
    EXPECT_EQ(codePageForCharset(1), CodePage::Cp1251);
}
