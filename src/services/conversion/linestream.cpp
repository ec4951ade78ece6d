#include "services/conversion/linestream.h"

#include "services/conversion/textfiles.h"
#include "platform/codepage.h"
#include "platform/files/atomicfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using lintora::services::LineRewrite;
using lintora::services::SourceEncoding;

// The target's bytes, handed to the file whenever a block's worth has gathered.
class Output {
public:
    Output(lintora::platform::AtomicFileWriter& file, qsizetype block)
        : m_file(file)
        , m_block(block)
        , m_capacity(2 * block + 2)
        , m_bytes(new char[static_cast<size_t>(m_capacity)])
    {
    }

    // Room for n more bytes (n at most a block plus the 3 carried bytes of a cut sequence) at the
    // end; commit says how many were used.
    char* room(qsizetype n)
    {
        if (m_used + n > m_capacity)
            flush();
        return m_bytes.get() + m_used;
    }
    void commit(qsizetype n)
    {
        m_used += n;
        if (m_used >= m_block)
            flush();
    }
    void append(const char* p, qsizetype n)
    {
        // A reversed line may be longer than a block: it goes out in block-sized parts.
        while (n > 0) {
            const qsizetype part = std::min(n, m_block);
            std::memcpy(room(part), p, static_cast<size_t>(part));
            commit(part);
            p += part;
            n -= part;
        }
    }
    void flush()
    {
        m_file.write(QByteArrayView(m_bytes.get(), m_used));
        m_used = 0;
    }
    void discard() { m_used = 0; }

private:
    lintora::platform::AtomicFileWriter& m_file;
    const qsizetype m_block;
    const qsizetype m_capacity;
    std::unique_ptr<char[]> m_bytes;
    qsizetype m_used = 0;
};

// The clean-up copy of one line, piece by piece: a blank right after a blank is left out, and the
// line ends with CR LF only when something of it was written.
class CleanLines {
public:
    explicit CleanLines(Output& out)
        : m_out(out)
    {
    }
    void piece(const char* p, qsizetype n)
    {
        char* dst = m_out.room(n);
        qsizetype w = 0;
        bool blank = m_blank;
        for (qsizetype i = 0; i < n; ++i) {
            const char c = p[i];
            const bool isBlank = c == ' ';
            dst[w] = c;
            w += !(isBlank && blank);
            blank = isBlank;
        }
        m_blank = blank;
        m_wrote = m_wrote || w > 0;
        m_out.commit(w);
    }
    void endLine()
    {
        if (m_wrote)
            m_out.append("\r\n", 2);
        m_wrote = false;
        m_blank = false;
    }

private:
    Output& m_out;
    bool m_blank = false;
    bool m_wrote = false;
};

// Gathers each line whole and writes it with its words in reverse order.
class ReverseLines {
public:
    explicit ReverseLines(Output& out)
        : m_out(out)
    {
    }
    void piece(const char* p, qsizetype n) { m_line.append(p, n); }
    void endLine()
    {
        const QByteArray reversed = ReverseLineWords(m_line);
        m_out.append(reversed.constData(), reversed.size());
        m_out.append("\r\n", 2);
        m_line.clear();
    }

private:
    Output& m_out;
    QByteArray m_line;
};

// Cuts a stream of blocks into lines and hands each line to the sink in pieces, then ends it. A
// CR at the end of a block is held back until the next block shows whether LF follows.
template <class Sink>
class LineSplitter {
public:
    explicit LineSplitter(Sink& sink)
        : m_sink(sink)
    {
    }

    void feed(const char* p, qsizetype n)
    {
        if (n <= 0)
            return;
        const char* const end = p + n;
        if (m_heldCr && *p != '\n')
            m_sink.piece("\r", 1);
        m_heldCr = false;
        while (p < end) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (!lf) {
                qsizetype len = end - p;
                m_heldCr = p[len - 1] == '\r';
                if (m_heldCr)
                    --len;
                if (len > 0)
                    m_sink.piece(p, len);
                m_inLine = true;
                return;
            }
            qsizetype len = lf - p;
            if (len > 0 && lf[-1] == '\r')
                --len;
            if (len > 0)
                m_sink.piece(p, len);
            m_sink.endLine();
            m_inLine = false;
            p = lf + 1;
        }
    }

    // The end of the stream: a CR held back there is dropped like one before LF.
    void finish()
    {
        if (m_inLine)
            m_sink.endLine();
        m_inLine = false;
        m_heldCr = false;
    }

private:
    Sink& m_sink;
    bool m_heldCr = false;
    bool m_inLine = false;
};

// Strict UTF-8 into Windows-1251, block by block.
class Utf8To1251 {
public:
    // Decodes n bytes of in into out (room for n bytes). False at the first byte that is no
    // UTF-8. A sequence cut by the end of in is left out and its length given in cut, unless last
    // says that no more bytes follow (then it is no UTF-8).
    bool decode(const char* in, qsizetype n, char* out, qsizetype& written, qsizetype& cut, bool last);
    // Whether a character outside ASCII was decoded.
    bool sawNonAscii() const { return m_nonAscii; }

private:
    // Length of the sequence led by b (0: no lead byte) and the range of its second byte.
    static int sequenceLength(uchar b, uchar& low, uchar& high);

    bool m_nonAscii = false;
    bool m_first = true;
};

int Utf8To1251::sequenceLength(uchar b, uchar& low, uchar& high)
{
    low = 0x80;
    high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF) {
        // No overlong forms, no surrogates.
        low = b == 0xE0 ? 0xA0 : 0x80;
        high = b == 0xED ? 0x9F : 0xBF;
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        // Nothing overlong, nothing above U+10FFFF.
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF;
        return 4;
    }
    return 0;
}

bool Utf8To1251::decode(const char* in, qsizetype n, char* out, qsizetype& written, qsizetype& cut, bool last)
{
    const auto* p = reinterpret_cast<const uchar*>(in);
    const auto* const end = p + n;
    char* dst = out;
    cut = 0;
    while (p < end) {
        const uchar b = *p;
        if (b < 0x80) {
            *dst++ = static_cast<char>(b);
            ++p;
            m_first = false;
            continue;
        }
        uchar low = 0;
        uchar high = 0;
        const int len = sequenceLength(b, low, high);
        if (len == 0)
            return false;
        const qsizetype left = end - p;
        for (int i = 1; i < len && i < left; ++i) {
            if (p[i] < (i == 1 ? low : 0x80) || p[i] > (i == 1 ? high : 0xBF))
                return false;
        }
        if (left < len) {
            if (last)
                return false;
            cut = left;
            break;
        }
        char32_t ch = b & (0x7F >> len);
        for (int i = 1; i < len; ++i)
            ch = (ch << 6) | (p[i] & 0x3F);
        p += len;
        m_nonAscii = true;
        // A byte-order mark at the start only says how the file is stored.
        if (!(m_first && ch == 0xFEFF))
            *dst++ = lintora::platform::encodeCharacter(lintora::platform::CodePage::Cp1251, ch);
        m_first = false;
    }
    written = dst - out;
    return true;
}

enum class Pass { Done, ReadFailed, RestartAsStored };

// One pass over the source into the sink. With UTF-8 allowed, the source is handed on as stored
// from the first block that is no UTF-8 on, as long as nothing but ASCII has gone out (it reads
// the same either way); once decoded text has gone out, the pass must start again as stored.
template <class Sink>
Pass copyLines(QFile& in, Sink& sink, bool utf8, qsizetype block, const lintora::services::LineStreamProgress& progress)
{
    // The bytes of a UTF-8 sequence cut by the end of a block go in front of the next block.
    constexpr qsizetype kCarry = 4;
    const qint64 total = in.size();
    qint64 position = 0;
    std::unique_ptr<char[]> bytes(new char[static_cast<size_t>(kCarry + block)]);
    std::unique_ptr<char[]> decoded(utf8 ? new char[static_cast<size_t>(kCarry + block)] : nullptr);
    char* const data = bytes.get() + kCarry;
    LineSplitter<Sink> lines(sink);
    Utf8To1251 decoder;
    bool decodedOut = false;
    qsizetype carried = 0;
    for (;;) {
        const qint64 n = in.read(data, block);
        if (n < 0)
            return Pass::ReadFailed;
        const bool last = n == 0;
        if (utf8) {
            const char* from = data - carried;
            qsizetype written = 0;
            qsizetype cut = 0;
            if (decoder.decode(from, carried + n, decoded.get(), written, cut, last)) {
                lines.feed(decoded.get(), written);
                decodedOut = decodedOut || decoder.sawNonAscii();
                std::memmove(data - cut, from + carried + n - cut, static_cast<size_t>(cut));
                carried = cut;
            } else if (decodedOut) {
                return Pass::RestartAsStored;
            } else {
                utf8 = false;
                lines.feed(from, carried + n);
            }
        } else {
            lines.feed(data, n);
        }
        if (last)
            break;
        position += n;
        if (progress)
            progress(total, position);
    }
    lines.finish();
    return Pass::Done;
}

template <class Sink>
bool rewrite(QFile& in, lintora::platform::AtomicFileWriter& file, SourceEncoding encoding, qsizetype block,
             const lintora::services::LineStreamProgress& progress)
{
    Output out(file, block);
    Sink sink(out);
    Pass pass = copyLines(in, sink, encoding == SourceEncoding::Utf8OrStored, block, progress);
    if (pass == Pass::RestartAsStored) {
        out.discard();
        if (!file.rewind() || !in.seek(0))
            return false;
        Sink again(out);
        pass = copyLines(in, again, false, block, progress);
    }
    if (pass != Pass::Done)
        return false;
    out.flush();
    return file.commit();
}

}

namespace lintora::services {

bool rewriteTextFile(const QString& Source, const QString& Target, LineRewrite rewrite, SourceEncoding encoding,
                     const LineStreamProgress& progress, qsizetype blockSize)
{
    if (!QFileInfo(Source).isFile())
        return false;
    QFile in(Source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const qsizetype block = std::max<qsizetype>(blockSize, 4);
    lintora::platform::AtomicFileWriter file(Target);
    if (!file.isOk())
        return false;
    return rewrite == LineRewrite::Clean ? ::rewrite<CleanLines>(in, file, encoding, block, progress)
                                         : ::rewrite<ReverseLines>(in, file, encoding, block, progress);
}

}
