// Search in the open text, chunk by chunk, at a position of its own on the handle held open.
#include "engine/textsource/readtextfile.h"

#include "engine/textsource/heldfilereader.h"
#include "engine/textsource/sentencechunks.h"
#include "platform/codepage.h"

#include <QByteArrayMatcher>

using lintora::engine::SentenceChunk;
using lintora::engine::SentenceChunkReader;

namespace {

// The chunk as the search sees it: CR and LF as blanks, zero bytes left out.
void chunkText(const SentenceChunk& chunk, QByteArray& text)
{
    text.resize(0);
    for (qint64 i = 0; i < chunk.end - chunk.begin; ++i) {
        const uchar b = chunk.bytes[i];
        if (b == 0)
            continue;
        text.append(b == '\r' || b == '\n' ? ' ' : static_cast<char>(b));
    }
}

}

int TReadTextFile::FindText(const QByteArray& Text, bool& NewSearch, bool& EndReached)
{
    if (!m_opened || !FileStillFound())
        return CurrentIndex(-1);
    lintora::engine::HeldFileReader file(m_file.handle(), m_length);
    if (!file.isOpen())
        return CurrentIndex(-1);

    EndReached = false;
    const qint64 start = NewSearch ? 0 : m_position;
    NewSearch = false;

    qint64 q = std::max<qint64>(start, 0);
    bool found = false;
    // An empty text is searched like any other: every chunk still moves the code-page score.
    const QByteArrayMatcher matcher(Text);
    const auto& oem = lintora::platform::cp866To1251();
    SentenceChunkReader reader(file, q, m_length);
    SentenceChunk chunk;
    QByteArray text;
    text.reserve(lintora::engine::kSentenceChunkLimit);
    while (!found && reader.next(chunk)) {
        q = chunk.end;
        chunkText(chunk, text);
        if (!IsAnsiText(chunk.above20, chunk.atLeastC8)) {
            for (char& c : text)
                c = oem[static_cast<uchar>(c)];
        }
        found = !Text.isEmpty() && matcher.indexIn(text) >= 0;
    }
    if (!found)
        q = std::max(q, m_length);

    if (!found || q >= m_length) {
        EndReached = true;
        NewSearch = true;
    }
    return q == 0 ? 0 : IndexOfPosition(q, -1);
}
