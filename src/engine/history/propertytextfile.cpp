/*
 * Keeps a fixed table of text-history entries, most recent first, and stores it as one raw block
 * in a file. SaveCurrent fills an entry from the current text source, InsertEntry moves it to the
 * front while removing any older entry with the same name, and SaveToFile writes the block
 * atomically. LoadFromFile copies whole entries from the start of the file. If a file exists but
 * cannot be read, its path is remembered and saving to it is refused while it still exists.
 */
#include "engine/history/propertytextfile.h"

#include "platform/files/atomicfile.h"
#include "platform/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

// The first bytes of an ordinary file, at most maxBytes of them: only the 100 entries are read,
// however long the file. Nothing when the file cannot be read.
std::optional<QByteArray> readHead(const QString& path, qint64 maxBytes)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.read(maxBytes);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

}

namespace lintora::engine {

QString entryDocName(const TTextHistoryEntry& entry)
{
    // DocName is length-prefixed: byte 0 holds the count and the name bytes follow it.
    const auto* bytes = reinterpret_cast<const char*>(entry.DocName + 1);
    return platform::fromUtf8OrCp1251(QByteArrayView(bytes, entry.DocName[0]));
}

void setEntryDocName(TTextHistoryEntry& entry, const QString& name)
{
    QByteArray bytes = name.toUtf8();
    if (bytes.size() > 255) {
        // If byte 255 is the second byte of a two-byte character that starts at 254, the cut moves
        // to 254 and 254 bytes are kept.
        qsizetype cut = 255;
        // Step back over continuation bytes so the cut falls before a character's first byte.
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    std::memset(entry.DocName, 0, sizeof entry.DocName);
    entry.DocName[0] = static_cast<uint8_t>(bytes.size());
    std::memcpy(entry.DocName + 1, bytes.constData(), static_cast<size_t>(bytes.size()));
}

}

namespace {

bool sameName(const TTextHistoryEntry& a, const TTextHistoryEntry& b)
{
    // This is a byte-exact comparison, so names that differ only in letter case count as different
    // entries.
    return a.DocName[0] == b.DocName[0] && std::memcmp(a.DocName + 1, b.DocName + 1, a.DocName[0]) == 0;
}

bool samePath(const QString& a, const QString& b)
{
    // Empty paths never match; otherwise both paths are made absolute and cleaned first, so
    // relative and absolute spellings of one file compare equal.
    return !a.isEmpty() && !b.isEmpty()
        && QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

}

TPropertyTextFile::TPropertyTextFile(QObject* parent, const lintora::platform::Clock& clock)
    : QObject(parent)
    , m_clock(clock)
{
}

bool TPropertyTextFile::SaveCurrent()
{
    if (!m_source)
        return false;
    const QString doc = m_source->FileNameDoc();
    if (doc.isEmpty())
        return false;
    lintora::engine::setEntryDocName(m_current, doc);
    m_current.TextLength = m_source->LengthText();
    m_current.Position = m_source->PositionText();
    m_current.ReadDateTime = m_clock.now();
    // Without a panel, ReadDuration keeps the value already in m_current, which LoadFromFile took
    // from entry 0.
    if (const TIndicatorLink* panel = m_source->PanelShowSpeed())
        m_current.ReadDuration = panel->GetPeriodTime();
    InsertEntry(m_current);
    return SaveToFile();
}

bool TPropertyTextFile::InsertEntry(const TTextHistoryEntry& entry)
{
    // Example: inserting B into [A, B, C] marks the old B unused, compacts to [A, C], shifts to
    // [_, A, C] and ends as [B, A, C]; once the table is full, the last entry drops off.
    for (TTextHistoryEntry& e : m_entries)
        if (sameName(e, entry))
            e.Used = 0;
    size_t used = 0;
    for (size_t k = 0; k < m_entries.size(); ++k)
        if (m_entries[k].Used != 0)
            m_entries[used++] = m_entries[k];
    for (size_t k = used; k < m_entries.size(); ++k)
        m_entries[k].Used = 0;
    for (size_t k = m_entries.size() - 1; k >= 1; --k)
        m_entries[k] = m_entries[k - 1];
    m_entries[0] = entry;
    m_entries[0].Used = 1;
    return true;
}

bool TPropertyTextFile::SaveToFile()
{
    if (m_fileName.isEmpty())
        return false;
    // A file that could not be read is kept, until it is gone.
    if (samePath(m_fileName, m_unreadPath) && QFileInfo::exists(m_fileName))
        return false;
    // The whole table is written every time, unused entries included, so the file always has the
    // same size.
    const QByteArrayView data(reinterpret_cast<const char*>(m_entries.data()), kFileSize);
    return lintora::platform::writeFileAtomically(m_fileName, data);
}

bool TPropertyTextFile::LoadFromFile()
{
    if (m_fileName.isEmpty() || !QFileInfo::exists(m_fileName))
        return false;
    const std::optional<QByteArray> data = readHead(m_fileName, kFileSize);
    if (!data) {
        m_unreadPath = m_fileName;
        return false;
    }
    m_unreadPath.clear();
    // Only whole entries are copied; a short file leaves the entries beyond it as they were before
    // the load.
    const qint64 whole = std::min<qint64>(data->size(), kFileSize) / static_cast<qint64>(sizeof(TTextHistoryEntry));
    std::memcpy(m_entries.data(), data->constData(), static_cast<size_t>(whole) * sizeof(TTextHistoryEntry));
    m_current = m_entries[0];
    return true;
}

int TPropertyTextFile::GetCount()
{
    m_count = 0;
    // This gives one past the highest used index, not the number of used entries: if entries 0 and
    // 2 are used, the count is 3, and GetEntry callers skip the unused entry 1.
    for (int k = 0; k < kEntryCount; ++k)
        if (m_entries[static_cast<size_t>(k)].Used != 0)
            m_count = k + 1;
    return m_count;
}

bool TPropertyTextFile::GetEntry(int n, TTextHistoryEntry& entry) const
{
    if (n < 0 || n >= kEntryCount)
        return false;
    entry = m_entries[static_cast<size_t>(n)];
    return true;
}
