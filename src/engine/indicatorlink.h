#pragma once

#include "platform/datetime.h"

#include <QtGlobal>

// What the text source uses of the indicator panel: these properties. The panel
// (TPanelShowSpeed) implements it; the text source holds a non-owning pointer, null when unlinked.
class TIndicatorLink {
public:
    virtual ~TIndicatorLink() = default;

    virtual void SetIndicatorValueMax(qint64 value) = 0;
    virtual void SetIndicatorValue(qint64 value) = 0;
    // A new text: restarts the reading-time count at 0 from time of day t, and the speed sampling
    // with the next position.
    virtual void SetStartTime(TTime t) = 0;
    // A jump within the text: the speed sampling starts again with the next position, since the
    // step to it is no reading.
    virtual void RestartSpeedSampling() {}
    virtual bool GetTimerIndicatorEnabled() const = 0;
    virtual void SetTimerIndicatorEnabled(bool on) = 0;
    // Reading time so far (a duration).
    virtual TTime GetPeriodTime() const = 0;
    virtual void SetPeriodTime(TTime t) = 0;
};
