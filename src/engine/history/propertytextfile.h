#pragma once

#include "engine/historysource.h"
#include "platform/clock.h"
#include "platform/datetime.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

// One entry of the list of read texts, the same bytes in memory and in "PropertyText.dat".
#pragma pack(push, 1)
struct TTextHistoryEntry {
    uint8_t Used;         // non-zero: in use
    uint8_t DocName[256]; // [0]: length 0..255, [1..]: the file path as UTF-8 bytes
    uint8_t Reserved1[3];
    int32_t Position;      // bytes read of the prepared text
    double ReadDateTime;   // TDateTime when the entry was saved
    double ReadDuration;   // TTime: reading time accumulated
    int32_t TextLength;    // size of the prepared text in bytes
    uint8_t Reserved2[4];
};
#pragma pack(pop)
static_assert(sizeof(TTextHistoryEntry) == 288);
static_assert(offsetof(TTextHistoryEntry, Used) == 0);
static_assert(offsetof(TTextHistoryEntry, DocName) == 1);
static_assert(offsetof(TTextHistoryEntry, Reserved1) == 257);
static_assert(offsetof(TTextHistoryEntry, Position) == 260);
static_assert(offsetof(TTextHistoryEntry, ReadDateTime) == 264);
static_assert(offsetof(TTextHistoryEntry, ReadDuration) == 272);
static_assert(offsetof(TTextHistoryEntry, TextLength) == 280);
static_assert(offsetof(TTextHistoryEntry, Reserved2) == 284);

namespace lintora::engine {

// The entry's document name. Names are UTF-8; a name that is not (written by an 8-bit system)
// is read as Windows-1251.
QString entryDocName(const TTextHistoryEntry& entry);
// Stores name as UTF-8, cut to at most 255 bytes on a character boundary.
void setEntryDocName(TTextHistoryEntry& entry, const QString& name);

}

// The list of read texts: the last 100 documents, entry 0 the most recent, each document once,
// and the entry of the current text. Stored in "PropertyText.dat" as one block of 100 entries.
class TPropertyTextFile : public QObject {
    Q_OBJECT
public:
    static constexpr int kEntryCount = 100;
    static constexpr qint64 kFileSize = kEntryCount * static_cast<qint64>(sizeof(TTextHistoryEntry));

    // clock gives the date and time of a saved entry; it must outlive the component.
    explicit TPropertyTextFile(QObject* parent = nullptr,
                               const lintora::platform::Clock& clock = lintora::platform::Clock::system());

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& path) { m_fileName = path; }
    // The text source whose text is the current one (not owned; null: SaveCurrent does nothing).
    lintora::engine::HistorySource* ReadTextFile() const { return m_source; }
    void SetReadTextFile(lintora::engine::HistorySource* source) { m_source = source; }

    // Fields of the current entry.
    QString GetDocName() const { return lintora::engine::entryDocName(m_current); }
    int32_t GetPosition() const { return m_current.Position; }
    int32_t GetTextLength() const { return m_current.TextLength; }
    TDateTime GetReadDateTime() const { return m_current.ReadDateTime; }
    TTime GetReadDuration() const { return m_current.ReadDuration; }
    // The current entry itself, read and replaced as a whole by the trainer link.
    TTextHistoryEntry& CurrentEntry() { return m_current; }

    // When the text source has a document name: takes the current entry from it (name, length,
    // position, now, and the reading time when an indicator panel is linked), puts it at the
    // head of the history and saves the file. Returns the save's result; false when nothing was
    // taken.
    bool SaveCurrent();
    // Puts entry at the head (Used := 1), dropping any entry with the same name and, when the
    // history is full, the oldest. Returns true.
    bool InsertEntry(const TTextHistoryEntry& entry);
    // Writes the 100 entries (28,800 bytes) atomically to FileName. False when FileName is
    // empty, when the write failed (the old file stays), or when FileName is a file whose last
    // load failed (its history was not read, so it is not overwritten).
    bool SaveToFile();
    // Reads FileName: its whole entries replace the ones in memory (a partial entry at the end
    // is ignored, entries the file does not cover keep their contents), and entry 0 becomes the
    // current entry. False and nothing changed when FileName is empty, no file exists there, or
    // it cannot be read.
    bool LoadFromFile();
    // Index of the last entry in use + 1; 0 when none is.
    int GetCount();
    int Count() const { return m_count; }
    // Entry n (0..99) into entry; false and entry untouched for another n.
    bool GetEntry(int n, TTextHistoryEntry& entry) const;

private:
    const lintora::platform::Clock& m_clock;
    QString m_fileName;
    lintora::engine::HistorySource* m_source = nullptr;
    TTextHistoryEntry m_current{};
    std::array<TTextHistoryEntry, kEntryCount> m_entries{};
    int m_count = 0;
    QString m_unreadPath;
};
