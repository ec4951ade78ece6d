// Random "PropertyText.dat" files: the whole entries of the file come back byte for byte, the
// rest of the 100 entries stay as they were (zero here), and nothing past the block is read.
#include "engine/history/propertytextfile.h"

#include "fuzzcommon.h"

#include <cstring>

using namespace lintora::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = bytesOf(data, size);
    const QString path = pathOf("PropertyText.dat");
    const QString first = pathOf("PropertyText1.dat");
    const QString second = pathOf("PropertyText2.dat");
    if (!put(path, input))
        return 0;
    constexpr qint64 entry = sizeof(TTextHistoryEntry);
    const qint64 whole = std::min<qint64>(qint64(size), TPropertyTextFile::kFileSize) / entry;
    QByteArray expected = input.left(whole * entry);
    expected.append(QByteArray(TPropertyTextFile::kFileSize - expected.size(), '\0'));

    TPropertyTextFile history;
    history.SetFileName(path);
    check(history.LoadFromFile(), "an existing readable file fails to load");
    history.SetFileName(first);
    check(history.SaveToFile(), "first save failed");
    check(take(first) == expected, "saved block is not the file's whole entries");

    TPropertyTextFile again;
    again.SetFileName(first);
    check(again.LoadFromFile(), "saved file does not load");
    again.SetFileName(second);
    check(again.SaveToFile() && take(second) == expected, "second save differs");

    const int count = again.GetCount();
    check(count >= 0 && count <= TPropertyTextFile::kEntryCount, "count out of range");
    TTextHistoryEntry e{};
    check(!again.GetEntry(-1, e) && !again.GetEntry(TPropertyTextFile::kEntryCount, e), "entry outside the block");
    for (int i = 0; i < count; ++i) {
        check(again.GetEntry(i, e), "entry missing");
        (void)lintora::engine::entryDocName(e);
    }
    (void)again.GetDocName();
    // A new entry goes to the head and each name stays once.
    TTextHistoryEntry fresh{};
    if (count > 0)
        check(again.GetEntry(count - 1, fresh), "entry missing");
    else
        lintora::engine::setEntryDocName(fresh, QStringLiteral("fuzz.txt"));
    again.InsertEntry(fresh);
    TTextHistoryEntry head{};
    check(again.GetEntry(0, head) && head.Used == 1, "inserted entry is not at the head");
    check(again.GetCount() >= 1, "count after insert");
    return 0;
}
