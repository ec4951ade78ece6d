#include "services/storage/settingsfile.h"

#include "platform/files/atomicfile.h"
#include "services/storage/readsys.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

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
