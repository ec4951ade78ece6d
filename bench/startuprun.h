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
    // Names the home's hand-over file (lqzbufer.txt) in the programs' store, where the started
    // programs look for it; "" (with a message) when it cannot be named.
    QString nameHandOverFile() const;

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

// A sign that something shows, read from pixels of the screen.
using Sign = std::function<bool(const QImage&)>;

// Milliseconds from the start of the program until each sign holds for the pixels of area, -1 for
// a sign that does not within the time limit (20 s unless given). The program is killed once all
// hold or the limit is reached, and the screen left to go back to how it was before the start.
// atLast, when given, is called with the still running program's process id when the last sign
// came to hold.
std::vector<double> timesTo(QScreen* screen, const QRect& area, const QString& program, const QStringList& args,
                            const QProcessEnvironment& env, const std::vector<Sign>& signs,
                            const std::function<void(qint64 pid)>& atLast = {}, int limitMs = 20000);
double timeTo(QScreen* screen, const QRect& area, const QString& program, const QStringList& args,
              const QProcessEnvironment& env, const Sign& shown, const std::function<void(qint64 pid)>& atShown = {},
              int limitMs = 20000);

// The pixel in the middle of the area differs from what it was in before.
Sign middleChanged(const QImage& before);

// The screen's band of rows around its middle (a sixth of its height), as a rectangle of the screen.
QRect middleBand(QScreen* screen);

// A word on a white reading display, in a band of the screen (as middleBand gives it, across a
// reading window): a third of the band or more is white, it shows dark pixels between white ones
// right of lintora's tool column, and holds neither the grey of lintora's start page nor the blue
// strip of the progress window.
bool wordOnWhiteDisplay(const QImage& band);

// Peak resident size of a running process in KiB (its VmHWM), -1 when it cannot be read.
long peakResidentKb(qint64 pid);

// Until the middle of the screen stops being what it was before the start.
double timeToShow(QScreen* screen, const QString& program, const QStringList& args,
                  const QProcessEnvironment& env);

// The yardstick: the bare Qt Widgets window program built beside the benchmark.
QString bareWindowProgram();

double median(std::vector<double> values);

// Prints "median: <name> ... ratio ..." against the bare window's median.
void printRatio(const char* name, const std::vector<double>& ms, const std::vector<double>& bareMs);

}
