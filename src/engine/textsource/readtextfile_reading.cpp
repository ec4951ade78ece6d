// Handing out the text: blocks, words and characters.
#include "engine/textsource/readtextfile.h"

#include "engine/taggedtext.h"

#include <algorithm>
#include <array>

namespace {

constexpr qint64 kBlockBytes = 1000;
// Bytes 1 to kBlockScan of a block are searched for its end.
constexpr qsizetype kBlockScan = 999;
constexpr qsizetype kTagLength = 5;

bool isSentencePunct(uchar b)
{
    return b == '.' || b == '!' || b == '?';
}

}

bool TReadTextFile::ReadNextBlock()
{
    if (!m_opened)
        return false;
    if (m_length <= m_position) {
        if (OnReadTextFile)
            OnReadTextFile(this, false, m_position, m_length);
        return false;
    }
    if (OnReadTextFile)
        OnReadTextFile(this, true, m_position, m_length);
    // The handler may have closed the file or jumped.
    if (!m_opened || m_length <= m_position)
        return false;

    const qint64 p = m_position;
    std::array<uchar, kBlockBytes> buf{};
    qint64 n = 0;
    if (m_file.seek(p)) {
        const qint64 want = std::min(kBlockBytes, m_length - p);
        while (n < want) {
            const qint64 got = m_file.read(reinterpret_cast<char*>(buf.data()) + n, want - n);
            if (got <= 0)
                break;
            n += got;
        }
    }
    if (n == 0) {
        // The file no longer holds the bytes it had when it was opened: the text ends here.
        m_position = m_length;
        return false;
    }

    // The block ends right after the first sentence end, else before its last blank or control
    // byte; the zero bytes after a short last block count as such bytes.
    qsizetype cut = 0;
    for (qsizetype i = 1; i <= kBlockScan; ++i) {
        if (buf[size_t(i)] <= 0x20) {
            cut = i;
            if (isSentencePunct(buf[size_t(i - 1)]))
                break;
        }
    }
    // A last block reaches to the data end and no further, and a stretch without any blank is cut
    // hard: reading always advances and never passes the file size.
    cut = std::min<qsizetype>(cut, n);
    if (cut == 0)
        cut = std::min<qsizetype>(kBlockScan, n);

    QByteArray block(reinterpret_cast<const char*>(buf.data()), cut);
    for (char& c : block) {
        if (static_cast<uchar>(c) < 0x20)
            c = ' ';
    }
    m_position = p + cut;
    m_rest = block;
    m_block = block;
    return true;
}

void TReadTextFile::VolumeReport()
{
    if (!m_panel)
        return;
    m_panel->SetIndicatorValueMax(m_length);
    // Once nothing but blanks and line ends is left of the text, all of it has been read: a text
    // that ends with a line end shows 100 % at its end.
    const bool nothingLeft = m_position >= m_length && std::all_of(m_rest.cbegin(), m_rest.cend(), [](char c) {
                                 return static_cast<uchar>(c) <= 0x20;
                             });
    const qint64 value = nothingLeft ? m_length : m_position - m_rest.size();
    m_panel->SetIndicatorValue(std::max<qint64>(value, 0));
}

bool TReadTextFile::TakeWord(QByteArray& Word)
{
    VolumeReport();
    Word.clear();
    qsizetype front = 0;
    while (front < m_rest.size() && m_rest[front] == ' ')
        ++front;
    m_rest.remove(0, front);
    if (m_rest.isEmpty())
        return false;
    const qsizetype blank = m_rest.indexOf(' ');
    if (blank >= 0) {
        Word = m_rest.left(blank);
        m_rest.remove(0, blank + 1);
    } else {
        Word = m_rest;
        m_rest.clear();
    }
    if (OnReadBufer) {
        const QByteArray word = Word;
        OnReadBufer(this, word, m_position - m_rest.size(), m_length);
    }
    return true;
}

bool TReadTextFile::GetNextWord(QByteArray& Word)
{
    if (!m_opened)
        return false;
    if (TakeWord(Word))
        return true;
    if (!ReadNextBlock() && m_rest.isEmpty()) {
        if (OnEndBufer)
            OnEndBufer(this);
        KeepTimerIndicatorEnabled(false);
        return false;
    }
    Word.clear();
    return true;
}

bool TReadTextFile::TakeChars(QByteArray& Text, int& Count)
{
    VolumeReport();
    if (m_rest.isEmpty())
        return false;
    if (m_rest.size() < Count) {
        Text = m_rest;
        m_rest.clear();
        Count = int(Text.size());
    } else {
        // Every "#&" among the next Count+1 characters starts a script tag: it becomes the current
        // tag and leaves the text. A remnant shorter than a tag at the block end is dropped.
        const auto tagAhead = [&] {
            return QByteArrayView(m_rest).first(std::min<qsizetype>(qsizetype(Count) + 1, m_rest.size())).indexOf("#&");
        };
        for (qsizetype at = tagAhead(); at >= 0; at = tagAhead()) {
            if (m_rest.size() - at >= kTagLength)
                m_scriptTag = m_rest.mid(at, kTagLength);
            m_rest.remove(at, kTagLength);
        }
        if (m_rest.isEmpty())
            return false;
        if (m_scriptTag.isEmpty())
            m_scriptTag = CharsetScriptTag(DefaultCharset ? DefaultCharset() : 0);
        const qsizetype take = std::min<qsizetype>(Count, m_rest.size());
        Text.resize(0);
        Text.reserve(m_scriptTag.size() + take);
        Text.append(m_scriptTag).append(QByteArrayView(m_rest).first(take));
        m_rest.remove(0, take);
    }
    if (OnReadBufer) {
        const QByteArray text = Text;
        OnReadBufer(this, text, m_position - m_rest.size(), m_length);
    }
    return true;
}

bool TReadTextFile::GetNextChars(QByteArray& Text, int& Count)
{
    if (!m_opened)
        return false;
    Count = std::max(Count, 1);
    if (TakeChars(Text, Count))
        return true;
    Text.clear();
    if (ReadNextBlock()) {
        if (OnEndBufer)
            OnEndBufer(this);
        return true;
    }
    return false;
}

void TReadTextFile::SetTagCharset(quint8 Charset)
{
    m_scriptTag = CharsetScriptTag(Charset);
}
