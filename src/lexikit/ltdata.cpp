/*
 * Builds at compile time the constant tables the exports read. texts_bg.inc is included twice
 * under different LEXIKIT_ROW definitions: the first pass turns each row into two Literal1251
 * constants named after its line, the second makes a TextRow from the same line pointing at those
 * constants' bytes and the source's key. Both passes rely on __LINE__, so each row must keep to
 * one line with no second row beside it. The font table, its count and the language texts follow.
 */
#include "lexikit/ltdata.h"

#include "lexikit/cp1251literal.h"

#include <iterator>

// Two levels so that __LINE__ expands to its number before the paste; a single a##b would paste
// the word __LINE__ itself.
#define LEXIKIT_CAT2(a, b) a##b
#define LEXIKIT_CAT(a, b) LEXIKIT_CAT2(a, b)

namespace lintora::lexikit {
namespace {

// Every row of texts_bg.inc stands on a line of its own: the line number names its cells.
#define LEXIKIT_ROW(source, target)                                          \
    constexpr auto LEXIKIT_CAT(rowSource, __LINE__) = cp1251Literal(source); \
    constexpr auto LEXIKIT_CAT(rowTarget, __LINE__) = cp1251Literal(target);
#include "lexikit/texts_bg.inc"
#undef LEXIKIT_ROW

// The bytes array has the UTF-8 size and starts zeroed, and the conversion writes at most one byte
// fewer, so kAuthorLine is NUL-terminated.
constexpr auto kAuthor = cp1251Literal(u8"Автори: екипът на Lintora, https://lintora.example/bg/");

}

#define LEXIKIT_ROW(source, target)                                                  \
    TextRow {{LEXIKIT_CAT(rowSource, __LINE__).bytes, LEXIKIT_CAT(rowSource, __LINE__).size}, \
             {LEXIKIT_CAT(rowTarget, __LINE__).bytes, LEXIKIT_CAT(rowTarget, __LINE__).size}, \
             LEXIKIT_CAT(rowSource, __LINE__).key, LEXIKIT_CAT(rowSource, __LINE__).keySize},
constexpr TextRow kTextRows[] = {
#include "lexikit/texts_bg.inc"
};
#undef LEXIKIT_ROW

constexpr std::uint16_t kTextRowCount = std::size(kTextRows);

namespace {
// A source of only blanks and line breaks would have keySize 0; this runs at compile time, so such
// a row stops the build.
consteval bool noSourceIsBlank()
{
    for (const TextRow& row : kTextRows)
        if (row.keySize == 0)
            return false;
    return true;
}
}
static_assert(noSourceIsBlank(), "a source of blanks only could never be found");

// The classes whose texts the window translation visits, with an empty font name for each.
constexpr TPropFontComp kFontTable[] = {
    {"TPANEL", "", "", 0, 0},        {"TLQBUTTON", "", "", 0, 0},     {"TBUTTON", "", "", 0, 0},
    {"TSPEEDBUTTON", "", "", 0, 0},  {"TBITBTN", "", "", 0, 0},       {"TTOOLBUTTON", "", "", 0, 0},
    {"TMYSTATICTEXT", "", "", 0, 0}, {"TMYSTATICTEXT", "", "", 0, 0}, {"TSPEEDBUTTON", "", "", 0, 0},
    {"TSTATICTEXT", "", "", 0, 0},   {"TMEMO", "", "", 0, 0},         {"TEDIT", "", "", 0, 0},
    {"TLABEL", "", "", 0, 0},        {"TSTATICTEXT", "", "", 0, 0},   {"TMEMO", "", "", 0, 0},
    {"TLABEL", "", "", 0, 0},        {"TMENUITEM", "", "", 0, 0},     {"TOPENDIALOG", "", "", 0, 0},
    {"TOPENDIALOG", "", "", 0, 0},   {"TTABSHEET", "", "", 0, 0},     {"TCHECKBOX", "", "", 0, 0},
    {"TCOMBOBOX", "", "", 0, 0},     {"TGROUPBOX", "", "", 0, 0},     {"TSTRINGGRID", "", "", 0, 0},
    {"TLQZLABEL", "", "", 0, 0},     {"TRADIOBUTTON", "", "", 0, 0},  {"TZAKLADKI", "", "", 0, 0},
    {"TVALUESPEED", "", "", 0, 0},
};
constexpr std::uint16_t kFontTableCount = std::size(kFontTable);

constexpr const char* kLanguageWord = "BG";
constexpr const char* kAuthorLine = kAuthor.bytes;
constexpr const char* kHomePageUrl = "https://lintora.example/bg/";
constexpr const char* kInfoPageUrl = "https://lintora.example/bg/info/";

}
