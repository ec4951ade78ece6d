#include "services/conversion/linestream.h"

#include "services/conversion/textfiles.h"
#include "platform/files/atomicfile.h"
#include "platform/textencoding.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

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

using lintora::platform::TextEncoding;

struct Pass {
    bool read = false;      // the source was read to its end
    TextEncoding taken{};   // how its bytes were taken
    TextEncoding verdict{}; // how the whole text is stored
};

// One pass over the source into the sink, its bytes taken as given; without given, as the first
// block tells, while the whole text's evidence is gathered for the verdict.
template <class Sink>
Pass copyLines(QFile& in, Sink& sink, std::optional<TextEncoding> given, qsizetype block,
               const lintora::services::LineStreamProgress& progress)
{
    Pass pass;
    const qint64 total = in.size();
    qint64 position = 0;
    std::unique_ptr<char[]> bytes(new char[static_cast<size_t>(block)]);
    std::unique_ptr<char[]> decoded(new char[static_cast<size_t>(block + 4)]);
    LineSplitter<Sink> lines(sink);
    lintora::platform::TextEvidence evidence(total);
    std::optional<lintora::platform::To1251> to1251;
    if (given) {
        pass.taken = *given;
        to1251.emplace(*given);
    }
    for (;;) {
        const qint64 n = in.read(bytes.get(), block);
        if (n < 0)
            return pass;
        const QByteArrayView read(bytes.get(), n);
        if (!given) {
            evidence.feed(read);
            if (!to1251) {
                pass.taken = evidence.encoding();
                to1251.emplace(pass.taken);
            }
        }
        if (n == 0)
            break;
        // Windows-1251 goes on as it was read.
        if (pass.taken == TextEncoding::Cp1251)
            lines.feed(read.data(), n);
        else
            lines.feed(decoded.get(), to1251->decode(read, decoded.get()));
        position += n;
        if (progress)
            progress(total, position);
    }
    lines.feed(decoded.get(), to1251->finish(decoded.get()));
    lines.finish();
    pass.read = true;
    pass.verdict = given ? *given : evidence.encoding();
    return pass;
}

template <class Sink>
bool rewrite(QFile& in, lintora::platform::AtomicFileWriter& file, SourceEncoding encoding, qsizetype block,
             const lintora::services::LineStreamProgress& progress)
{
    Output out(file, block);
    std::optional<TextEncoding> given;
    if (encoding == SourceEncoding::Stored)
        given = TextEncoding::Cp1251;
    Pass pass;
    {
        Sink sink(out);
        pass = copyLines(in, sink, given, block, progress);
    }
    // The first block told otherwise than the whole text: once more, as the whole text tells.
    if (pass.read && pass.verdict != pass.taken) {
        out.discard();
        if (!file.rewind() || !in.seek(0))
            return false;
        Sink again(out);
        pass = copyLines(in, again, pass.verdict, block, progress);
    }
    if (!pass.read)
        return false;
    out.flush();
    return file.commit();
}

}

namespace lintora::services {

bool rewriteTextFile(const QString& Source, const QString& Target, LineRewrite rewrite, SourceEncoding encoding,
                     const LineStreamProgress& progress, qsizetype blockSize, int* targetError)
{
    if (targetError)
        *targetError = 0;
    if (!QFileInfo(Source).isFile())
        return false;
    QFile in(Source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const qsizetype block = std::max<qsizetype>(blockSize, 4);
    lintora::platform::AtomicFileWriter file(Target, lintora::platform::SavedFileAccess::OwnerOnly);
    const bool ok = file.isOk()
        && (rewrite == LineRewrite::Clean ? ::rewrite<CleanLines>(in, file, encoding, block, progress)
                                          : ::rewrite<ReverseLines>(in, file, encoding, block, progress));
    if (!ok && targetError)
        *targetError = file.failure();
    return ok;
}

}
