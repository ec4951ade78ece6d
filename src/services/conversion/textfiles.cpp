/*
 * Wraps the shared line rewriter for the clean-up and reversal copies, reverses the blank and
 * non-blank runs of one line, and builds the open dialog's filter and the hand-over file's
 * outputs. The two namespaced helpers reshape text: one for 8-bit readers that expect CR LF, one
 * for Qt file dialogs. Each function stands alone and keeps no state between calls.
 */
#include "services/conversion/textfiles.h"

#include "services/conversion/linestream.h"
#include "services/language/lqzml.h"
#include "services/storage/lqzreg.h"
#include "platform/files/atomicfile.h"
#include "platform/codepage.h"

#include <QStringList>

namespace {

// The unsigned cast matters because bytes 128..255 are negative as char and would otherwise count
// as blank.
bool isBlankByte(char c) { return static_cast<unsigned char>(c) <= 32; }

}

bool CleanTextFile(const QString& Source, const QString& Target)
{
    using namespace lintora::services;
    return rewriteTextFile(Source, Target, LineRewrite::Clean, SourceEncoding::Stored);
}

QByteArray ReverseLineWords(const QByteArray& Line)
{
    QByteArray out;
    out.reserve(Line.size());
    // Runs are cut from the end backwards. For "ab  cd": end 6 gives "cd" (start 4), end 4 gives "
    // " (start 2), end 2 gives "ab", so the result is "cd  ab".
    qsizetype end = Line.size();
    while (end > 0) {
        const bool blank = isBlankByte(Line.at(end - 1));
        qsizetype start = end - 1;
        // Steps back while the previous byte has the same blankness as the last byte of the run.
        while (start > 0 && isBlankByte(Line.at(start - 1)) == blank)
            --start;
        out.append(Line.constData() + start, end - start);
        end = start;
    }
    return out;
}

bool ReverseWordsInFile(const QString& Source, const QString& Target)
{
    using namespace lintora::services;
    return rewriteTextFile(Source, Target, LineRewrite::ReverseWords, SourceEncoding::Stored);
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
    // The hand-over content is followed by one extra CR LF, so a missing file still yields a
    // Target holding only CR LF.
    return lintora::platform::writeFileAtomically(Target, ReadBufferFile() + "\r\n",
                                                 lintora::platform::SavedFileAccess::OwnerOnly);
}

QString ReadHandedFileName()
{
    QByteArray name = ReadBufferFile();
    // Drops CR, LF, tab and other control bytes, so a trailing line end does not become part of
    // the name.
    name.removeIf([](char c) { return static_cast<unsigned char>(c) < 32; });
    return QString::fromUtf8(name);
}

namespace lintora::services {

QByteArray toCp1251CrLf(const QString& text)
{
    QString lines = text;
    // Existing CR LF pairs are first reduced to LF; otherwise the next replace would turn them
    // into CR CR LF.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return lintora::platform::toCp1251(lines);
}

QString toQtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts are taken in description/patterns pairs, and a last description without patterns is
    // dropped. For example, "Text|*.txt;*.doc" gives "Text (*.txt *.doc)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        entries << parts.at(i) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

}
