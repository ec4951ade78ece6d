#include "platform/textencoding.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>

using lintora::platform::CodePage;
using lintora::platform::TextEncoding;
using lintora::platform::TextEvidence;

namespace {

TextEncoding verdict(const QByteArray& text, qint64 total, qsizetype block)
{
    TextEvidence evidence(total);
    for (qsizetype at = 0; at < text.size(); at += block)
        evidence.feed(QByteArrayView(text).sliced(at, std::min(block, text.size() - at)));
    return evidence.encoding();
}

}

// The verdict is the whole text's: gathering that stops once the rest cannot turn it gives the
// verdict of gathering to the end, also where the text's two parts disagree.
TEST(TextEvidence, TheVerdictIsTheWholeTextsWhereverTheGatheringStops)
{
    const QString russian =
        QString::fromUtf8("Съешь же ещё этих мягких французских булок, да выпей чаю. ").repeated(40);
    const QByteArray ansi = lintora::platform::encode(CodePage::Cp1251, russian);
    const QByteArray oem = lintora::platform::encode(CodePage::Cp866, russian);
    const QByteArray utf8 = russian.toUtf8();
    const struct {
        const char* what;
        QByteArray text;
        TextEncoding encoding;
    } cases[] = {
        {"Windows-1251", ansi, TextEncoding::Cp1251},
        {"866", oem, TextEncoding::Cp866},
        {"UTF-8", utf8, TextEncoding::Utf8},
        {"a little 1251, then UTF-8 five times as long", ansi.left(200) + utf8.repeated(5), TextEncoding::Utf8},
        {"UTF-8, then as much 1251", utf8 + ansi, TextEncoding::Cp1251},
        {"a little 1251, then much more 866", ansi.left(300) + oem.repeated(3), TextEncoding::Cp866},
        {"866, then as much 1251", oem + ansi.repeated(2), TextEncoding::Cp1251},
        {"English with Windows-1251 signs",
         lintora::platform::cp1251("«Quoted» — text №5 ©§\xC2\xA0\xC2\xA0").repeated(50), TextEncoding::Cp1251},
        {"a UTF-16 mark", "\xFF\xFE" + ansi, TextEncoding::Utf16Le},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const qsizetype block : {qsizetype(1), qsizetype(7), qsizetype(4096)}) {
            SCOPED_TRACE(testing::Message() << "block " << block);
            EXPECT_EQ(verdict(c.text, c.text.size(), block), c.encoding);
            EXPECT_EQ(verdict(c.text, -1, block), c.encoding);
        }
    }
}
