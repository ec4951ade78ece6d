#pragma once

// The one export of libhtmlroad.so, the HTML page road with its embedded browser. The reading
// programs never link it: the first HTML document loads it by absolute path from the program
// folder, so a program that opens no page never maps the browser's libraries.

#include <cstdint>

#define HTMLROAD_EXPORT extern "C" __attribute__((visibility("default")))

namespace lintora::services {

inline constexpr char kHtmlRoadLibrary[] = "libhtmlroad.so";
inline constexpr char kHtmlRoadEntry[] = "HtmlRoadToTextFile";

// The translation hook, the same type as the programs' own (lqzml.h).
using THtmlRoadTranslation = bool (*)(std::uint16_t Mode, const char** Text, std::uint16_t* Len);
using THtmlRoadFunc = bool (*)(const char* Source, const char* Target, THtmlRoadTranslation Translation) noexcept;

}

// Runs the HTML road of HtmlToTextFile (loadhtml.h) on the page Source into Target, both
// NUL-terminated UTF-8 paths, its window translated through Translation (null: none). Makes the
// browser's shared GL context first when none exists. False when a path is null or the road fails.
// Main thread of a widget application only; never throws.
HTMLROAD_EXPORT bool HtmlRoadToTextFile(const char* Source, const char* Target,
                                        lintora::services::THtmlRoadTranslation Translation) noexcept;
