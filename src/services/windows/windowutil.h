#pragma once

class QColor;
class QWidget;

namespace lintora::services {

// Modal results of the small windows, as the callers compare them.
inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;

// Places a window (its frame included, as far as known) in the middle of the primary screen's
// available area.
void centerOnScreen(QWidget* window);

// Fills the widget's background (window and text-area colours) with color.
void paintBackground(QWidget* w, const QColor& color);
// The widget's text colours (plain, edited and button texts) become color.
void setTextColor(QWidget* w, const QColor& color);

}
