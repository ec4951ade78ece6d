#pragma once

#include <QPointer>
#include <QtGlobal>

#include <algorithm>
#include <climits>

class QColor;
class QColorDialog;
class QComboBox;
class QObject;
class QScrollBar;
class QWidget;
class TVideoPanel;

namespace lintora::app {

// A list shows the item a stored index names, none when the value names no item.
void selectStoredItem(QComboBox* list, qint64 index);

// The settings dialogs' colour chooser: the toolkit's own dialog, "ColorDialog1", owned by owner.
QColorDialog* makeColorDialog(QWidget* owner);
// Runs dialog from current; on OK chosen is set and the answer is true.
bool runColorDialog(QColorDialog* dialog, const QColor& current, QColor& chosen);

// The margin bars write Hhag and Vhag into the display's settings and show them at once; panel is
// read at each change (the dialogs get their display after they are made), so it lives as long
// as context.
void bindMarginBars(QObject* context, QScrollBar* hhag, QScrollBar* vhag, const QPointer<TVideoPanel>& panel);

// A stored value for a bar or spin edit, which clamp it to their range themselves; this keeps
// the 64-bit arithmetic on outside values out of int.
inline int controlValue(qint64 value) { return static_cast<int>(std::clamp<qint64>(value, INT_MIN, INT_MAX)); }

}
