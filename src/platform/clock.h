#pragma once

#include "platform/datetime.h"

#include <QtGlobal>

namespace lintora::platform {

// Where components read the time from; tests hand in a fake.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since local midnight (0..86,399,999).
    virtual qint64 timeOfDayMs() const;
    // Current local date and time.
    virtual TDateTime now() const;
    // Monotonic milliseconds, for measuring intervals.
    virtual qint64 monotonicMs() const;

    // The real clock; lives for the whole program.
    static Clock& system();
};

}
