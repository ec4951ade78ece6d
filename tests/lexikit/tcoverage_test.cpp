// Every Russian text that our sources hand to the translate function, and every Russian text of a
// window description, must have a row in the language table: windows are then translated whole.

#include "lexikitlib.h"

#include "platform/codepage.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using lintora::test::LexikitLibrary;

namespace {

bool hasCyrillic(const QString& text)
{
    // Any one character of the Cyrillic block U+0400 to U+04FF is enough.
    for (const QChar c : text)
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF)
            return true;
    return false;
}

// Reads the C++ string literal (possibly several adjacent ones) that starts at pos.
QString readLiteral(const QString& code, qsizetype pos)
{
    // Reads from the opening quote to the next quote that is not escaped. \n, \r and \t become
    // controls, and any other escape keeps only the character after the backslash, so \" gives a
    // quote. Adjacent literals are joined across whitespace, and a u8 prefix before the next one
    // is skipped. Example: "ab\"c" u8"d" gives ab"cd.
    QString text;
    while (pos < code.size() && code.at(pos) == QLatin1Char('"')) {
        for (++pos; pos < code.size() && code.at(pos) != QLatin1Char('"'); ++pos) {
            QChar c = code.at(pos);
            if (c == QLatin1Char('\\') && pos + 1 < code.size()) {
                c = code.at(++pos);
                if (c == QLatin1Char('n'))
                    c = QLatin1Char('\n');
                else if (c == QLatin1Char('r'))
                    c = QLatin1Char('\r');
                else if (c == QLatin1Char('t'))
                    c = QLatin1Char('\t');
            }
            text += c;
        }
        ++pos;
        // Only whitespace joins literals; a comment or macro between them ends the text.
        while (pos < code.size() && code.at(pos).isSpace())
            ++pos;
        // Skips u8 so that pos lands on the quote the loop condition looks for.
        if (code.mid(pos, 3) == QLatin1String("u8\""))
            pos += 2;
    }
    return text;
}

QString unescapeXml(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    // &amp; is replaced last, so "&amp;lt;" ends as "&lt;" rather than "<".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// Russian texts passed to T(), TranslateText() or translateLines() in src/, and the translatable
// texts of .ui files.
QSet<QString> russianInterfaceTexts()
{
    // Matches the name as a whole word and its opening parenthesis, then an optional
    // QString::fromUtf8( or QStringLiteral( and an optional u8 prefix; the lookahead ends the
    // match just before the quote, where readLiteral starts. A call whose argument is not a
    // literal is not matched.
    static const QRegularExpression call(
        QStringLiteral(R"(\b(?:T|TranslateText|translateLines)\s*\(\s*(?:QString::fromUtf8\s*\(\s*|QStringLiteral\s*\(\s*)?(?:u8)?(?="))"));
    // Takes the content of each <string> element that has no notr="true", up to the first "<".
    static const QRegularExpression uiString(QStringLiteral(R"(<string(?![^>]*notr="true")[^>]*>([^<]*)</string>)"));
    QSet<QString> texts;
    const QString root = QStringLiteral(LINTORA_SOURCE_DIR "/src");
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.ui")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Sources of the library itself are left out.
        if (path.startsWith(root + QStringLiteral("/lexikit/")))
            continue;
        QFile file(path);
        // Files that cannot be opened are skipped without failing the test.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString code = QString::fromUtf8(file.readAll());
        if (path.endsWith(QLatin1String(".ui"))) {
            for (const QRegularExpressionMatch& m : uiString.globalMatch(code))
                texts.insert(unescapeXml(m.captured(1)));
        } else {
            for (const QRegularExpressionMatch& m : call.globalMatch(code))
                texts.insert(readLiteral(code, m.capturedEnd()));
        }
    }
    // Only texts with a Cyrillic character are checked; empty and Latin texts fall out here.
    QSet<QString> russian;
    for (const QString& t : std::as_const(texts))
        if (hasCyrillic(t))
            russian.insert(t);
    return russian;
}

}

TEST(LanguageTable, HasARowForEveryRussianTextOfOurSources)
{
    LexikitLibrary lib;
    ASSERT_TRUE(lib.complete());
    const QSet<QString> texts = russianInterfaceTexts();
    // Guards against a scan that silently finds nothing, which would pass the check below.
    ASSERT_TRUE(texts.contains(QString::fromUtf8("Личная папка"))) << "the source scan finds the known calls";

    QStringList missing;
    for (const QString& text : texts) {
        // Converted to 1251, as the table holds it; the lookup compares keys, so blanks and
        // controls in the text do not matter.
        const QByteArray bytes = lintora::platform::toCp1251(text);
        const char* p = bytes.constData();
        std::uint16_t len = 0;
        if (!lib.getPerevod(2, &p, &len))
            missing << text;
    }
    // Sorted so the failure message is the same from run to run.
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << "no row for:\n" << missing.join(QLatin1Char('\n')).toStdString();
}
