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

// Texts as users have them, each told as it is stored: short words and whole texts in 866 in any
// case, with its no-break blank and with д ж м as their only letters below р; 866 and 1251 texts
// that are valid UTF-8 by chance; Belarusian with ў after a vowel and English with « » — № and
// no-break blanks in 1251; UTF-8 with only letters of other scripts, and with many stray bytes.
TEST(TextEvidence, EachTextIsToldAsItIsStored)
{
    using lintora::platform::cp1251;
    const auto oem = [](const char* utf8) { return lintora::platform::encode(CodePage::Cp866, QString::fromUtf8(utf8)); };
    const QString prose = QString::fromUtf8("Глава первая. Съешь же ещё этих мягких французских булок, да выпей чаю! "
                                            "Широкая электрификация южных губерний даст мощный толчок подъёму "
                                            "сельского хозяйства. ");
    // A UTF-8 text of 186 characters with a stray byte after every second letter, 50 in all.
    QByteArray strayed;
    int letters = 0;
    int strays = 0;
    for (const QChar c : prose.left(186)) {
        strayed += QString(c).toUtf8();
        if (c.isLetter() && ++letters % 2 == 0 && strays < 50) {
            strayed += '\xFF';
            ++strays;
        }
    }
    ASSERT_EQ(strays, 50);
    const struct {
        const char* what;
        QByteArray text;
        TextEncoding encoding;
    } cases[] = {
        {"866: Пауза", oem("Пауза"), TextEncoding::Cp866},
        {"866: Файл", oem("Файл"), TextEncoding::Cp866},
        {"866: Да", oem("Да"), TextEncoding::Cp866},
        {"866: ОК", oem("ОК"), TextEncoding::Cp866},
        {"866: Шрифт", oem("Шрифт"), TextEncoding::Cp866},
        {"866: Читать", oem("Читать"), TextEncoding::Cp866},
        {"866 in capitals: ГЛАВА ПЕРВАЯ", oem("ГЛАВА ПЕРВАЯ"), TextEncoding::Cp866},
        {"866 prose in capitals", lintora::platform::encode(CodePage::Cp866, prose.toUpper().repeated(20)),
         TextEncoding::Cp866},
        {"866 with a no-break blank after №", oem("хайку (№\u00A0560)"), TextEncoding::Cp866},
        {"866: дом дым", oem("дом дым"), TextEncoding::Cp866},
        {"866: жмых", oem("жмых"), TextEncoding::Cp866},
        {"866 that is valid UTF-8: раз", oem("раз"), TextEncoding::Cp866},
        {"866 that is valid UTF-8: яго", oem("яго"), TextEncoding::Cp866},
        {"1251 that is valid UTF-8: тієї", cp1251("тієї"), TextEncoding::Cp1251},
        {"Belarusian 1251: Заўвага", cp1251("Заўвага"), TextEncoding::Cp1251},
        {"Belarusian 1251: доўгае", cp1251("доўгае"), TextEncoding::Cp1251},
        {"English 1251 with « » — № and no-break blanks",
         cp1251("The\u00A0“Lintora” manual\u00A0— chapter №\u00A05: «Reading\u00A0fast»… © 2024").repeated(30),
         TextEncoding::Cp1251},
        {"UTF-8 with Latin Extended only: Vernooĳ", QByteArray("Jan Vernoo\xC4\xB3"), TextEncoding::Utf8},
        {"UTF-8 with Greek only", QString::fromUtf8("Language: Ελληνικά").toUtf8(), TextEncoding::Utf8},
        {"UTF-8 with Hebrew only", QString::fromUtf8("shalom: שלום עולם").toUtf8(), TextEncoding::Utf8},
        {"UTF-8 with 50 stray bytes in 186 characters", strayed, TextEncoding::Utf8},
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
