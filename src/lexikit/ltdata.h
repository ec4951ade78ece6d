#pragma once

// The constant tables of the interface-language library: the text table (source and target
// columns, Windows-1251) and the font table. Nothing here changes while the library is loaded.

#include <cstdint>

namespace lintora::lexikit {

struct TextCell {
    const char* text;   // NUL-terminated 1251 bytes
    std::uint16_t size; // bytes before the NUL
};

struct TextRow {
    TextCell source;
    TextCell target; // line breaks held as the bytes 4 and 1
    const char* key; // the source without bytes of 0x20 and below (not NUL-terminated)
    std::uint16_t keySize;
};

extern const TextRow kTextRows[];
extern const std::uint16_t kTextRowCount;

}

// One record of the font table. Empty ClassName or Key2 match anything; a null FontName leaves
// the caller's font name alone; a zero integer leaves the caller's integer alone.
struct TPropFontComp {
    const char* ClassName;
    const char* Key2;
    const char* FontName;
    std::int32_t Int1;
    std::int32_t Int2;
};

namespace lintora::lexikit {

extern const TPropFontComp kFontTable[];
extern const std::uint16_t kFontTableCount;

// Fixed texts of the library (1251 bytes).
extern const char* const kLanguageWord;
extern const char* const kAuthorLine;
extern const char* const kHomePageUrl;
extern const char* const kInfoPageUrl;

}
