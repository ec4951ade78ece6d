#pragma once

#include <QString>

#include <functional>

// The line rewrites of the conversion's text files, streamed: the source is read and the target
// written in blocks, so memory stays a few blocks whatever the size of the file (a reversed line is
// held whole). Lines end at LF; a CR right before the LF, or at the very end of the file, is
// dropped with it; a last line without LF counts when it holds a byte. Every line written ends
// with CR LF. The target is written to a temporary and put in place whole at the end.

namespace lintora::services {

// What becomes of each line.
enum class LineRewrite {
    Clean,        // every run of blanks (byte 32) one blank; a line left empty is dropped
    ReverseWords, // ReverseLineWords; every line stays
};

// How the source's bytes are taken.
enum class SourceEncoding {
    Stored,       // as stored, byte for byte
    Detected,     // as the whole text is stored (platform/textencoding.h): UTF-8, UTF-16 with
                  // a byte-order mark and 866 into Windows-1251, Windows-1251 as stored
};

// Called after each block read with the source's size and the bytes read so far.
using LineStreamProgress = std::function<void(qint64 Total, qint64 Position)>;

inline constexpr qsizetype kLineStreamBlock = qsizetype(1) << 20;

// Rewrites Source into Target (readable by its owner only) line by line. False when Source is no
// ordinary file or cannot be read (Target untouched), or when Target cannot be written (the old
// Target stays; targetError, when given, gets the write's errno, and 0 on every other outcome).
// blockSize (at least 4) is the size of each read. A detected text is read once, or twice when its
// first block tells another encoding than the whole text.
bool rewriteTextFile(const QString& Source, const QString& Target, LineRewrite rewrite, SourceEncoding encoding,
                     const LineStreamProgress& progress = {}, qsizetype blockSize = kLineStreamBlock,
                     int* targetError = nullptr);

}
