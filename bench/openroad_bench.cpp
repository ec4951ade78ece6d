// Wall time and peak memory of opening a plain text in the main window (the clean-up copy into the
// reading buffer, the sentence index, the first unit fetched for the display) on generated
// Windows-1251 texts of 20 MB and 200 MB, alternating in one run with the anchor
// `tr -s ' ' <f >g; wc -l g` in the same folder. The buffer is flushed to disk on the way, so the
// anchor is also timed with `sync g`. Run with QT_QPA_PLATFORM=offscreen; prints a table, never
// fails on time.

#include "app/mainwindow/tmflintora.h"
#include "platform/application.h"
#include "platform/codepage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kWords[] = {"чтение", "быстрое", "текст", "слово", "книга", "страница", "предложение", "и",
                              "в", "на", "тренажер", "скорость", "Москва", "ёлка", "reading", "speed"};

// A cp1251 text of about size bytes: sentences with doubled spaces and empty lines to clean up.
bool writeText(const QString& path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    std::vector<QByteArray> words;
    for (const char* w : kWords)
        words.push_back(lintora::platform::cp1251(w));
    QRandomGenerator rng(11);
    QByteArray chunk;
    qint64 written = 0;
    while (written < size) {
        chunk.clear();
        while (chunk.size() < (1 << 20)) {
            const int n = 6 + rng.bounded(14);
            for (int i = 0; i < n; ++i) {
                chunk += words[rng.bounded(int(words.size()))];
                chunk += rng.bounded(4) == 0 ? "  " : " ";
            }
            chunk += rng.bounded(6) == 0 ? ".\r\n\r\n" : ". ";
        }
        if (f.write(chunk) != chunk.size())
            return false;
        written += chunk.size();
    }
    return true;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The peak resident size since the last reset, in KB; resetPeak starts a new span.
long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLong();
    return -1;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double runShell(const QString& folder, const QString& script)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    p.waitForFinished(-1);
    return double(t.nsecsElapsed()) / 1e6;
}

}

int main(int argc, char** argv)
{
    lintora::platform::LintoraApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/openroad-XXXXXX"));
    TMFLintora window(true);
    lintora::app::ReadingController& c = window.Controller();

    std::printf("%-8s %6s %12s %12s %14s %10s %12s\n", "size", "round", "open ms", "anchor ms", "anchor+sync ms",
                "open/anc", "peak MB");
    for (const qint64 mb : {qint64(20), qint64(200)}) {
        const QString text = folder.filePath(QStringLiteral("f%1.txt").arg(mb));
        if (!writeText(text, mb << 20)) {
            std::printf("cannot write %lld MB\n", static_cast<long long>(mb));
            return 1;
        }
        const int rounds = mb > 100 ? 3 : 5;
        std::vector<double> ours, anchor, anchorSync;
        long peak = 0;
        for (int round = 0; round < rounds; ++round) {
            resetPeak();
            QElapsedTimer t;
            t.start();
            const bool opened = c.OpenDocument(text);
            while (opened && c.ReadTextFile1().PositionText() == 0 && t.elapsed() < 600000)
                QApplication::processEvents();
            ours.push_back(double(t.nsecsElapsed()) / 1e6);
            peak = std::max(peak, peakKb());
            anchor.push_back(runShell(folder.path(), QStringLiteral("tr -s ' ' <'%1' >g; wc -l g >/dev/null").arg(text)));
            anchorSync.push_back(
                runShell(folder.path(), QStringLiteral("tr -s ' ' <'%1' >g; wc -l g >/dev/null; sync g").arg(text)));
            std::printf("%5lldMB %6d %12.0f %12.0f %14.0f %9.2fx %12.1f%s\n", static_cast<long long>(mb), round,
                        ours.back(), anchor.back(), anchorSync.back(), ours.back() / anchor.back(), peak / 1024.0,
                        opened ? "" : "  (NOT OPENED)");
        }
        std::printf("%5lldMB %6s %12.0f %12.0f %14.0f %9.2fx (goal <= 1.5x; with sync %.2fx)\n",
                    static_cast<long long>(mb), "median", median(ours), median(anchor), median(anchorSync),
                    median(ours) / median(anchor), median(ours) / median(anchorSync));
        QFile::remove(text);
    }
    return 0;
}
