#pragma once

// The exports of liblexikit.so, the interface-language library. Programs never link it: they load
// it by absolute path and find every export by name. All texts are NUL-terminated Windows-1251
// bytes; a text the library hands out points into its constant data and stays valid while the
// library is loaded (the caller copies what it keeps). No export throws or keeps an error.

#include <cstdint>

#define LEXIKIT_EXPORT extern "C" __attribute__((visibility("default")))

// The lookup. Text: address of the caller's text pointer (a null pointer counts as empty).
// Len receives the length of the given text. When the text, with every byte of 0x20 and below
// removed, equals the same form of a source in the table (the first such row, case-sensitive),
// Text is pointed at that row's target, Len receives the target's length and the answer is true;
// otherwise both stay on the given text and the answer is false. Mode is not used (callers pass 2).
LEXIKIT_EXPORT bool GetPerevod(std::uint16_t Mode, const char** Text, std::uint16_t* Len) noexcept;

// S receives the cell of column Col (1 source, 2 target) and row Row (1..GetCount()) and the answer
// is true; outside these ranges S receives an empty text and the answer is false.
LEXIKIT_EXPORT bool GetStroka(std::uint16_t Col, std::uint16_t Row, const char** S) noexcept;

// The number of rows of the text table.
LEXIKIT_EXPORT std::uint16_t GetCount(void) noexcept;

// Writes the source column to FileName (created anew), one row a line: the source, a TAB, CR LF.
// No code-page conversion. False when the file cannot be written; an older file is then left alone.
LEXIKIT_EXPORT bool SetRusToTextFile(const char* FileName) noexcept;

// The font lookup: the first record whose class key (empty: any) equals ClassName and whose second
// key (empty: any) equals Key2, both taken in capitals (a to z only). On a match FontName receives
// the record's font name when it has one, Int1 and Int2 its integers when they are not 0, and the
// answer is true; otherwise nothing changes and the answer is false.
LEXIKIT_EXPORT bool GetFontComp(const char* ClassName, const char* Key2, const char** FontName,
                                std::int32_t* Int1, std::int32_t* Int2) noexcept;

// The number of records of the font table.
LEXIKIT_EXPORT std::uint16_t GetCountFontComp(void) noexcept;

// The language word ("BG"), the author line, the home-page address and the information-page
// address that the navigator shows in its lower pane.
LEXIKIT_EXPORT const char* MyLeng(void) noexcept;
LEXIKIT_EXPORT const char* MyAutor(void) noexcept;
LEXIKIT_EXPORT const char* HomeLqznew(void) noexcept;
LEXIKIT_EXPORT const char* CountLqznew(void) noexcept;
