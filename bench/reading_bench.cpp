// Reading in a bare display panel: opens a text, reads it in the chosen display modes and measures,
// from the moment each unit reaches the screen (the panel's paint), how long it stayed there
// against the timing rule (the show ticks it is due after, stepped on a twin panel with its timers
// held, times 15.625 ms), and how late it came against its due time (the start plus the rule's
// ticks of every unit before it, not folded into one tick). Prints the dwell error (p50, p99,
// worst), the lateness (p50, p99, worst) beside the drift of the last unit after the whole run and
// the show ticks merged after stalls, the paints per second and the CPU seconds per second of
// reading (getrusage), and writes a PNG snapshot of each mode.
//
//   reading_bench [--text FILE] [--modes 0,1,...|all] [--seconds S] [--delay D] [--rule R]
//                 [--size WxH] [--out DIR]
//
// Runs offscreen unless QT_QPA_PLATFORM is set (QT_QPA_PLATFORM=xcb under xvfb-run for a real
// window). Defaults: generated Russian text, mode 0 for 60 s then modes 1-5 for 5 s each, Delay 100,
// rule 0, 800x300, build/screenshots/.

#include "engine/textsource/readtextfile.h"
#include "engine/display/videopanel.h"
#include "platform/codepage.h"
#include "platform/timer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

struct TVideoPanelProbe {
    static uint64_t drawnSerial(const TVideoPanel& p) { return p.m_drawnSerial; }
    static uint64_t pendingSerial(const TVideoPanel& p) { return p.m_pendingSerial; }
    static const QByteArray& pending(const TVideoPanel& p) { return p.m_pending; }
};

namespace {

using lintora::platform::PlatformTimer;
constexpr double TickMs = PlatformTimer::kQuantumMs;

struct Options {
    QString text;
    std::vector<int> modes{0, 1, 2, 3, 4, 5};
    std::vector<double> seconds{60, 5, 5, 5, 5, 5};
    int delay = 100;
    int rule = 0;
    QSize size{800, 300};
    QString out = QStringLiteral(LINTORA_SCREENSHOT_DIR);
};

const char* const Words[] = {"Быстрое", "чтение", "—", "это", "навык,", "который", "можно", "развить",
                             "упражнениями.", "Глаза", "охватывают", "строку", "целиком", "и", "не",
                             "возвращаются", "назад;", "внимание", "держится", "на", "смысле", "текста."};

QByteArray generatedText()
{
    QByteArray text;
    for (int i = 0; i < 40000; ++i) {
        text += lintora::platform::cp1251(Words[(i * 7 + i / 22) % std::size(Words)]);
        text += (i % 60 == 59) ? "\r\n" : " ";
    }
    return text;
}

void baseSettings(TDisplaySettings& s, const Options& o, int mode)
{
    static constexpr char Face[] = "DejaVu Sans";
    std::memcpy(s.Font.lfFaceName, Face, sizeof Face);
    s.Font.lfHeight = -36;
    s.Font.lfWeight = 1;
    s.Font.lfCharSet = 204;
    s.ColorText = 0x202020;
    s.ColorPanel = 0xFFFFFF;
    s.ColorActiveLine = 0x0000C0;
    s.Alignment = 0x0101;
    s.DisplayMode = mode;
    s.GroupingRule = o.rule;
    s.Delay = o.delay;
    s.LineCount = 4;
    s.CharsPerStep = 1;
    s.Hhag = 12;
    s.Vhag = 48;
}

// A panel set up for reading, with its own text source on the file.
struct Reader {
    Reader(const QString& file, const Options& o, int mode, QWidget* parent)
        : panel(new TVideoPanel(parent))
    {
        baseSettings(panel->Settings(), o, mode);
        panel->SetInterval(1);
        panel->SetHhag(12);
        panel->SetVhag(48);
        panel->ApplySettings();
        panel->SetReadTextFile(&source);
        source.SetFileName(file);
        source.OpenFile();
    }
    TReadTextFile source;
    TVideoPanel* panel;
};

// The units of the text and the show ticks each one stays on display, by the timing rule, stepped
// on a hidden twin with its timers held (one fetch step, then one show step per period).
struct Expected {
    std::vector<QByteArray> texts;
    std::vector<int> ticks;
    int firstTicks = 0; // show ticks from the start until the first unit is drawn
};

Expected expectedDwells(const QString& file, const Options& o, int mode, size_t units)
{
    QWidget holder;
    Reader twin(file, o, mode, &holder);
    twin.panel->resize(o.size);
    twin.panel->findChild<PlatformTimer*>(QStringLiteral("FetchTimer"))->stop();
    Expected e;
    uint64_t serial = TVideoPanelProbe::drawnSerial(*twin.panel);
    int ticks = 0;
    for (int i = 0; i < 4000000 && e.texts.size() < units; ++i) {
        twin.panel->FetchTick();
        twin.panel->ShowTick();
        ++ticks;
        if (TVideoPanelProbe::drawnSerial(*twin.panel) != serial) {
            serial = TVideoPanelProbe::drawnSerial(*twin.panel);
            if (e.texts.empty())
                e.firstTicks = ticks;
            else
                e.ticks.push_back(ticks);
            e.texts.push_back(TVideoPanelProbe::pending(*twin.panel));
            ticks = 0;
        }
    }
    return e;
}

// Records, for every unit the show step draws, its text and the time its picture is painted.
class ArrivalRecorder : public QObject {
public:
    explicit ArrivalRecorder(TVideoPanel* panel)
        : m_panel(panel)
    {
        panel->installEventFilter(this);
        // Connected after the panel's own handler: runs right after each show step and the fetch
        // step that follows it. A unit is drawn in the show step after the one it was completed in.
        connect(panel->findChild<PlatformTimer*>(QStringLiteral("ShowTimer")), &PlatformTimer::timeout, this, [this] {
            ++showTicks;
            if (TVideoPanelProbe::drawnSerial(*m_panel) != m_seen) {
                m_seen = TVideoPanelProbe::drawnSerial(*m_panel);
                texts.push_back(m_seen == m_completedSerial ? m_completed : m_lastCompleted);
                m_waiting = true;
            }
            if (TVideoPanelProbe::pendingSerial(*m_panel) != m_completedSerial) {
                m_lastCompleted = m_completed;
                m_completedSerial = TVideoPanelProbe::pendingSerial(*m_panel);
                m_completed = TVideoPanelProbe::pending(*m_panel);
            }
        });
        clock.start();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_panel && event->type() == QEvent::Paint) {
            ++paints;
            if (m_waiting) {
                m_waiting = false;
                arrivalsMs.push_back(double(clock.nsecsElapsed()) / 1e6);
            }
        }
        return false;
    }

    void markStart()
    {
        startedMs = double(clock.nsecsElapsed()) / 1e6;
    }

    QElapsedTimer clock;
    double startedMs = 0;
    std::vector<QByteArray> texts;
    std::vector<double> arrivalsMs;
    long paints = 0;
    long showTicks = 0;

private:
    TVideoPanel* m_panel;
    uint64_t m_seen = 0;
    bool m_waiting = false;
    uint64_t m_completedSerial = 0;
    QByteArray m_completed;
    QByteArray m_lastCompleted;
};

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * double(v.size())))];
}

void runMode(const QString& file, const Options& o, int mode, double seconds)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("reading_bench mode %1").arg(mode));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    Reader reader(file, o, mode, &window);
    layout->addWidget(reader.panel);
    window.resize(o.size);
    window.show();
    reader.panel->SetWindowsFocuse(true);
    ArrivalRecorder recorder(reader.panel);

    QEventLoop loop;
    // Warm up: the first text drawn loads fonts and shaping; a reading window shows its start page
    // before the first unit as well.
    reader.panel->ShowText(lintora::platform::cp1251("Быстрое чтение — навык. Глаза охватывают строку целиком; "
                                                     "внимание держится на смысле текста, ABC abc 0123456789."));
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    reader.panel->ClearDisplay();
    const double cpuStart = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    recorder.markStart();
    reader.panel->Start();
    QTimer::singleShot(int(seconds * 1000) + 200, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = cpuSeconds() - cpuStart;
    const double wallS = double(wall.nsecsElapsed()) / 1e9;
    reader.panel->Stop();

    QDir().mkpath(o.out);
    const QString png = QDir(o.out).filePath(QStringLiteral("reading_mode%1.png").arg(mode));
    reader.panel->grab().save(png);

    const size_t n = std::min(recorder.arrivalsMs.size(), recorder.texts.size());
    const Expected expected = expectedDwells(file, o, mode, n);
    std::vector<double> errors;
    size_t mismatches = 0;
    double expectedTotal = 0;
    for (size_t i = 0; i + 1 < n && i < expected.ticks.size(); ++i) {
        if (recorder.texts[i] != expected.texts[i])
            ++mismatches;
        const double want = expected.ticks[i] * TickMs;
        expectedTotal += want;
        errors.push_back(std::abs(recorder.arrivalsMs[i + 1] - recorder.arrivalsMs[i] - want));
    }
    const double drift =
        n >= 2 ? (recorder.arrivalsMs[errors.size()] - recorder.arrivalsMs[0]) - expectedTotal : 0;
    // Each unit against its due time: the start, plus the ticks until the first unit, plus the
    // rule's ticks of every unit before it.
    std::vector<double> lateMs;
    double due = recorder.startedMs + expected.firstTicks * TickMs;
    for (size_t i = 0; i < n && i <= expected.ticks.size(); ++i) {
        lateMs.push_back(recorder.arrivalsMs[i] - due);
        if (i < expected.ticks.size())
            due += expected.ticks[i] * TickMs;
    }
    std::printf("mode %d: %.1f s, %zu units, %zu differ from the rule's sequence\n"
                "  dwell error p50 %.3f ms p99 %.3f ms max %.3f ms\n"
                "  late against the due time p50 %.3f ms p99 %.3f ms max %.3f ms; drift %.3f ms (%.2f ticks); "
                "show steps %.1f/s, %.0f merged after stalls\n"
                "  first unit %.1f ms after the start (%d ticks by the rule); paints %.1f/s; CPU %.2f %% of a core\n"
                "  snapshot %s\n",
                mode, wallS, n, mismatches, quantile(errors, 0.5), quantile(errors, 0.99),
                errors.empty() ? 0.0 : *std::max_element(errors.begin(), errors.end()), quantile(lateMs, 0.5),
                quantile(lateMs, 0.99), lateMs.empty() ? 0.0 : *std::max_element(lateMs.begin(), lateMs.end()), drift,
                drift / TickMs, double(recorder.showTicks) / wallS,
                std::max(0.0, std::floor(wallS * 1000 / TickMs) - double(recorder.showTicks)),
                recorder.arrivalsMs.empty() ? -1.0 : recorder.arrivalsMs[0] - recorder.startedMs, expected.firstTicks,
                double(recorder.paints) / wallS, 100.0 * cpu / wallS, qPrintable(QDir::toNativeSeparators(png)));
    std::fflush(stdout);
}

std::vector<int> parseList(const QString& text)
{
    std::vector<int> v;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        v.push_back(part.toInt());
    return v;
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    Options o;
    bool secondsGiven = false;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const QString& key = args[i];
        const QString& value = args[i + 1];
        if (key == QLatin1String("--text")) {
            o.text = value;
        } else if (key == QLatin1String("--modes")) {
            o.modes = value == QLatin1String("all") ? std::vector<int>{0, 1, 2, 3, 4, 5} : parseList(value);
        } else if (key == QLatin1String("--seconds")) {
            o.seconds.assign(6, value.toDouble());
            secondsGiven = true;
        } else if (key == QLatin1String("--delay")) {
            o.delay = value.toInt();
        } else if (key == QLatin1String("--rule")) {
            o.rule = value.toInt();
        } else if (key == QLatin1String("--size")) {
            const QStringList wh = value.split(QLatin1Char('x'));
            if (wh.size() == 2)
                o.size = QSize(wh[0].toInt(), wh[1].toInt());
        } else if (key == QLatin1String("--out")) {
            o.out = value;
        } else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(key));
            return 2;
        }
    }

    QTemporaryDir dir;
    QString file = o.text;
    if (file.isEmpty()) {
        file = dir.filePath(QStringLiteral("text.txt"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(generatedText()) < 0)
            return 1;
    }
    std::printf("reading_bench: platform %s, %dx%d, Delay %d, rule %d, tick %.3f ms\n",
                qPrintable(QGuiApplication::platformName()), o.size.width(), o.size.height(), o.delay, o.rule, TickMs);
    for (size_t i = 0; i < o.modes.size(); ++i) {
        const int mode = o.modes[i];
        const double seconds = secondsGiven ? o.seconds[0] : (i == 0 ? 60.0 : 5.0);
        runMode(file, o, mode, seconds);
    }
    return 0;
}
