// Start of lintorap with a handed-over text until its first unit is on screen, against a bare Qt
// Widgets window program's first paint, started in turns under one X server:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bench/lintorap_startup_bench [runs]
// lintorap starts with "SelectTextInClipboard" on a seeded data folder (the first-start settings
// with its window over the middle of the screen) and a hand-over file of one word. "On screen" is
// the moment the word shows on the white display across the screen's middle line; the bare window counts
// from the moment the middle of the screen stops being the root window. Prints the medians and
// their ratio (goal: lintorap at most 1.5 times the bare program).
#include "platform/registry.h"
#include "services/storage/lqzreg.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QImage middleLine(QScreen* screen)
{
    const QRect g = screen->geometry();
    return screen->grabWindow(0, 0, g.height() / 2, g.width(), 1).toImage();
}

constexpr int kWindowWidth = 600;
constexpr int kWindowHeight = 300;

// The word on the white display: within the window's span of the line, white and dark pixels
// both (the root window around it is dark, the display without a word all white).
bool wordShown(const QImage& line)
{
    const int from = (line.width() - kWindowWidth) / 2 + 20;
    bool white = false;
    bool dark = false;
    for (int x = from; x < from + kWindowWidth - 40 && x < line.width(); ++x) {
        const int l = line.pixelColor(x, 0).lightness();
        white = white || l > 240;
        dark = dark || l < 80;
    }
    return white && dark;
}

// Milliseconds from the start of the program until shown() holds for the screen's middle line; -1
// when it does not within 20 s. The program is ended after it, and the screen left to settle.
double timeTo(QScreen* screen, const QString& program, const QStringList& args, const QProcessEnvironment& env,
              const std::function<bool(const QImage&)>& shown)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    double at = -1;
    while (clock.elapsed() < 20000) {
        if (shown(middleLine(screen))) {
            at = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
        QThread::usleep(500);
    }
    p.kill();
    p.waitForFinished(5000);
    QThread::msleep(200);
    return at;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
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
    const qint32 values[4] = {(screen.height() - height) / 2, (screen.width() - width) / 2, width, height};
    for (int i = 0; i < 4; ++i)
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
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" || !screen) {
        std::fprintf(stderr, "lintorap_startup_bench needs an X server (run it under xvfb-run)\n");
        return 1;
    }
    QTemporaryDir root;
    const QString data = root.path() + QStringLiteral("/data/Tesmar/Lintora");
    QDir().mkpath(data);
    QDir().mkpath(root.path() + QStringLiteral("/run"));
    QFile::setPermissions(root.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), root.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.path() + QStringLiteral("/run"));
    // The hand-over file named where lintorap looks for it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path() + QStringLiteral("/config")));
    const QString handOver = root.path() + QStringLiteral("/lqzbufer.txt");
    lintora::platform::Registry reg;
    if (!reg.OpenKey(QString::fromLatin1(kLintoraKey), true) || !reg.WriteString(QStringLiteral("FileLqzBufer"), handOver)) {
        std::fprintf(stderr, "cannot name the hand-over file\n");
        return 1;
    }
    const QByteArray settings = settingsOverTheMiddle(screen->geometry().size());
    if (settings.size() != 56704) {
        std::fprintf(stderr, "no first-start settings under " LINTORA_DIST_DIR "\n");
        return 1;
    }

    const QString lintorap = QStringLiteral(LINTORA_PROGRAM_DIR "/lintorap");
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/startup_bench_bare_window");
    std::vector<double> lintorapMs;
    std::vector<double> bareMs;
    for (int i = 0; i < runs; ++i) {
        write(data + QStringLiteral("/ssread.dat"), settings);
        write(handOver, QByteArray("WWWWWWWW\r\n"));
        lintorapMs.push_back(timeTo(screen, lintorap, {QStringLiteral("SelectTextInClipboard")}, env, wordShown));
        const QImage before = middleLine(screen);
        bareMs.push_back(timeTo(screen, bare, {}, env, [&before](const QImage& line) {
            return line.pixelColor(line.width() / 2, 0) != before.pixelColor(before.width() / 2, 0);
        }));
        std::printf("run %2d: lintorap %7.1f ms  bare window %7.1f ms\n", i + 1, lintorapMs.back(), bareMs.back());
    }
    const double l = median(lintorapMs);
    const double b = median(bareMs);
    std::printf("median: lintorap %.1f ms, bare window %.1f ms, ratio %.2f (goal <= 1.5)\n", l, b, b > 0 ? l / b : 0.0);
    return 0;
}
