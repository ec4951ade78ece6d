// Start of lintora and of lintoras until the main window shows on screen, against a bare Qt Widgets
// window program,
// started in turns under one X server:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bench/startup_bench [runs]
// Both start with "TempTextInFile" on a seeded data folder (the first-start settings and the
// sample text), so neither shows its splash. "Shown" is the moment the middle of the screen stops being the bare root window.
// Prints the medians and their ratios (goal: each at most 1.5 times the bare program).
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

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QColor middlePixel(QScreen* screen)
{
    const QRect g = screen->geometry();
    return screen->grabWindow(0, g.width() / 2, g.height() / 2, 1, 1).toImage().pixelColor(0, 0);
}

// Milliseconds from the start of the program until the middle of the screen changes; -1 when it
// does not within 20 s.
double timeToShow(QScreen* screen, const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    const QColor root = middlePixel(screen);
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    double shown = -1;
    while (clock.elapsed() < 20000) {
        if (middlePixel(screen) != root) {
            shown = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
        QThread::usleep(500);
    }
    p.kill();
    p.waitForFinished(5000);
    // Let the screen go back to the root window before the next run.
    QElapsedTimer gone;
    gone.start();
    while (middlePixel(screen) != root && gone.elapsed() < 5000)
        QThread::msleep(5);
    return shown;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

bool copy(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" || !screen) {
        std::fprintf(stderr, "startup_bench needs an X server (run it under xvfb-run)\n");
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

    const QString lintora = QStringLiteral(LINTORA_PROGRAM_DIR "/lintora");
    const QString lintoras = QStringLiteral(LINTORA_PROGRAM_DIR "/lintoras");
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/startup_bench_bare_window");
    std::vector<double> lintoraMs;
    std::vector<double> lintorasMs;
    std::vector<double> bareMs;
    // Each reading program's run meets the same first-start folder.
    const auto seed = [&data] {
        copy(QStringLiteral(LINTORA_DIST_DIR "/tunes/ssread.dat"), data + QStringLiteral("/ssread.dat"));
        copy(QStringLiteral(LINTORA_SOURCE_DIR "/data/texts/sample.txt"), data + QStringLiteral("/rbufer.txt"));
        QFile::remove(data + QStringLiteral("/PropertyText.dat"));
    };
    for (int i = 0; i < runs; ++i) {
        seed();
        lintoraMs.push_back(timeToShow(screen, lintora, {QStringLiteral("TempTextInFile")}, env));
        seed();
        lintorasMs.push_back(timeToShow(screen, lintoras, {QStringLiteral("TempTextInFile")}, env));
        bareMs.push_back(timeToShow(screen, bare, {}, env));
        std::printf("run %2d: lintora %7.1f ms  lintoras %7.1f ms  bare window %7.1f ms\n", i + 1, lintoraMs.back(),
                    lintorasMs.back(), bareMs.back());
    }
    const double l = median(lintoraMs);
    const double ls = median(lintorasMs);
    const double b = median(bareMs);
    std::printf("median: lintora %.1f ms, bare window %.1f ms, ratio %.2f (goal <= 1.5)\n", l, b, b > 0 ? l / b : 0.0);
    std::printf("median: lintoras %.1f ms, bare window %.1f ms, ratio %.2f (goal <= 1.5)\n", ls, b, b > 0 ? ls / b : 0.0);
    return 0;
}
