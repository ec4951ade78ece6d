// Opening and indexing a large text, next to `wc -l` over the same file.
// Prints its figures; run by hand: build/bench/textsource_bench [megabytes]
#include "engine/textsource/readtextfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <random>
#include <sys/resource.h>

namespace {

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Windows-1251 prose: Cyrillic and Latin words, sentences of 4 to 24 words, CR LF now and then.
bool writeText(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::mt19937 rng(7);
    QByteArray piece;
    qint64 written = 0;
    int wordsLeft = 0;
    int lineLength = 0;
    while (written < bytes) {
        piece.clear();
        while (piece.size() < (1 << 20)) {
            if (wordsLeft == 0)
                wordsLeft = 4 + int(rng() % 21);
            const int length = 1 + int(rng() % 10);
            const bool cyrillic = rng() % 4 != 0;
            for (int i = 0; i < length; ++i)
                piece.append(cyrillic ? char(0xE0 + rng() % 32) : char('a' + rng() % 26));
            lineLength += length + 1;
            if (--wordsLeft == 0)
                piece.append(".!?"[rng() % 3]);
            else if (rng() % 8 == 0)
                piece.append(',');
            if (lineLength > 70) {
                piece.append("\r\n");
                lineLength = 0;
            } else {
                piece.append(' ');
            }
        }
        const qint64 n = std::min<qint64>(piece.size(), bytes - written);
        if (file.write(piece.constData(), n) != n)
            return false;
        written += n;
    }
    return file.flush();
}

// Wall-clock seconds; *cpu gets the CPU seconds of the wc process.
double secondsOfWc(const QString& path, qint64* lines, double* cpu)
{
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer t;
    t.start();
    QProcess wc;
    wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), path});
    wc.waitForFinished(-1);
    const double s = double(t.nsecsElapsed()) / 1e9;
    *cpu = cpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
    *lines = QString::fromLatin1(wc.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0).toLongLong();
    return s;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.txt"));
    if (!dir.isValid() || !writeText(path, megabytes * 1024 * 1024)) {
        std::fprintf(stderr, "cannot write the text in %s\n", qPrintable(dir.path()));
        return 1;
    }
    const double mb = double(megabytes * 1024 * 1024) / 1e6;
    const long baseline = peakRssKb();

    TReadTextFile source;
    source.SetFileName(path);
    double best = 1e9;
    double bestCpu = 1e9;
    double bestWc = 1e9;
    double bestWcCpu = 1e9;
    qint64 lines = 0;
    for (int run = 0; run < 5; ++run) {
        const double cpuBefore = cpuSeconds(RUSAGE_SELF);
        QElapsedTimer t;
        t.start();
        source.OpenFile();
        best = std::min(best, double(t.nsecsElapsed()) / 1e9);
        bestCpu = std::min(bestCpu, cpuSeconds(RUSAGE_SELF) - cpuBefore);
        source.CloseFile();
        double wcCpu = 0;
        bestWc = std::min(bestWc, secondsOfWc(path, &lines, &wcCpu));
        bestWcCpu = std::min(bestWcCpu, wcCpu);
    }
    const qint64 portions = qint64(source.IndexCount()) + 1;
    const double tableMb = double((portions + 1) * 4) / 1e6;
    const long peak = peakRssKb();

    std::printf("text: %.1f MB in %s, %lld portions, %lld lines\n", mb, qPrintable(dir.path()),
                static_cast<long long>(portions), static_cast<long long>(lines));
    std::printf("open and index: %.3f s, %.0f MB/s; CPU %.3f s (best of 5, index.dat written)\n", best, mb / best,
                bestCpu);
    std::printf("wc -l:          %.3f s, %.0f MB/s; CPU %.3f s (best of 5)\n", bestWc, mb / bestWc, bestWcCpu);
    std::printf("text source rate: %.0f %% of wc by the clock, %.0f %% by CPU time\n", 100.0 * bestWc / best,
                100.0 * bestWcCpu / std::max(bestCpu, 1e-6));
    std::printf("peak resident: %.1f MB; before opening %.1f MB; growth %.1f MB; portion table %.1f MB\n",
                double(peak) / 1024, double(baseline) / 1024, double(peak - baseline) / 1024, tableMb);
    return 0;
}
