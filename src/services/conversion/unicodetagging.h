#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Tagged text: the 8-bit text a UTF-16 document becomes. "#&001" starts a run of Latin letters,
// "#&002" a run of Cyrillic letters (Windows-1251), "#&003" a run of Hebrew letters (Windows-1255).

// Called before each code unit with the number of units and the unit's position.
using TaggedTextProgress = std::function<void(qint64 Total, qint64 Position)>;

// Converts Count UTF-16 code units. With a leading byte-order mark (U+FEFF) the units after it
// become tagged 8-bit text: ASCII and U+0080..U+00FF as their byte, А..я, Ё, ё as Windows-1251,
// alef..tav as Windows-1255, every other unit dropped; a tag stands where the script changes,
// after each line feed once a run has begun, and before a word that follows a blank. Without the
// mark every unit comes out as its two bytes, low byte first (the input unchanged, no tags).
// Progress may be empty.
QByteArray UnicodeToTaggedText(const char16_t* Units, qint64 Count, const TaggedTextProgress& Progress);

namespace lintora::services {

// Hooks around the conversion of one file: shown once the source is read, updated per code unit,
// closed on every path after that. Any of them may be empty.
struct ConversionProgress {
    std::function<void()> show;
    TaggedTextProgress update;
    std::function<void()> close;
};

// Reads the UTF-16LE file Source (an odd last byte ignored), converts it with
// UnicodeToTaggedText and writes the result followed by CR LF to Target, replacing it whole
// (readable by its owner only).
// False when Source is no ordinary file, cannot be read or holds no complete code unit (Target
// untouched then), or when Target cannot be written (the old Target stays).
bool unicodeFileToTaggedText(const QString& Source, const QString& Target, const ConversionProgress& progress);

}
