#include "services/conversion/textfiles.h"

#include "services/language/lqzml.h"
#include "services/storage/lqzreg.h"
#include "platform/files/atomicfile.h"
#include "platform/codepage.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// Calls f for each line of text, without its CR LF or LF (a CR before LF is dropped with it).
template <class F>
void forEachLine(const QByteArray& text, F f)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        qsizetype len = end - start;
        if (len > 0 && text.at(end - 1) == '\r')
            --len;
        f(QByteArrayView(text.constData() + start, len));
        start = next;
    }
}

bool isBlankByte(char c) { return static_cast<unsigned char>(c) <= 32; }

// Reads Source whole, lets perLine append each line's output, and saves the result atomically.
template <typename PerLine>
bool rewriteLines(const QString& Source, const QString& Target, PerLine perLine)
{
    const std::optional<QByteArray> text = lintora::platform::readWholeFile(Source);
    if (!text)
        return false;
    QByteArray out;
    out.reserve(text->size() + 2);
    forEachLine(*text, [&out, &perLine](QByteArrayView line) { perLine(line, out); });
    return lintora::platform::writeFileAtomically(Target, out);
}

}

bool CleanTextFile(const QString& Source, const QString& Target)
{
    return rewriteLines(Source, Target, [](QByteArrayView line, QByteArray& out) {
        const qsizetype before = out.size();
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == ' ' && i > 0 && line[i - 1] == ' ')
                continue;
            out += line[i];
        }
        if (out.size() > before)
            out += "\r\n";
    });
}

QByteArray ReverseLineWords(const QByteArray& Line)
{
    QByteArray out;
    out.reserve(Line.size());
    qsizetype end = Line.size();
    while (end > 0) {
        const bool blank = isBlankByte(Line.at(end - 1));
        qsizetype start = end - 1;
        while (start > 0 && isBlankByte(Line.at(start - 1)) == blank)
            --start;
        out.append(Line.constData() + start, end - start);
        end = start;
    }
    return out;
}

bool ReverseWordsInFile(const QString& Source, const QString& Target)
{
    return rewriteLines(Source, Target, [](QByteArrayView line, QByteArray& out) {
        out += ReverseLineWords(line.toByteArray());
        out += "\r\n";
    });
}

bool IsHtmlFileName(const QString& Name)
{
    return Name.contains(QLatin1String(".HTM")) || Name.contains(QLatin1String(".SHTM"))
        || Name.contains(QLatin1String(".PHP"));
}

QString GetOpenFilter()
{
    return T("Текст в файлах")
        + QStringLiteral(" TXT,DOC,RTF,HTML,SHML,PHP|*.txt;*.doc;*.rtf;*.htm*;*.SHTM*;*.PHP*");
}

bool CopyBufferFileText(const QString& Target)
{
    return lintora::platform::writeFileAtomically(Target, ReadBufferFile() + "\r\n");
}

QString ReadHandedFileName()
{
    QByteArray name = ReadBufferFile();
    name.removeIf([](char c) { return static_cast<unsigned char>(c) < 32; });
    return QString::fromUtf8(name);
}

namespace lintora::services {

QByteArray toCp1251CrLf(const QString& text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return lintora::platform::toCp1251(lines);
}

QString toQtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        entries << parts.at(i) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

}
