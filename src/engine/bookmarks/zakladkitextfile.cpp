/*
 * Keeps the bookmark list in memory and reads and writes its text file. Add and SetComment clean
 * values into the stored form. Save turns each item into a line with FormatLine and writes them in
 * one atomic write. Load clears the list and rebuilds it through ParseLine, dropping lines marked
 * deleted. m_unreadPath, shared by loading and saving, remembers a file that exists but could not
 * be read. SaveToFile refuses to overwrite that file until a later load reads it or finds it gone.
 */
#include "engine/bookmarks/zakladkitextfile.h"

#include "platform/files/atomicfile.h"
#include "platform/codepage.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

constexpr char kLf = 10;
constexpr char kCr = 13;
constexpr char kStoredLf = 1;
constexpr char kStoredCr = 3;

// Every byte below 32, TAB and line breaks included, becomes a blank, so a value can never split a
// field or a line.
QByteArray blankControls(QByteArray text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32)
            c = ' ';
    return text;
}

// Example: the bytes a, CR, LF, b, TAB, c become a, 3, 1, b, blank, c, so a stored comment holds
// no TAB, CR or LF.
QByteArray encodeComment(QByteArray text)
{
    for (char& c : text) {
        if (c == kLf)
            c = kStoredLf;
        else if (c == kCr)
            c = kStoredCr;
        else if (static_cast<unsigned char>(c) < 32)
            c = ' ';
    }
    return text;
}

// Only bytes 1 and 3 change. Since encodeComment leaves no other byte below 32, decoding a stored
// comment gives back its cleaned line breaks exactly.
QByteArray decodeLineBreaks(QByteArray text)
{
    for (char& c : text) {
        if (c == kStoredLf)
            c = kLf;
        else if (c == kStoredCr)
            c = kCr;
    }
    return text;
}

QByteArray trimmedLeft(const QByteArray& text)
{
    // Only blanks and tabs are skipped; other leading bytes make strToInt fail.
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return text.mid(i);
}

// A number is true when it is not zero; the words True and False in any case.
std::optional<bool> strToBool(const QByteArray& text)
{
    // Example: " 1 " and "-1" give true, "0" and "0.0" give false, "TRUE" gives true, and "yes" or
    // an empty field gives nothing.
    const QByteArray t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    // Infinite and NaN values are not taken as numbers and then fail the word test too.
    if (ok && std::isfinite(value))
        return value != 0;
    const QByteArray lower = t.toLower();
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    return std::nullopt;
}

// A decimal Int32, leading blanks and a sign allowed.
std::optional<int32_t> strToInt(const QByteArray& text)
{
    // Example: "  +42" gives 42 and "-7" gives -7. "42 " gives nothing because the trailing blank
    // is left unparsed, and "3000000000" gives nothing because it overflows Int32. The + is
    // removed because from_chars does not accept it.
    QByteArray t = trimmedLeft(text);
    if (t.startsWith('+'))
        t.remove(0, 1);
    int32_t value = 0;
    const char* end = t.constData() + t.size();
    const auto [ptr, ec] = std::from_chars(t.constData(), end, value, 10);
    if (t.isEmpty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

enum Field { Del, Position, Caption, Text, Comment, DateTimeField, FieldCount };
// The keys are in the same order as Field, which indexes them.
const std::array<QByteArray, FieldCount> kKeys = {"del=", "position=", "caption=", "text=", "comment=", "datetime="};

bool samePath(const QString& a, const QString& b)
{
    // An empty path never matches, so an empty m_unreadPath blocks no save.
    return !a.isEmpty() && !b.isEmpty()
        && QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

}

QByteArray TZakladkaTextFile::GetName() const
{
    // Example: "Ch1-page 5" gives "Ch1"; a caption starting with "-" also gives an empty name.
    const qsizetype dash = Caption.indexOf('-');
    return dash < 0 ? QByteArray() : Caption.left(dash);
}

TZakladkiTextFile::TZakladkiTextFile(QObject* parent, const lintora::platform::Clock& clock)
    : QObject(parent)
    , m_clock(clock)
{
}

void TZakladkiTextFile::Add(const QByteArray& caption, const QByteArray& text, int32_t position,
                            TDateTime dateTime, const QByteArray& comment)
{
    TZakladkaTextFile item;
    item.Caption = blankControls(caption);
    item.Text = blankControls(text);
    item.Comment = encodeComment(comment);
    item.DateTime = dateTime;
    item.Position = position;
    m_items.push_back(std::move(item));
}

const TZakladkaTextFile* TZakladkiTextFile::GetItem(int n) const
{
    // The pointer is into m_items, so an Add that makes the vector grow can leave it dangling.
    return n >= 0 && n < Count() ? &m_items[static_cast<size_t>(n)] : nullptr;
}

void TZakladkiTextFile::MarkDeleted(int n)
{
    // The item stays in memory, counted and shown, until the list is saved and loaded again.
    if (n >= 0 && n < Count())
        m_items[static_cast<size_t>(n)].Deleted = true;
}

void TZakladkiTextFile::Clear()
{
    m_items.clear();
}

int TZakladkiTextFile::CountByName(const QByteArray& name) const
{
    int count = 0;
    // Items marked deleted are still counted until the next load; GetLastName also looks at them.
    for (const TZakladkaTextFile& item : m_items)
        if (item.GetName() == name)
            ++count;
    return count;
}

QByteArray TZakladkiTextFile::GetLastName() const
{
    return m_items.empty() ? QByteArray() : m_items.back().GetName();
}

void TZakladkiTextFile::SetComment(const QByteArray& comment, int n)
{
    if (n >= 0 && n < Count())
        m_items[static_cast<size_t>(n)].Comment = encodeComment(comment);
}

QByteArray TZakladkiTextFile::GetComment(int n) const
{
    const TZakladkaTextFile* item = GetItem(n);
    return item ? decodeLineBreaks(item->Comment) : QByteArray();
}

QByteArray TZakladkiTextFile::FormatLine(const TZakladkaTextFile& item)
{
    QByteArray line;
    // "-1" is non-zero, so strToBool reads it back as deleted.
    line += kKeys[Del] + (item.Deleted ? "-1" : "0") + '\t';
    line += kKeys[Position] + QByteArray::number(item.Position) + '\t';
    line += kKeys[Caption] + item.Caption + '\t';
    line += kKeys[Text] + item.Text + '\t';
    line += kKeys[Comment] + item.Comment + '\t';
    // The date is written as text; a value StrToDateTime cannot read back takes the clock's time
    // at load.
    line += kKeys[DateTimeField] + lintora::platform::toCp1251(DateTimeToStr(item.DateTime));
    line += "\r\n";
    return line;
}

bool TZakladkiTextFile::SaveToFile(const QString& path)
{
    // A file that could not be read is kept, until it is gone.
    if (samePath(path, m_unreadPath) && QFileInfo::exists(path))
        return false;
    QByteArray data;
    for (const TZakladkaTextFile& item : m_items)
        data += FormatLine(item);
    return lintora::platform::writeFileAtomically(path, data);
}

bool TZakladkiTextFile::Save()
{
    // An empty file name counts as success without writing.
    return m_fileName.isEmpty() || SaveToFile(m_fileName);
}

bool TZakladkiTextFile::ParseLine(const QByteArray& line)
{
    // Each field is told by the key it starts with, so a key inside a value is only text.
    std::array<std::optional<QByteArray>, FieldCount> values;
    for (const QByteArray& field : line.split('\t')) {
        for (int k = 0; k < FieldCount; ++k) {
            // The first key a field starts with wins. A field such as "caption=del=1" is a
            // caption, and a field with no known key is ignored.
            if (field.startsWith(kKeys[k])) {
                // A repeated key keeps its first value.
                if (!values[k])
                    values[k] = decodeLineBreaks(field.mid(kKeys[k].size()));
                break;
            }
        }
    }
    const std::optional<bool> deleted = strToBool(values[Del].value_or(QByteArray()));
    const std::optional<int32_t> position = strToInt(values[Position].value_or(QByteArray()));
    // A missing del or position field reads as empty, which rejects the line.
    if (!deleted || !position)
        return false;
    if (*deleted)
        return true;
    const std::optional<TDateTime> when =
        StrToDateTime(lintora::platform::fromCp1251(values[DateTimeField].value_or(QByteArray())));
    // The values go through Add again, so decoded line breaks in caption or text become blanks and
    // the comment is re-encoded; missing fields become empty.
    Add(values[Caption].value_or(QByteArray()), values[Text].value_or(QByteArray()), *position,
        when ? *when : m_clock.now(), values[Comment].value_or(QByteArray()));
    return true;
}

bool TZakladkiTextFile::LoadFromFile(const QString& path)
{
    // Clearing first means every return, failures included, leaves no items from before.
    Clear();
    if (!QFileInfo::exists(path)) {
        if (samePath(path, m_unreadPath))
            m_unreadPath.clear();
        return true;
    }
    const std::optional<QByteArray> data = lintora::platform::readWholeFile(path);
    if (!data) {
        // Remembered so SaveToFile will not overwrite the unread file.
        m_unreadPath = path;
        return false;
    }
    if (samePath(path, m_unreadPath))
        m_unreadPath.clear();
    // Splitting on LF and dropping a trailing CR reads both CR LF and LF-only files. The empty
    // piece after the final line break is skipped.
    const QList<QByteArray> lines = data->split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        ParseLine(line); // a line that cannot be read is skipped
    }
    return true;
}

bool TZakladkiTextFile::Load()
{
    return m_fileName.isEmpty() || LoadFromFile(m_fileName);
}
