#pragma once

#include "engine/displaysettings.h"

#include <QString>

#include <cstdint>

// The settings file "ssread.dat": one TDisplaySettings record, byte for byte, no header.

// Loads the file at path over the record. Missing file: false, record untouched. Otherwise
// StatusIndicators is first set to 0; a file of exactly 56,704 bytes then replaces the whole
// record (true); any other size, or a read error, leaves the rest unchanged (false).
bool LoadSettingsFile(const QString& path, TDisplaySettings& settings);
// Writes the record atomically; false when it could not be written (the old file stays).
bool SaveSettingsFile(const QString& path, const TDisplaySettings& settings);

// The same on the data folder's "ssread.dat".
bool LoadSettings(TDisplaySettings& settings);
// The record of the default settings file (installed as tunes/ssread.dat, the one a first start
// copies): Cyrillic font, one word at a time, the window profiles at 100,100 800x600.
TDisplaySettings DefaultDisplaySettings();
// LoadSettings; when the data folder holds no "ssread.dat" at all, the record keeps what it holds
// but takes the font and the standard window's profile (wpStandard) of DefaultDisplaySettings()
// (false then too), so a program started before setup prepared the folder draws its text in the
// Cyrillic character set, and lintoras comes up at the default place and size with its menu and
// tool bar.
bool LoadSettingsOrDefaults(TDisplaySettings& settings);
bool SaveSettings(const TDisplaySettings& settings);

// Which 0 sets the low (vertical) byte, Which 1 the high (horizontal) byte, others nothing.
void SetAlignByte(uint16_t& alignment, int16_t which, uint8_t value);
// Which 0 gives the low byte, Which 1 the high byte, any other Which the whole word.
int GetAlignByte(uint16_t alignment, int16_t which);
