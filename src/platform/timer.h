#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace lintora::platform {

// A periodic timer on the main thread with the Windows timer's granularity. Intervals below the
// quantum (15.625 ms, 64 Hz) run at the quantum; the n-th tick is due at start + n * period, so
// ticks never drift. A tick that is late by more than a period is merged with the next, as the
// system merges pending timer messages. Longer intervals are exact milliseconds.
class PlatformTimer : public QObject {
    Q_OBJECT
public:
    static constexpr double kQuantumMs = 15.625;

    explicit PlatformTimer(QObject* parent = nullptr);

    // Milliseconds as set; 0 means "the quantum" as well.
    void setInterval(int ms);
    int interval() const { return m_interval; }
    // Period actually used, in milliseconds.
    double periodMs() const;

    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    void start() { setEnabled(true); }
    void stop() { setEnabled(false); }
    // Number of the last tick done with since the start: fired, or merged into the one that fires
    // next. Inside a timeout handler, the tick being handled is one more than the value read in
    // the previous handler.
    qint64 lastTick() const { return m_tickNumber; }

    // Scheduling rule, exposed for tests: given the last tick fired and the time elapsed since
    // start, the tick to fire next (late ticks merged) and the whole milliseconds to wait for it.
    struct Next {
        qint64 tick;
        int waitMs;
    };
    static Next nextTick(qint64 lastTick, double elapsedMs, double periodMs);

signals:
    void timeout();

private:
    void scheduleNext();
    void fire();

    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_interval = 1000;
    bool m_enabled = false;
    qint64 m_tickNumber = 0;
};

}
