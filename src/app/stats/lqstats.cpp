/*
 * Runs the statistics dialog, which opens the results file when it is built and closes it when it
 * is destroyed. The display is refilled from the file on every show and after each change to the
 * file. Once, after the first show, the pending result is offered through the save dialog. A 100
 * ms timer keeps the chart's page buttons in step with its page, and any change of window state is
 * queued back to maximised. ShowStatistics builds the dialog for one run and resets the counters
 * only after the dialog has gone.
 */
#include "app/stats/lqstats.h"

#include "app/stats/lqsaver.h"
#include "engine/history/statisticscounters.h"
#include "services/language/lqzml.h"
#include "services/language/translateform.h"
#include "services/storage/readsys.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// A small table; with a red cross over it for "clear", with its middle row marked for "delete row".
QIcon tableIcon(bool wholeTable)
{
    // A 24x24 transparent picture: a grey-framed white table with row lines at y 8, 13 and 18 and
    // one column line at x 9.
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(2, 3, 19, 17);
    for (int y = 8; y < 20; y += 5)
        p.drawLine(2, y, 21, y);
    p.drawLine(9, 3, 9, 20);
    if (wholeTable) {
        p.setPen(QPen(QColor(200, 0, 0), 3));
        p.drawLine(6, 7, 18, 19);
        p.drawLine(18, 7, 6, 19);
    } else {
        p.fillRect(3, 9, 18, 4, QColor(200, 0, 0));
    }
    return QIcon(picture);
}

// Narrows a 64-bit difference into the int32 range, so a difference of 2^31 + 5 becomes INT32_MAX
// instead of wrapping around.
int32_t clampToInt32(qint64 value)
{
    return static_cast<int32_t>(std::clamp<qint64>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}

TLqStats_::TLqStats_(const QString& resultsPath, const lintora::platform::Clock& clock, QWidget* parent)
    : QDialog(parent)
    , Results(new lintora::app::ResultsTableModel(this))
    , m_clock(clock)
    , m_timer1(new QTimer(this))
{
    // The file is opened before setupUi, so when opening throws, construction stops before any
    // widget is built.
    m_file.OpenResultsFile(resultsPath);
    setupUi(this);
    StringGrid1->setModel(Results);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    ToolButton1->setIcon(tableIcon(true));
    ToolButton2->setIcon(tableIcon(false));
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    StringGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    StringGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    const int rowHeight = StringGrid2->verticalHeader()->defaultSectionSize();
    // The summary grid holds exactly its two rows, best and lowest, plus its frame; each label
    // beside it is one row tall.
    StringGrid2->setFixedHeight(2 * rowHeight + 2 * StringGrid2->frameWidth());
    Label1->setFixedHeight(rowHeight);
    Label2->setFixedHeight(rowHeight);

    connect(SpeedButton1, &QToolButton::clicked, this, &TLqStats_::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TLqStats_::SpeedButton2Click);
    connect(ToolButton1, &QToolButton::clicked, this, &TLqStats_::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TLqStats_::ToolButton2Click);
    Chart1->OnMouseMove = [this](Qt::MouseButtons b, Qt::KeyboardModifiers m, QPoint pos) { Chart1MouseMove(b, m, pos); };
    m_timer1->setInterval(100);
    connect(m_timer1, &QTimer::timeout, this, &TLqStats_::Timer1Timer);
    m_timer1->start();
    keepMaximised();
}

TLqStats_::~TLqStats_()
{
    m_file.CloseResultsFile();
}

void TLqStats_::SetPendingResult(int32_t seconds, int32_t characters)
{
    m_pendingSeconds = seconds;
    m_pendingCharacters = characters;
}

void TLqStats_::FormActivate()
{
    if (m_pendingCharacters == 0 || m_pendingSeconds == 0)
        return;
    TLqSaveR_ save(this);
    TranslateForm(&save);
    save.ShowResult(m_pendingSeconds, m_pendingCharacters, m_clock.now());
    // Cancelling or closing the save dialog leaves the file untouched; only acceptance appends the
    // result and refills the display.
    if (save.exec() != QDialog::Accepted)
        return;
    m_file.AppendCurrentResult(m_pendingSeconds, m_pendingCharacters, m_clock);
    FillDisplay();
}

void TLqStats_::Timer1Timer()
{
    const int pages = Chart1->NumPages();
    const int page = Chart1->Page();
    // For example, with 3 pages on page 3, next is disabled and previous is enabled; with a single
    // page both are disabled.
    SpeedButton2->setEnabled(pages > 1 && pages > page);
    SpeedButton1->setEnabled(pages > 1 && page > 1);
}

void TLqStats_::SpeedButton1Click()
{
    if (Chart1->Page() > 1)
        Chart1->SetPage(Chart1->Page() - 1);
}

void TLqStats_::SpeedButton2Click()
{
    if (Chart1->Page() < Chart1->NumPages())
        Chart1->SetPage(Chart1->Page() + 1);
}

void TLqStats_::ToolButton1Click()
{
    QMessageBox box(QMessageBox::NoIcon, T("Внимание!"), T("Подтвердите очистку всей таблицы результата!"),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.button(QMessageBox::Cancel)->setText(T("Отмена"));
    if (box.exec() != QMessageBox::Ok)
        return;
    m_file.ClearResults();
    FillDisplay();
}

void TLqStats_::ToolButton2Click()
{
    // The file counts rows from 1, as the bar numbering in FillDisplay does, while the view counts
    // from 0.
    m_file.DeleteResult(StringGrid1->currentIndex().row() + 1);
    FillDisplay();
}

void TLqStats_::Chart1MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos)
{
    if (buttons != Qt::NoButton || modifiers != Qt::NoModifier)
        return;
    // The old text is cleared first, so moving off every bar leaves no box on screen.
    Chart1->SetHoverText(pos, QString());
    const int k = Chart1->BarIndexAt(pos);
    if (k >= 0 && k < ResultLabels.size())
        Chart1->SetHoverText(pos, ResultLabels.at(k));
}

void TLqStats_::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FillDisplay();
    if (!m_activated) {
        m_activated = true;
        // The call is queued so the dialog is on screen before the save dialog opens over it;
        // m_activated stops later shows from offering the result again.
        QMetaObject::invokeMethod(this, &TLqStats_::FormActivate, Qt::QueuedConnection);
    }
}

void TLqStats_::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    const Qt::WindowStates sizing = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    // Any state other than exactly maximised (minimised, full screen or restored) is queued back
    // to maximised. Queuing lets the current state change finish first.
    if (event->type() == QEvent::WindowStateChange && (windowState() & sizing) != Qt::WindowMaximized)
        QMetaObject::invokeMethod(this, &TLqStats_::keepMaximised, Qt::QueuedConnection);
}

void TLqStats_::done(int result)
{
    // The timer stops before the dialog ends, so no tick reaches the chart after closing.
    m_timer1->stop();
    QDialog::done(result);
}

void TLqStats_::keepMaximised()
{
    // Without a window manager nothing else would size the window to the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

void ShowStatistics(int32_t P, const lintora::platform::Clock& clock)
{
    {
        // The inner block destroys the dialog, and with it closes the file, before the counters
        // change. When the constructor throws, the reset below never runs.
        TLqStats_ form(GetResultsPath(), clock, QApplication::activeWindow());
        TranslateForm(&form);
        // The characters are the text advance since the last reset: P 5000 after position 3200
        // gives 1800.
        form.SetPendingResult(StatisticsSeconds, clampToInt32(qint64(P) - StatisticsPosition));
        form.exec();
    }
    StatisticsSeconds = 0;
    StatisticsPosition = P;
}
