/*
 * Starts a program under a fresh home, watches pixels of a screen area until chosen signs hold,
 * and reports the times. StartupHome builds the temporary home and the environment that points the
 * programs' data, configuration and runtime folders into it. benchScreen gives the X screen, and
 * grab reads its pixels. timesTo starts a program and polls grabs against the signs made by
 * middleChanged or wordOnWhiteDisplay, then waits for the area to look as it did before. median
 * and printRatio reduce each series of times against the bare window's series.
 */
#include "startuprun.h"

#include "platform/files/registry.h"
#include "services/storage/lqzreg.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace lintora::bench {

// Starts from this process's whole environment, so variables not replaced below carry over to the
// started programs. m_root is constructed before this body runs, so its path already exists.
StartupHome::StartupHome()
    : m_env(QProcessEnvironment::systemEnvironment())
{
    const QString home = m_root.path();
    QDir().mkpath(dataFolder());
    QDir().mkpath(home + QStringLiteral("/run"));
    // The runtime folder gets owner-only access, the mode that the XDG base directory rules ask of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(home + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Forces the started programs onto the X server even where this process's environment names
    // another platform.
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_env.insert(QStringLiteral("HOME"), home);
    m_env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
}

// Although const, it changes this process's own environment for the rest of its run. It returns ""
// when the key cannot be opened or the value cannot be written.
QString StartupHome::nameHandOverFile() const
{
    // The store lives under the configuration folder this process reads as well.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root.path() + QStringLiteral("/config")));
    const QString handOver = m_root.path() + QStringLiteral("/lqzbufer.txt");
    lintora::platform::Registry reg;
    if (!reg.OpenKey(QString::fromLatin1(kLintoraKey), true) || !reg.WriteString(QStringLiteral("FileLqzBufer"), handOver)) {
        std::fprintf(stderr, "cannot name the hand-over file\n");
        return {};
    }
    return handOver;
}

QString StartupHome::dataFolder() const
{
    return m_root.path() + QStringLiteral("/data/Tesmar/Lintora");
}

QScreen* benchScreen(const char* benchName)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // An offscreen platform has no X pixels to grab, so it is refused like a missing screen.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" || !screen) {
        std::fprintf(stderr, "%s needs an X server (run it under xvfb-run)\n", benchName);
        return nullptr;
    }
    return screen;
}

QRect middleLine(QScreen* screen)
{
    const QRect g = screen->geometry();
    // A one-pixel-high row: on an 800-pixel-high screen this is row 400.
    return QRect(0, g.height() / 2, g.width(), 1);
}

QImage grab(QScreen* screen, const QRect& area)
{
    // Window id 0 grabs from the whole screen, so the coordinates are screen coordinates.
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

std::vector<double> timesTo(QScreen* screen, const QRect& area, const QString& program, const QStringList& args,
                            const QProcessEnvironment& env, const std::vector<Sign>& signs,
                            const std::function<void(qint64 pid)>& atLast, int limitMs)
{
    // Taken before the start, so the settling loop at the end has something to compare against.
    const QImage before = grab(screen, area);
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    std::vector<double> at(signs.size(), -1);
    size_t left = signs.size();
    // Ends when every sign is met or at the limit. A sign that never holds keeps its -1.
    while (left > 0 && clock.elapsed() < limitMs) {
        const QImage now = grab(screen, area);
        for (size_t i = 0; i < signs.size(); ++i) {
            if (at[i] < 0 && signs[i](now)) {
                at[i] = double(clock.nsecsElapsed()) / 1e6;
                --left;
            }
        }
        // left reaches 0 only once and the loop then ends, so atLast runs at most once, while the
        // program still runs.
        if (left == 0 && atLast)
            atLast(p.processId());
        QThread::usleep(500);
    }
    p.kill();
    p.waitForFinished(5000);
    // The next run starts on the same screen as this one did.
    QElapsedTimer gone;
    gone.start();
    // Gives up after 5 s either way, and the times are returned regardless.
    while (grab(screen, area) != before && gone.elapsed() < 5000)
        QThread::msleep(5);
    return at;
}

double timeTo(QScreen* screen, const QRect& area, const QString& program, const QStringList& args,
              const QProcessEnvironment& env, const Sign& shown, const std::function<void(qint64 pid)>& atShown,
              int limitMs)
{
    // With a single sign, the vector holds exactly one time.
    return timesTo(screen, area, program, args, env, {shown}, atShown, limitMs).front();
}

Sign middleChanged(const QImage& before)
{
    // For a middleLine grab of 1280x1 this is pixel (640, 0).
    const QPoint middle(before.width() / 2, before.height() / 2);
    return [before, middle](const QImage& now) { return now.pixelColor(middle) != before.pixelColor(middle); };
}

double timeToShow(QScreen* screen, const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    const QRect line = middleLine(screen);
    return timeTo(screen, line, program, args, env, middleChanged(grab(screen, line)));
}

QRect middleBand(QScreen* screen)
{
    const QRect g = screen->geometry();
    // On an 800-pixel-high screen: top 400 - 66 = 334, height 133.
    return QRect(0, g.height() / 2 - g.height() / 12, g.width(), g.height() / 6);
}

bool wordOnWhiteDisplay(const QImage& shot)
{
    // RGB32 lets each scanline be read directly as QRgb values.
    const QImage band = shot.convertToFormat(QImage::Format_RGB32);
    // Right of lintora's tool column (x < 140 on its window), short of the screen's right edge.
    const int left = std::min(150, band.width() / 4);
    const int right = band.width() - 40;
    const auto isWhite = [](QRgb c) { return qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 250; };
    qint64 white = 0;
    qint64 dark = 0;
    qint64 pageGrey = 0;
    qint64 stripBlue = 0;
    qint64 all = 0;
    for (int y = 0; y < band.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(band.constScanLine(y));
        // Dark pixels count only between white ones of their row: on the display, not on the
        // screen's bare root around a smaller window.
        int firstWhite = left;
        while (firstWhite < right && !isWhite(line[firstWhite]))
            ++firstWhite;
        int lastWhite = right - 1;
        // A row with no white leaves firstWhite at right, so none of its dark pixels count.
        while (lastWhite > firstWhite && !isWhite(line[lastWhite]))
            --lastWhite;
        for (int x = left; x < right; ++x) {
            const int r = qRed(line[x]);
            const int g = qGreen(line[x]);
            const int b = qBlue(line[x]);
            ++all;
            white += isWhite(line[x]);
            dark += x > firstWhite && x < lastWhite && r < 80 && g < 80 && b < 80;
            pageGrey += r == g && g == b && r >= 185 && r <= 200;
            stripBlue += b > 200 && r < 60 && g < 60;
        }
    }
    // For 133 rows × 1090 columns = 144970 pixels, this needs at least 48324 white, at most 1449
    // page-grey and at least 3 dark pixels.
    return all > 0 && dark >= 3 && white * 3 > all && pageGrey * 100 < all && stripBlue < 200;
}

long peakResidentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    // A pid of 0 or less, such as one from a process that is no longer running, gives -1 without
    // opening any file.
    if (pid <= 0 || !status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLong();
    }
    return -1;
}

QString bareWindowProgram()
{
    // The bare window program must sit in the same folder as the running benchmark.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/startup_bench_bare_window");
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // With an even count it takes the upper middle value: {1,2,3,4} gives 3. An empty series gives
    // -1.
    return values.empty() ? -1 : values[values.size() / 2];
}

void printRatio(const char* name, const std::vector<double>& ms, const std::vector<double>& bareMs)
{
    const double m = median(ms);
    const double b = median(bareMs);
    // The ratio is printed as 0 when the bare median is not positive, for example -1 from an empty
    // series.
    std::printf("median: %s %.1f ms, bare window %.1f ms, ratio %.2f (goal <= 1.5)\n", name, m, b,
                b > 0 ? m / b : 0.0);
}

}
