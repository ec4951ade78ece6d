#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Tagged text: 8-bit text in which a script tag of five bytes switches the script of what follows
// it, up to the next tag. A tag is "#&" and the three bytes after it; the known ones are
//   "#&001" Latin (font character set 0), "#&002" Cyrillic (204), "#&003" Hebrew (177).
// Text before the first tag has no script of its own. Tags are never shown.
//
// Positions given to and taken from these helpers are 1-based byte positions. Blanks and control
// bytes are the bytes of 0x20 and below.

// The text with every "#&" and the three bytes after it removed (fewer at the end of the text).
QByteArray RemoveScriptTags(QByteArray Text);

// The character set that the leading tags of Word name. When Word does not begin with "#&": answers
// Default and leaves Word as it is. Otherwise every tag in Word is removed and the answer is the
// character set of the last recognised tag that stood at the front of what was left (Default when
// none was recognised).
uint8_t ScriptTagCharset(QByteArray& Word, uint8_t Default);

// One stretch of tagged text in one script: its bytes, tags removed, and the font character set
// they are shown in.
struct ScriptRun {
    uint8_t charset;
    QByteArray text;
};

// The stretches of Text, each in the script of the tag in front of it: bytes before the first tag
// are in Default; "#&001" switches to 0, "#&002" to 204, "#&003" to 177, and a tag that names no
// known script keeps the script before it. Tags are removed as RemoveScriptTags removes them, so
// the texts joined are RemoveScriptTags(Text). Empty stretches are left out and neighbours of one
// script joined; an empty or tags-only Text gives none.
std::vector<ScriptRun> ScriptRuns(const QByteArray& Text, uint8_t Default);

// The tag of a character set: 0 -> "#&001", 204 -> "#&002", 177 -> "#&003"; anything else: empty.
QByteArray CharsetScriptTag(int Charset);

// Removes every byte of 0x20 and below from both ends.
QByteArray TrimText(const QByteArray& Text);
// Removes every byte of 0x20 and below, wherever it stands.
QByteArray RemoveBlanks(const QByteArray& Text);
// Removes every byte below 0x20.
QByteArray RemoveControlChars(const QByteArray& Text);

// The next run of bytes above 0x20 from Pos on. False when Text is empty or shorter than Pos.
// Otherwise one blank or control byte at Pos is skipped, the bytes above 0x20 that follow are
// collected into Word (empty when another blank follows), Pos becomes the position where the run
// stopped, and the answer is True. Repeated calls from Pos 1 give the runs in order, with an
// empty word for each extra blank. A Pos below 1 counts as 1.
bool NextWord(const QByteArray& Text, QByteArray& Word, int& Pos);

// Mode-5 running text: when Pending is empty, nothing. Otherwise, when Overflow, as many bytes as
// Pending has are dropped from the front of Running; then Pending is appended.
void AppendRunningText(const QByteArray& Pending, QByteArray& Running, bool Overflow);

// 0 unless Text holds a capital letter: bytes 192..223 (Windows-1251 "А".."Я", not "Ё") and 65..90
// ("A".."Z") are tried in that order and each one found sets the answer to the 1-based position
// of its first occurrence.
int CapitalLetterPos(const QByteArray& Text);

// The program's version text, "7.2.5".
QString GetVersionText();
