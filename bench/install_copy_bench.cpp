// Cost of setup's copy of the distribution: the program files and the trees (texts/ with 2,000
// extra texts, url/, help/, tunes/) through temporary files flushed together and renamed into place, against `cp -r` of
// the same distribution followed by `sync`. The goal is at most 2 times that. Runs alternate,
// seven of each, into fresh folders, and the medians are printed, so load from other programs
// falls on both alike.
//   install_copy_bench [distribution folder]

#include "setup/installcopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kExtraTexts = 2000;
constexpr int kRounds = 7;

bool copyDistribution(const QString& from, const QString& to)
{
    const QString folders[] = {QStringLiteral("texts"), QStringLiteral("url"), QStringLiteral("help"), QStringLiteral("tunes")};
    InstallCopyLog log;
    log.Deferred = true;
    if (!lintora::setup::makeFolder(to + QStringLiteral("/program")))
        return false;
    CopyProgramFiles(from + QStringLiteral("/program/"), to + QStringLiteral("/program/"), log);
    for (const QString& folder : folders) {
        if (!QFileInfo(from + QLatin1Char('/') + folder).isDir() || !lintora::setup::makeFolder(to + QLatin1Char('/') + folder))
            continue;
        CopyTree(from + QLatin1Char('/') + folder + QLatin1Char('/'), to + QLatin1Char('/') + folder + QLatin1Char('/'), log);
    }
    FinishCopies(log);
    return log.Failed.isEmpty();
}

bool copyWithCp(const QString& from, const QString& to)
{
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), from, to}) == 0
           && QProcess::execute(QStringLiteral("sync"), {}) == 0;
}

double elapsedMs(const std::function<bool()>& run)
{
    QElapsedTimer timer;
    timer.start();
    if (!run())
        std::fprintf(stderr, "install_copy_bench: a copy failed\n");
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(LINTORA_DIST_DIR);
    QTemporaryDir work;
    const QString dist = work.path() + QStringLiteral("/dist");
    if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), source, dist}) != 0) {
        std::fprintf(stderr, "install_copy_bench: cannot copy %s\n", qPrintable(source));
        return 1;
    }
    // Texts of a few kilobytes each, in folders of a hundred, as a reader's collection grows.
    for (int k = 0; k < kExtraTexts; ++k) {
        const QString folder = dist + QStringLiteral("/texts/extra%1").arg(k / 100);
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/text%1.txt").arg(k));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(2048 + (k * 7919) % 8192, char('a' + k % 26))) < 0)
            return 1;
    }
    QProcess::execute(QStringLiteral("sync"), {});

    std::vector<double> ours;
    std::vector<double> cp;
    for (int round = 0; round < kRounds; ++round) {
        const QString a = work.path() + QStringLiteral("/ours%1").arg(round);
        const QString b = work.path() + QStringLiteral("/cp%1").arg(round);
        ours.push_back(elapsedMs([&] { return copyDistribution(dist, a); }));
        cp.push_back(elapsedMs([&] { return copyWithCp(dist, b); }));
        QDir(a).removeRecursively();
        QDir(b).removeRecursively();
    }
    const double o = median(ours);
    const double c = median(cp);
    std::printf("distribution with %d extra texts, %d rounds alternating, medians:\n", kExtraTexts, kRounds);
    std::printf("  setup's copy      %9.1f ms\n", o);
    std::printf("  cp -r + sync      %9.1f ms\n", c);
    std::printf("  ratio             %9.2f (goal <= 2.00)\n", o / c);
    return 0;
}
