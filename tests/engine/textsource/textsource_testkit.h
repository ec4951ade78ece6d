/*
 * Test kit for TReadTextFile. Each harness owns a temporary folder, a fake clock and one source.
 * Every callback of the source appends one line to a shared log and checks that the source itself
 * sent it. open writes a file, reopens the source on it and clears the log, so a test sees only
 * the events that follow. Probes and helpers expose the code-page score, the index end-position
 * table and "index.dat" bytes.
 */
#pragma once

#include "engine/indicatorlink.h"
#include "engine/textsource/readtextfile.h"
#include "fakeclock.h"
#include "testutil.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

// Reaches the code-page score, which only the search uses.
struct TReadTextFileProbe {
    // The raw score the searches adjust. Tests compare its value before and after a search.
    static int score(const TReadTextFile& t) { return t.m_codePageScore; }
};

namespace lintora::test {

// Indicator panel double: remembers what it was told, in order.
class RecordingIndicator : public TIndicatorLink {
public:
    // Each setter stores the last value and logs the call. SetPeriodTime stores only, so period
    // changes never appear in the log.
    void SetIndicatorValueMax(qint64 v) override { valueMax = v; log.push_back("max " + std::to_string(v)); }
    void SetIndicatorValue(qint64 v) override { value = v; log.push_back("value " + std::to_string(v)); }
    void SetStartTime(TTime t) override { startTime = t; log.push_back("start"); }
    bool GetTimerIndicatorEnabled() const override { return timerEnabled; }
    void SetTimerIndicatorEnabled(bool on) override
    {
        timerEnabled = on;
        log.push_back(on ? "timer on" : "timer off");
    }
    TTime GetPeriodTime() const override { return period; }
    void SetPeriodTime(TTime t) override { period = t; }

    // -1 marks a value the source never set.
    qint64 valueMax = -1;
    qint64 value = -1;
    TTime startTime = -1;
    bool timerEnabled = true;
    TTime period = 0;
    std::vector<std::string> log;
};

// Text source over files in a temporary folder, with every event written to one log.
class TextSourceHarness {
public:
    TextSourceHarness()
        : source(nullptr, clock)
    {
        // Each event line starts with a word naming the callback, so a test can assert the exact
        // order of events.
        source.OnOpenFile = [this](QObject* s, const QString& name) {
            checkSender(s);
            log.push_back("open " + name.toStdString());
        };
        source.OnErrorOpenFile = [this](QObject* s, const QString& text) {
            checkSender(s);
            log.push_back("error " + text.toStdString());
        };
        source.OnTextIndex = [this](QObject* s, int index, const QByteArray& text) {
            checkSender(s);
            log.push_back("index " + std::to_string(index) + " " + text.toStdString());
        };
        source.OnReadTextFile = [this](QObject* s, bool read, qint64 pos, qint64 size) {
            checkSender(s);
            log.push_back(std::string(read ? "read " : "noread ") + std::to_string(pos) + " " + std::to_string(size));
        };
        source.OnReadBufer = [this](QObject* s, const QByteArray& text, qint64 pos, qint64 size) {
            checkSender(s);
            log.push_back("bufer " + text.toStdString() + " " + std::to_string(pos) + " " + std::to_string(size));
        };
        source.OnEndBufer = [this](QObject* s) {
            checkSender(s);
            log.push_back("end");
        };
    }

    QString path(const QString& name = QStringLiteral("text.txt")) const { return dir.filePath(name); }

    // Writes the file, opens it and clears the log.
    void open(const QByteArray& content, const QString& name = QStringLiteral("text.txt"))
    {
        // Closing first lets one harness reopen on another file. The source, and the code-page
        // score it keeps, stays the same object.
        writeBytes(path(name), content);
        source.CloseFile();
        source.SetFileName(path(name));
        source.OpenFile();
        // Events from opening are dropped, so a test's log begins after open.
        log.clear();
    }

    std::vector<qint64> table() const
    {
        std::vector<qint64> t;
        // Covers indices -1 through IndexCount inclusive, giving IndexCount()+2 entries, each
        // asked with -99 as the second argument.
        for (int i = -1; i <= source.IndexCount(); ++i)
            t.push_back(source.IndexEndPosition(i, -99));
        return t;
    }

    // Once a sender other than the source is seen, senderOk stays false.
    void checkSender(QObject* s) { senderOk = senderOk && s == &source; }

    QTemporaryDir dir;
    // Declared before source, so the clock is constructed first and is there when the source is
    // built with it.
    FakeClock clock{12 * 3600 * 1000}; // noon
    TReadTextFile source;
    std::vector<std::string> log;
    bool senderOk = true;
};

// Int32 little-endian entries, as "index.dat" holds them.
inline QByteArray int32Entries(const std::vector<qint64>& entries)
{
    QByteArray bytes;
    for (qint64 e : entries) {
        // Only the low 32 bits are kept and are written low byte first. For example, 300 (0x12C)
        // becomes 2C 01 00 00.
        const auto v = static_cast<quint32>(e);
        for (int k = 0; k < 4; ++k)
            bytes.append(static_cast<char>((v >> (8 * k)) & 0xFF));
    }
    return bytes;
}

}
