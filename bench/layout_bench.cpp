// Frame times of the reading display's drawing with the toolkit target: a full page of 30 lines
// at 1920x1080 (display mode 3) and a longest unit of 1005 bytes (mode 0), each frame being the
// background fill, the drawing and the end of painting. Prints p50, p99 and the worst frame, and
// saves a picture of each into the folder given (by default the build's screenshot folder).
//   layout_bench [--out DIR]

#include "engine/display/qtdrawtarget.h"
#include "engine/display/textlayout.h"
#include "platform/codepage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;
constexpr int Gap = 12;
constexpr int Step = 34;
// Printed beside every report as the yardstick for the frame times.
constexpr double TickMs = 15.625;

// Eight-bit text is built from these through word(), which wraps modulo the 22 entries, so
// word(22) equals word(0).
const char* const Words[] = {"Быстрое", "чтение", "—", "это", "навык,", "который", "можно", "развить",
                             "упражнениями.", "Глаза", "охватывают", "строку", "целиком", "и", "не",
                             "возвращаются", "назад;", "внимание", "держится", "на", "смысле", "текста."};

QByteArray word(int i) { return lintora::platform::cp1251(Words[i % std::size(Words)]); }

void report(const char* name, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    // Same percentile rule as the other benchmarks: index q times n into the sorted times, clamped
    // to the last element.
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * double(ms.size())))]; };
    std::printf("%-34s frames %zu  p50 %.3f ms  p99 %.3f ms  max %.3f ms  (tick %.3f ms)\n", name, ms.size(), at(0.50),
                at(0.99), ms.back(), TickMs);
}

void savePicture(const QImage& picture, const QString& path)
{
    if (!picture.save(path))
        std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
    else
        std::printf("picture: %s\n", qPrintable(path));
}

// Twenty untimed frames come first, then each of the frames counted is timed on its own.
std::vector<double> time(int frames, const std::function<void()>& frame)
{
    for (int i = 0; i < 20; ++i)
        frame();
    std::vector<double> ms;
    ms.reserve(size_t(frames));
    QElapsedTimer timer;
    for (int i = 0; i < frames; ++i) {
        timer.start();
        frame();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return ms;
}

}

int main(int argc, char** argv)
{
    // The platform is chosen when QGuiApplication is built, so the offscreen default must be set
    // before it. A platform the user already named is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString out = QStringLiteral(LINTORA_SCREENSHOT_DIR);
    const QStringList args = app.arguments();
    // Only no arguments or exactly "--out DIR" are accepted; anything else exits with 2.
    if (args.size() == 3 && args[1] == QStringLiteral("--out")) {
        out = args[2];
    } else if (args.size() != 1) {
        std::fprintf(stderr, "usage: layout_bench [--out DIR]\n");
        return 2;
    }
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "cannot make the folder %s\n", qPrintable(out));
        return 1;
    }

    TDisplaySettings s = zeroDisplaySettings();
    std::strcpy(s.Font.lfFaceName, "Arial");
    s.Font.lfHeight = -28;
    s.Font.lfWeight = 1;
    s.Font.lfCharSet = 204;
    s.ColorText = 0x000000;
    s.ColorActiveLine = 0x0000C0;
    s.ColorPanel = 0xFFFFFF;
    s.Alignment = 0x0101;
    // Thirty lines, the same count the page loop below fills.
    s.LineCount = 30;

    auto state = std::make_unique<TLayoutState>();
    QImage buffer(Width, Height, QImage::Format_RGB32);
    QtDrawTarget dc(&buffer);

    // Fill a page the way the page mode's fetch step does, word by word, until 30 lines are full.
    std::vector<double> fetchMs;
    QElapsedTimer timer;
    TStroka& current = state->CurrentLine;
    // Each pass tries the word on the current line. Below Width - 5 the line grows; otherwise the
    // word starts a new line through NextPageLine, whose true result ends the page. The loop also
    // runs on while fewer than 30 lines exist or the current line is narrower than Width - 300.
    for (int i = 0; state->Lines.current < 30 || current.width < Width - 300; ++i) {
        timer.start();
        const QByteArray t = word(i);
        const QByteArray joined = current.text + ' ' + t;
        QSize size;
        if (MeasureLine(dc, Gap, joined, s, size) < Width - 5) {
            current = TStroka{size.height(), size.width(), joined};
            AppendToLine(state->Lines, t, current);
        } else {
            MeasureLine(dc, Gap, t, s, size);
            current = TStroka{size.height(), size.width(), t};
            if (NextPageLine(state->Lines, t, current, s.LineCount))
                break;
        }
        // Each step's time covers one or two MeasureLine calls and the line update.
        fetchMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    const auto pageFrame = [&] {
        dc.fillRect(QRect(0, 0, Width, Height), s.ColorPanel);
        DrawPage(state->Lines, dc, Width, Height, s, Gap, Step);
        dc.finish();
    };
    // The fill and finish alone, as the floor under the page and unit frames.
    report("background fill alone", time(500, [&] {
               dc.fillRect(QRect(0, 0, Width, Height), s.ColorPanel);
               dc.finish();
           }));
    report("page, 30 lines, 1920x1080", time(500, pageFrame));
    // The buffer still holds the last timed page frame, so the picture shows what was measured.
    savePicture(buffer, QDir(out).filePath(QStringLiteral("layout_bench_page.png")));

    QByteArray unit;
    // Words plus a trailing blank are added while the total stays within 1005 bytes.
    for (int i = 0; unit.size() + word(i).size() + 1 <= 1005; ++i)
        unit += word(i) + ' ';
    Tstroki& lines = state->Lines;
    // Lays the unit out 200 times into the page's own line list, replacing its lines. The unit
    // frames then draw the last layout.
    std::vector<double> layoutMs = time(200, [&] { lines.count = LayoutWords(lines, unit, dc, Width, s); });
    const auto unitFrame = [&] {
        dc.fillRect(QRect(0, 0, Width, Height), s.ColorPanel);
        DrawUnit(lines, dc, Width, Height, s, Gap, Step);
        dc.finish();
    };
    report("unit of 1005 bytes, 1920x1080", time(500, unitFrame));
    savePicture(buffer, QDir(out).filePath(QStringLiteral("layout_bench_unit.png")));
    // Reported after the pictures, though the layout was timed before the unit frames.
    report("lay out the 1005-byte unit", layoutMs);
    report("page fetch step (MeasureLine)", fetchMs);
    return 0;
}
