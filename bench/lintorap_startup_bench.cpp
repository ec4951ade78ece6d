// Start of lintorap with a handed-over text until its first unit is on screen, against a bare Qt
// Widgets window program's first paint, started in turns under one X server:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bench/lintorap_startup_bench [runs]
// lintorap starts with "SelectTextInClipboard" on a seeded data folder (the first-start settings
// with its window over the middle of the screen) and a hand-over text of many equal words, so the
// text is still being read when the first word shows (lintorap closes at the end of a text). "On
// screen" is the moment a word shows on the white display within the window's place; the bare
// window counts from the moment the middle of the screen stops being the root window. Prints the
// medians and their ratio (goal: lintorap at most 1.5 times the bare program).
#include "startuprun.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWindowWidth = 600;
constexpr int kWindowHeight = 300;

// A word on the white display, in the pixels of the window: a row that is white at both ends (so
// inside the display, not the tool bar or the status bar) and dark somewhere between.
bool wordShown(const QImage& window)
{
    for (int y = 0; y < window.height(); ++y) {
        const int left = 20;
        const int right = window.width() - 21;
        if (right <= left || window.pixelColor(left, y).lightness() < 250
            || window.pixelColor(right, y).lightness() < 250)
            continue;
        for (int x = left; x < right; ++x) {
            if (window.pixelColor(x, y).lightness() < 80)
                return true;
        }
    }
    return false;
}

// Where the first-start window of the seeded settings lies on a screen of size screen.
QRect windowArea(const QSize& screen)
{
    return QRect((screen.width() - kWindowWidth) / 2, (screen.height() - kWindowHeight) / 2, kWindowWidth,
                 kWindowHeight);
}

// The first-start settings with profile 2's window centred on a screen of size screen.
QByteArray settingsOverTheMiddle(const QSize& screen)
{
    QFile f(QStringLiteral(LINTORA_DIST_DIR "/tunes/ssread.dat"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray s = f.readAll();
    constexpr int kProfile2 = 28448;
    const qint32 width = kWindowWidth;
    const qint32 height = kWindowHeight;
    const QRect area = windowArea(screen);
    const qint32 values[4] = {area.top(), area.left(), width, height};
    for (int i = 0; i < 4 && s.size() >= kProfile2 + 16; ++i)
        qToLittleEndian(values[i], s.data() + kProfile2 + 4 * i);
    return s;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}

int main(int argc, char** argv)
{
    using namespace lintora::bench;
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QScreen* screen = benchScreen("lintorap_startup_bench");
    if (!screen)
        return 1;
    const StartupHome home;
    const QString data = home.dataFolder();
    const QProcessEnvironment env = home.environment();
    const QString handOver = home.nameHandOverFile();
    if (handOver.isEmpty())
        return 1;
    const QByteArray settings = settingsOverTheMiddle(screen->geometry().size());
    if (settings.size() != 56704) {
        std::fprintf(stderr, "no first-start settings under " LINTORA_DIST_DIR "\n");
        return 1;
    }
    const QByteArray text = QByteArray("WWWWWWWW ").repeated(500) + "\r\n";

    const QString lintorap = QStringLiteral(LINTORA_PROGRAM_DIR "/lintorap");
    std::vector<double> lintorapMs;
    std::vector<double> bareMs;
    for (int i = 0; i < runs; ++i) {
        write(data + QStringLiteral("/ssread.dat"), settings);
        write(handOver, text);
        lintorapMs.push_back(timeTo(screen, windowArea(screen->geometry().size()), lintorap,
                                    {QStringLiteral("SelectTextInClipboard")}, env, wordShown));
        bareMs.push_back(timeToShow(screen, bareWindowProgram(), {}, env));
        std::printf("run %2d: lintorap %7.1f ms  bare window %7.1f ms\n", i + 1, lintorapMs.back(), bareMs.back());
    }
    printRatio("lintorap", lintorapMs, bareMs);
    return 0;
}
