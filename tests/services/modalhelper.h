#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `act` on the next modal window once it is shown (from inside its own event loop), so a
// test can look at a window that a blocking call opens and close it. The watcher gives up after
// ten seconds so a window that never appears cannot hang the test (the call then fails on its
// own terms).
inline void whenModalShown(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    auto* waited = new int(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if ((modal && modal->isVisible()) || ++*waited > 1000) {
            timer->stop();
            timer->deleteLater();
            delete waited;
            if (modal && modal->isVisible())
                act(modal);
        }
    });
    timer->start();
}
