// Random "zakladki.txt" files: load, save, load, save. The two saves are byte-identical, every
// loaded bookmark keeps the stored-form promises, and a file the list wrote itself comes back whole.
#include "engine/bookmarks/zakladkitextfile.h"

#include "fuzzcommon.h"

using namespace lintora::fuzz;

namespace {

void checkItems(const TZakladkiTextFile& list)
{
    for (int i = 0; i < list.Count(); ++i) {
        const TZakladkaTextFile* item = list.GetItem(i);
        check(item != nullptr, "missing item");
        for (const QByteArray* field : {&item->Caption, &item->Text})
            for (char c : *field)
                check(static_cast<unsigned char>(c) >= 32, "control byte in caption or text");
        for (char c : item->Comment)
            check(static_cast<unsigned char>(c) >= 32 || c == 1 || c == 3, "control byte in comment");
    }
    check(list.GetItem(list.Count()) == nullptr && list.GetItem(-1) == nullptr, "item outside the list");
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = pathOf("zakladki.txt");
    const QString first = pathOf("zakladki1.txt");
    const QString second = pathOf("zakladki2.txt");
    if (!put(path, bytesOf(data, size)))
        return 0;
    TZakladkiTextFile list;
    check(list.LoadFromFile(path), "an existing readable file fails to load");
    checkItems(list);
    check(list.SaveToFile(first), "first save failed");

    TZakladkiTextFile again;
    check(again.LoadFromFile(first), "saved file does not load");
    checkItems(again);
    check(again.SaveToFile(second), "second save failed");
    check(take(first) == take(second), "second save differs from the first");

    // What a save wrote reads back as the same bookmarks.
    check(list.Count() == again.Count(), "bookmark count changed by save and load");
    for (int i = 0; i < list.Count(); ++i) {
        const TZakladkaTextFile* item = list.GetItem(i);
        // The date is stored as text to the second, so only a stored date is a fixed point.
        TZakladkaTextFile back = *again.GetItem(i);
        back.DateTime = item->DateTime;
        check(back == *item, "bookmark changed by save and load");
    }
    return 0;
}
