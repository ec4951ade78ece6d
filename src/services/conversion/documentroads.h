#pragma once

#include <QString>

#include <chrono>

// The roads that turn a document into a reading buffer, as the main windows call them. Each road
// first deletes the intermediate files it writes ("ubufer.txt", "iabufer.txt", "rtbufer.txt" in
// the data folder), runs its steps in order, stops at the first failed step, and writes the
// reading buffer only as its last step: a failed road leaves the reading buffer as it was, and
// never hands on a file of an earlier document.

namespace lintora::services {

enum class DocumentKind {
    Word,      // ".DOC", ".RTF": the document host, then tagged text (reversed when right-to-left)
    Html,      // an extension holding ".HTM", ".SHTM" or ".PHP": the page's body text
    PlainText, // ".TXT": the clean-up copy only (UTF-8, UTF-16 and 866 texts into Windows-1251)
    Unknown,   // anything else: no road
};

// The road a document takes, by its extension (from the last dot of the file-name part) in
// capitals.
DocumentKind documentKindOf(const QString& document);

// BufferNotWritten: the road came as far as the reading buffer, and writing it failed.
enum class ConversionResult { Converted, Failed, UnknownKind, BufferNotWritten };

// Converts the document into readBuffer by the road of its kind. rightToLeft: the Word road
// reverses the words of each line (TDisplaySettings.RightToLeft). UnknownKind leaves readBuffer
// untouched. bufferError, when given, gets the errno of a failed write of readBuffer (0 otherwise).
ConversionResult convertDocument(const QString& document, const QString& readBuffer, bool rightToLeft,
                                 int* bufferError = nullptr);

// The single roads; true when readBuffer was written; bufferError as above. The progress window is
// shown over the whole Word road, and over the plain text road once it has run longer than the
// progress delay.
bool convertWordDocument(const QString& document, const QString& readBuffer, bool rightToLeft,
                         int* bufferError = nullptr);
bool convertHtmlDocument(const QString& document, const QString& readBuffer, int* bufferError = nullptr);
bool convertPlainTextDocument(const QString& document, const QString& readBuffer, int* bufferError = nullptr);

// The page road convertHtmlDocument takes: by default HtmlToTextFile through the browser module
// beside the program (htmlroadloader.h). A host that links the road itself (a tool, a test) names
// it here; null goes back to the module.
using HtmlRoad = bool (*)(const QString& Source, const QString& Target);
void setHtmlRoad(HtmlRoad road);

// How long the plain text road runs before the progress window shows (half a second unless set).
void setConversionProgressDelay(std::chrono::milliseconds delay);

}
