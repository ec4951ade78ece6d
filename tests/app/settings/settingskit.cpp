/*
 * Test helpers for the settings dialogs. ModalAnswers polls for the active modal window every 10
 * ms and hands it to the first queued step, and the step factories below build those steps for
 * message boxes, colour dialogs and file dialogs. RecordingHost is a parent window with a display
 * panel that logs every message delivered to it, together with what the panel's live record would
 * show at that moment. goodSettings supplies a record that is valid in every field, and waitFor
 * pumps the event loop until a condition holds.
 */
#include "settings/settingskit.h"

#include "apptestkit.h"
#include "folderchooser.h"

#include "app/settings/lqtundlg.h"
#include "engine/display/videopanel.h"
#include "platform/tcolor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QThread>

#include <cstring>
#include <memory>

namespace lintora::test {

// The steps are copied into a deque so that tick can drop each one from the front as it succeeds.
// The timer is a member, so it stops when the object is destroyed and no step outlives its scope.
ModalAnswers::ModalAnswers(std::vector<Step> steps)
    : m_steps(steps.begin(), steps.end())
{
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswers::tick);
    m_timer.start(10);
}

ModalAnswers::~ModalAnswers() = default;

// Only the front step is offered the window. A step that returns false stays queued and is offered
// the current modal again on the next tick, so a step can wait for a dialog that is still being
// set up.
void ModalAnswers::tick()
{
    // An invisible modal is skipped because a closing dialog can still be reported as the active
    // modal for a moment.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (!m_steps.empty()) {
        if (m_steps.front()(modal))
            m_steps.pop_front();
        return;
    }
    // Once the steps run out, any further modal is logged by class name and title and dismissed,
    // so a surprise dialog cannot block the test's event loop forever.
    unexpected << QString::fromLatin1(modal->metaObject()->className()) + QStringLiteral(" ") + modal->windowTitle();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(modal, &escape);
}

// A window that is not a QMessageBox is left for a later tick, with the step still queued. The
// caption and text are recorded before the button is pressed, while the box is still alive.
ModalAnswers::Step pressInBox(QMessageBox::StandardButton button, QStringList* seen)
{
    return [button, seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        if (seen)
            *seen << box->windowTitle() << box->text();
        answerBox(*box, button);
        return true;
    };
}

ModalAnswers::Step pickColour(const QColor& colour)
{
    return [colour](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        if (!dialog)
            return false;
        dialog->setCurrentColor(colour);
        dialog->accept();
        return true;
    };
}

// The counter lives behind a shared pointer, so the lambda need not be mutable and every copy of
// the step counts the same tries. At one try per 10 ms tick, 3000 tries is about 30 seconds.
ModalAnswers::Step pickFile(const QString& path)
{
    auto tries = std::make_shared<int>(0);
    return [path, tries](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return false;
        if (choosePathIn(*dialog, path))
            return true;
        // Not taken yet: tried again on a later tick, for as long as a loaded machine may need.
        if (++*tries < 3000)
            return false;
        // When the dialog has not taken the path in time, the test is failed and the dialog
        // rejected. Returning true then drops the step, so later modals are still answered.
        ADD_FAILURE() << "the file dialog did not take " << path.toStdString();
        dialog->reject();
        return true;
    };
}

RecordingHost::RecordingHost(QSize readingArea)
    : area(new QWidget(this))
    , panel(new TVideoPanel(area))
{
    // The window gets a 50-pixel margin on every side of the reading area, which the panel fills.
    // With the default 602×402 area, the window is 702×502 and the area sits at (50,50).
    resize(readingArea + QSize(100, 100));
    area->setGeometry(QRect(QPoint(50, 50), readingArea));
    panel->setGeometry(QRect(QPoint(0, 0), readingArea));
}

lintora::platform::LRESULT RecordingHost::handleMessage(quint32 msg, lintora::platform::WPARAM wParam,
                                                        lintora::platform::LPARAM lParam)
{
    // The shows flag is computed from the panel's live record at the moment the message arrives,
    // not from a copy. A test can therefore see what a main window would have drawn at that point.
    const TDisplaySettings& s = panel->Settings();
    // The flag is true only when ShowSpeedPanel is exactly 1, so a stored 2 gives false.
    // StatusIndicators counts as on when it is any non-zero value, and every other message records
    // false.
    const bool shows = msg == TLqTunDLG_::WM_APPLYSPEEDINDICATOR ? s.ShowSpeedPanel == 1
        : msg == TLqTunDLG_::WM_APPLYSTATUSBAR                    ? s.StatusIndicators != 0
                                                                  : false;
    posted.push_back({msg, wParam, lParam, shows});
    return 0;
}

// Google Test finds this overload and uses it to print Posted values in failure messages. The
// message id is printed in hex, and the stream is switched back to decimal for the rest.
void PrintTo(const RecordingHost::Posted& p, std::ostream* os)
{
    *os << "{0x" << std::hex << p.msg << std::dec << ", " << p.wParam << ", " << p.lParam << ", shows "
        << p.shows << "}";
}

bool RecordingHost::event(QEvent* e)
{
    // Events that deliverPostedMessage accepts are consumed here. Every other event goes to the
    // normal QWidget handling.
    if (lintora::platform::deliverPostedMessage(e, *this))
        return true;
    return QWidget::event(e);
}

TDisplaySettings goodSettings()
{
    using lintora::platform::RGBColor;
    // Fields not set below keep the values zeroDisplaySettings gives them.
    TDisplaySettings s = zeroDisplaySettings();
    s.Alignment = 0x0201;
    s.StatusIndicators = 1;
    s.ShowSpeedPanel = 1;
    s.SpeedPanelLeft = 5;
    s.SpeedPanelTop = 6;
    s.ColorLine = RGBColor(1, 2, 3);
    s.VisibleLine = 1;
    s.ShowReadIndicator = 1;
    s.GroupingRule = grTwoWords;
    s.Font.lfHeight = -32;
    s.Font.lfWidth = 10;
    s.Font.lfWeight = 400;
    s.Font.lfCharSet = 204;
    s.Font.lfOutPrecision = 3;
    // The face name and its terminator easily fit the 32-byte lfFaceName.
    std::strcpy(s.Font.lfFaceName, "DejaVu Sans");
    s.ColorText = RGBColor(10, 20, 30);
    s.ColorPanel = RGBColor(200, 210, 220);
    s.Delay = 150;
    s.ConsiderLength = 1;
    s.LeftPosition = 10;
    s.TopPosition = 20;
    s.RightPosition = 30;
    s.BottomPosition = 40;
    s.StopOnFocusLoss = 1;
    s.PauseCapital = 3;
    s.PauseComma = 4;
    s.PauseSentenceEnd = 5;
    s.PauseLineEnd = 6;
    s.ConsiderRepeats = 1;
    s.StatusBarVisible = 1;
    s.DisplayMode = dmMoveUp;
    s.LineCount = 5;
    s.BlankPause = 1;
    s.BlankLength = 4;
    s.ColorActiveLine = RGBColor(50, 60, 70);
    s.CharsPerStep = 3;
    s.LengthFactor = 40;
    s.Hhag = 15;
    s.Vhag = 25;
    s.WindowStyle = wpTechno;
    s.Profiles[0].ShowHints = 1;
    return s;
}

// pred must be safe to call repeatedly. Each round gives queued events up to 20 ms and then sleeps
// 5 ms.
bool waitFor(const std::function<bool()>& pred, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // pred is checked once more after the loop, so a condition that became true right at the
    // deadline still counts.
    return pred();
}

}
