/*
 * Builds lintorap's small reading window: a tool bar of drawn pictures, the engine's video panel,
 * a three-part status bar and a context menu, all bound to a ReadingController for the mini
 * profile. Texts come from other programs through handleMessage or from the open command, and when
 * one ends the controller's OnTextEnded starts TimerClose. closeEvent defers every close except
 * the one CloseNow asks for to the next TimerClose tick. That tick waits while a modal dialog is
 * open or the controller is busy, then fades the opacity to zero and closes for real. The flags
 * m_closeAsked and m_closeNow, together with the state of TimerClose, tell a pending close from an
 * armed end-of-text close.
 */
#include "altwin/lintorap/wilintora.h"

#include "altwin/profilebounds.h"
#include "altwin/statuspanels.h"
#include "app/reading/documentdialog.h"
#include "app/start/startword.h"
#include "engine/display/videopanel.h"
#include "platform/color.h"
#include "platform/timer.h"
#include "services/conversion/textfiles.h"
#include "services/language/lqzml.h"
#include "services/language/translateform.h"
#include "services/storage/readsys.h"

#include <QFileInfo>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

using namespace lintora::app;
using namespace lintora::platform;

namespace {

constexpr TColor kWhite = RGBColor(255, 255, 255);
constexpr TColor kBlack = RGBColor(0, 0, 0);
// Side of the tool bar's pictures and icons, in pixels.
constexpr int kImageSize = 54;
// Opacity falls by this much per fade step, from 255 to 0 in 51 steps.
constexpr int kFadeStep = 5;

// A picture of the tool bar's image lists: a round plate with a sign of the command; the hot
// picture is lighter.
QPixmap toolPicture(int index, bool hot)
{
    QPixmap pixmap(kImageSize, kImageSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor plate = hot ? QColor(90, 150, 230) : QColor(40, 90, 170);
    p.setBrush(plate);
    p.setPen(QPen(QColor(20, 40, 90), 2));
    p.drawEllipse(3, 3, kImageSize - 6, kImageSize - 6);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Only the indexes named here get their own sign; any other, such as 11 for the read state of
    // the pause button, falls to the triangle below.
    switch (index) {
    case 0: // open: a folder
        p.drawRect(15, 20, 24, 16);
        p.drawLine(15, 20, 22, 15);
        break;
    case 5: // find: a lens
        p.drawEllipse(15, 15, 16, 16);
        p.drawLine(29, 29, 38, 38);
        break;
    case 6: // font: a letter
        p.drawLine(17, 38, 27, 15);
        p.drawLine(27, 15, 37, 38);
        p.drawLine(21, 30, 33, 30);
        break;
    case 7: // settings: sliders
        for (int y : {19, 27, 35})
            p.drawLine(16, y, 38, y);
        break;
    case 10: // pause
        p.drawLine(22, 17, 22, 37);
        p.drawLine(32, 17, 32, 37);
        break;
    default: // read: a triangle
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(21, 16), QPoint(38, 27), QPoint(21, 38)}));
        break;
    }
    return pixmap;
}

QIcon toolIcon(int index)
{
    // The plain picture is used for the Normal mode and the lighter one for the Active mode, which
    // Qt uses while the user interacts with the button.
    QIcon icon;
    icon.addPixmap(toolPicture(index, false), QIcon::Normal);
    icon.addPixmap(toolPicture(index, true), QIcon::Active);
    return icon;
}

}

TWILintora::TWILintora(QWidget* parent)
    : ReadingFrame(parent)
{
    setObjectName(QStringLiteral("WILintora"));
    setWindowTitle(QString::fromUtf8("Lintora - скорочтение документов Word и Internet Explorer"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    setMinimumSize(MinWidth, MinHeight);
    setGeometry(285, 147, 586, 450);

    // A controller for the tag p and the mini profile; it keeps no history of read texts for this
    // window.
    m_controller = std::make_unique<ReadingController>(*this, QStringLiteral("p"), wpMini);
    m_controller->SetKeepsHistory(false);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Central"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // buildToolBar creates m_panel2, so it must run before the panel is added to the column.
    buildToolBar();
    column->addWidget(m_panel2);
    // m_video must exist before buildPopupMenu, which hangs the context menu on it.
    m_video = new TVideoPanel(central);
    m_video->setObjectName(QStringLiteral("VideoPanel1"));
    m_video->SetInterval(1);
    m_video->SetHhag(100);
    m_video->SetVhag(100);
    m_video->SetColorPanel(kWhite);
    m_video->SetColorLine(kBlack);
    m_video->SetVisibleLine(false);
    m_video->SetLeftPosition(0);
    m_video->SetTopPosition(0);
    m_video->SetRightPosition(0);
    m_video->SetBottomPosition(0);
    column->addWidget(m_video, 1);
    setCentralWidget(central);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    lintora::altwin::addStatusPanels(m_statusBar, {{300, false}, {100, true}, {100, true}});
    setStatusBar(m_statusBar);

    m_openDialog = new lintora::services::OpenDialogDescription(this);
    m_openDialog->setObjectName(QStringLiteral("OpenDialog1"));
    // TimerSS runs for the window's whole life and refreshes the pause button every 500 ms.
    m_timerSS = new PlatformTimer(this);
    m_timerSS->setObjectName(QStringLiteral("TimerSS"));
    m_timerSS->setInterval(500);
    m_timerSS->start();
    // TimerClose is not started here; the end of a text, closeEvent, or a refused new text starts
    // it, and each tick goes to TimerCloseTimer.
    m_timerClose = new PlatformTimer(this);
    m_timerClose->setObjectName(QStringLiteral("TimerClose"));
    m_timerClose->setInterval(100);
    connect(m_timerSS, &PlatformTimer::timeout, this, &TWILintora::TimerSSTimer);
    connect(m_timerClose, &PlatformTimer::timeout, this, &TWILintora::TimerCloseTimer);

    ReadingWidgets widgets;
    widgets.VideoPanel1 = m_video;
    widgets.LoPanel = m_statusBar;
    widgets.ReadingPanel = m_video;
    m_controller->Bind(widgets);
    m_controller->ReadTextFile1().SetTimerIndicatorEnabled(false);
    // The end of a text arms the close; handleMessage and LqButton_1Click call it off when a new
    // text comes.
    m_controller->OnTextEnded = [this] { m_timerClose->start(); };
    // The display's click toggles the show; resizes redraw it.
    m_video->OnResize = [this](QObject*) { m_video->Redraw(); };
    buildPopupMenu();
    // FormCreate comes last so the loaded settings reach widgets that already exist.
    FormCreate();
}

TWILintora::~TWILintora() = default;

void TWILintora::buildToolBar()
{
    m_panel2 = new QWidget(this);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    m_panel2->setFixedHeight(77);
    auto* row = new QHBoxLayout(m_panel2);
    row->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(m_panel2);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(kImageSize, kImageSize));
    m_toolBar->setMovable(false);
    m_toolBar->setMinimumHeight(74);
    row->addWidget(m_toolBar);
    // Each button takes its object name, caption, picture index and click handler; the names let
    // Button find them again.
    const auto add = [this](const char* name, const char* caption, int image, auto handler) {
        auto* b = new QToolButton(m_toolBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(caption));
        b->setIcon(toolIcon(image));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(kImageSize, kImageSize));
        // At least the design size; a longer translated caption widens its button.
        b->setMinimumSize(62, 74);
        b->setFixedHeight(74);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, handler);
        m_toolBar->addWidget(b);
    };
    add("LqButton_1", "Открыть", 0, [this] { LqButton_1Click(); });
    add("LqButton_6", "Поиск", 5, [this] { m_controller->LqButton_6Click(); });
    add("LqButton_7", "Шрифт", 6, [this] { m_controller->LqButton_7Click(); });
    add("LqButton_8", "Настройки", 7, [this] { LqButton_8Click(); });
    add("ToolButtonSS", "Пауза", 10, [this] { ToolButtonSSClick(); });
}

void TWILintora::buildPopupMenu()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupVideoPanel"));
    const auto item = [this](QMenu* menu, const char* name, const char* caption, auto handler) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    item(m_popup, "N3", "Выбрать шрифт", [this] { m_controller->LqButton_7Click(); });
    QMenu* n4 = m_popup->addMenu(QString::fromUtf8("Выравнивание текста"));
    n4->setObjectName(QStringLiteral("N4"));
    QMenu* n5 = n4->addMenu(QString::fromUtf8("по горизонтали"));
    n5->setObjectName(QStringLiteral("N5"));
    QMenu* n6 = n4->addMenu(QString::fromUtf8("по вертикали"));
    n6->setObjectName(QStringLiteral("N6"));
    item(n5, "N7", "по левому краю", [this] { m_controller->SetTextAlignment(1, 0); });
    item(n5, "N8", "по центру", [this] { m_controller->SetTextAlignment(1, 1); });
    item(n5, "N9", "по правому краю", [this] { m_controller->SetTextAlignment(1, 2); });
    item(n6, "N10", "по верхнему краю", [this] { m_controller->SetTextAlignment(0, 0); });
    item(n6, "N11", "по центру", [this] { m_controller->SetTextAlignment(0, 1); });
    item(n6, "N12", "по нижнему краю", [this] { m_controller->SetTextAlignment(0, 2); });
    item(m_popup, "N1", "Настройка программы", [this] { LqButton_8Click(); });
    m_video->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_video, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popup->popup(m_video->mapToGlobal(at)); });
}

// Looks the button up by object name among all descendants; answers null when none has that name.
QToolButton* TWILintora::Button(const char* name) const
{
    return findChild<QToolButton*>(QString::fromLatin1(name));
}

void TWILintora::FormCreate()
{
    m_openDialogFolder = GetMyDocumentsFolder();
    m_openDialog->Filter = GetOpenFilter();
    m_alpha = 255;
    setWindowOpacity(1.0);
    // Settings are loaded before applyProfile and the status bar read them.
    m_controller->LoadSettings();
    applyProfile();
    m_statusBar->setVisible(m_video->Settings().StatusIndicators != 0);
}

void TWILintora::applyProfile()
{
    const TWindowProfile& p = m_video->Settings().Profiles[wpMini];
    m_panel2->setVisible(p.ShowToolBar != 0);
    // States 0, 1 and 2 mean normal, minimized and maximized, as FormClose stores them; other
    // values leave the state alone.
    switch (p.WindowState) {
    case 0: setWindowState(Qt::WindowNoState); break;
    case 1: setWindowState(Qt::WindowMinimized); break;
    case 2: setWindowState(Qt::WindowMaximized); break;
    default: break;
    }
    // boundsOnScreen gets the stored frame place and inner size, together with the window's
    // minimum size.
    const QRect bounds = lintora::altwin::boundsOnScreen(p.Left, p.Top, p.Width, p.Height, QSize(MinWidth, MinHeight));
    move(bounds.topLeft());
    resize(bounds.size());
    // Only the value 1 keeps the window on top.
    setWindowFlag(Qt::WindowStaysOnTopHint, p.StayOnTop == 1);
}

void TWILintora::FormShow()
{
    // The marker document means the handed-over text; any other non-empty name is opened as a
    // document, and an empty one opens nothing.
    if (m_startDocument == QLatin1String(kHandedTextDocument))
        ReadHandedText();
    else if (!m_startDocument.isEmpty())
        OpenHandedDocument(m_startDocument);
}

void TWILintora::FormClose()
{
    TDisplaySettings& s = m_video->Settings();
    TWindowProfile& p = s.Profiles[wpMini];
    // Stored in the codes applyProfile reads back.
    p.WindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    // The place of the frame and the size inside it, as they are restored: the frame's size is not
    // known when the window is sized again, so storing it would grow the window run after run.
    const QRect frame = frameGeometry();
    p.Top = frame.top();
    p.Left = frame.left();
    p.Width = width();
    p.Height = height();
    m_controller->StoreOnClose(!m_statusBar->isHidden());
}

void TWILintora::ReadHandedText()
{
    m_controller->ReadHandedText();
}

bool TWILintora::OpenHandedDocument(const QString& Document)
{
    return m_controller->OpenDocumentWithTag(Document, QString());
}

bool TWILintora::OpenChosenDocument(const QString& Document)
{
    return m_controller->OpenDocument(Document);
}

void TWILintora::cancelEndOfTextClose()
{
    // Stops the armed close and undoes any opacity a fade left, so the window reads the new text
    // fully visible.
    m_timerClose->stop();
    m_alpha = 255;
    setWindowOpacity(1.0);
}

lintora::platform::LRESULT TWILintora::handleMessage(quint32 msg, WPARAM wParam, LPARAM lParam)
{
    // close() only reaches closeEvent, which defers it: the fade follows on the next TimerClose
    // tick.
    if (msg == WM_CLOSE) {
        close();
        return 0;
    }
    // Messages other than the two text messages go to the controller, and its answer is returned.
    if (msg != WM_SELECTTEXTINCLIPBOARD && msg != WM_FILENAMEINCLIPBOARD)
        return m_controller->handleMessage(msg, wParam, lParam);
    // A window on its way out does not take a text: the sender reads it in its own window.
    if (m_closeAsked || m_closeNow)
        return RefusedWhileClosing;
    // The end of the last text armed the close; the new text calls it off and closes when it
    // ends in turn. A document that is refused leaves the close as it was.
    const bool armed = m_timerClose->isEnabled();
    cancelEndOfTextClose();
    bool read = true;
    if (msg == WM_SELECTTEXTINCLIPBOARD) {
        ReadHandedText();
    } else {
        // An empty file name counts as refused, as does a document the controller fails to open;
        // only an opened document becomes m_startDocument.
        const QString document = ReadHandedFileName();
        if (document.isEmpty())
            read = false;
        else if ((read = OpenHandedDocument(document)))
            m_startDocument = document;
    }
    // Example: text A ended and armed the close, then a file message names a document that fails
    // to open; the close is started again and the window still closes after A.
    if (armed && !read)
        m_timerClose->start();
    return 0;
}

void TWILintora::CloseNow()
{
    // The pending tick is stopped and m_closeNow is set, so closeEvent lets this close through at
    // once, without the fade.
    m_timerClose->stop();
    m_closeNow = true;
    close();
}

bool TWILintora::TimerCloseEnabled() const
{
    return m_timerClose->isEnabled();
}

void TWILintora::TimerCloseTimer()
{
    // A dialog of this window is open or a road runs: the close waits for them.
    if (QApplication::activeModalWidget() || m_controller->IsBusy())
        return;
    // The timer stops before the fade so that no other tick enters while the window closes.
    m_timerClose->stop();
    m_fadeSteps.clear();
    // The whole fade runs in this call: from 255 the recorded steps are 250, 245 and so on down to
    // 0, 51 in all.
    while (m_alpha > 0) {
        m_alpha = std::max(0, m_alpha - kFadeStep);
        setWindowOpacity(m_alpha / 255.0);
        m_fadeSteps << m_alpha;
    }
    // m_closeNow lets the close that follows pass closeEvent.
    m_closeNow = true;
    close();
}

void TWILintora::TimerSSTimer()
{
    // Polled by TimerSS: while the timer indicator runs, the button offers a pause with picture
    // 10, otherwise reading with picture 11; a change shows up to 500 ms late.
    QToolButton* b = Button("ToolButtonSS");
    const bool reading = m_controller->ReadTextFile1().TimerIndicatorEnabled();
    b->setIcon(toolIcon(reading ? 10 : 11));
    b->setText(reading ? T("Пауза") : T("Читать"));
}

void TWILintora::ToolButtonSSClick()
{
    // The same timer indicator decides whether the click stops or starts the show, so the button
    // and the display agree.
    if (m_controller->ReadTextFile1().TimerIndicatorEnabled())
        m_video->Stop();
    else
        m_video->Start();
}

void TWILintora::LqButton_1Click()
{
    ReadingController::BusyGuard busy(*m_controller);
    // A file set for tests skips the dialog; an empty choice from the dialog ends the command.
    QString document = m_chosenForTests;
    if (document.isEmpty())
        document = lintora::app::chooseDocument(this, m_openDialog->Title, m_openDialog->Filter, m_openDialogFolder);
    if (document.isEmpty())
        return;
    // Opening a document does not call off a close the user or another program asked for; it only
    // calls off the end-of-text close.
    const bool armed = m_timerClose->isEnabled() && !m_closeAsked;
    if (armed)
        cancelEndOfTextClose();
    // If the document is refused, the end-of-text close is armed again.
    if (!OpenChosenDocument(document) && armed)
        m_timerClose->start();
    // The folder is remembered even when the document failed to open.
    m_openDialogFolder = QFileInfo(document).absolutePath();
}

void TWILintora::LqButton_8Click()
{
    // The tool bar's visibility is read again from the mini profile only when the settings command
    // answers true.
    if (m_controller->ShowSettingsCommand())
        m_panel2->setVisible(m_video->Settings().Profiles[wpMini].ShowToolBar != 0);
}

void TWILintora::closeEvent(QCloseEvent* e)
{
    if (!m_closeNow) {
        // The fade runs on the next tick; until then the window stays.
        e->ignore();
        // m_closeAsked makes handleMessage refuse new texts while the close waits.
        m_closeAsked = true;
        m_timerClose->start();
        return;
    }
    ReadingFrame::closeEvent(e);
}
