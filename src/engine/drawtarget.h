#pragma once

#include "engine/displaysettings.h"
#include "platform/tcolor.h"

#include <QByteArrayView>
#include <QRect>
#include <QSize>

// What the layout and drawing routines draw on: the display's back buffer in the program, a
// recorder with fixed metrics in tests. Text is 8-bit; the font's lfCharSet names the code page
// its bytes are decoded with (0 -> 1252, 177 -> 1255, otherwise 1251). Coordinates are pixels,
// (0, 0) the top left of the display area.
class TDrawTarget {
public:
    virtual ~TDrawTarget() = default;

    // Width and height of Text in Font: the advance of the text and the font's cell height
    // (ascent + descent), also for an empty text.
    virtual QSize measureText(const LOGFONTA& Font, QByteArrayView Text) = 0;
    // Draws Text in Font and Color with the top left of its cell at (X, Y), left to right as
    // stored, without filling its background.
    virtual void drawText(const LOGFONTA& Font, int X, int Y, TColor Color, QByteArrayView Text) = 0;
    // Fills Rect with Color.
    virtual void fillRect(const QRect& Rect, TColor Color) = 0;
};
