#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <chrono>

// The hand-over of a text to a reading program: the text goes into the hand-over file, then the
// reading program that FileLqzIEExe names is started with the word "SelectTextInClipboard" and
// reads it from there. Nothing here shows a message or throws.

// The one conversion of both programs from the text a browser gives (UTF-16) to the 8-bit text a
// hand-over carries: Windows-1251 as lintora::platform::encodeReadable makes it (normal form C,
// no invisible fillers, "•" for bullets 1251 lacks, one '?' for any other character it lacks).
QByteArray HandOverBytes(QStringView text);

// Writes the hand-over file that FileLqzBufer names: the text's 8-bit bytes unchanged, then CR LF.
// The file is replaced whole, so a reader sees the old or the new text, never a part or a mix, and
// only its owner may read it.
// True when it was written; false when FileLqzBufer is empty or unreadable (nothing is touched)
// or the file could not be written (the old file stays as it was).
bool WriteBufferFile(const QByteArray& text);

// Starts the program FileLqzIEExe names, the whole value taken as the program's path (blanks
// included), with the one argument "SelectTextInClipboard", and does not wait for it. False when
// it could not be started (an empty value, a missing file).
bool StartReceivingProgram();

// One hand-over: WriteBufferFile, then StartReceivingProgram. When FileLqzBufer names a file that
// could not be written, the program is not started (it would show the earlier text as the new
// one) and *notWritten, when given, names the file and why; it is left as it is otherwise. True
// when the program was started.
bool HandOverText(const QByteArray& text, QString* notWritten = nullptr);

// How a hand-over that waits for its reader ended.
enum class HandOverEnd {
    Done,       // read by the program started for it (or by the running copy it passed the word
                // to), or nothing to wait for: no hand-over file named, or no program started
    NotWritten, // the named hand-over file could not be written; nothing was started
    NotRead,    // the program was started but ended without reading, or did not read in time
    NotWatched, // there was no way to learn whether it is read; nothing was written or started
};

// One hand-over after which the next may write the file: HandOverText, then, when a hand-over
// file was written and the program started, a wait until the program started for it gives its
// receipt (services/storage/handoverreceipt.h: it, or the running copy it passed the word to,
// has read the file), or it has ended without one (with every program it passed the channel
// to), at most `wait`. What other programs do with the file does not count. *reason, when
// given, says why for an end other than Done. Blocks the calling thread; touches no object of
// any other thread.
HandOverEnd HandOverTextAndWait(const QByteArray& text, std::chrono::milliseconds wait, QString* reason = nullptr);
