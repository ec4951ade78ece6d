// Opening a plain text: lintora started afresh with "FileNameInClipboard" and a hand-over file
// naming a generated Windows-1251 text (4 KB, then 2, 20 and 200 MB, with doubled blanks and empty
// lines to clean up), timed from its start until the text's first word is on screen, so every
// figure is the first open of its process. Against, in turns under one X server:
//   - the bare window: a Qt program that reads the whole file and shows its first word;
//   - the shell anchor `tr -s ' ' <f >g; wc -l g`.
// Prints lintora's peak resident size at its first word beside the portion table's size
// ("index.dat"), the clean-up copy alone (in this process) against the anchor, and the open part:
// each first word less the 4 KB text's first word (the start of the programs), against the anchor
// and against the bare window's read part. Beside them, the evidence of how the text is stored
// alone (this process feeding it from memory in the copy's blocks, so the disk is left out) with
// its throughput, against `cat f | wc -l` and against the open part.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bench/openroad_bench [runs] [--sizes 2,20,200]
//                                           [--program PATH]...
// Each --program (default: lintora beside the benchmark) gets its own rows, in turns with the
// others (an older build beside the new one). Prints a table; never fails on time.

#include "startuprun.h"

#include "platform/codepage.h"
#include "platform/textencoding.h"
#include "services/conversion/linestream.h"
#include "services/conversion/textfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace lintora::bench;

const char* const kWords[] = {"чтение", "быстрое", "текст", "слово", "книга", "страница", "предложение", "и",
                              "в", "на", "тренажер", "скорость", "Москва", "ёлка", "reading", "speed"};

// A Windows-1251 text of about size bytes: sentences with doubled blanks and empty lines.
bool writeText(const QString& path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    std::vector<QByteArray> words;
    for (const char* w : kWords)
        words.push_back(lintora::platform::cp1251(w));
    QRandomGenerator rng(11);
    QByteArray chunk;
    qint64 written = 0;
    while (written < size) {
        chunk.clear();
        while (chunk.size() < (1 << 20)) {
            const int n = 6 + rng.bounded(14);
            for (int i = 0; i < n; ++i) {
                chunk += words[rng.bounded(int(words.size()))];
                chunk += rng.bounded(4) == 0 ? "  " : " ";
            }
            chunk += rng.bounded(6) == 0 ? ".\r\n\r\n" : ". ";
        }
        if (f.write(chunk) != chunk.size())
            return false;
        written += chunk.size();
    }
    return true;
}

double runShell(const QString& folder, const QString& script)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    p.waitForFinished(-1);
    return double(t.nsecsElapsed()) / 1e6;
}

// The evidence of how the text is stored over the whole text, fed in the clean-up copy's blocks.
double timeEvidence(const QByteArray& text)
{
    QElapsedTimer t;
    t.start();
    lintora::platform::TextEvidence evidence(text.size());
    for (qsizetype at = 0; at < text.size(); at += lintora::services::kLineStreamBlock)
        evidence.feed(QByteArrayView(text).sliced(at, std::min(lintora::services::kLineStreamBlock, text.size() - at)));
    const double ms = double(t.nsecsElapsed()) / 1e6;
    return evidence.encoding() == lintora::platform::TextEncoding::Cp1251 ? ms : -1;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

struct Figures {
    std::vector<double> ms;
    std::vector<double> peakMb;
};

struct Options {
    int runs = 5;
    std::vector<qint64> sizesMb{2, 20, 200};
    QStringList programs;
};

Options parse(const QStringList& args)
{
    Options o;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--sizes") && i + 1 < args.size()) {
            o.sizesMb.clear();
            for (const QString& s : args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts))
                o.sizesMb.push_back(s.toLongLong());
        } else if (args[i] == QLatin1String("--program") && i + 1 < args.size()) {
            o.programs << args[++i];
        } else {
            o.runs = std::max(1, args[i].toInt());
        }
    }
    if (o.programs.isEmpty())
        o.programs << QStringLiteral(LINTORA_PROGRAM_DIR "/lintora");
    return o;
}

double ratio(double a, double b)
{
    return b > 0 ? a / b : 0;
}

}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const Options o = parse(QCoreApplication::arguments());
    QScreen* screen = benchScreen("openroad_bench");
    if (!screen)
        return 1;
    const StartupHome home;
    const QString data = home.dataFolder();
    const QProcessEnvironment env = home.environment();
    const QString handOver = home.nameHandOverFile();
    if (handOver.isEmpty())
        return 1;
    const QString texts = home.root() + QStringLiteral("/texts");
    QDir().mkpath(texts);
    const QRect band = middleBand(screen);
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/openroad_bench_bare");

    struct Row {
        qint64 mb;
        double bareMs, barePeak, anchorMs, cleanMs, tableMb, evidenceMs, catMs;
        std::vector<double> ms, peakMb;
    };
    std::vector<Row> rows;
    std::printf("%-6s %-36s %10s %10s\n", "size", "program", "first word", "peak MB");
    std::vector<qint64> sizes{0};
    sizes.insert(sizes.end(), o.sizesMb.begin(), o.sizesMb.end());
    for (const qint64 mb : sizes) {
        const QString text = texts + QStringLiteral("/f%1.txt").arg(mb);
        if (!writeText(text, mb > 0 ? mb << 20 : 4096)) {
            std::fprintf(stderr, "cannot write %lld MB\n", static_cast<long long>(mb));
            return 1;
        }
        const QString label = mb > 0 ? QStringLiteral("%1MB").arg(mb) : QStringLiteral("4KB");
        std::vector<Figures> ours(size_t(o.programs.size()));
        Figures bareFigures;
        std::vector<double> anchor;
        std::vector<double> clean;
        std::vector<double> evidence;
        std::vector<double> cat;
        QByteArray bytes;
        {
            QFile f(text);
            if (f.open(QIODevice::ReadOnly))
                bytes = f.readAll();
        }
        double tableMb = 0;
        for (int run = 0; run < o.runs; ++run) {
            for (qsizetype i = 0; i < o.programs.size(); ++i) {
                // A first start on the first-start settings, with no list of read texts.
                QFile::remove(data + QStringLiteral("/ssread.dat"));
                QFile::copy(QStringLiteral(LINTORA_DIST_DIR "/tunes/ssread.dat"), data + QStringLiteral("/ssread.dat"));
                for (const char* name : {"PropertyText.dat", "rbufer.txt", "index.dat"})
                    QFile::remove(data + QLatin1Char('/') + QLatin1String(name));
                write(handOver, QFile::encodeName(text) + "\r\n");
                double peak = -1;
                const double ms = timeTo(screen, band, o.programs[i], {QStringLiteral("FileNameInClipboard")}, env,
                                         wordOnWhiteDisplay,
                                         [&peak](qint64 pid) { peak = double(peakResidentKb(pid)) / 1024; }, 600000);
                ours[size_t(i)].ms.push_back(ms);
                ours[size_t(i)].peakMb.push_back(peak);
                tableMb = double(QFileInfo(data + QStringLiteral("/index.dat")).size()) / (1 << 20);
                std::printf("%-6s %-36s %10.0f %10.1f\n", qPrintable(label), qPrintable(o.programs[i].right(36)), ms,
                            peak);
            }
            double barePeak = -1;
            bareFigures.ms.push_back(timeTo(screen, band, bare, {text}, env, wordOnWhiteDisplay,
                                            [&barePeak](qint64 pid) { barePeak = double(peakResidentKb(pid)) / 1024; },
                                            600000));
            bareFigures.peakMb.push_back(barePeak);
            anchor.push_back(runShell(texts, QStringLiteral("tr -s ' ' <'%1' >g; wc -l g >/dev/null").arg(text)));
            QElapsedTimer t;
            t.start();
            CleanTextFile(text, texts + QStringLiteral("/clean.txt"));
            clean.push_back(double(t.nsecsElapsed()) / 1e6);
            std::printf("%-6s %-36s %10.0f %10.1f\n", qPrintable(label), "bare window", bareFigures.ms.back(), barePeak);
            std::printf("%-6s %-36s %10.0f    (clean-up copy alone %.0f ms)\n", qPrintable(label), "tr -s ' ' | wc -l",
                        anchor.back(), clean.back());
            for (int again = 0; again < 3; ++again)
                evidence.push_back(timeEvidence(bytes));
            cat.push_back(runShell(texts, QStringLiteral("cat '%1' | wc -l >/dev/null").arg(text)));
            std::printf("%-6s %-36s %10.1f    (%.2f GB/s; cat | wc -l %.1f ms, %.2f GB/s)\n", qPrintable(label),
                        "evidence alone", evidence.back(), double(bytes.size()) / evidence.back() / 1e6, cat.back(),
                        double(bytes.size()) / cat.back() / 1e6);
            std::fflush(stdout);
        }
        QFile::remove(texts + QStringLiteral("/g"));
        QFile::remove(texts + QStringLiteral("/clean.txt"));
        QFile::remove(text);
        for (qsizetype i = 0; i < o.programs.size(); ++i) {
            rows.push_back({mb, median(bareFigures.ms), median(bareFigures.peakMb), median(anchor), median(clean), tableMb,
                            median(evidence), median(cat), ours[size_t(i)].ms, ours[size_t(i)].peakMb});
        }
    }

    const qsizetype n = o.programs.size();
    std::printf("\nmedians of %d runs\n%-6s %-4s %10s %9s %6s %9s %8s %8s %8s %10s %9s %9s %9s %9s\n", o.runs, "text",
                "prog", "first word", "bare", "ratio", "tr|wc", "peak MB", "table MB", "peak-tbl", "open part", "/tr|wc",
                "/bare rd", "clean/tr", "evid/open");
    for (size_t r = size_t(n); r < rows.size(); ++r) {
        const Row& row = rows[r];
        const Row& base = rows[r % size_t(n)];
        const double first = median(row.ms);
        const double peak = median(row.peakMb);
        const double open = first - median(base.ms);
        std::printf("%4lldMB %-4zu %10.0f %9.0f %5.2fx %9.0f %8.1f %8.1f %8.1f %10.0f %8.2fx %8.2fx %8.2fx %8.3fx\n",
                    static_cast<long long>(row.mb), r % size_t(n) + 1, first, row.bareMs, ratio(first, row.bareMs),
                    row.anchorMs, peak, row.tableMb, peak - row.tableMb, open, ratio(open, row.anchorMs),
                    ratio(open, row.bareMs - base.bareMs), ratio(row.cleanMs, row.anchorMs), ratio(row.evidenceMs, open));
    }
    for (size_t r = size_t(n); r < rows.size(); r += size_t(n)) {
        const qint64 bytes = rows[r].mb << 20;
        std::printf("%4lldMB evidence alone %.1f ms (%.2f GB/s), cat | wc -l %.1f ms (%.2f GB/s)\n",
                    static_cast<long long>(rows[r].mb), rows[r].evidenceMs, double(bytes) / rows[r].evidenceMs / 1e6,
                    rows[r].catMs, double(bytes) / rows[r].catMs / 1e6);
    }
    for (qsizetype i = 0; i < n; ++i) {
        std::printf("prog %lld: %s; the 4 KB text (the start of the program): first word %.0f ms, bare window %.0f ms\n",
                    static_cast<long long>(i + 1), qPrintable(o.programs[i]), median(rows[size_t(i)].ms),
                    rows[size_t(i)].bareMs);
    }
    std::printf("goal: first word <= 1.5x at 20 and 200 MB; peak <= 64 MB above the portion table at 200 MB;\n"
                "open part <= 1.0x tr|wc at 200 MB, the evidence under 0.1x of it\n"
                "(clean/tr: the clean-up copy alone in this process; open part: first word less the 4 KB text's;\n"
                " evidence: how the text is stored, told from memory by the build of this benchmark, -1 when not\n"
                " told as 1251; evid/open: that against each program's open part)\n");
    return 0;
}
