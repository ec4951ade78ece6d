#pragma once

// Helpers of the statistics window tests: results files made of records, and watching for the
// modal windows that a blocking call opens.

#include "engine/history/resultsfile.h"
#include "engine/history/statisticscounters.h"
#include "services/storage/readsys.h"
#include "testutil.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace lintora::test {

// 01.03.2024 and 12:00:00.
inline constexpr double kDay = 45352.0;
inline constexpr double kNoon = 0.5;

inline QByteArray resultRecord(int32_t seconds, int32_t characters, double date = kDay, double time = kNoon)
{
    TReadingResult r {};
    r.Date = date;
    r.Time = time;
    r.Seconds = seconds;
    r.Characters = characters;
    return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
}

// Records of one minute each with the given speeds.
inline QByteArray resultsWithSpeeds(std::initializer_list<int32_t> speeds)
{
    QByteArray bytes;
    for (int32_t speed : speeds)
        bytes += resultRecord(60, speed);
    return bytes;
}

// Writes the program's results file and restarts the counters.
inline QString putResults(const QByteArray& bytes)
{
    StatisticsSeconds = 0;
    StatisticsPosition = 0;
    return put(GetResultsPath(), bytes);
}

// Runs act on the next shown modal window of class W, from inside its own event loop. After ten
// seconds without one the test fails and every modal window is closed, so nothing hangs.
template <class W>
void whenModal(std::function<void(W*)> act)
{
    auto* timer = new QTimer;
    auto* waited = new int(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, act = std::move(act)] {
        W* window = qobject_cast<W*>(QApplication::activeModalWidget());
        const bool shown = window && window->isVisible();
        if (!shown && ++*waited <= 1000)
            return;
        timer->stop();
        timer->deleteLater();
        delete waited;
        if (shown) {
            act(window);
            return;
        }
        ADD_FAILURE() << "no modal " << W::staticMetaObject.className() << " appeared";
        while (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    timer->start();
}

}
