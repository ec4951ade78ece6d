#pragma once

#include "engine/indicators/panelshowspeed.h"
#include "engine/indicators/svetodiod.h"
#include "engine/controls/valuespeed.h"
#include "platform/clock.h"

// The indicator controls as every reading main window configures them, so all windows get
// identical controls. Each is created as a child of parent with its objectName set.

namespace lintora::engine {

// "PanelShowSpeed1": the 120 x 73 indicator panel with its three container panels, the header
// and number cells "LqzLabel1".."LqzLabel4", "SpeedIndicator1", "LineIndicator1" and
// "LqzTimerIndicator1", all linked and configured. The timer and speed indicators read clock,
// which must outlive them. Counting of the time indicator is on.
TPanelShowSpeed* createPanelShowSpeed1(QWidget* parent,
                                       const lintora::platform::Clock& clock = lintora::platform::Clock::system());

// "ValueSpeed1": the 168 x 21 speed chooser, Max 401, its two cell rows and scale picture.
TValueSpeed* createValueSpeed1(QWidget* parent);

// "SvetoDiod1": the 18 x 12 reading lamp, timer running at 1000 ms. images is its image list;
// when null the lamp gets its own "ImageList5" (owned by the lamp).
TSvetoDiod* createSvetoDiod1(QWidget* parent, TImageList* images = nullptr);

}
