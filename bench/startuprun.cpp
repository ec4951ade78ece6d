#include "startuprun.h"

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

StartupHome::StartupHome()
    : m_env(QProcessEnvironment::systemEnvironment())
{
    const QString home = m_root.path();
    QDir().mkpath(dataFolder());
    QDir().mkpath(home + QStringLiteral("/run"));
    QFile::setPermissions(home + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_env.insert(QStringLiteral("HOME"), home);
    m_env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
}

QString StartupHome::dataFolder() const
{
    return m_root.path() + QStringLiteral("/data/Tesmar/Lintora");
}

QScreen* benchScreen(const char* benchName)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" || !screen) {
        std::fprintf(stderr, "%s needs an X server (run it under xvfb-run)\n", benchName);
        return nullptr;
    }
    return screen;
}

QRect middleLine(QScreen* screen)
{
    const QRect g = screen->geometry();
    return QRect(0, g.height() / 2, g.width(), 1);
}

QImage grab(QScreen* screen, const QRect& area)
{
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

double timeTo(QScreen* screen, const QRect& area, const QString& program, const QStringList& args,
              const QProcessEnvironment& env, const std::function<bool(const QImage&)>& shown)
{
    const QImage before = grab(screen, area);
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    double at = -1;
    while (clock.elapsed() < 20000) {
        if (shown(grab(screen, area))) {
            at = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
        QThread::usleep(500);
    }
    p.kill();
    p.waitForFinished(5000);
    // The next run starts on the same screen as this one did.
    QElapsedTimer gone;
    gone.start();
    while (grab(screen, area) != before && gone.elapsed() < 5000)
        QThread::msleep(5);
    return at;
}

double timeToShow(QScreen* screen, const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    const QRect line = middleLine(screen);
    const QImage before = grab(screen, line);
    const QPoint middle(line.width() / 2, 0);
    return timeTo(screen, line, program, args, env, [&before, middle](const QImage& now) {
        return now.pixelColor(middle) != before.pixelColor(middle);
    });
}

QString bareWindowProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/startup_bench_bare_window");
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

void printRatio(const char* name, const std::vector<double>& ms, const std::vector<double>& bareMs)
{
    const double m = median(ms);
    const double b = median(bareMs);
    std::printf("median: %s %.1f ms, bare window %.1f ms, ratio %.2f (goal <= 1.5)\n", name, m, b,
                b > 0 ? m / b : 0.0);
}

}
