#pragma once

#include <QFont>

namespace lintora::engine {

// The font that windows with fixed control positions are laid out for: a plain sans-serif
// 11 pixels high (8 points at 96 dpi), Liberation Sans where it is installed. It is fully
// resolved, so a widget given it keeps it when its parent's font changes.
inline QFont formFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

}
