#pragma once

#include "engine/displaysettings.h"

#include <QFont>

// The toolkit font as our dialogs and menus hold it: a QFont plus its colour and character set.
struct TFontSpec {
    QFont font;
    TColor color = 0;
    uint8_t charSet = 204;
    // The height as the record stores it: negative is a character height in pixels.
    int32_t height = 0;
};

// Packs the font into the record's LOGFONT and text colour. lfOutPrecision, lfQuality and
// lfPitchAndFamily keep what logFont held.
void FontToLogFont(const TFontSpec& font, LOGFONTA& logFont, TColor& color);
// Unpacks a LOGFONT: bold when lfWeight is above 1; italic, underline and strike-out when exactly 1.
void LogFontToFont(const LOGFONTA& logFont, TColor color, TFontSpec& font);

// The QFont a LOGFONT describes (negative height: pixel size; positive: cell height in pixels).
QFont qFontFromLogFont(const LOGFONTA& logFont);
