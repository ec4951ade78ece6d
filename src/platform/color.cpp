/*
 * Converts between TColor and QColor. A negative TColor names a system colour, and its low byte
 * picks a palette role; otherwise its three low bytes are red, green and blue.
 */
#include "platform/color.h"

#include <QGuiApplication>

namespace lintora::platform {

namespace {
QPalette::ColorRole roleFor(int index, QPalette::ColorGroup& group)
{
    group = QPalette::Active;
    switch (index) {
    case COLOR_WINDOW: return QPalette::Base;
    case COLOR_WINDOWTEXT: return QPalette::Text;
    case COLOR_HIGHLIGHT: return QPalette::Highlight;
    case COLOR_HIGHLIGHTTEXT: return QPalette::HighlightedText;
    case COLOR_BTNSHADOW: return QPalette::Dark;
    // Grey text is the Disabled group's Text, the only role read outside the Active group.
    case COLOR_GRAYTEXT: group = QPalette::Disabled; return QPalette::Text;
    case COLOR_BTNTEXT: return QPalette::ButtonText;
    case COLOR_INFOTEXT: return QPalette::ToolTipText;
    case COLOR_INFOBK: return QPalette::ToolTipBase;
    case COLOR_BTNFACE:
    default: return QPalette::Button;
    }
}
}

QColor toQColor(TColor color, const QPalette& palette)
{
    const auto raw = static_cast<uint32_t>(color);
    if (color < 0) {
        QPalette::ColorGroup group;
        const QPalette::ColorRole role = roleFor(static_cast<int>(raw & 0xFF), group);
        return palette.color(group, role);
    }
    // Example: 0x00336699 gives red 0x99, green 0x66, blue 0x33.
    return QColor(static_cast<int>(raw & 0xFF), static_cast<int>((raw >> 8) & 0xFF),
                  static_cast<int>((raw >> 16) & 0xFF));
}

TColor fromQColor(const QColor& color)
{
    // Alpha is not carried over, since only red, green and blue are read.
    return RGBColor(color.red(), color.green(), color.blue());
}

}
