// Random files through the text source: opening, word mode, character mode, jumps, portion texts
// and search. Checks, besides the sanitizers: the portion table is sound, reading always ends, and
// no read position moves backwards except through a jump or a new open.
#include "engine/textsource/readtextfile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// Writes the reason to stderr and aborts, so the fuzzer reports the input as a crash just as it
// would a sanitizer finding.
void fail(const char* what)
{
    std::fprintf(stderr, "text source fuzz: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what)
{
    if (!ok)
        fail(what);
}

// Indicator sink whose only check is in SetIndicatorValue: every value reported must lie between 0
// and the last maximum set. Because max starts at 0, any value reported before
// SetIndicatorValueMax must be 0.
class Panel : public TIndicatorLink {
public:
    void SetIndicatorValueMax(qint64 v) override { max = v; }
    void SetIndicatorValue(qint64 v) override
    {
        check(v >= 0 && v <= max, "indicator value outside 0..file size");
    }
    void SetStartTime(TTime) override {}
    bool GetTimerIndicatorEnabled() const override { return on; }
    void SetTimerIndicatorEnabled(bool v) override { on = v; }
    TTime GetPeriodTime() const override { return 0; }
    void SetPeriodTime(TTime) override {}
    qint64 max = 0;
    bool on = false;
};

// The directory and its path are function statics, so they are made once per process. Every input
// rewrites the same text.txt inside it.
const QString& folder()
{
    // tmpfs when there is one: every open writes "index.dat" and syncs it.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/textsource_fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/textsource_fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

// Positions handed out by the events only grow between two jumps or opens.
struct Watch {
    // Last position seen in OnReadBufer; the next one may not be lower.
    qint64 bufer = 0;
    // Last position seen in OnReadTextFile; same rule as bufer.
    qint64 block = 0;
    // Called after a jump or a reopen, because either may legitimately restart positions below the
    // last ones seen.
    void reset() { bufer = block = 0; }
};

// The table has entries -1 to IndexCount(). Entry -1 must end at 0 and the last at the text
// length, so the portions cover the file with no gap, each 1 to 1001 bytes long. For an empty file
// IndexCount() is -1, both ends are 0 and the loop does not run.
void checkTable(const TReadTextFile& t)
{
    const int last = t.IndexCount();
    check(last >= -1, "IndexCount below -1");
    check(t.IndexEndPosition(-1, -5) == 0, "first entry is not 0");
    check(t.IndexEndPosition(last, -5) == t.LengthText(), "last entry is not the file size");
    for (int i = 0; i <= last; ++i) {
        const qint64 span = t.IndexEndPosition(i, -5) - t.IndexEndPosition(i - 1, -5);
        check(span >= 1 && span <= 1001, "portion outside 1..1001 bytes");
    }
}

// Reads to the end in word or character mode; a bounded number of requests must get there.
void drain(TReadTextFile& t, bool words, FuzzedDataProvider& in)
{
    // Allows two requests per unread byte, plus the bytes still buffered, plus slack. With 10
    // bytes left and an empty buffer the bound is 24 requests.
    const qint64 bound = 2 * (t.LengthText() - t.PositionText() + qint64(t.TRBufer().size())) + 4;
    QByteArray text;
    // Drawn once and copied into c on every request, because GetNextChars may rewrite its count
    // argument (case 1 relies on this).
    int count = in.ConsumeIntegralInRange(-1, 5);
    for (qint64 n = 0;; ++n) {
        check(n <= bound, "reading does not reach the end");
        const qint64 before = t.PositionText();
        int c = count;
        if (!(words ? t.GetNextWord(text) : t.GetNextChars(text, c)))
            break;
        check(t.PositionText() >= before, "read position moved backwards");
    }
    check(t.PositionText() == t.LengthText(), "reading ended before the end of the text");
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // The file is the piece repeated 1 to 3 times, so up to 7500 bytes in which the same bytes
    // recur across portion boundaries.
    const int repeat = in.ConsumeIntegralInRange(1, 3);
    const std::string piece = in.ConsumeRandomLengthString(2500);
    QByteArray content;
    for (int i = 0; i < repeat; ++i)
        content.append(piece.data(), qsizetype(piece.size()));

    const QString path = folder() + QStringLiteral("/text.txt");
    {
        QFile f(path);
        // An input whose file cannot be written is skipped, not reported.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
            return 0;
    }

    Panel panel;
    Watch watch;
    TReadTextFile t;
    t.SetFileName(path);
    // The indicator is attached only on some inputs, so runs both with and without a panel occur.
    if (in.ConsumeBool())
        t.SetPanelShowSpeed(&panel);
    const auto defaultCharset = in.ConsumeIntegral<quint8>();
    t.DefaultCharset = [defaultCharset] { return defaultCharset; };
    // The handed-out position may not drop below the last one seen or pass the length the event
    // reports.
    t.OnReadBufer = [&](QObject*, const QByteArray&, qint64 pos, qint64 length) {
        check(pos >= watch.bufer && pos <= length, "handed-out position moved backwards or past the end");
        watch.bufer = pos;
    };
    t.OnReadTextFile = [&](QObject*, bool, qint64 pos, qint64 length) {
        check(pos >= watch.block && pos <= length, "block position moved backwards or past the end");
        watch.block = pos;
    };
    t.OpenFile();
    // An open must always succeed and see exactly the bytes written.
    check(t.OpenedFile() && t.LengthText() == content.size(), "open failed");
    checkTable(t);

    QByteArray text;
    // At most 64 operations, and fewer when the input runs out of bytes.
    for (int op = 0; op < 64 && in.remaining_bytes() > 0; ++op) {
        const qint64 before = t.PositionText();
        const int last = t.IndexCount();
        switch (in.ConsumeIntegralInRange(0, 9)) {
        case 0:
            t.GetNextWord(text);
            break;
        case 1: {
            // Counts of zero and below are included; the call must raise count to at least 1.
            int count = in.ConsumeIntegralInRange(-2, 8);
            t.GetNextChars(text, count);
            check(count >= 1, "count below 1");
            break;
        }
        case 2: {
            // Indexes include values up to three past both ends of the table, plus INT_MIN,
            // INT_MAX and -1.
            const int index = in.ConsumeBool() ? in.ConsumeIntegralInRange(-3, last + 3)
                                               : in.PickValueInArray({INT_MIN, INT_MAX, -1});
            t.GoToIndex(index);
            const int jumped = t.GetTextIndex();
            check(jumped >= -1 && jumped <= std::max(last, -1), "jump outside the table");
            // After any jump, even to an out-of-range index, the position sits exactly on the end
            // of the portion the text reports as current.
            check(t.PositionText() == t.IndexEndPosition(jumped, -5), "jump not to a portion end");
            watch.reset();
            // Skips the monotonic checks at the loop end, since a jump may move backwards.
            continue;
        }
        case 3: {
            bool newSearch = in.ConsumeBool();
            bool endReached = false;
            const std::string q = in.ConsumeRandomLengthString(12);
            const int found = t.FindText(QByteArray(q.data(), qsizetype(q.size())), newSearch, endReached);
            // An answer of -1 is allowed; with an empty table 0 is also allowed, through the max
            // with 0.
            check(found >= -1 && found <= std::max(last, 0), "search answer outside the table");
            break;
        }
        case 4: {
            const int index = in.ConsumeIntegralInRange(-2, last + 2);
            check(t.ReadIndexText(index).size() <= 1001 && t.GetIndexText(index).size() <= 1001, "portion text too long");
            break;
        }
        case 5: {
            // Positions reach two bytes outside 0..length; the answer must stay in -2..last.
            const int at = t.IndexOfPosition(in.ConsumeIntegralInRange<qint64>(-2, t.LengthText() + 2), -7);
            check(at >= -2 && at <= last, "position maps outside the table");
            break;
        }
        case 6:
            t.CloseFile();
            t.OpenFile();
            checkTable(t);
            watch.reset();
            // Same reason as the jump: a reopen restarts positions.
            continue;
        case 7:
            t.SetTagCharset(in.ConsumeIntegral<quint8>());
            break;
        case 8:
            drain(t, true, in);
            break;
        case 9:
            drain(t, false, in);
            break;
        }
        check(t.PositionText() >= before, "read position moved backwards");
        check(t.PositionText() <= t.LengthText(), "read position past the file size");
    }
    // The final drain proves that reading ends from whatever state the operations left.
    drain(t, in.ConsumeBool(), in);
    t.CloseFile();
    return 0;
}
