#pragma once

#include "engine/findsource.h"
#include "engine/historysource.h"
#include "engine/indicatorlink.h"
#include "engine/textsource/portiontable.h"
#include "platform/clock.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

#include <functional>

// Events of the text source. Sender is always the TReadTextFile that raises them; texts are
// Windows-1251 bytes as stored in the file.
using TOnOpenFile = std::function<void(QObject* Sender, const QString& filename)>;
using TOnErrorOpenFile = std::function<void(QObject* Sender, const QString& text)>;
using TOnTextIndex = std::function<void(QObject* Sender, int index, const QByteArray& text)>;
using TOnReadTextFile = std::function<void(QObject* Sender, bool read, qint64 position, qint64 lengthfile)>;
using TOnReadBufer = std::function<void(QObject* Sender, const QByteArray& text, qint64 position, qint64 lengthfile)>;
using TOnEndBufer = std::function<void(QObject* Sender)>;

struct TReadTextFileProbe;

// The text source of the reading display: one prepared 8-bit text file at a time, read as bytes
// and never converted. Opening writes the sentence index "index.dat" beside the file; the text is
// then handed out word by word (GetNextWord) or a few characters at a time (GetNextChars), in
// blocks of at most 1000 bytes read as needed. A portion is the stretch between two consecutive
// entries of the portion table (entry 0 is 0, the last entry the file size); portions are
// numbered from 0. Main thread only. Event handlers may call back into the object.
class TReadTextFile : public QObject, public lintora::engine::FindSource, public lintora::engine::HistorySource {
public:
    // The clock gives the time of day handed to the indicator panel; it must outlive the object.
    explicit TReadTextFile(QObject* Owner = nullptr,
                           const lintora::platform::Clock& clock = lintora::platform::Clock::system());
    ~TReadTextFile() override;

    // Path of the text file; "index.dat" is written in its folder.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& value) { m_fileName = value; }
    // Name of the document the text came from; kept for others, unused here.
    QString FileNameDoc() const override { return m_fileNameDoc; }
    void SetFileNameDoc(const QString& value) { m_fileNameDoc = value; }
    // Linked indicator panel, or null. Not owned; every indicator step is skipped while null.
    TIndicatorLink* PanelShowSpeed() const override { return m_panel; }
    void SetPanelShowSpeed(TIndicatorLink* panel) { m_panel = panel; }

    // Both give the open flag.
    bool OpenedFile() const { return m_opened; }
    bool FileOpened() const { return m_opened; }
    // Byte offset of the next block to read; never beyond LengthText.
    int PositionText() const override { return int(m_position); }
    // File size in bytes taken when the file was opened (files above 2^31-1 bytes are not opened).
    int LengthText() const override { return int(m_length); }
    // The rest of the current block, not yet handed out.
    QByteArray TRBufer() const { return m_rest; }
    void SetTRBufer(const QByteArray& value) { m_rest = value; }
    // The whole current block as it was read.
    QByteArray TextBufer() const { return m_block; }
    void SetTextBufer(const QByteArray& value) { m_block = value; }
    // Read: the linked panel's value, or the last value set without one. Write: only while a file
    // is open; kept and passed to the linked panel.
    bool TimerIndicatorEnabled() const;
    void SetTimerIndicatorEnabled(bool value);
    // Reading time so far: the linked panel's; 0 without a panel. Write: passed to the linked
    // panel; nothing happens without one.
    TTime PeriodTime() const;
    void SetPeriodTime(TTime value);

    // Answers the display's default script (a font character set) for characters handed out
    // before any script tag; unset means character set 0.
    std::function<quint8()> DefaultCharset;

    TOnOpenFile OnOpenFile;
    TOnErrorOpenFile OnErrorOpenFile;
    TOnTextIndex OnTextIndex;
    TOnReadTextFile OnReadTextFile;
    TOnReadBufer OnReadBufer;
    TOnEndBufer OnEndBufer;

    // Opens FileName when no file is open, builds the portion table and writes "index.dat".
    // A missing name or file raises OnErrorOpenFile and leaves the object closed; a found file that
    // cannot be opened throws lintora::platform::EInOutError.
    void OpenFile();
    // Closes the open file: read position 0, TRBufer empty. Nothing when closed.
    void CloseFile();

    // Word mode. True with the next word, or with an empty word right after a new block was read;
    // False at the end of the text (after OnEndBufer, with the time indicator stopped) or when no
    // file is open.
    bool GetNextWord(QByteArray& Word);
    // Character mode: up to Count characters (below 1 counts as 1), each group led by the
    // 5-character tag of its script. True with an empty Text right after a new block was read;
    // False at the end of the text or when no file is open. Count becomes the number taken when
    // fewer were left in the block.
    bool GetNextChars(QByteArray& Text, int& Count);

    // Jumps to the end of portion Index (numbers outside -1..IndexCount are brought into that
    // range; -1 is the start of the text) and raises OnTextIndex with its text. Only while open.
    void GoToIndex(int Index) override;
    // Text of a portion of the text opened (never of a file put in its place since; read through
    // the handle held open), script tags kept, blanks and control bytes trimmed at both ends.
    // Empty when closed, when the file is gone or hidden, or for a number outside 0..IndexCount.
    QByteArray ReadIndexText(int Index) const;
    // ReadIndexText with every script tag removed.
    QByteArray GetIndexText(int Index) const;
    // Number of the last portion; -1 for an empty file or before the first open.
    int IndexCount() const override;
    // Portion last jumped to; 0 until the first jump.
    int GetTextIndex() const { return m_textIndex; }
    // End offset of portion Index (Index brought into -1..IndexCount); Default when closed.
    qint64 IndexEndPosition(int Index, qint64 Default) const;
    // Portion that holds the byte before Position: -1 for 0, IndexCount past the last entry,
    // -2 for a negative Position, Default when closed.
    int IndexOfPosition(qint64 Position, int Default) const;
    // IndexOfPosition of the read position.
    int CurrentIndex(int Default) const override { return IndexOfPosition(m_position, Default); }

    // Searches the 1251 bytes Text chunk by chunk from the read position (from 0 when NewSearch),
    // at a position of its own on the handle held open (never a file put in its place since, and
    // never opened anew, so a change of the file's permissions does not stop it). Answers
    // the portion that ends the chunk with the hit, or the last portion when nothing was found;
    // EndReached and NewSearch are set when the search reached the end. An empty Text finds
    // nothing. When closed or the file is gone, nothing is searched, the flags stay and the answer
    // is CurrentIndex(-1).
    int FindText(const QByteArray& Text, bool& NewSearch, bool& EndReached) override;

    // Current script tag := the tag of Charset: 0 "#&001", 204 "#&002", 177 "#&003", else none.
    void SetTagCharset(quint8 Charset);

private:
    friend struct TReadTextFileProbe;

    void BuildIndex();
    // Code-page detector with hysteresis: moves the score by one chunk's counts; True when the
    // text is taken as Windows-1251 (score above 0), False for OEM. Called for every chunk.
    bool IsAnsiText(qint64 above20, qint64 atLeastC8)
    {
        const qint64 a = above20 > 0 ? above20 : 1;
        if (atLeastC8 == 0) {
            if (m_codePageScore > -50)
                --m_codePageScore;
        } else if (atLeastC8 <= 1000 && (10 * atLeastC8) / a > 3 && m_codePageScore < 50) {
            ++m_codePageScore;
        }
        return m_codePageScore > 0;
    }
    bool ReadNextBlock();
    void VolumeReport();
    bool TakeWord(QByteArray& Word);
    bool TakeChars(QByteArray& Text, int& Count);
    void KeepTimerIndicatorEnabled(bool value);
    qint64 Entry(qsizetype i) const { return m_table.at(i); }
    bool FileStillFound() const;

    const lintora::platform::Clock* m_clock;
    QString m_fileName;
    QString m_fileNameDoc;
    TIndicatorLink* m_panel = nullptr;
    QFile m_file;
    bool m_opened = false;
    qint64 m_position = 0;
    qint64 m_length = 0;
    QByteArray m_rest;
    QByteArray m_block;
    bool m_timerIndicatorEnabled = false;
    lintora::engine::PortionTable m_table;
    int m_textIndex = 0;
    int m_codePageScore = 0;
    QByteArray m_scriptTag;
};
