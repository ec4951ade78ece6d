/*
 * Shows one frameless progress window for a conversion, held in a guarded global pointer.
 * ShowConversionProgress opens it centred and waits for it to appear, UpdateConversionProgress
 * hands each step's counts to SetProgress, and CloseConversionProgress closes and deletes it.
 * Painting is driven by processing only non-input events, since the conversion does not return to
 * the event loop. Showing does nothing without a widget application or while a window exists;
 * updating or closing without a window does nothing.
 */
#include "services/conversion/lqscroll.h"

#include "services/conversion/gauge.h"
#include "services/language/lqzml.h"
#include "services/language/translateform.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Guarded: it reads null once the window is deleted, so later calls skip it.
QPointer<TLqScroll_> g_progressWindow;

// Paints and timers, the busy gauge's timer among them, still run; clicks, keys and socket
// notifiers wait until the conversion ends.
constexpr auto kPaintOnly = QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;

void setBackground(QWidget* w, const QColor& color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// A window painted before the window system has mapped it never reaches the screen, and the
// conversion that follows does not run the event loop: wait (briefly) for the first expose.
void waitUntilExposed(const QPointer<TLqScroll_>& w)
{
    // At most one second, polling every 2 ms; the window may be deleted meanwhile, which the
    // QPointer shows as null.
    QDeadlineTimer deadline(1000);
    while (w && !deadline.hasExpired()) {
        QCoreApplication::processEvents(kPaintOnly);
        if (!w || (w->windowHandle() && w->windowHandle()->isExposed()))
            break;
        QThread::msleep(2);
    }
    QCoreApplication::processEvents(kPaintOnly);
}

}

TLqScroll_::TLqScroll_(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("LqScroll_"));
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(442, 73);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    setBackground(Panel1, Qt::black);
    outer->addWidget(Panel1);

    auto* inner = new QVBoxLayout(Panel1);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->setSpacing(0);

    Panel2 = new QLabel(QString::fromUtf8("Подготовка документа к чтению"), Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(25);
    Panel2->setAlignment(Qt::AlignCenter);
    setBackground(Panel2, Qt::blue);
    QPalette text = Panel2->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    Panel2->setPalette(text);
    QFont stripFont(QStringLiteral("MS Sans Serif"));
    stripFont.setPixelSize(13);
    Panel2->setFont(stripFont);
    inner->addWidget(Panel2);

    Gauge1 = new lintora::services::Gauge(Panel1);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setForeColor(QColor(0, 128, 0));
    Gauge1->setBackColor(Qt::white);
    QFont gaugeFont = font();
    gaugeFont.setPixelSize(24);
    Gauge1->setFont(gaugeFont);
    // Until a step reports how far it has come (the document host reports nothing), the gauge
    // shows that work goes on.
    Gauge1->setBusy(true);
    inner->addWidget(Gauge1, 1);
}

// Example: Total 2000 and Position 500 give 25% and end the busy state; Total 0 makes the gauge
// busy again. Only a change of the shown percentage or of the busy state repaints, so callers may
// report every block.
void TLqScroll_::SetProgress(qint64 Total, qint64 Position)
{
    const int before = Gauge1->percentDone();
    const bool wasBusy = Gauge1->isBusy();
    Gauge1->setMaxValue(Total);
    Gauge1->setProgress(Position);
    Gauge1->setBusy(Total <= 0);
    if (Gauge1->percentDone() == before && Gauge1->isBusy() == wasBusy)
        return;
    // repaint rather than update: the gauge must be drawn now, because no event loop runs until
    // the conversion is done.
    Gauge1->repaint();
    QCoreApplication::processEvents(kPaintOnly);
}

void ShowConversionProgress()
{
    if (g_progressWindow || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    auto* w = new TLqScroll_;
    g_progressWindow = w;
    TranslateForm(w);
    w->setWindowTitle(T("Подготовка документа к чтению"));
    w->Panel2->setText(T("Подготовка текста"));
    // Centred on the primary screen; without one the window keeps its default place.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), w->size());
        frame.moveCenter(screen->geometry().center());
        w->move(frame.topLeft());
    }
    w->show();
    waitUntilExposed(g_progressWindow);
    if (g_progressWindow)
        g_progressWindow->repaint();
}

void UpdateConversionProgress(qint64 Total, qint64 Position)
{
    if (g_progressWindow)
        g_progressWindow->SetProgress(Total, Position);
}

void CloseConversionProgress()
{
    if (!g_progressWindow)
        return;
    TLqScroll_* w = g_progressWindow;
    // Cleared before closing, so an update reached while the window closes finds no window.
    g_progressWindow.clear();
    w->close();
    delete w;
}
