// Cost of filling the statistics window: FillDisplay over a results file of 10,000 and of 100,000
// records (file reads, the searches, the table, the labels and the chart's page), against filling
// a bare QTableWidget with the same cell texts in the same run. The goal is at most 1.5 times the
// bare table. Runs alternate, seven of each, and the best of each is printed, so
// load from other programs falls on both alike.

#include "app/stats/lqstats.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

QByteArray makeResults(int count)
{
    QByteArray bytes;
    bytes.reserve(count * 104);
    for (int k = 0; k < count; ++k) {
        TReadingResult r {};
        r.Date = 40000.0 + k / 3;
        r.Time = (k % 86400) / 86400.0;
        r.Seconds = 180 + k % 1000;
        r.Characters = 500 + (k * 7919) % 20000;
        bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return bytes;
}

double elapsedMs(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sresult.dat"));
    for (int count : {10000, 100000}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(makeResults(count)) != qint64(count) * 104)
            return 1;
        file.close();

        // Shown (off screen), on its table page, so the table lays out what it shows at each fill.
        TLqStats_ form(path, lintora::platform::Clock::system());
        form.PageControl1->setCurrentIndex(1);
        form.show();
        const auto fillWindow = [&] {
            form.FillDisplay();
            QApplication::processEvents();
        };
        fillWindow();
        // The same texts, as the window's table shows them.
        std::vector<QString> texts;
        texts.reserve(size_t(count) * 6);
        for (int row = 0; row < count; ++row)
            for (int column = 0; column < 6; ++column)
                texts.push_back(form.Results->CellText(row, column));
        QTableWidget bare(0, 6);
        const auto fillBare = [&] {
            bare.setRowCount(0);
            bare.setRowCount(count);
            for (int row = 0; row < count; ++row)
                for (int column = 0; column < 6; ++column)
                    bare.setItem(row, column, new QTableWidgetItem(texts[size_t(row) * 6 + size_t(column)]));
        };
        double window = 1e300;
        double table = 1e300;
        for (int run = 0; run < 7; ++run) {
            window = std::min(window, elapsedMs(fillWindow));
            table = std::min(table, elapsedMs(fillBare));
        }
        std::printf("%7d results: window %8.1f ms  bare table %8.1f ms  ratio %.2f (goal <= 1.50)\n", count, window,
                    table, window / table);
    }
    return 0;
}
