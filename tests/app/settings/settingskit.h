#pragma once

#include "engine/displaysettings.h"
#include "platform/copies/windowmessage.h"

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <ostream>
#include <vector>

class TVideoPanel;

namespace lintora::test {

// Answers the modal windows that open while it lives, one step each, in order. A modal window
// that no step is left for is closed with Escape and noted in unexpected.
class ModalAnswers : public QObject {
public:
    using Step = std::function<bool(QWidget* modal)>; // true when it answered this window
    explicit ModalAnswers(std::vector<Step> steps = {});
    ~ModalAnswers() override;
    bool allAnswered() const { return m_steps.empty(); }
    QStringList unexpected;

private:
    void tick();
    QTimer m_timer;
    std::deque<Step> m_steps;
};

// Presses a button of a message box (a box without it fails the test); its caption and text go
// to seen when given.
ModalAnswers::Step pressInBox(QMessageBox::StandardButton button, QStringList* seen = nullptr);
// Picks a colour in a colour dialog and accepts it.
ModalAnswers::Step pickColour(const QColor& colour);
// Types a file's path into a file dialog and opens it, again on later ticks until the dialog
// takes it.
ModalAnswers::Step pickFile(const QString& path);

// A main window that records the messages posted to it, with a reading area and a display panel.
class RecordingHost : public QWidget, public lintora::platform::WindowMessageReceiver {
public:
    struct Posted {
        quint32 msg;
        lintora::platform::WPARAM wParam;
        lintora::platform::LPARAM lParam;
        // What a main window that reads the live record on arrival would show: the speed
        // indicator for 0x402 (ShowSpeedPanel exactly 1), the status indicators for 0x403.
        bool shows;
        bool operator==(const Posted&) const = default;
    };
    explicit RecordingHost(QSize readingArea = QSize(602, 402));
    lintora::platform::LRESULT handleMessage(quint32 msg, lintora::platform::WPARAM wParam,
                                             lintora::platform::LPARAM lParam) override;
    std::vector<Posted> posted;
    QWidget* area;
    TVideoPanel* panel;

protected:
    bool event(QEvent* e) override;
};

void PrintTo(const RecordingHost::Posted& p, std::ostream* os);

// A record whose every field the dialog edits holds a value its controls can show.
TDisplaySettings goodSettings();

// Runs the event loop until pred holds or timeoutMs passed; answers pred().
bool waitFor(const std::function<bool()>& pred, int timeoutMs = 10000);

}
