/*
 * Reads the real time behind the Clock interface.
 */
#include "platform/clock.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace lintora::platform {

qint64 Clock::timeOfDayMs() const
{
    return QTime::currentTime().msecsSinceStartOfDay();
}

TDateTime Clock::now() const
{
    return ::Now();
}

qint64 Clock::monotonicMs() const
{
    // The timer starts at the first call, so the count runs from then, not from program start.
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

Clock& Clock::system()
{
    static Clock clock;
    return clock;
}

}
