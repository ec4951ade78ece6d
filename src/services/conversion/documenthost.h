#pragma once

#include <QString>

#include <chrono>

// The document host: the office suite's headless converter found on PATH ("soffice", then
// "libreoffice"). It turns a Word or RTF document into Unicode text, UTF-16LE with a byte-order
// mark and CR LF line ends.

// Converts the ".doc" or ".rtf" document Source into Target. The host runs as its own process
// group with a fresh profile folder and output folder of its own, gets Source as one absolute
// argument (no shell), and is ended on every path: when it has not finished within the host
// timeout it is killed with everything it started. Target is written (replaced whole, readable by
// its owner only) only from a complete host output that starts with the byte-order mark. False,
// with Target untouched, when Source is no ordinary file, no host is installed, the host fails or
// times out, or Target cannot be written. Blocks the caller while the host runs; on the application's thread, paint and timer
// events (no user input) are handled meanwhile.
bool WordToUnicodeText(const QString& Source, const QString& Target);

namespace lintora::services {

// The host program found on PATH, "" when none is installed.
QString documentHostProgram();

// How long one conversion may take before the host is killed (120 s unless set).
std::chrono::milliseconds documentHostTimeout();
void setDocumentHostTimeout(std::chrono::milliseconds timeout);

}
