/*
 * Reads and writes Internet shortcut files as Windows-1251 text. Writing goes through
 * urlFileAddress, which turns the address into code-page bytes, then urlFileBytes, which puts
 * those bytes in both sections, then a single atomic write. Reading takes the file's first 64 KiB
 * plus one byte, notes whether the last kept line runs past the limit, and passes the bytes to
 * iniValue. iniValue walks the lines, tracks whether the current section matches, and keeps the
 * last matching key. The folder helpers list the ".url" files, strip the ending for display and
 * sanitize typed names.
 */
#include "pageloom/library/urlfile.h"

#include "pageloom/navigator/navtext.h"
#include "platform/files/atomicfile.h"
#include "platform/codepage.h"

#include <QDir>

#include <algorithm>

namespace {

// Four characters long; linkName's chopped(4) relies on that length.
constexpr char kUrlExtension[] = ".url";
// Link files are a few lines of text; a larger file is read no further than this.
constexpr qint64 kMaxLinkFileBytes = 64 * 1024;

// Only space and tab count as blanks; other whitespace stays part of the text.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView withoutLeadingBlanks(QByteArrayView line)
{
    qsizetype i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    return line.sliced(i);
}

QByteArrayView trimmed(QByteArrayView line)
{
    line = withoutLeadingBlanks(line);
    while (!line.isEmpty() && isBlank(line.back()))
        line.chop(1);
    return line;
}

bool equalIgnoringCase(QByteArrayView a, QByteArrayView b)
{
    // The size test settles unequal lengths without copying; otherwise a is copied into a
    // QByteArray to use its case-insensitive compare.
    return a.size() == b.size() && QByteArray(a.data(), a.size()).compare(b, Qt::CaseInsensitive) == 0;
}

}

bool WriteUrlFile(const QString& FileName, const QString& Address)
{
    return lintora::platform::writeFileAtomically(FileName, lintora::pageloom::urlFileBytes(Address));
}

std::optional<QString> ReadUrlFile(const QString& FileName)
{
    return ReadIniValue(QStringLiteral("[InternetShortcut]"), QStringLiteral("url="), FileName);
}

std::optional<QString> ReadIniValue(const QString& Section, const QString& Key, const QString& FileName)
{
    // One byte more tells whether the last line read ends right at the limit.
    std::optional<QByteArray> content = lintora::platform::readFileStart(FileName, kMaxLinkFileBytes + 1);
    if (!content)
        return std::nullopt;
    // Example: a 70000-byte file yields 65537 bytes here. If byte 65537 is not CR or LF, the last
    // kept line goes on past the limit, so cut is true and a key on that line gives "". A file of
    // exactly 65536 bytes is never cut.
    const bool cut = content->size() > kMaxLinkFileBytes && content->back() != '\r' && content->back() != '\n';
    // The extra byte only served the test above and never reaches the parser.
    content->truncate(kMaxLinkFileBytes);
    // Section and key are encoded to the file's code page so the byte comparisons can match; the
    // found value is decoded back.
    return lintora::platform::fromCp1251(lintora::pageloom::iniValue(
        *content, lintora::platform::toCp1251(Section), lintora::platform::toCp1251(Key), cut));
}

namespace lintora::pageloom {

QByteArray urlFileAddress(const QString& address)
{
    QByteArray bytes;
    // Each code point is judged on its own, so a surrogate pair counts as one character.
    for (const char32_t c : address.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        const QByteArray encoded = lintora::platform::toCp1251(one);
        // An encoded "?" for any character other than "?" itself means the code page lacks it.
        // Control characters and DEL are percent-encoded as well, so a tab becomes "%09" and a
        // newline "%0A".
        const bool inCodePage = c >= 0x20 && c != 0x7F && (encoded != "?" || c == U'?');
        bytes += inCodePage ? encoded : one.toUtf8().toPercentEncoding();
    }
    return bytes;
}

QByteArray urlFileBytes(const QString& address, bool finalLineEnd)
{
    const QByteArray stored = urlFileAddress(address);
    // Both lines get the same stored bytes, with a blank line between the sections.
    QByteArray bytes = "[DEFAULT]\r\nBASEURL=" + stored + "\r\n\r\n[InternetShortcut]\r\nURL=" + stored;
    if (finalLineEnd)
        bytes += "\r\n";
    return bytes;
}

QByteArray iniValue(QByteArrayView content, QByteArrayView section, QByteArrayView key, bool cut)
{
    QByteArray value;
    bool inSection = false;
    qsizetype start = 0;
    // The `<=` lets an empty content, or an empty line after the final line end, be visited once.
    while (start <= content.size()) {
        qsizetype end = start;
        while (end < content.size() && content[end] != '\r' && content[end] != '\n')
            ++end;
        const QByteArrayView line = content.sliced(start, end - start);
        const QByteArrayView text = withoutLeadingBlanks(line);
        // Any line starting with "[" after blanks closes the current section, even when it names
        // another one.
        if (text.startsWith('['))
            inSection = equalIgnoringCase(trimmed(text), section);
        else if (inSection && text.size() >= key.size() && equalIgnoringCase(text.first(key.size()), key))
            value = cut && end >= content.size() ? QByteArray() : text.sliced(key.size()).toByteArray();
        if (end >= content.size())
            break;
        // CR LF is one line end; a lone CR or LF is one too.
        start = end + (content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n' ? 2 : 1);
    }
    return value;
}

QStringList linkFileNames(const QString& folder)
{
    // An empty path would make QDir list the current directory.
    if (folder.isEmpty())
        return {};
    QDir dir(folder);
    // System lets in entries that are not regular files, such as FIFOs; Hidden lets in dot files.
    dir.setFilter(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Unsorted);
    dir.setNameFilters({QStringLiteral("*.url")});
    QStringList names = dir.entryList();
    // The filter ignores case already; a folder named "*.url" never passes QDir::Files.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QString linkName(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(kUrlExtension), Qt::CaseInsensitive) ? fileName.chopped(4) : fileName;
}

QString linkFileBaseName(const QString& typed)
{
    // Blanks only would name a file of just blanks plus ".url", so such a name gives "".
    const QString name = SanitizeFileName(typed);
    return name.trimmed().isEmpty() ? QString() : name;
}

}
