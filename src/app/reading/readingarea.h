#pragma once

#include "platform/tcolor.h"

#include <QObject>

class QSplitter;
class QWidget;
class TPanelShowSpeed;
class TVideoPanel;

namespace lintora::app {

// The reading area's widgets: the area, its four splitters, the margin panels around the display
// and the display panel.
struct ReadingAreaParts {
    QWidget* Panel6 = nullptr;
    QSplitter* Splitter1 = nullptr; // left margin | rest
    QSplitter* Splitter2 = nullptr; // rest | right margin
    QSplitter* Splitter3 = nullptr; // top margin | rest
    QSplitter* Splitter4 = nullptr; // display | bottom margin
    QWidget* Panel7 = nullptr;      // left
    QWidget* Panel8 = nullptr;      // right
    QWidget* Panel10 = nullptr;     // top
    QWidget* Panel11 = nullptr;     // bottom
    QWidget* Panel12 = nullptr;     // indicator area, coloured as the margins
    QWidget* Panel13 = nullptr;     // bookmark area, coloured as the margins
    TVideoPanel* VideoPanel1 = nullptr;
};

// The movable indicator panel PanelShowSpeed1 in the indicator area, at 0, 24, with its close
// button SpeedButton5 "X" at the top right.
TPanelShowSpeed* createIndicatorPanel(QWidget* area);

// Keeps the margin panels around the display panel at the margins the display settings want,
// coloured as the display, and a margin dragged by the user in the settings. Binds the display
// panel's OnLTWHPosition, OnSetColor and OnResize.
class ReadingArea : public QObject {
public:
    ReadingArea(const ReadingAreaParts& parts, QObject* parent);

    // The display's margins changed: the panels follow while the area shows.
    void VideoPanel1LTWHPosition(int left_value, int top_value, int right_value, int bottom_value);
    // The margins and the splitter lines take the display's colours.
    void VideoPanel1SetColor(TColor ColorPanel, TColor ColorLine, bool VisibleLine);
    // Redraws the display; while the area shows, the margins go into the settings.
    void VideoPanel1Resize();
    // Sizes the margin panels to the margins wanted (each at least 1 pixel).
    void applyMargins();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void keepDraggedMargins();

    ReadingAreaParts m_parts;
    int m_margins[4] = {1, 1, 1, 1}; // left, top, right, bottom, as the margin panels should be
};

}
