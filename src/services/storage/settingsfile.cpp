#include "services/storage/settingsfile.h"

#include "platform/files/atomicfile.h"
#include "services/storage/readsys.h"

#include <QFile>
#include <QFileInfo>


#include <cstring>

using lintora::platform::RGBColor;

bool LoadSettingsFile(const QString& path, TDisplaySettings& settings)
{
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Cleared before the size check: a file of the right size brings its own value back.
    settings.StatusIndicators = 0;
    if (file.size() != static_cast<qint64>(sizeof(TDisplaySettings)))
        return false;
    const QByteArray data = file.read(sizeof(TDisplaySettings));
    if (data.size() != static_cast<qsizetype>(sizeof(TDisplaySettings)))
        return false;
    std::memcpy(&settings, data.constData(), sizeof settings);
    return true;
}

bool SaveSettingsFile(const QString& path, const TDisplaySettings& settings)
{
    return lintora::platform::writeFileAtomically(
        path, QByteArrayView(reinterpret_cast<const char*>(&settings), sizeof settings));
}

bool LoadSettings(TDisplaySettings& settings)
{
    const QString path = GetSettingsPath();
    return !path.isEmpty() && LoadSettingsFile(path, settings);
}

TDisplaySettings DefaultDisplaySettings()
{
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
    return s;
}

bool LoadSettingsOrDefaults(TDisplaySettings& settings)
{
    const QString path = GetSettingsPath();
    if (!path.isEmpty() && !QFileInfo(path).isFile()) {
        const TDisplaySettings defaults = DefaultDisplaySettings();
        // A zero font has character set 0, which draws 1251 text as Latin-1. A zero profile of the
        // standard window is one of the least size in the screen's corner with neither menu nor
        // tool bar, its settings out of reach until a text is open; its close would store that.
        settings.Font = defaults.Font;
        settings.Profiles[wpStandard] = defaults.Profiles[wpStandard];
        return false;
    }
    return LoadSettings(settings);
}

bool SaveSettings(const TDisplaySettings& settings)
{
    const QString path = GetSettingsPath();
    return !path.isEmpty() && SaveSettingsFile(path, settings);
}

void SetAlignByte(uint16_t& alignment, int16_t which, uint8_t value)
{
    if (which == 0)
        alignment = static_cast<uint16_t>((alignment & 0xFF00) | value);
    else if (which == 1)
        alignment = static_cast<uint16_t>((alignment & 0x00FF) | (value << 8));
}

int GetAlignByte(uint16_t alignment, int16_t which)
{
    if (which == 0)
        return alignment & 0xFF;
    if (which == 1)
        return alignment >> 8;
    return alignment;
}
