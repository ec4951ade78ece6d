#pragma once

#include <QtGlobal>

#include <Qt>

namespace lintora::app {

// The virtual-key code a reading window's key handler acts on, or 0 for any other key. Named keys
// go by the toolkit's key (keypad "+" and "-" by the keypad modifier); ",", ".", "-" and "=" go
// by the physical key (the X keycode) so that they act whatever the layout types there, and by
// the toolkit's key only when no keycode is known.
quint16 virtualKeyOf(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode);

}
