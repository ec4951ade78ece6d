#pragma once

#include "engine/textsource/readtextfile.h"
#include "engine/display/videopanel.h"
#include "platform/codepage.h"
#include "platform/timer.h"
#include "testutil.h"

#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <cstring>
#include <memory>
#include <vector>

// Reaches the panel's reading state.
struct TVideoPanelProbe {
    static const QByteArray& pending(const TVideoPanel& p) { return p.m_pending; }
    static const QByteArray& inProgress(const TVideoPanel& p) { return p.m_inProgress; }
    static bool fetchBlocked(const TVideoPanel& p) { return p.m_fetchBlocked; }
    static uint64_t pendingSerial(const TVideoPanel& p) { return p.m_pendingSerial; }
    static uint64_t drawnSerial(const TVideoPanel& p) { return p.m_drawnSerial; }
    static TLayoutState& layout(TVideoPanel& p) { return *p.m_layout; }
    static const lintora::engine::RunningLine& running(const TVideoPanel& p) { return p.m_running; }
    static const QImage& image(const TVideoPanel& p) { return p.m_image; }
    static bool showingText(const TVideoPanel& p) { return p.m_showingText; }
};

namespace lintora::test {

inline QByteArray cp(const char* utf8) { return platform::cp1251(utf8); }

inline platform::PlatformTimer* panelTimer(TVideoPanel& p, const char* name)
{
    return p.findChild<platform::PlatformTimer*>(QString::fromLatin1(name));
}

// True when every pixel of the image has the colour of its first pixel.
inline bool isUniform(const QImage& image)
{
    if (image.isNull())
        return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}

// Display settings every panel test starts from: a scalable font, black on white, mode 0, rule 0,
// Delay 0, no pauses.
inline void baseSettings(TDisplaySettings& s)
{
    static constexpr char Face[] = "DejaVu Sans";
    std::memcpy(s.Font.lfFaceName, Face, sizeof Face);
    s.Font.lfHeight = -20;
    s.Font.lfWeight = 1;
    s.Font.lfCharSet = 204;
    s.ColorText = 0x000000;
    s.ColorPanel = 0xFFFFFF;
    s.ColorActiveLine = 0x0000C0;
    s.Alignment = 0x0101;
    s.LineCount = 3;
    s.CharsPerStep = 1;
    s.Hhag = 10;
    s.Vhag = 30;
}

// A display panel in a window of its own, linked to a text source over a temporary file, with
// its timers held: tests step it with the tick methods.
class PanelHarness {
public:
    explicit PanelHarness(QSize size = QSize(400, 200))
        : window(std::make_unique<QWidget>())
        , panel(new TVideoPanel(window.get()))
    {
        panelTimer(*panel, "FetchTimer")->stop();
        panel->setGeometry(QRect(QPoint(0, 0), size));
        window->resize(size);
        baseSettings(panel->Settings());
        panel->SetHhag(10);
        panel->SetVhag(30);
        panel->ApplySettings();
        panel->SetReadTextFile(&source);
    }

    // Writes the text (Windows-1251 bytes) and opens it.
    void open(const QByteArray& text)
    {
        writeBytes(dir.filePath(QStringLiteral("text.txt")), text);
        source.CloseFile();
        source.SetFileName(dir.filePath(QStringLiteral("text.txt")));
        source.OpenFile();
    }

    // One timer period: a fetch tick, then a show tick.
    void step()
    {
        panel->FetchTick();
        if (panel)
            panel->ShowTick();
    }

    // Steps until Count new units were completed (or Limit steps passed); answers their texts.
    std::vector<QByteArray> units(size_t Count, int Limit = 2000)
    {
        std::vector<QByteArray> result;
        uint64_t seen = TVideoPanelProbe::pendingSerial(*panel);
        for (int i = 0; i < Limit && result.size() < Count && panel; ++i) {
            panel->FetchTick();
            if (!panel)
                break;
            if (TVideoPanelProbe::pendingSerial(*panel) != seen) {
                seen = TVideoPanelProbe::pendingSerial(*panel);
                result.push_back(TVideoPanelProbe::pending(*panel));
            }
            panel->ShowTick();
        }
        return result;
    }

    QTemporaryDir dir;
    TReadTextFile source;
    std::unique_ptr<QWidget> window;
    QPointer<TVideoPanel> panel;
};

}
