#pragma once

#include <QByteArray>
#include <QString>

// Plain 8-bit text files of the conversion: the clean-up copy, the right-to-left reversal, the
// hand-over file and the names the open dialog offers. Lines are read up to each LF with a CR
// before it (or at the very end of the file) dropped; every line written ends with CR LF. The
// clean-up copy and the reversal stream (services/conversion/linestream.h). Targets are replaced
// whole (never appended to); a failed write leaves the old target and answers false. None of
// these throws.

// Copies Source to Target line by line, every run of blanks (byte 32 only) made one blank and
// empty lines dropped; a line of one blank stays. False when Source is no ordinary file (Target
// untouched) or Target cannot be written.
bool CleanTextFile(const QString& Source, const QString& Target);

// The line with its words in reverse order: the line is cut into runs of blanks (bytes 32 and
// below) and runs of other bytes, and the runs are joined in reverse order. Every byte stays, and
// neighbouring words stay separated by the blanks that stood between them.
QByteArray ReverseLineWords(const QByteArray& Line);

// Writes ReverseLineWords of each line of Source to Target. False when Source is no ordinary
// file (Target untouched) or Target cannot be written.
bool ReverseWordsInFile(const QString& Source, const QString& Target);

// True when Name contains ".HTM", ".SHTM" or ".PHP" (case-sensitive; callers pass the extension
// in capitals).
bool IsHtmlFileName(const QString& Name);

// The open dialog's one filter entry, "<description>|<patterns separated by ;>".
QString GetOpenFilter();

// Writes the hand-over file's content (with its own closing CR LF) and one more CR LF to Target
// (readable by its owner only).
// A missing hand-over file gives a Target of only CR LF. False when Target cannot be written.
bool CopyBufferFileText(const QString& Target);

// The document name the hand-over file holds: its content with every byte below 32 removed
// (blanks stay), read as UTF-8. "" when there is none.
QString ReadHandedFileName();

namespace lintora::services {

// Text as a reading buffer holds it (clipboard text, a page's body text): Windows-1251, with '?'
// for characters that code page lacks, and every line end made CR LF. No closing CR LF is added.
QByteArray toCp1251CrLf(const QString& text);

// A filter of the form "<description>|<p1;p2>[|<description>|<patterns>...]" as a Qt file
// dialog's name filters: "<description> (p1 p2)" entries joined by ";;".
QString toQtNameFilters(const QString& filter);

}
