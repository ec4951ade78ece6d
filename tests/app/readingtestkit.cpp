/*
 * Supports GUI tests of the reading window. It builds a text of numbered portions and opens it
 * through the window's controller, and answers or closes modal windows from a polling timer. It
 * also sends synthetic key and mouse events, and runs the event loop until a condition holds.
 * MessageCatcher acts only when its 20 ms timer fires, so an event loop must be running, such as a
 * modal exec or waitUntil.
 */
#include "readingtestkit.h"

#include "folderchooser.h"
#include "testutil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMessageBox>
#include <QThread>

namespace lintora::test {

QByteArray portionsText(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "Portion " + QByteArray::number(i) + (i + 1 < count ? " of the text.\r\n" : " ends the text");
    return text;
}

bool openPortions(TMFLintora& w, const QTemporaryDir& folder, const QString& name, int count)
{
    const QString path = put(folder.filePath(name), portionsText(count));
    if (!w.Controller().OpenDocument(path))
        return false;
    // The opened text must report an IndexCount one below count, e.g. 2 for 3 portions; on a
    // mismatch the count seen is logged before false is answered.
    const int got = w.Controller().ReadTextFile1().IndexCount();
    if (got != count - 1)
        qWarning("portions: %d", got + 1);
    return got == count - 1;
}

MessageCatcher::MessageCatcher(QMessageBox::StandardButton answer)
    : m_answer(answer)
{
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        // A folder chooser is served only when folderToChoose is set; otherwise it falls through
        // and is closed like any other modal window.
        if (chooser && chooser->isVisible() && !folderToChoose.isEmpty()) {
            choosers << chooser->windowTitle() + QLatin1Char('|') + chooser->directory().absolutePath();
            chooseFolderIn(*chooser, folderToChoose);
            return;
        }
        if (modal && !box) {
            m_others << modal->objectName();
            modal->close();
            return;
        }
        if (!box)
            return;
        // The box is recorded first, then answered with m_answer.
        m_boxes.push_back(seeBox(*box));
        answerBox(*box, m_answer);
    });
    m_timer.start();
}

void typeKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

void clickAt(QWidget* w, QPoint at, QPoint drag)
{
    const QPoint end = at + drag;
    // The release lands at at + drag; with a null drag no move is sent and press and release share
    // one point, a plain click. The move carries LeftButton as held, so the widget sees a drag.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    if (!drag.isNull()) {
        QMouseEvent move(QEvent::MouseMove, QPointF(end), QPointF(w->mapToGlobal(end)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(end), QPointF(w->mapToGlobal(end)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // done() is tested before any wait, so a condition already true returns at once. The deadline
    // is checked only after done() fails, and each round processes events for up to 20 ms, then
    // sleeps 5 ms.
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void chooseTestFont(TFontSpec& font)
{
    font.font = QFont(QStringLiteral("DejaVu Serif"));
    font.font.setPixelSize(30);
    font.height = -30;
    font.charSet = 177;
    font.color = 0x00FF00;
}

}
