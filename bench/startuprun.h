#pragma once

#include <QImage>
#include <QRect>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <vector>

class QScreen;

// What the start-up benchmarks share: a home of their own for the programs started, the screen's
// middle line as the sign of what shows, timing one start, medians and ratios.

namespace lintora::bench {

// A fresh home for the started programs: data, configuration and runtime folders under a temporary
// folder, on the X server of the benchmark.
class StartupHome {
public:
    StartupHome();
    bool isValid() const { return m_root.isValid(); }
    QString root() const { return m_root.path(); }
    // The programs' data folder (Tesmar/Lintora under the data home).
    QString dataFolder() const;
    QProcessEnvironment environment() const { return m_env; }

private:
    QTemporaryDir m_root;
    QProcessEnvironment m_env;
};

// The primary screen of an X server, or null (with a message naming the benchmark) without one.
QScreen* benchScreen(const char* benchName);

// The screen's middle row of pixels, as a rectangle of the screen.
QRect middleLine(QScreen* screen);

// The pixels of area of the screen.
QImage grab(QScreen* screen, const QRect& area);

// Milliseconds from the start of the program until shown() holds for the pixels of area; -1 when
// it does not within 20 s. The program is killed then, and the screen left to go back to how it
// was before the start.
double timeTo(QScreen* screen, const QRect& area, const QString& program, const QStringList& args,
              const QProcessEnvironment& env, const std::function<bool(const QImage&)>& shown);

// Until the middle of the screen stops being what it was before the start.
double timeToShow(QScreen* screen, const QString& program, const QStringList& args,
                  const QProcessEnvironment& env);

// The yardstick: the bare Qt Widgets window program built beside the benchmark.
QString bareWindowProgram();

double median(std::vector<double> values);

// Prints "median: <name> ... ratio ..." against the bare window's median.
void printRatio(const char* name, const std::vector<double>& ms, const std::vector<double>& bareMs);

}
