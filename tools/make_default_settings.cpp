// Writes the settings record a first start uses (installed as tunes/ssread.dat).
#include "engine/displaysettings.h"
#include "services/storage/settingsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

using lintora::platform::RGBColor;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output ssread.dat>\n", argv[0]);
        return 2;
    }
    TDisplaySettings s = zeroDisplaySettings();
    s.Alignment = 0x0101; // centred both ways
    s.StatusIndicators = 1;
    s.ShowSpeedPanel = 1;
    s.SpeedPanelLeft = 8;
    s.SpeedPanelTop = 8;
    s.TextWidthPercent = 100;
    s.ColorLine = RGBColor(0, 0, 0);
    s.GroupingRule = grOneWord;
    s.Font.lfHeight = -36;
    s.Font.lfWeight = 1;
    s.Font.lfCharSet = 204;
    std::memcpy(s.Font.lfFaceName, "DejaVu Sans", 12);
    s.ColorText = RGBColor(0, 0, 0);
    s.ColorPanel = RGBColor(255, 255, 255);
    s.Delay = 200; // 20 show ticks: about 3000 characters a minute on the sample
    // The movable indicator panel lives in the left margin: wide enough to show it whole.
    s.LeftPosition = s.SpeedPanelLeft + 120 + 8;
    s.TopPosition = 10;
    s.RightPosition = 10;
    // The bookmark panel (at least 100 high) lives in the bottom margin: tall enough to show it.
    s.BottomPosition = 117;
    s.PauseCapital = 1;
    s.PauseComma = 2;
    s.PauseSentenceEnd = 4;
    s.StatusBarVisible = 1;
    s.DisplayMode = dmAppearCentre;
    s.LineCount = 5;
    s.BlankLength = 5;
    s.ColorActiveLine = RGBColor(192, 0, 0);
    s.CharsPerStep = 2;
    s.LengthFactor = 10;
    s.Hhag = 20;
    s.Vhag = 30;
    s.WindowStyle = wpTechno;
    for (TWindowProfile& p : s.Profiles) {
        p.Top = 100;
        p.Left = 100;
        p.Width = 800;
        p.Height = 600;
        p.ShowHints = 1;
        p.ShowToolBar = 1;
        p.ShowMainMenu = 1;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(QFileInfo(out).absolutePath());
    if (!SaveSettingsFile(out, s)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
