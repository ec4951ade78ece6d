/*
 * Opens and indexes the text source. OpenFile checks and opens the file, then BuildIndex scans it
 * in sentence chunks, appends each chunk's end to the portion table and writes that table as
 * index.dat. The portion queries all read that table, where entry i+1 is the end of portion i.
 * ReadIndexText reads through a HeldFileReader on the same descriptor, so m_file's position, used
 * for block reading, is left alone. The indicator properties go to the linked panel when there is
 * one.
 */
#include "engine/textsource/readtextfile.h"

#include "engine/textsource/heldfilereader.h"
#include "engine/textsource/sentencechunks.h"
#include "engine/taggedtext.h"
#include "platform/files/atomicfile.h"
#include "platform/ioerror.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

using lintora::engine::SentenceChunk;
using lintora::engine::SentenceChunkReader;

TReadTextFile::TReadTextFile(QObject* Owner, const lintora::platform::Clock& clock)
    : QObject(Owner)
    , m_clock(&clock)
{
}

TReadTextFile::~TReadTextFile() = default;

bool TReadTextFile::TimerIndicatorEnabled() const
{
    return m_panel ? m_panel->GetTimerIndicatorEnabled() : m_timerIndicatorEnabled;
}

void TReadTextFile::SetTimerIndicatorEnabled(bool value)
{
    // Ignored while closed, so a value set before OpenFile is not kept.
    if (m_opened)
        KeepTimerIndicatorEnabled(value);
}

void TReadTextFile::KeepTimerIndicatorEnabled(bool value)
{
    m_timerIndicatorEnabled = value;
    if (m_panel)
        m_panel->SetTimerIndicatorEnabled(value);
}

TTime TReadTextFile::PeriodTime() const
{
    return m_panel ? m_panel->GetPeriodTime() : 0.0;
}

void TReadTextFile::SetPeriodTime(TTime value)
{
    if (m_panel)
        m_panel->SetPeriodTime(value);
}

void TReadTextFile::OpenFile()
{
    if (m_opened)
        return;
    if (m_fileName.isEmpty()) {
        if (OnErrorOpenFile)
            OnErrorOpenFile(this, QString::fromUtf8("Не задано имя файла!"));
        return;
    }
    const auto notFound = [this] {
        if (OnErrorOpenFile)
            OnErrorOpenFile(this, QString::fromUtf8("Файл не существует или его нельзя открыть!"));
    };
    if (!QFileInfo(m_fileName).isFile()) {
        notFound();
        return;
    }

    m_file.close();
    m_file.setFileName(m_fileName);
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw lintora::platform::EInOutError(int(m_file.error()), m_file.errorString());
    // Portion table entries and "index.dat" hold 32-bit offsets: a larger file cannot be indexed.
    if (m_file.size() > std::numeric_limits<qint32>::max()) {
        // Closed again so that the object stays closed, as it does for a missing file.
        m_file.close();
        notFound();
        return;
    }
    m_opened = true;
    m_length = m_file.size();
    m_position = 0;

    // The index is built before OnOpenFile, so that handler already sees every portion.
    BuildIndex();

    if (OnOpenFile) {
        // This is a copy, so the handler may change FileName while it runs.
        const QString name = m_fileName;
        OnOpenFile(this, name);
    }
    if (TIndicatorLink* panel = m_panel) {
        // The new text's reading starts here: the time of the opening, and the step back to its
        // first byte, are no reading.
        panel->SetIndicatorValueMax(m_length);
        // The time of day is given as a fraction of a day: 43200000 ms (noon) gives 0.5.
        panel->SetStartTime(double(m_clock->timeOfDayMs()) / 86400000.0);
        panel->SetIndicatorValue(0);
    }
    m_rest.clear();
}

void TReadTextFile::CloseFile()
{
    if (!m_opened)
        return;
    m_opened = false;
    m_file.close();
    m_position = 0;
    m_rest.clear();
}

void TReadTextFile::BuildIndex()
{
    m_table.clear();
    // Every chunk is at least one byte long.
    m_table.expect(m_length + 1);
    // Entry 0 is the start of the text, so portion i runs from entry i to entry i+1.
    m_table.append(0);
    SentenceChunkReader reader(m_file, 0, m_length);
    SentenceChunk chunk;
    while (reader.next(chunk)) {
        // The end fits in qint32 because OpenFile refuses files above that size.
        m_table.append(static_cast<qint32>(chunk.end));
        // The answer is unused here, but the call moves the code-page score with every chunk.
        IsAnsiText(chunk.above20, chunk.atLeastC8);
    }
    // A failed write keeps the older file; nothing reads it back.
    lintora::platform::writeFileAtomically(
        QFileInfo(m_fileName).absoluteDir().filePath(QStringLiteral("index.dat")), m_table.bytes());
    // Rewinds the handle that the chunk reader moved.
    m_file.seek(0);
}

int TReadTextFile::IndexCount() const
{
    // The table holds 0 plus one entry per chunk. An empty file gives 1 entry and -1, and three
    // chunks give 4 entries and 2. An empty table also gives -1.
    return std::max<int>(int(m_table.size()) - 2, -1);
}

qint64 TReadTextFile::IndexEndPosition(int Index, qint64 Default) const
{
    if (!m_opened || m_table.isEmpty())
        return Default;
    const qint64 i = std::clamp<qint64>(qint64(Index), -1, IndexCount());
    return Entry(i + 1);
}

int TReadTextFile::IndexOfPosition(qint64 Position, int Default) const
{
    if (!m_opened || m_table.isEmpty())
        return Default;
    if (Position < 0)
        return -2;
    const qsizetype first = m_table.lowerBound(Position);
    if (first == m_table.size())
        return IndexCount();
    // With entries 0, 40 and 90, position 0 gives -1, position 40 gives 0 and position 50 gives 1;
    // position 100 finds no entry and gives IndexCount, which is 1.
    return int(first) - 1;
}

void TReadTextFile::GoToIndex(int Index)
{
    if (!m_opened || m_table.isEmpty())
        return;
    const int index = int(std::clamp<qint64>(qint64(Index), -1, IndexCount()));
    m_textIndex = index;
    // The read position becomes the portion's end, and the rest of the block is dropped, so the
    // next block is read from there.
    m_position = Entry(qsizetype(index) + 1);
    m_rest.clear();
    if (m_panel)
        m_panel->RestartSpeedSampling();
    if (OnTextIndex)
        OnTextIndex(this, index, ReadIndexText(index));
}

bool TReadTextFile::FileStillFound() const
{
    const QFileInfo info(m_fileName);
    return info.isFile() && !info.isHidden();
}

QByteArray TReadTextFile::ReadIndexText(int Index) const
{
    if (!m_opened || Index < 0 || Index > IndexCount() || !FileStillFound())
        return {};
    const qint64 begin = Entry(Index);
    const qint64 end = Entry(qsizetype(Index) + 1);
    // Reading at an offset of its own keeps m_file's position for block reading unchanged.
    lintora::engine::HeldFileReader file(m_file.handle(), m_length);
    if (!file.isOpen() || !file.seek(begin))
        return {};
    // A portion is at most one sentence chunk long, so the whole of it is read.
    QByteArray text = file.read(std::clamp<qint64>(end - begin, 0, lintora::engine::kSentenceChunkLimit));
    qsizetype from = 0;
    qsizetype to = text.size();
    // Bytes 0x20 and below are trimmed from both ends, so a portion of nothing but blanks yields
    // an empty array.
    while (from < to && static_cast<uchar>(text[from]) <= 0x20)
        ++from;
    while (to > from && static_cast<uchar>(text[to - 1]) <= 0x20)
        --to;
    return text.sliced(from, to - from);
}

QByteArray TReadTextFile::GetIndexText(int Index) const
{
    return RemoveScriptTags(ReadIndexText(Index));
}
