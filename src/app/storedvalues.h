#pragma once

#include <QtGlobal>

#include <algorithm>
#include <climits>

class QComboBox;

namespace lintora::app {

// A list shows the item a stored index names, none when the value names no item.
void selectStoredItem(QComboBox* list, qint64 index);

// A stored value for a bar or spin edit, which clamp it to their range themselves; this keeps
// the 64-bit arithmetic on outside values out of int.
inline int controlValue(qint64 value) { return static_cast<int>(std::clamp<qint64>(value, INT_MIN, INT_MAX)); }

}
