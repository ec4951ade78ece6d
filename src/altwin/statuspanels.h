#pragma once

#include <QList>

#include <initializer_list>

class QLabel;
class QStatusBar;

namespace lintora::altwin {

// One panel of a status bar: its fixed width and whether its text keeps to the right.
struct StatusPanel {
    int width;
    bool rightAligned;
};

// Adds one sunken panel per entry to bar, left to right, named "StatusPanel0", "StatusPanel1", ...;
// answers them in that order.
QList<QLabel*> addStatusPanels(QStatusBar* bar, std::initializer_list<StatusPanel> panels);

}
