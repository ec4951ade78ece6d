// Random "sresult.dat" files: reads see whole records only, searches stay inside the table, and
// a change rewrites exactly the whole records plus or minus the one record changed.
#include "engine/history/resultsfile.h"
#include "platform/ioerror.h"

#include "fuzzcommon.h"

#include <cstring>

using namespace lintora::fuzz;
using lintora::engine::ResultsFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = bytesOf(data, size);
    const QString path = pathOf("sresult.dat");
    if (!put(path, input))
        return 0;
    // Rows are 1-based and only whole records count: with two and a half records' worth of bytes,
    // whole is 2 and kept drops the half record.
    constexpr qsizetype record = sizeof(TReadingResult);
    const int whole = int(size / record);
    const QByteArray kept = input.left(whole * record);
    try {
        ResultsFile results;
        results.OpenResultsFile(path);
        check(results.ResultCount() == whole, "record count is not the whole records");
        int read = 0;
        // ReadNextResult yields records until it returns empty; record read must match the bytes
        // at offset read * record in the input.
        while (const std::optional<TReadingResult> r = results.ReadNextResult()) {
            check(std::memcmp(&*r, kept.constData() + read * record, record) == 0, "record differs from the file");
            ++read;
        }
        check(read == whole && results.ResultsEof(), "reading did not see every whole record");
        for (const auto& found : {results.FindBestResult(), results.FindLowestResult()}) {
            // Row 0 stands for no match, so a found row runs from 0 to whole and row n sits at
            // offset (n - 1) * record.
            check(found.Row >= 0 && found.Row <= whole, "found row outside the table");
            if (found.Row > 0)
                check(std::memcmp(&found.Record, kept.constData() + (found.Row - 1) * record, record) == 0,
                      "found record is not the row's record");
            (void)lintora::engine::ResultSpeed(found.Record.Characters, found.Record.Seconds);
            (void)lintora::engine::ResultDateText(found.Record.Date);
            (void)lintora::engine::ResultTimeText(found.Record.Time);
        }
        // Rows 0 and whole + 1 lie outside 1..whole, so neither delete may touch the file, not
        // even its partial tail.
        results.DeleteResult(whole + 1);
        results.DeleteResult(0);
        check(take(path) == input, "deleting a missing row changed the file");

        // The append writes kept plus one new record, so the trailing partial record is gone from
        // here on.
        results.AppendResult(7, 700, 0.5, 45000.0);
        const QByteArray appended = take(path);
        check(appended.size() == kept.size() + record && appended.startsWith(kept),
              "append did not keep the whole records");
        // The appended record is now row whole + 1, so deleting it must leave exactly kept.
        results.DeleteResult(whole + 1);
        check(take(path) == kept, "deleting the appended record did not give the old records back");
        results.RewindResults();
        check(results.LoadedResults() == whole, "reload after the changes");
    } catch (const lintora::platform::EInOutError&) {
        check(false, "I/O error on a readable file");
    }
    return 0;
}
