#pragma once

#include "platform/clock.h"
#include "platform/datetime.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

// One saved reading result, the same bytes in memory and in "sresult.dat".
#pragma pack(push, 1)
struct TReadingResult {
    uint8_t Reserved1[32]; // zero when we write; kept as loaded
    double Date;           // TDateTime: the day the result was saved
    double Time;           // TTime: the time of day it was saved
    int32_t Seconds;       // reading time; never 0 in a record we write
    int32_t Characters;    // characters read; negative after moving back in the text
    uint8_t Reserved2[48];
};
#pragma pack(pop)
static_assert(sizeof(TReadingResult) == 104);
static_assert(offsetof(TReadingResult, Reserved1) == 0);
static_assert(offsetof(TReadingResult, Date) == 32);
static_assert(offsetof(TReadingResult, Time) == 40);
static_assert(offsetof(TReadingResult, Seconds) == 48);
static_assert(offsetof(TReadingResult, Characters) == 52);
static_assert(offsetof(TReadingResult, Reserved2) == 56);

namespace lintora::platform {
class FileLock;
}

namespace lintora::engine {

// Characters per minute: Characters × 60 div Seconds in 64 bits, truncated toward zero; 0 when
// Seconds ≤ 0, so no stored record can divide by zero or overflow.
qint64 ResultSpeed(int32_t characters, int32_t seconds);
// The date of a record in the short date format, the time in the long time format; a value that
// is not finite or lies outside the years 1 to 9999 gives an empty text.
QString ResultDateText(double date);
QString ResultTimeText(double time);

// A record found by a search, with its table row number (1 = the first record; 0 = none found).
struct FoundResult {
    TReadingResult Record{};
    int Row = 0;
};

// The reading-results file "sresult.dat": 104-byte records, oldest first, no header. Reads see
// whole records only (a partial tail is ignored). Every change starts from the file as it is on
// disk, under a lock on "<file>.lock" beside it that every change holds from its read to its
// write, so records another program adds meanwhile are kept; it writes the whole file
// atomically: a failed change leaves the old file as it was. Records that move keep their bytes.
// Every failure to create, read or write throws lintora::platform::EInOutError.
class ResultsFile {
public:
    // Opens the file at path, creating it empty when nothing of that name exists (never over a
    // file another program created meanwhile); a name that is no file, or a file that cannot be
    // opened for reading and writing, throws. The read position goes to the first record.
    void OpenResultsFile(const QString& path);
    // Forgets the file; later calls other than OpenResultsFile throw.
    void CloseResultsFile();
    bool IsOpen() const { return !m_path.isEmpty(); }

    // Reads the file again and puts the read position at the first record.
    void RewindResults();
    // True when no whole record is left at the read position (of the last read of the file).
    bool ResultsEof() const;
    // The record at the read position, which moves to the next one; nothing at the end.
    std::optional<TReadingResult> ReadNextResult();

    // Number of whole records in the file.
    int ResultCount();
    // Number of whole records the last read of the file found.
    int LoadedResults() const { return wholeRecords(); }
    // The record with the highest speed, ties going to the later one; speeds below 0 never count.
    FoundResult FindBestResult();
    // The record with the lowest speed up to 1,000,000, ties going to the later one.
    FoundResult FindLowestResult();

    // Adds one record with the given fields (reserved bytes zero) after the last whole record.
    void AppendResult(int32_t seconds, int32_t characters, TTime time, TDateTime date);
    // AppendResult with the clock's current date and time of day.
    void AppendCurrentResult(int32_t seconds, int32_t characters, const platform::Clock& clock);
    // Removes the record of table row row (1 = the first); another row changes nothing. The read
    // position stays at its record number.
    void DeleteResult(int row);
    // Leaves the file empty.
    void ClearResults();

private:
    // Creates the empty file at path, under the lock of the changes, unless something has its
    // name by then; throws when it cannot be had.
    static void createUnlessThere(const QString& path);
    // The lock a change holds; throws when it cannot be had.
    std::unique_ptr<platform::FileLock> lockForChange() const;
    // Reads the whole file into m_data; throws on failure.
    void reload();
    // Writes the given records as the whole file; throws on failure, m_data then unchanged.
    void store(const QByteArray& records);
    int wholeRecords() const;
    TReadingResult recordAt(int index) const;
    template <class Better>
    FoundResult findResult(qint64 start, Better better);

    QString m_path;
    QByteArray m_data;
    int m_position = 0;
};

}
