// The page picker on long pages in Debian's Chromium and Firefox ESR, beside the browser's own copy,
// as a user meets both: brozpick from the click on "Читать" until the hand-over file has been
// replaced (whole page, and the selection after Ctrl+A), the browser's copy from Ctrl+C until it
// holds the clipboard. Each repetition measures all three one after the other, so that a busy
// machine weighs on them alike. The pages: a generated page of over 40,000 words, and Debian's
// nettle manual when it is installed; or the pages given (local files). Runs on an X display and
// session bus of its own and prints medians; run by hand:
//   build/bench/brozpick_bench [repetitions] [page.html...]
// LINTORA_BROZPICK=path/to/brozpick measures that build instead; LINTORA_BROZPICK_BEFORE=path/to/brozpick
// measures that build too, in the same repetitions (an earlier one, for a before and after table).
// The earlier table, the whole-page read on Chromium on generated pages of 1,000 and 10,000
// paragraphs next to the page's own document.body.innerText read (which the page's script times
// and shows in its title), with the look for the page at start:
//   build/bench/brozpick_bench innertext [repetitions]
#include "brozpickrun.h"
#include "handoff/brozpick/atspidocumentsource.h"
#include "handoff/handover.h"
#include "longpage.h"
#include "platform/codepage.h"
#include "pagebus.h"
#include "platform/files/registry.h"
#include "privatedisplay.h"
#include "realbrowser.h"
#include "services/storage/lqzreg.h"
#include "testenv.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The page times its own innerText read `repetitions` times once loaded and puts the median
// into its title: "innerText <ms> <characters>".
QByteArray page(int paragraphs, int repetitions)
{
    QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Bench</title></head><body><h1>Bench</h1>\n";
    for (int i = 0; i < paragraphs; ++i)
        html += "<p>Абзац " + QByteArray::number(i) + ": <b>несколько</b> слов текста, which a reader reads.</p>\n";
    html += "<script>window.onload = function () {\n"
            "  var times = [], length = 0;\n"
            "  for (var i = 0; i < " + QByteArray::number(repetitions) + "; ++i) {\n"
            "    var start = performance.now();\n"
            "    length = document.body.innerText.length;\n"
            "    times.push(performance.now() - start);\n"
            "  }\n"
            "  times.sort(function (a, b) { return a - b; });\n"
            "  document.title = 'innerText ' + times[times.length >> 1].toFixed(3) + ' ' + length;\n"
            "};</script>\n";
    return html + "</body></html>\n";
}

// The words of a text.
qsizetype wordCount(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size();
}

// True once the page reads whole as the same words twice running (the browser builds its tree
// while it loads).
bool settled()
{
    const QDeadlineTimer deadline(240000);
    qsizetype before = -1;
    do {
        const std::optional<QString> text = lintora::test::readPageNow(1);
        const qsizetype words = text ? wordCount(*text) : -1;
        if (words > 0 && words == before)
            return true;
        before = words;
        QThread::msleep(500);
    } while (!deadline.hasExpired());
    return false;
}

// The owner of the X clipboard, 0 when none or no display.
xcb_window_t clipboardOwner(xcb_connection_t* c, xcb_atom_t clipboard)
{
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr), &std::free);
    return reply ? reply->owner : 0;
}

// The browser's own copy of its whole page as a user makes it: Ctrl+A, then Ctrl+C timed until the
// clipboard's owner changed (the browser takes the clipboard once it has the text). Milliseconds
// and the copy's words; nothing when it copied nothing in time.
std::optional<std::pair<double, qsizetype>> timeCopy(lintora::test::RealBrowser& browser)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const auto disconnect = qScopeGuard([c] { xcb_disconnect(c); });
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 9, "CLIPBOARD"), nullptr), &std::free);
    if (!atom || !browser.selectAll())
        return std::nullopt;
    // A mark of our own in the clipboard first, so that the browser's taking it shows.
    if (!lintora::test::markClipboard("no copy yet"))
        return std::nullopt;
    const xcb_window_t before = clipboardOwner(c, atom->atom);
    QElapsedTimer timer;
    timer.start();
    if (!lintora::test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")}))
        return std::nullopt;
    while (clipboardOwner(c, atom->atom) == before) {
        if (timer.hasExpired(120000))
            return std::nullopt;
        QThread::usleep(500);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return std::pair(ms, wordCount(QString::fromUtf8(lintora::test::clipboardText().value_or(QByteArray()))));
}

// Identifies one version of a file: a hand-over replaces the file whole.
std::pair<ino_t, qint64> version(const QString& file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {0, -1};
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// One run of the brozpick program as a user runs it: its window, the radio of `mode`, a click on
// "Читать", timed until the hand-over file has been replaced. Milliseconds and the words handed
// over; nothing when nothing was handed over in time.
std::optional<std::pair<double, qsizetype>> timeBrozpick(int mode, const QString& file)
{
    const auto before = version(file);
    lintora::test::Brozpick run;
    // The mode's radio is clicked whatever the mode: the pointer then moves to "Читать" (a move to
    // where the pointer already is, as after a run before, waits for a motion that never comes).
    if (!run.window() || !run.click(60, 16 + 24 * (mode - 1)))
        return std::nullopt;
    QElapsedTimer timer;
    timer.start();
    if (!run.click(181, 100))
        return std::nullopt;
    while (version(file) == before) {
        if ((run.hasEnded() && version(file) == before) || timer.hasExpired(180000))
            return std::nullopt;
        QThread::usleep(500);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    run.endsWell();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    return std::pair(ms, wordCount(lintora::platform::fromCp1251(in.readAll())));
}

// timeBrozpick() with the build `program` (the one built with the bench when empty); every run
// names its build, so nothing is put back.
std::optional<std::pair<double, qsizetype>> timeBuild(const QByteArray& program, int mode, const QString& file)
{
    if (program.isEmpty())
        qunsetenv("LINTORA_BROZPICK");
    else
        qputenv("LINTORA_BROZPICK", program);
    return timeBrozpick(mode, file);
}

// Medians of what `measure` answers, or nothing when one of its runs failed.
template <class Measure>
std::optional<std::pair<double, qsizetype>> medianOf(int repetitions, const Measure& measure)
{
    std::vector<double> times;
    qsizetype words = 0;
    for (int r = 0; r < repetitions; ++r) {
        const auto one = measure();
        if (!one)
            return std::nullopt;
        times.push_back(one->first);
        words = one->second;
    }
    return std::pair(median(times), words);
}

// The pages on Chromium and Firefox ESR, brozpick beside the browser's own copy, each repetition
// of each measured one after the other in the same minute.
int readPages(const QStringList& pages, int repetitions, const QString& file)
{
    using Kind = lintora::test::RealBrowser::Kind;
    std::printf("medians of %d; brozpick from the click on \"Читать\" until the hand-over file is replaced; the\n"
                "browser's copy from Ctrl+C (after Ctrl+A) until the browser holds the clipboard\n",
                repetitions);
    const QByteArray before = qgetenv("LINTORA_BROZPICK_BEFORE");
    const QByteArray after = qgetenv("LINTORA_BROZPICK");
    std::printf("%-12s %-16s %9s %9s %10s %10s %10s %7s %7s", "browser", "page", "words", "copied", "page ms",
                "select ms", "copy ms", "ratio", "failed");
    if (!before.isEmpty())
        std::printf(" %9s %10s %10s %7s", "before", "page ms", "select ms", "ratio");
    std::printf("\n");
    for (const Kind kind : {Kind::Chromium, Kind::Firefox}) {
        lintora::test::RealBrowser browser(kind);
        for (const QString& page : pages) {
            if (!browser.open(page) || browser.waitForTitle(QString()).isNull() || !settled()) {
                std::fprintf(stderr, "%s not readable\n", qPrintable(page));
                return 1;
            }
            // Medians of the runs that handed over (or copied); the others are counted.
            std::vector<double> whole, selection, copy, wholeBefore, selectionBefore;
            qsizetype words = 0, copied = 0, wordsBefore = 0;
            int failed = 0;
            for (int r = 0; r < repetitions; ++r) {
                // The copy leaves the whole page selected for the selection's read. The builds take
                // turns at reading first after it (the browser may still be busy with the copy).
                const auto c = timeCopy(browser);
                copied = c ? c->second : copied;
                struct Build {
                    const QByteArray* program;
                    std::vector<double>* whole;
                    std::vector<double>* selection;
                    qsizetype* words;
                };
                std::vector<Build> builds{{&after, &whole, &selection, &words}};
                if (!before.isEmpty())
                    builds.insert(r % 2 == 0 ? builds.end() : builds.begin(), {&before, &wholeBefore, &selectionBefore, &wordsBefore});
                for (const Build& build : builds) {
                    const auto w = timeBuild(*build.program, 1, file);
                    const auto s = c ? timeBuild(*build.program, 3, file) : std::nullopt;
                    for (const auto& [run, times] : {std::pair(&w, build.whole), std::pair(&s, build.selection)}) {
                        if (*run)
                            times->push_back((*run)->first);
                        else
                            ++failed;
                    }
                    *build.words = w ? w->second : *build.words;
                }
                if (c)
                    copy.push_back(c->first);
                else
                    ++failed;
                if (!browser.focus())
                    return 1;
            }
            std::printf("%-12s %-16s %9lld %9lld %10.0f %10.0f %10.0f %7.2f %7d",
                        qPrintable(lintora::test::RealBrowser::name(kind)), qPrintable(QFileInfo(page).fileName()),
                        static_cast<long long>(words), static_cast<long long>(copied), median(whole), median(selection),
                        median(copy), median(whole) / std::max(median(copy), 0.001), failed);
            if (!before.isEmpty())
                std::printf(" %9lld %10.0f %10.0f %7.2f", static_cast<long long>(wordsBefore), median(wholeBefore),
                            median(selectionBefore), median(wholeBefore) / std::max(median(copy), 0.001));
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    return 0;
}
}

int main(int argc, char** argv)
{
    lintora::test::setUpIsolatedEnvironment();
    lintora::test::PrivateDisplay display;
    if (!display.isRunning()) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    qputenv("DISPLAY", display.name().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QCoreApplication app(argc, argv);
    const bool innerTextTable = argc > 1 && qstrcmp(argv[1], "innertext") == 0;
    const int number = innerTextTable ? 2 : 1;
    const int repetitions = argc > number ? std::max(1, QByteArray(argv[number]).toInt()) : 5;
    const int firstPage = number + 1;
    if (!lintora::test::PageBus::start() || !lintora::test::turnAccessibilityOn()) {
        std::fprintf(stderr, "no accessibility bus\n");
        return 1;
    }
    QTemporaryDir dir;
    {
        lintora::platform::Registry reg;
        reg.OpenKey(QString::fromLatin1(kLintoraKey), true);
        reg.WriteString(QStringLiteral("FileLqzBufer"), dir.filePath(QStringLiteral("bufer.dat")));
        // A reading program that ends at once, so that each run of brozpick hands over.
        reg.WriteString(QStringLiteral("FileLqzIEExe"), QStringLiteral("/bin/true"));
    }
    const QString file = dir.filePath(QStringLiteral("bufer.dat"));
    if (!innerTextTable) {
        QStringList pages;
        for (int i = firstPage; i < argc; ++i)
            pages += QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
        if (pages.isEmpty()) {
            pages += lintora::test::put(dir.filePath(QStringLiteral("longpage.html")),
                                        lintora::test::longPage(lintora::test::kLongPageSections));
            if (QFileInfo::exists(lintora::test::kNettleManual))
                pages += lintora::test::kNettleManual;
        }
        return readPages(pages, repetitions, file);
    }
    lintora::test::RealBrowser browser(lintora::test::RealBrowser::Kind::Chromium);
    std::printf("Chromium, medians of %d\n", repetitions);
    std::printf("%-11s %10s %10s %10s %13s %13s %8s\n", "paragraphs", "bytes", "find ms", "read ms", "hand-over ms",
                "innerText ms", "ratio");
    for (const int paragraphs : {1000, 10000}) {
        const QString file = dir.filePath(QStringLiteral("page%1.html").arg(paragraphs));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(page(paragraphs, repetitions)) < 0)
            return 1;
        out.close();
        const QString title = browser.open(file) ? browser.waitForTitle(QStringLiteral("innerText ")) : QString();
        const QStringList figures = title.split(QLatin1Char(' '));
        if (figures.size() < 3 || !lintora::test::waitUntilReadable(QStringLiteral("Абзац %1:").arg(paragraphs - 1))) {
            std::fprintf(stderr, "page of %d paragraphs not readable\n", paragraphs);
            return 1;
        }
        const double innerText = figures[1].toDouble();
        std::vector<double> find, read, handOver;
        qsizetype bytes = 0;
        for (int r = 0; r < repetitions; ++r) {
            AtspiDocumentSource source;
            QElapsedTimer timer;
            timer.start();
            std::optional<QString> text;
            try {
                if (source.GetIEDocument() != DocumentSource::Found::Ready)
                    return 1;
                find.push_back(double(timer.nsecsElapsed()) / 1e6);
                timer.restart();
                text = source.GetDocumentText(1);
            } catch (const ReadError&) {
            }
            read.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (!text)
                return 1;
            const QByteArray encoded = HandOverBytes(*text);
            WriteBufferFile(encoded);
            handOver.push_back(double(timer.nsecsElapsed()) / 1e6);
            bytes = encoded.size();
        }
        std::printf("%-11d %10lld %10.1f %10.1f %13.1f %13.2f %8.0f\n", paragraphs, static_cast<long long>(bytes),
                    median(find), median(read), median(handOver), innerText, median(handOver) / std::max(innerText, 0.001));
        std::fflush(stdout);
    }
    return 0;
}
