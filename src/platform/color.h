#pragma once

#include <QColor>
#include <QPalette>


#include "platform/tcolor.h"

namespace lintora::platform {

// The colour a TColor shows; system colours come from the palette's matching role.
QColor toQColor(TColor color, const QPalette& palette = QPalette());
// An opaque RGB colour as 0x00BBGGRR.
TColor fromQColor(const QColor& color);

}
