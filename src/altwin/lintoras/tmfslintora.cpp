/*
 * Builds lintoras's main window around a ReadingController for the standard profile: a main menu,
 * a tool bar of eleven command buttons, a five-part status bar, a scrolling start page and the
 * engine's reading widgets, with every command routed to the controller or to a handler here. The
 * start page Panel16 fills Panel3 until a text is shown or its close button is pressed; then the
 * reading area Panel6 takes over. The constructor's order matters: the controller comes first
 * because the builders capture it, the status bar comes before the engine widgets that bind it,
 * and FormCreate comes last. FormCreate loads history and settings and applies the active profile.
 * Three timers run beside the window: one polls the pause button's state, one drives the
 * controller's per-second dynamics, and a single-shot wait frees the navigator library after an
 * internet command.
 */
#include "altwin/lintoras/tmfslintora.h"
#include "ui_tmfslintora.h"

#include "altwin/lintoras/startcard.h"
#include "altwin/profilebounds.h"
#include "altwin/statuspanels.h"
#include "app/reading/commandpictures.h"
#include "app/reading/documentdialog.h"
#include "app/reading/readingarea.h"
#include "app/start/readingprogram.h"
#include "app/reading/startpage.h"
#include "app/trainer/trainerpanelmover.h"
#include "app/trainer/utrener.h"
#include "engine/controls/mystatictext.h"
#include "engine/display/videopanel.h"
#include "engine/indicators/lineindicator.h"
#include "engine/indicators/lqztimerindicator.h"
#include "engine/indicators/panelshowspeed.h"
#include "engine/indicators/speedindicator.h"
#include "platform/codepage.h"
#include "platform/color.h"
#include "platform/datetime.h"
#include "services/conversion/textfiles.h"
#include "services/language/lqzml.h"
#include "services/storage/readsys.h"
#include "services/windows/upause.h"
#include "services/windows/windowutil.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace lintora::app;
using namespace lintora::platform;
using lintora::services::paintBackground;

namespace {

// The smallest window size boundsOnScreen may give when the profile's bounds are restored.
constexpr int kMinWidth = 750;
constexpr int kMinHeight = 235;
// Picture indexes of the pause button: 10 while the timer indicator runs, 11 while reading is
// stopped.
constexpr int kPauseImage = 10;
constexpr int kReadImage = 11;

// The tool bar's image lists hold the first twelve command pictures, 54 x 54.
QIcon toolIcon(int index)
{
    // The index is cast straight to CommandPicture, so only values naming one of its pictures may
    // be passed; the tool bar uses 0 to 11.
    return commandIcon(static_cast<CommandPicture>(index), 54);
}

}

TMFSLintora::TMFSLintora(bool startedByHelper, QWidget* parent)
    : ReadingFrame(parent)
    , m_ui(std::make_unique<Ui::TMFSLintora>())
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("MFSLintora"));
    // Tag s and the standard profile; every handler built below captures this controller.
    m_controller = std::make_unique<ReadingController>(*this, QStringLiteral("s"), wpStandard);
    // The navigator's information pane keeps its own address here.
    m_controller->SetGivesInfoPage(false);
    buildMainMenu();
    buildToolBar();
    buildStatusBar();
    buildStartPage();
    buildEngineWidgets();
    buildPopupMenus();
    FormCreate(startedByHelper);
}

TMFSLintora::~TMFSLintora()
{
    // Undoes bindTrainer's setTrainerTarget for this controller while m_controller still exists:
    // the body runs before the members are destroyed.
    clearTrainerTarget(m_controller.get());
}

void TMFSLintora::bindTrainer(TMyStaticText* text)
{
    Ui::TMFSLintora& ui = *m_ui;
    // The trainer targets this controller, the reading area Panel6, the hint panel MyTrener and
    // the static text made in buildEngineWidgets.
    setTrainerTarget({m_controller.get(), ui.Panel6, ui.MyTrener, text});
    m_controller->Launchers().trainer = [this] {
        const TTrainerCallbacks callbacks = trainerCallbacks();
        // The trainer gets the program title converted to code page 1251 and the language tag RUS.
        RunTrainer(this, &callbacks, toCp1251(programTitle()), QByteArrayLiteral("RUS"));
    };
    // The hint panel keeps to the bottom left of the indicator area and can be dragged inside it.
    new TrainerPanelMover(ui.MyTrener);
}

QAction* TMFSLintora::menuItem(const char* name) const
{
    // Finds an action by the object name given in buildMainMenu; answers null when none has it.
    return findChild<QAction*>(QString::fromLatin1(name));
}

void TMFSLintora::buildMainMenu()
{
    m_mainMenu = new QMenuBar(this);
    m_mainMenu->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(m_mainMenu);
    ReadingController* c = m_controller.get();
    const auto add = [this](QMenu* menu, const char* name, const char* caption) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    // parent must be the menu bar or a QMenu: anything that is not a QMenuBar is cast to QMenu.
    const auto menu = [this](QWidget* parent, const char* name, const char* caption) {
        auto* m = new QMenu(QString::fromUtf8(caption), parent);
        m->setObjectName(QString::fromLatin1(name));
        if (auto* bar = qobject_cast<QMenuBar*>(parent))
            bar->addMenu(m);
        else
            static_cast<QMenu*>(parent)->addMenu(m);
        return m;
    };
    QMenu* file = menu(m_mainMenu, "N26", "Файл");
    connect(add(file, "N27", "Открыть"), &QAction::triggered, this, &TMFSLintora::LqButton_1Click);
    connect(add(file, "N29", "Из буфера"), &QAction::triggered, this, [c] { c->ReadClipboardText(); });
    QMenu* internet = menu(file, "Internet2", "Из сети Internet");
    connect(add(internet, "N31", "Найти новые тексты книг"), &QAction::triggered, this, &TMFSLintora::LqButton_3Click);
    connect(add(internet, "N30", "Выбрать из загруженных ранее"), &QAction::triggered, this, [c] { c->N19Click(); });
    connect(add(file, "N32", "Личная папка"), &QAction::triggered, this, [c] { c->N17Click(); });
    connect(add(file, "N18", "Список текстов, открытых ранее"), &QAction::triggered, this, [c] { c->N29Click(); });
    file->addSeparator();
    connect(add(file, "N35", "Закрыть"), &QAction::triggered, this, &QWidget::close);

    QMenu* text = menu(m_mainMenu, "N36", "Текст");
    // MainMenu1Change runs each time the Text menu is about to open.
    connect(text, &QMenu::aboutToShow, this, &TMFSLintora::MainMenu1Change);
    connect(add(text, "NPopupTextFind", "Поиск"), &QAction::triggered, this, [c] { c->LqButton_6Click(); });
    QAction* bookmarks = add(text, "NPopupTextZakl", "Закладки");
    bookmarks->setCheckable(true);
    // The action's new checked state is handed on, so the item shows and hides the bookmark panel.
    connect(bookmarks, &QAction::triggered, this, [c](bool on) { c->SetBookmarkPanelVisible(on); });
    connect(add(text, "NPopupTextIzbr", "Копировать в личную папку"), &QAction::triggered, this,
            [c] { c->NPopupTextIzbrClick(); });

    QMenu* settings = menu(m_mainMenu, "N41", "Настройки");
    connect(add(settings, "N42", "Шрифт текста"), &QAction::triggered, this, [c] { c->LqButton_7Click(); });
    connect(add(settings, "N43", "Настройка программы"), &QAction::triggered, this, &TMFSLintora::LqButton_8Click);

    QMenu* help = menu(m_mainMenu, "N1", "?");
    connect(add(help, "N2", "Домашняя страница программы"), &QAction::triggered, this, [c] { c->N26Click(); });
    connect(add(help, "N19", "Справка"), &QAction::triggered, this, [c] { c->N30Click(); });
    connect(add(help, "N14", "О программе"), &QAction::triggered, this, [c] { c->N28Click(); });
}

void TMFSLintora::buildToolBar()
{
    m_panel2 = new QWidget(this);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    m_panel2->setFixedHeight(77);
    auto* layout = new QVBoxLayout(m_panel2);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(m_panel2);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(54, 54));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setMinimumHeight(74);
    layout->addWidget(m_toolBar);
    // Panel3's layout is cast to QVBoxLayout, so it must be one; index 0 puts the tool bar above
    // the start page that FormCreate adds later.
    static_cast<QVBoxLayout*>(m_ui->Panel3->layout())->insertWidget(0, m_panel2);

    // Where the window's face is missing, a narrow one keeps the captions whole in 62 pixels.
    QFont captions = font();
    captions.setFamilies({font().family(), QStringLiteral("Liberation Sans")});
    ReadingController* c = m_controller.get();
    // separatorAfter adds an 8-pixel blank widget after the button to group the commands.
    const struct {
        const char* name;
        const char* caption;
        int image;
        bool separatorAfter;
    } buttons[] = {
        {"LqButton_1", "Открыть", 0, false}, {"LqButton_2", "Буфер", 1, false},
        {"LqButton_3", "Internet", 2, false}, {"LqButton_6", "Поиск", 5, false},
        {"LqButton_5", "Закрыть", 4, true}, {"LqButton_4", "Мастер", 3, true},
        {"LqButton_7", "Шрифт", 6, false}, {"LqButton_8", "Настройки", 7, true},
        {"LqButton_9", "Тренер", 8, true}, {"LqButton1", "Итог", 9, false},
        {"ToolButtonSS", "Пауза", kPauseImage, false},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(m_toolBar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(QString::fromUtf8(b.caption));
        button->setIcon(toolIcon(b.image));
        button->setIconSize(QSize(54, 54));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        // Fixed at 62 x 74: unlike lintorap's buttons, these are not widened by a longer caption.
        button->setFixedSize(62, 74);
        button->setFont(captions);
        button->setFocusPolicy(Qt::NoFocus);
        m_toolBar->addWidget(button);
        if (b.separatorAfter) {
            auto* gap = new QWidget(m_toolBar);
            gap->setFixedWidth(8);
            m_toolBar->addWidget(gap);
        }
    }
    // Handlers are connected after the loop by looking each button up by the name the table gave
    // it.
    const auto tool = [this](const char* name) {
        return m_toolBar->findChild<QToolButton*>(QString::fromLatin1(name));
    };
    connect(tool("LqButton_1"), &QToolButton::clicked, this, &TMFSLintora::LqButton_1Click);
    connect(tool("LqButton_2"), &QToolButton::clicked, this, [c] { c->ReadClipboardText(); });
    connect(tool("LqButton_3"), &QToolButton::clicked, this, &TMFSLintora::LqButton_3Click);
    connect(tool("LqButton_6"), &QToolButton::clicked, this, [c] { c->LqButton_6Click(); });
    connect(tool("LqButton_5"), &QToolButton::clicked, this, &QWidget::close);
    connect(tool("LqButton_4"), &QToolButton::clicked, this, [c] { c->LqButton_4Click(); });
    connect(tool("LqButton_7"), &QToolButton::clicked, this, [c] { c->LqButton_7Click(); });
    connect(tool("LqButton_8"), &QToolButton::clicked, this, &TMFSLintora::LqButton_8Click);
    connect(tool("LqButton_9"), &QToolButton::clicked, this, [c] { c->LqButton_9Click(); });
    // The button named LqButton1 runs the controller's LqButton_10Click.
    connect(tool("LqButton1"), &QToolButton::clicked, this, [c] { c->LqButton_10Click(); });
    // Kept for TimerSSTimer, which changes its picture and caption.
    m_pauseButton = tool("ToolButtonSS");
    connect(m_pauseButton, &QToolButton::clicked, this, &TMFSLintora::ToolButtonSSClick);
}

void TMFSLintora::buildStatusBar()
{
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    setStatusBar(m_statusBar);
    // Five panels, the first 300 pixels wide and the rest 100; bindIndicators writes the speed,
    // volume and time into panels 1, 2 and 3.
    const QList<QLabel*> panels =
        lintora::altwin::addStatusPanels(m_statusBar, {{300, false}, {100, true}, {100, true}, {100, true}, {100, false}});
    // m_statusPanels receives the five labels in order; the array must hold at least that many.
    std::copy(panels.begin(), panels.end(), m_statusPanels);
}

void TMFSLintora::buildStartPage()
{
    Ui::TMFSLintora& ui = *m_ui;
    // The card stands in a scroll box: a window smaller than the card scrolls to reach it.
    m_scrollBox = new QScrollArea(ui.Panel16);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox->setFrameShape(QFrame::NoFrame);
    // The scroll area does not resize the content: Panel16Resize sizes it and the scroll box by
    // hand.
    m_scrollBox->setWidgetResizable(false);
    m_scrollContent = new QWidget;
    paintBackground(m_scrollContent, QColor(0, 64, 128));
    // Panel17, the card, moves from the form into the scroll content.
    ui.Panel17->setParent(m_scrollContent);
    m_scrollBox->setWidget(m_scrollContent);
    paintBackground(m_scrollBox->viewport(), QColor(0, 64, 128));
    // lintora's start page with a larger greeting; its memo is sized in the form to hold it whole.
    styleStartPage({ui.Panel16, ui.Panel17, ui.Memo1, ui.Label1, ui.SpeedButton8, ui.SpeedButton9, ui.SpeedButton10,
                    ui.SpeedButton11},
                   19);
    // Built after styleStartPage, so the geometry StartCard records as the form's is the styled
    // one.
    m_startCard = std::make_unique<lintora::altwin::StartCard>(lintora::altwin::StartCardParts{
        ui.Panel17, ui.Panel23, ui.Memo1, ui.SpeedButton12, {ui.Panel19, ui.Panel20, ui.Panel21, ui.Panel22},
        ui.Panel18, ui.Memo2, ui.SpeedButton7, ui.Label1});
    // Memo2 gets no context menu; its viewport, Label1, Panel16 and the scroll viewport report to
    // eventFilter for resizes and clicks.
    ui.Memo2->setContextMenuPolicy(Qt::NoContextMenu);
    ui.Panel16->installEventFilter(this);
    ui.Memo2->viewport()->installEventFilter(this);
    ui.Label1->installEventFilter(this);
    m_scrollBox->viewport()->installEventFilter(this);
    ReadingController* c = m_controller.get();
    connect(ui.SpeedButton8, &QToolButton::clicked, this, &TMFSLintora::LqButton_1Click);
    connect(ui.SpeedButton9, &QToolButton::clicked, this, &TMFSLintora::LqButton_3Click);
    // The wizard, as the tool bar's "Мастер": its explanation promises it.
    connect(ui.SpeedButton10, &QToolButton::clicked, this, [c] { c->LqButton_4Click(); });
    connect(ui.SpeedButton11, &QToolButton::clicked, this, [c] { c->N30Click(); });
    connect(ui.SpeedButton12, &QToolButton::clicked, this, &TMFSLintora::SpeedButton12Click);
}

void TMFSLintora::buildEngineWidgets()
{
    Ui::TMFSLintora& ui = *m_ui;
    // The indicator panel sits in Panel12; Bind below hands it to the controller.
    TPanelShowSpeed* indicators = createIndicatorPanel(ui.Panel12);
    // The trainer's static text, 120 x 73 at the top left of the hint panel.
    auto* myStaticText1 = new TMyStaticText(ui.MyTrener);
    myStaticText1->setObjectName(QStringLiteral("MyStaticText1"));
    myStaticText1->setGeometry(0, 0, 120, 73);
    bindTrainer(myStaticText1);
    TVideoPanel* video = ui.VideoPanel1;
    video->SetInterval(1);
    video->SetHhag(100);
    video->SetVhag(100);
    video->SetColorPanel(RGBColor(255, 255, 255));
    video->SetColorLine(RGBColor(0, 0, 0));
    video->SetVisibleLine(false);
    video->SetParentPanel(ui.Panel6);
    ui.Zakladki1->SetColor(RGBColor(255, 255, 255));
    paintBackground(ui.Panel6, QColor(0, 64, 128));
    // ReadingArea is given the reading panel with its splitters and panels; SpeedButton12Click
    // asks it for margins once the area shows.
    m_readingArea = new ReadingArea({ui.Panel6, ui.Splitter1, ui.Splitter2, ui.Splitter3, ui.Splitter4, ui.Panel7,
                                     ui.Panel8, ui.Panel10, ui.Panel11, ui.Panel12, ui.Panel13, ui.VideoPanel1},
                                    this);

    m_timerSS = new PlatformTimer(this);
    m_timerSS->setObjectName(QStringLiteral("TimerSS"));
    m_timerSS->setInterval(500);
    connect(m_timerSS, &PlatformTimer::timeout, this, &TMFSLintora::TimerSSTimer);
    m_timerSS->start();
    m_timerDinamika = new PlatformTimer(this);
    m_timerDinamika->setObjectName(QStringLiteral("Timer_dinamika"));
    m_timerDinamika->setInterval(1000);
    connect(m_timerDinamika, &PlatformTimer::timeout, this, [this] { m_controller->Timer_dinamikaTimer(); });
    m_timerDinamika->start();
    // TimerFreeLibrary is not started here: LqButton_3Click starts it after each internet command.
    m_timerFreeLibrary = new PlatformTimer(this);
    m_timerFreeLibrary->setObjectName(QStringLiteral("TimerFreeLibrary"));
    m_timerFreeLibrary->setInterval(3000);
    connect(m_timerFreeLibrary, &PlatformTimer::timeout, this, &TMFSLintora::TimerFreeLibraryTimer);

    // No speed scale, no lamp, no status labels: the status bar takes the indicator events.
    m_controller->Bind({video, ui.Zakladki1, indicators, nullptr, nullptr, nullptr, nullptr, nullptr, m_statusBar,
                        ui.Panel6});
    // bindIndicators reads the indicator panel back from the controller's widgets, so it must
    // follow Bind.
    bindIndicators();
}

void TMFSLintora::bindIndicators()
{
    TPanelShowSpeed* panel = m_controller->Widgets().PanelShowSpeed1;
    // Each status panel is fed only when the indicator panel has that indicator.
    if (TSpeedIndicator* speed = panel->GetSpeedIndicator())
        speed->OnSpeedIndicatorTime = [this](QObject*, int Speed) {
            // A speed of 1200 shows as a space, 1200, a space and the translated unit.
            m_statusPanels[1]->setText(QLatin1Char(' ') + QString::number(Speed) + QLatin1Char(' ') + T("зн/мин"));
        };
    if (TLineIndicator* volume = panel->GetLineIndicator())
        volume->OnLineIndicator = [this](QObject*, int Value, int Percent) {
            // A value of 35 at 12 percent shows as a space followed by 35(12%).
            m_statusPanels[2]->setText(QStringLiteral(" %1(%2%)").arg(Value).arg(Percent));
        };
    if (TLqzTimerIndicator* time = panel->GetLqzTimerIndicator())
        time->OnTimeIndicator = [this](QObject*, TTime Time) {
            m_statusPanels[3]->setText(QLatin1Char(' ') + T("время") + QLatin1Char(' ') + TimeToStr(Time));
        };
}

void TMFSLintora::FormCreate(bool startedByHelper)
{
    Ui::TMFSLintora& ui = *m_ui;
    ui.Memo2->setPlainText(T("Последний раз Вы читали текст:"));
    // The splash is shown only when no helper started the program.
    if (!startedByHelper)
        ShowSplash(2, true);
    m_openDialogFolder = GetMyDocumentsFolder();
    // The start page takes the place of the hidden reading area until a text is opened.
    ui.Panel16->setParent(ui.Panel3);
    static_cast<QVBoxLayout*>(ui.Panel3->layout())->addWidget(ui.Panel16);
    ui.Panel16->show();
    ui.Panel6->hide();
    // History is loaded before its summary replaces the memo's text.
    m_controller->LoadHistory();
    ui.Memo2->setPlainText(m_controller->LastTextSummary().join(QLatin1Char('\n')));
    // Settings are loaded before the profile, the frame and the status bar read them.
    m_controller->LoadSettings();
    applyFrameSettings();
    applyProfileBounds();
    const TWindowProfile* profile = activeProfile(ui.VideoPanel1->Settings());
    // Only the value 1 keeps the window on top; without an active profile the window is not kept
    // on top.
    setWindowFlag(Qt::WindowStaysOnTopHint, profile && profile->StayOnTop == 1);
    m_statusBar->setVisible(ui.VideoPanel1->Settings().StatusIndicators != 0);
}

void TMFSLintora::applyFrameSettings()
{
    const TWindowProfile* profile = activeProfile(m_ui->VideoPanel1->Settings());
    // Without an active profile both the tool bar and the main menu are hidden.
    m_panel2->setVisible(profile && profile->ShowToolBar != 0);
    m_mainMenu->setVisible(profile && profile->ShowMainMenu != 0);
}

void TMFSLintora::applyProfileBounds()
{
    // Unlike applyFrameSettings, this needs an active profile; it restores the stored frame place
    // and inner size, kept on screen and no smaller than the minimum.
    const TWindowProfile& p = *activeProfile(m_ui->VideoPanel1->Settings());
    const QRect bounds =
        lintora::altwin::boundsOnScreen(p.Left, p.Top, p.Width, p.Height, QSize(kMinWidth, kMinHeight));
    move(bounds.topLeft());
    resize(bounds.size());
    // State 1 minimizes and 2 maximizes; 0 or any other value leaves the state as it is.
    const int state = p.WindowState;
    if (state == 1)
        setWindowState(Qt::WindowMinimized);
    else if (state == 2)
        setWindowState(Qt::WindowMaximized);
}

void TMFSLintora::storeProfileBounds()
{
    TWindowProfile& p = *activeProfile(m_ui->VideoPanel1->Settings());
    // Stored in the codes applyProfileBounds reads: 1 minimized, 2 maximized, 0 otherwise.
    p.WindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    // The frame's top-left and the size inside the frame, the pair that applyProfileBounds
    // restores.
    const QRect frame = frameGeometry();
    p.Top = frame.top();
    p.Left = frame.left();
    p.Width = width();
    p.Height = height();
}

void TMFSLintora::FormShow()
{
    m_controller->OpenStartDocument(m_startDocument);
}

void TMFSLintora::FormClose()
{
    storeProfileBounds();
    m_controller->StoreOnClose(!m_statusBar->isHidden());
}

void TMFSLintora::SetAuthorLine(const QString& line)
{
    m_ui->Label1->setText(line);
}

void TMFSLintora::Panel16Resize()
{
    Ui::TMFSLintora& ui = *m_ui;
    // The scroll box is made to fill Panel16 by hand, since no layout places it.
    m_scrollBox->setGeometry(ui.Panel16->rect());
    const QSize range = m_startCard->arrange(ui.Panel16->size());
    const QSize view = m_scrollBox->viewport()->size();
    // The content is never smaller than the viewport, so a card narrower than the view can stand
    // centred, while a larger range brings the scroll bars. Example: a viewport of 900 x 500 and a
    // range of 800 x 650 give content of 900 x 650 and, for a card 780 wide, x = (900 - 780) / 2 =
    // 60.
    m_scrollContent->resize(std::max(view.width(), range.width()), std::max(view.height(), range.height()));
    // The top offset 5 matches StartCard's top margin.
    ui.Panel17->move((m_scrollContent->width() - ui.Panel17->width()) / 2, 5);
    putGreetingCaret(ui.Memo1);
}

void TMFSLintora::SpeedButton12Click()
{
    m_ui->Panel16->hide();
    m_ui->Panel6->show();
    // The layout is activated at once so Panel6 has its real size before the margins are applied.
    m_ui->Panel3->layout()->activate();
    m_readingArea->applyMargins();
}

void TMFSLintora::ShowReadingArea()
{
    // Only a hidden reading area is switched in; a shown one is left as it is.
    if (m_ui->Panel6->isHidden())
        SpeedButton12Click();
}

void TMFSLintora::SetTextCaption(const QString& caption)
{
    setWindowTitle(QStringLiteral("Lintora - ") + caption);
}

void TMFSLintora::SetDocumentCaption(const QString& caption)
{
    SetTextCaption(caption);
    // The new text's entry is stored once the command that opened it is done, so a continued
    // text is stored at the place it continues from.
    QMetaObject::invokeMethod(this, [this] { m_controller->PropertyTextFile1().SaveCurrent(); }, Qt::QueuedConnection);
}

void TMFSLintora::LqButton_1Click()
{
    ReadingController::BusyGuard busy(*m_controller);
    // No dialog title is given; a cancelled dialog answers an empty name and ends the command.
    const QString document = lintora::app::chooseDocument(this, QString(), GetOpenFilter(), m_openDialogFolder);
    if (document.isEmpty())
        return;
    m_controller->OpenDocument(document);
    // The folder is remembered whether or not the document opened.
    m_openDialogFolder = QFileInfo(document).absolutePath();
}

void TMFSLintora::LqButton_3Click()
{
    // The wait is stopped for the command and started afresh after it, so the library is freed 3 s
    // after the last internet command.
    m_timerFreeLibrary->stop();
    m_controller->ReadInternetText();
    m_timerFreeLibrary->start();
}

void TMFSLintora::TimerFreeLibraryTimer()
{
    // Stopping itself makes each start a single wait of 3000 ms.
    m_timerFreeLibrary->stop();
    m_controller->FreeNavigatorLibrary();
}

void TMFSLintora::ToolButtonSSClick()
{
    TVideoPanel* video = m_ui->VideoPanel1;
    // The indicator's state decides whether the click stops or starts the show; TimerSSTimer shows
    // the same state.
    if (m_controller->ReadTextFile1().TimerIndicatorEnabled())
        video->Stop();
    else
        video->Start();
}

void TMFSLintora::TimerSSTimer()
{
    // Polled every 500 ms, so the button may lag the show by up to that long.
    const bool counting = m_controller->ReadTextFile1().TimerIndicatorEnabled();
    m_pauseButton->setIcon(toolIcon(counting ? kPauseImage : kReadImage));
    m_pauseButton->setText(counting ? T("Пауза") : T("Читать"));
}

void TMFSLintora::LqButton_8Click()
{
    m_controller->LqButton_8Click();
    // The settings may have changed the profile's tool bar and menu switches, so they are applied
    // again.
    applyFrameSettings();
}

bool TMFSLintora::eventFilter(QObject* watched, QEvent* e)
{
    // A resize of Panel16 or of the scroll viewport lays the card out again.
    if (e->type() == QEvent::Resize && (watched == m_ui->Panel16 || watched == m_scrollBox->viewport()))
        Panel16Resize();
    const bool left = (e->type() == QEvent::MouseButtonDblClick || e->type() == QEvent::MouseButtonRelease)
        && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
    // A left double-click on Memo2's viewport runs N24Click; a left release on Label1 runs
    // N26Click, like the menu's home page item.
    if (left && e->type() == QEvent::MouseButtonDblClick && watched == m_ui->Memo2->viewport())
        m_controller->N24Click();
    else if (left && e->type() == QEvent::MouseButtonRelease && watched == m_ui->Label1)
        m_controller->N26Click();
    // The event is not consumed here; the base filter's answer is returned.
    return QMainWindow::eventFilter(watched, e);
}
