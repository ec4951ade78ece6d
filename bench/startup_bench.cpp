// Start of lintora and of lintoras until the main window shows on screen (first paint) and until
// the first word of the start text shows on its display (first word), against a bare Qt Widgets
// window program's first paint, started in turns under one X server:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bench/startup_bench [runs]
// Both start with "TempTextInFile" on a seeded data folder (the first-start settings and the
// sample text), so neither shows its splash. "Shown" is the moment the middle of the screen stops
// being the bare root window (lintoras's first-start window covers it on a 1280x800 screen); the
// first word, a word on the white display in the band of rows around the middle.
// Prints the medians and their ratios (goal: each first paint at most 1.5 times the bare program).
#include "startuprun.h"

#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool copy(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

}

int main(int argc, char** argv)
{
    using namespace lintora::bench;
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QScreen* screen = benchScreen("startup_bench");
    if (!screen)
        return 1;
    const StartupHome home;
    const QString data = home.dataFolder();
    const QProcessEnvironment env = home.environment();

    const QString lintora = QStringLiteral(LINTORA_PROGRAM_DIR "/lintora");
    const QString lintoras = QStringLiteral(LINTORA_PROGRAM_DIR "/lintoras");
    std::vector<double> lintoraMs;
    std::vector<double> lintorasMs;
    std::vector<double> lintoraWordMs;
    std::vector<double> lintorasWordMs;
    std::vector<double> bareMs;
    const QRect band = middleBand(screen);
    // First paint and first word of one start.
    const auto start = [&](const QString& program, std::vector<double>& paint, std::vector<double>& word) {
        const std::vector<double> at = timesTo(screen, band, program, {QStringLiteral("TempTextInFile")}, env,
                                               {middleChanged(grab(screen, band)), wordOnWhiteDisplay});
        paint.push_back(at[0]);
        word.push_back(at[1]);
    };
    // Each reading program's run meets the same first-start folder.
    const auto seed = [&data] {
        copy(QStringLiteral(LINTORA_DIST_DIR "/tunes/ssread.dat"), data + QStringLiteral("/ssread.dat"));
        copy(QStringLiteral(LINTORA_SOURCE_DIR "/data/texts/sample.txt"), data + QStringLiteral("/rbufer.txt"));
        QFile::remove(data + QStringLiteral("/PropertyText.dat"));
    };
    for (int i = 0; i < runs; ++i) {
        seed();
        start(lintora, lintoraMs, lintoraWordMs);
        seed();
        start(lintoras, lintorasMs, lintorasWordMs);
        bareMs.push_back(timeToShow(screen, bareWindowProgram(), {}, env));
        std::printf("run %2d: lintora %7.1f ms (first word %7.1f ms)  lintoras %7.1f ms (first word %7.1f ms)  "
                    "bare window %7.1f ms\n",
                    i + 1, lintoraMs.back(), lintoraWordMs.back(), lintorasMs.back(), lintorasWordMs.back(),
                    bareMs.back());
    }
    printRatio("lintora", lintoraMs, bareMs);
    printRatio("lintora first word", lintoraWordMs, bareMs);
    printRatio("lintoras", lintorasMs, bareMs);
    printRatio("lintoras first word", lintorasWordMs, bareMs);
    return 0;
}
