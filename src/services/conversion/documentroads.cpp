/*
 * Chooses a conversion road by the document's extension and runs it into the reading buffer. Word
 * documents pass through the document host, tagging and optional word reversal; HTML passes
 * through a replaceable road; plain text is rewritten directly. The Word and HTML roads end in a
 * clean rewrite of the convert buffer. Each road's final rewrite reports its own write error, so
 * convertDocument can tell BufferNotWritten from Failed. A RoadProgress object shows and closes
 * the progress window around the Word and plain-text roads.
 */
#include "services/conversion/documentroads.h"

#include "services/conversion/conversion.h"
#include "services/conversion/documenthost.h"
#include "services/conversion/htmlroadloader.h"
#include "services/conversion/linestream.h"
#include "services/conversion/lqscroll.h"
#include "services/storage/readsys.h"
#include "services/conversion/textfiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

lintora::services::HtmlRoad& htmlRoad()
{
    // Null until setHtmlRoad installs one; convertHtmlDocument then uses htmlToTextFileByModule.
    static lintora::services::HtmlRoad road = nullptr;
    return road;
}

// A road started without showing progress at once opens the window only after running this long.
std::chrono::milliseconds g_progressDelay{500};

// The clean-up copy (CleanTextFile) into the reading buffer, telling why the buffer could not be
// written.
bool cleanIntoBuffer(const QString& converted, const QString& readBuffer, int* bufferError)
{
    using namespace lintora::services;
    return rewriteTextFile(converted, readBuffer, LineRewrite::Clean, SourceEncoding::Stored, {}, kLineStreamBlock,
                           bufferError);
}

// The progress window over one road: shown at once, or once the road has run longer than the
// delay, and closed when the road ends, whichever way.
class RoadProgress {
public:
    explicit RoadProgress(bool atOnce)
    {
        m_clock.start();
        if (atOnce)
            ShowConversionProgress();
    }
    // Closing in the destructor covers every return path of the road.
    ~RoadProgress() { CloseConversionProgress(); }
    RoadProgress(const RoadProgress&) = delete;
    RoadProgress& operator=(const RoadProgress&) = delete;

    // Shows how far a step has come; the window paints itself as its percentage changes.
    void update(qint64 total, qint64 position)
    {
        // With the default 500 ms delay, any update arriving after half a second shows the window,
        // and each later update asks again.
        if (m_clock.elapsed() >= g_progressDelay.count())
            ShowConversionProgress();
        UpdateConversionProgress(total, position);
    }
    lintora::services::LineStreamProgress reporter()
    {
        // The callback captures this, so it must not be called after the RoadProgress is gone.
        return [this](qint64 total, qint64 position) { update(total, position); };
    }

private:
    QElapsedTimer m_clock;
};

// Deletes a step's target before the road starts; false when a stale file could not be removed
// (or the data folder gave no name), so that it can never be read as the new document.
bool clearTarget(const QString& path)
{
    if (path.isEmpty())
        return false;
    // A failed removal is not checked directly; only whether the path still exists decides the
    // result.
    QFile::remove(path);
    return !QFileInfo::exists(path);
}

QString asciiUpper(QString s)
{
    // Only a to z are raised, so the extension test never depends on locale case rules.
    for (QChar& c : s) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return s;
}

}

namespace lintora::services {

DocumentKind documentKindOf(const QString& document)
{
    // A dot before the last separator belongs to a folder: in "a.b/readme", dot 1 is before slash
    // 3, so there is no extension and the kind is Unknown.
    const qsizetype slash = std::max(document.lastIndexOf(QLatin1Char('/')), document.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = document.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot > slash ? asciiUpper(document.mid(dot)) : QString();
    if (ext == QLatin1String(".DOC") || ext == QLatin1String(".RTF"))
        return DocumentKind::Word;
    if (IsHtmlFileName(ext))
        return DocumentKind::Html;
    if (ext == QLatin1String(".TXT"))
        return DocumentKind::PlainText;
    return DocumentKind::Unknown;
}

bool convertWordDocument(const QString& document, const QString& readBuffer, bool rightToLeft, int* bufferError)
{
    if (bufferError)
        *bufferError = 0;
    const QString unicode = GetUnicodeBufferPath();
    const QString reverse = GetReverseBufferPath();
    const QString converted = GetConvertBufferPath();
    // Clearing stops at the first failure; the reverse buffer is cleared even for the
    // left-to-right road.
    if (!clearTarget(unicode) || !clearTarget(reverse) || !clearTarget(converted))
        return false;
    // The document host takes seconds.
    RoadProgress progress(true);
    if (!WordToUnicodeText(document, unicode))
        return false;
    if (rightToLeft) {
        // Both branches leave their result in the convert buffer, which cleanIntoBuffer then
        // reads.
        if (!UnicodeFileToTaggedText(unicode, reverse) || !ReverseWordsInFile(reverse, converted))
            return false;
    } else if (!UnicodeFileToTaggedText(unicode, converted)) {
        return false;
    }
    return cleanIntoBuffer(converted, readBuffer, bufferError);
}

bool convertHtmlDocument(const QString& document, const QString& readBuffer, int* bufferError)
{
    if (bufferError)
        *bufferError = 0;
    const QString converted = GetConvertBufferPath();
    if (!clearTarget(converted))
        return false;
    const HtmlRoad road = htmlRoad() ? htmlRoad() : &htmlToTextFileByModule;
    return road(document, converted) && cleanIntoBuffer(converted, readBuffer, bufferError);
}

bool convertPlainTextDocument(const QString& document, const QString& readBuffer, int* bufferError)
{
    // Not shown at once, so a file that finishes within the delay never opens the window.
    RoadProgress progress(false);
    return rewriteTextFile(document, readBuffer, LineRewrite::Clean, SourceEncoding::Detected, progress.reporter(),
                           kLineStreamBlock, bufferError);
}

ConversionResult convertDocument(const QString& document, const QString& readBuffer, bool rightToLeft,
                                 int* bufferError)
{
    bool ok = false;
    int error = 0;
    // Unknown returns before bufferError is written, so the caller's value is left as it was.
    switch (documentKindOf(document)) {
    case DocumentKind::Word: ok = convertWordDocument(document, readBuffer, rightToLeft, &error); break;
    case DocumentKind::Html: ok = convertHtmlDocument(document, readBuffer, &error); break;
    case DocumentKind::PlainText: ok = convertPlainTextDocument(document, readBuffer, &error); break;
    case DocumentKind::Unknown: return ConversionResult::UnknownKind;
    }
    if (bufferError)
        *bufferError = ok ? 0 : error;
    if (ok)
        return ConversionResult::Converted;
    // A nonzero error from the final rewrite gives BufferNotWritten; a failure that leaves error
    // at 0 gives Failed.
    return error != 0 ? ConversionResult::BufferNotWritten : ConversionResult::Failed;
}

void setHtmlRoad(HtmlRoad road)
{
    // Passing nullptr restores the default road.
    htmlRoad() = road;
}

void setConversionProgressDelay(std::chrono::milliseconds delay)
{
    g_progressDelay = delay;
}

}
