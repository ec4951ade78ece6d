#pragma once

#include "handoff_testkit.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace lintora::test {

// One run of the brozpick program (the one built here, or the one LINTORA_BROZPICK names), driven
// by xdotool's mouse as a user drives it. Killed when still running at the end.
class Brozpick {
public:
    explicit Brozpick(const QStringList& words = {}, const QString& folder = {});
    ~Brozpick();
    Brozpick(const Brozpick&) = delete;
    Brozpick& operator=(const Brozpick&) = delete;

    qint64 pid() const { return m_process.processId(); }
    // Its window; 0 when none is shown in time.
    unsigned long window();
    // Clicks at a point of the window's client area.
    bool click(int x, int y);
    // Checks the radio of a mode (1 to 3) and clicks "Читать".
    bool read(int mode);
    // The text of the message box it shows (as a screen reader reads it), then answered with Enter
    // as a user answers it; "" when it shows none within timeoutMs.
    QString answerMessage(int timeoutMs = 120000);
    // Its exit code once it ended by itself; -1 when it did not end in time or did not end well.
    int exitCode(int timeoutMs = 30000);
    // True once it has ended, however.
    bool hasEnded() { return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(0); }
    // True when it ended by itself with status 0 in time.
    bool endsWell(int timeoutMs = 30000);
    // Shows its window, reads in `mode` and ends well: true when all went as a user's run goes.
    bool readsAndEnds(int mode) { return window() != 0 && read(mode) && endsWell(); }
    // Its window's title.
    QString title();

private:
    QProcess m_process;
    unsigned long m_window = 0;
};

// What the hand-over file holds before a test hands anything over.
inline const QByteArray kEarlier = "earlier text\r\n";

// A test of brozpick on a private session bus with the accessibility bus: the hand-over file
// (holding kEarlier) and a recording receiving program are named in the registry.
class BrozpickTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Runs brozpick with the mode's radio and "Читать"; the hand-over file's bytes after it.
    QByteArray readThroughBrozpick(int mode);

    QTemporaryDir m_dir;
    QString file;
    std::unique_ptr<RecordingProgram> program;
};

// The top-most browser's page read now in `mode` (as brozpick's modes), in this process; nothing
// when there is no page or it could not be read.
std::optional<QString> readPageNow(int mode);

// True once the top-most browser's page reads in `mode` (as brozpick's modes) as a text holding
// `snippet`. Waits up to four minutes: a page of megabytes takes a browser a while on a busy
// machine.
bool waitUntilReads(int mode, const QString& snippet);
// waitUntilReads for the whole page.
inline bool waitUntilReadable(const QString& snippet)
{
    return waitUntilReads(1, snippet);
}

}
