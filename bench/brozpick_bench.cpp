// The page picker's whole-page read on Debian's Chromium (what "Читать" costs in mode 1: the page
// over the accessibility bus, its text, the 1251 bytes and the hand-over file) on generated pages
// of 1,000 and 10,000 paragraphs, next to the page's own document.body.innerText read, which the
// page's script times when it has loaded and shows in its title. Also the look for the page at
// start (the browser, its document, the focused element). Runs on an X display and session bus
// of its own. Prints medians and the ratio of the hand-over to innerText; run by hand:
//   build/bench/brozpick_bench [repetitions]
// Given pages (local files, such as a manual of /usr/share/doc), it reads those instead on
// Chromium and Firefox ESR: the whole page, and the selection after Ctrl+A:
//   build/bench/brozpick_bench [repetitions] page.html...
#include "brozpickrun.h"
#include "handoff/brozpick/atspidocumentsource.h"
#include "handoff/handover.h"
#include "pagebus.h"
#include "platform/files/registry.h"
#include "privatedisplay.h"
#include "realbrowser.h"
#include "services/storage/lqzreg.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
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

// Median milliseconds of reading `mode` and handing it over; the words of the text too.
std::optional<std::pair<double, qsizetype>> timeRead(int mode, int repetitions)
{
    std::vector<double> times;
    qsizetype words = 0;
    for (int r = 0; r < repetitions; ++r) {
        AtspiDocumentSource source;
        if (source.GetIEDocument() != DocumentSource::Found::Ready)
            return std::nullopt;
        QElapsedTimer timer;
        timer.start();
        const std::optional<QString> text = source.GetDocumentText(mode);
        if (!text)
            return std::nullopt;
        WriteBufferFile(HandOverBytes(*text));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        words = text->split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size();
    }
    return std::pair(median(times), words);
}

// True once the page reads whole as the same words twice running (the browser builds its tree
// while it loads).
bool settled()
{
    const QDeadlineTimer deadline(240000);
    qsizetype before = -1;
    do {
        const auto read = timeRead(1, 1);
        if (read && read->second > 0 && read->second == before)
            return true;
        before = read ? read->second : -1;
        QThread::msleep(500);
    } while (!deadline.hasExpired());
    return false;
}

int readPages(const QStringList& pages, int repetitions)
{
    using Kind = lintora::test::RealBrowser::Kind;
    std::printf("medians of %d\n%-12s %-28s %8s %14s %14s\n", repetitions, "browser", "page", "words", "whole page ms",
                "select-all ms");
    for (const Kind kind : {Kind::Chromium, Kind::Firefox}) {
        lintora::test::RealBrowser browser(kind);
        for (const QString& page : pages) {
            if (!browser.open(page) || browser.waitForTitle(QString()).isNull() || !settled()) {
                std::fprintf(stderr, "%s not readable\n", qPrintable(page));
                return 1;
            }
            const auto whole = timeRead(1, repetitions);
            if (!whole || !browser.focus() || !browser.selectAll() || !lintora::test::waitUntilReads(3, QStringLiteral(" ")))
                return 1;
            const auto all = timeRead(3, repetitions);
            if (!all)
                return 1;
            std::printf("%-12s %-28s %8lld %14.0f %14.0f\n", qPrintable(lintora::test::RealBrowser::name(kind)),
                        qPrintable(QFileInfo(page).fileName()), static_cast<long long>(whole->second), whole->first, all->first);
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
    const int repetitions = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    if (!lintora::test::PageBus::start() || !lintora::test::turnAccessibilityOn()) {
        std::fprintf(stderr, "no accessibility bus\n");
        return 1;
    }
    QTemporaryDir dir;
    {
        lintora::platform::Registry reg;
        reg.OpenKey(QString::fromLatin1(kLintoraKey), true);
        reg.WriteString(QStringLiteral("FileLqzBufer"), dir.filePath(QStringLiteral("bufer.dat")));
    }
    if (argc > 2) {
        QStringList pages;
        for (int i = 2; i < argc; ++i)
            pages += QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
        return readPages(pages, repetitions);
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
            if (source.GetIEDocument() != DocumentSource::Found::Ready)
                return 1;
            find.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            const std::optional<QString> text = source.GetDocumentText(1);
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
