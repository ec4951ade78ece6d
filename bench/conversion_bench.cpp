// Wall time of the document roads on generated 1 MB documents, next to the document host's own
// conversion of the same file (a bare "soffice --convert-to" with a fresh profile, as the road
// runs it) in the same run. Run under a display (e.g. xvfb-run); prints a table, never fails on time.

#include "platform/application.h"
#include "platform/codepage.h"
#include "services/conversion/documenthost.h"
#include "services/conversion/conversion.h"
#include "services/conversion/documentroads.h"
#include "services/conversion/loadhtml.h"
#include "services/storage/readsys.h"
#include "services/conversion/textfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const char* const kRussian[] = {"чтение", "быстрое", "текст", "слово", "книга", "страница", "предложение", "и",
                                "в", "на", "тренажер", "скорость", "Москва", "ёлка"};
const char* const kLatin[] = {"reading", "speed", "text", "word", "book", "page", "and", "the", "Lintora"};

// Builds one sentence of 8 to 19 words, since bounded(12) yields 0 to 11. About one word in five
// comes from kLatin. The rest are Russian words passed through `russian`, so each format can
// encode Cyrillic its own way.
QByteArray sentence(QRandomGenerator& rng, const std::function<QByteArray(const char*)>& russian)
{
    QByteArray s;
    const int words = 8 + rng.bounded(12);
    for (int i = 0; i < words; ++i) {
        if (i)
            s += ' ';
        if (rng.bounded(5) == 0)
            s += kLatin[rng.bounded(int(std::size(kLatin)))];
        else
            s += russian(kRussian[rng.bounded(int(std::size(kRussian)))]);
    }
    return s + ". ";
}

// The fixed seed 7 makes every run produce the same document. Paragraphs of four sentences are
// appended until `size` is reached, so the result overshoots `size` by up to one paragraph plus
// the closing brace.
QByteArray makeRtf(qsizetype size)
{
    QRandomGenerator rng(7);
    // Cyrillic as the \'xx escapes of Windows-1251, as word processors write it.
    auto russian = [](const char* utf8) {
        QByteArray out;
        // Each Windows-1251 byte of the word becomes an RTF \'xx escape in lowercase hex, so a
        // Cyrillic word takes four RTF bytes per letter.
        for (char c : lintora::platform::cp1251(utf8))
            out += "\\'" + QByteArray::number(static_cast<unsigned char>(c), 16);
        return out;
    };
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman;}}\r\n";
    while (rtf.size() < size) {
        rtf += "\\pard\\plain\\f0\\fs24 ";
        for (int i = 0; i < 4; ++i)
            rtf += sentence(rng, russian);
        rtf += "\\par\r\n";
    }
    return rtf + "}\r\n";
}

// The seed and the order of random calls match makeRtf, so both documents start with the same
// words. The UTF-8 here is shorter than the RTF escapes, so at 1 MB the HTML holds more sentences
// than the RTF.
QByteArray makeHtml(qsizetype size)
{
    QRandomGenerator rng(7);
    auto russian = [](const char* utf8) { return QByteArray(utf8); };
    QByteArray html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>bench</title></head><body>\n";
    while (html.size() < size) {
        html += "<p>";
        for (int i = 0; i < 4; ++i)
            html += sentence(rng, russian);
        html += "</p>\n";
    }
    return html + "</body></html>\n";
}

// The host's own conversion, with a fresh profile and output folder like the road's.
bool bareHost(const QString& document)
{
    // A new QTemporaryDir on each call means every host run pays for creating a profile, as the
    // road does. The profile and the output are deleted when `work` goes out of scope.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/lintora-bench-XXXXXX"));
    QProcess host;
    host.setProgram(lintora::services::documentHostProgram());
    host.setArguments({QStringLiteral("-env:UserInstallation=")
                           + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                       QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                       QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UNICODE,CRLF"),
                       QStringLiteral("--outdir"), work.filePath(QStringLiteral("out")), document});
    host.setStandardOutputFile(QProcess::nullDevice());
    host.setStandardErrorFile(QProcess::nullDevice());
    host.start();
    // Success requires all three: the host finishes within 600,000 ms, exits with code 0, and
    // writes at least one file into `out`.
    return host.waitForFinished(600000) && host.exitCode() == 0
        && !QDir(work.filePath(QStringLiteral("out"))).entryList(QDir::Files).isEmpty();
}

// The time is returned even when `run` fails. Success is reported through `ok`, so a failed round
// still prints a figure.
double timed(const std::function<bool()>& run, bool& ok)
{
    QElapsedTimer clock;
    clock.start();
    ok = run();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Picks the upper middle value for even counts, e.g. index 2 of 4 values. Callers always pass at
// least one value: `rounds` is at least 1, and the step loop runs once before `ok` can turn false.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}

int main(int argc, char** argv)
{
    // Intermediate files go to a data folder of the benchmark's own.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/lintora-bench-home-XXXXXX"));
    // The XDG variables must be set before the application is constructed, so that the paths it
    // derives fall inside the temporary home.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    lintora::platform::LintoraApplication app(argc, argv);
    // Linked here, not loaded from a program folder.
    lintora::services::setHtmlRoad(&HtmlToTextFile);
    // Without a document host there is nothing to compare against. The program exits with 0, in
    // keeping with never failing on the bench's own account.
    if (lintora::services::documentHostProgram().isEmpty()) {
        std::printf("no document host installed\n");
        return 0;
    }
    // toInt gives 0 for a non-number, which std::max raises to 1. Without an argument there are 3
    // rounds.
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 3;

    const QString rtf = home.filePath(QStringLiteral("bench.rtf"));
    const QString html = home.filePath(QStringLiteral("bench.html"));
    const QString buffer = home.filePath(QStringLiteral("rbufert.txt"));
    // 1 << 20 is 1,048,576 bytes, the minimum size of each generated document.
    for (const auto& [path, bytes] : {std::pair{rtf, makeRtf(1 << 20)}, std::pair{html, makeHtml(1 << 20)}}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }

    // `document` is the file handed to bareHost, so each road is compared with the host converting
    // that same input.
    struct Road {
        const char* name;
        QString document;
        std::function<bool()> run;
    } roads[] = {
        {"word (rtf)", rtf, [&] { return lintora::services::convertWordDocument(rtf, buffer, false); }},
        {"word rtl (rtf)", rtf, [&] { return lintora::services::convertWordDocument(rtf, buffer, true); }},
        {"html", html, [&] { return lintora::services::convertHtmlDocument(html, buffer); }},
    };
    std::printf("%-16s %9s %8s %12s %12s %9s\n", "road", "input KB", "round", "road ms", "host ms", "road/host");
    for (const Road& road : roads) {
        std::vector<double> ours, host;
        for (int r = 0; r < rounds; ++r) {
            bool okRoad = false, okHost = false;
            // Alternate the order so that neither side always runs on a warmer cache.
            if (r % 2 == 0) {
                ours.push_back(timed(road.run, okRoad));
                host.push_back(timed([&] { return bareHost(road.document); }, okHost));
            } else {
                host.push_back(timed([&] { return bareHost(road.document); }, okHost));
                ours.push_back(timed(road.run, okRoad));
            }
            // The ratio is given as a percentage: a road at 900 ms against a host at 1200 ms
            // prints 75.0%. A failed side is still timed and is only flagged.
            std::printf("%-16s %9lld %8d %12.0f %12.0f %8.1f%%%s\n", road.name,
                        static_cast<long long>(QFileInfo(road.document).size() / 1024), r + 1, ours.back(),
                        host.back(), 100.0 * ours.back() / host.back(), okRoad && okHost ? "" : "  (FAILED)");
        }
        std::printf("%-16s %9s %8s %12.0f %12.0f %8.1f%%\n", road.name, "", "median", median(ours), median(host),
                    100.0 * median(ours) / median(host));
    }
    // What the Word road adds to the host's own work, measured apart from the host's noise.
    const QString unicode = GetUnicodeBufferPath();
    const QString reverse = GetReverseBufferPath();
    const QString converted = GetConvertBufferPath();
    // The host's UTF-16 output is made once here. The steps below then run only on that file,
    // outside the host.
    if (!WordToUnicodeText(rtf, unicode))
        return 1;
    // The order matters: the reversal and clean-up steps both read `converted`, which the first
    // step writes.
    struct Step {
        const char* name;
        std::function<bool()> run;
    } steps[] = {
        {"tagged text (with progress window)", [&] { return UnicodeFileToTaggedText(unicode, converted); }},
        {"word reversal", [&] { return ReverseWordsInFile(converted, reverse); }},
        {"clean-up copy", [&] { return CleanTextFile(converted, buffer); }},
    };
    std::printf("\nsteps after the host, on its %lld KB of UTF-16:\n",
                static_cast<long long>(QFileInfo(unicode).size() / 1024));
    for (const Step& step : steps) {
        std::vector<double> times;
        bool ok = true;
        // The loop stops after the first failing run, and that run's time is still included in the
        // median.
        for (int r = 0; r < 5 && ok; ++r)
            times.push_back(timed(step.run, ok));
        std::printf("  %-36s %8.1f ms (median of 5)%s\n", step.name, median(times), ok ? "" : "  (FAILED)");
    }
    // After the roads, `buffer` was last written by the clean-up step.
    std::printf("reading buffer of the last road: %lld bytes\n", static_cast<long long>(QFileInfo(buffer).size()));
    return 0;
}
