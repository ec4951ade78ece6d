/*
 * Builds the main window in a fixed order. The ui form comes first, then the ReadingController
 * that owns the engine parts, the image lists of the skinned buttons, the engine widgets bound
 * into the controller, the popup menus, the control handlers, the trainer link and the commands.
 * FormCreate then loads history and settings and applies the window profile. One event filter
 * drives the hover highlight of the caption, the re-centring of the start page and re-placing of
 * the skin pictures on resize, and the dropping of tooltips on the command column and bottom bar
 * when hints are off. A one-shot 3 s timer frees the navigator library after the Internet command.
 */
#include "app/mainwindow/tmflintora.h"
#include "ui_tmflintora.h"

#include "app/reading/documentdialog.h"
#include "app/reading/readingarea.h"
#include "app/mainwindow/skinpictures.h"
#include "app/reading/startpage.h"
#include "app/trainer/utrener.h"
#include "engine/controls/imagelist.h"
#include "engine/controls/lqbutton.h"
#include "engine/controls/mystatictext.h"
#include "engine/controls/valuespeed.h"
#include "engine/display/videopanel.h"
#include "engine/indicators/mainindicators.h"
#include "engine/indicators/panelshowspeed.h"
#include "engine/indicators/svetodiod.h"
#include "platform/color.h"
#include "services/conversion/textfiles.h"
#include "services/language/translateform.h"
#include "services/storage/readsys.h"
#include "services/windows/upause.h"
#include "services/windows/windowutil.h"

#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

using namespace lintora::app;
using namespace lintora::platform;
using lintora::services::paintBackground;
using lintora::services::setTextColor;

namespace {

constexpr TColor kWhite = RGBColor(255, 255, 255);
constexpr TColor kBlack = RGBColor(0, 0, 0);

}

TMFLintora::TMFLintora(bool startedByHelper, QWidget* parent)
    : ReadingFrame(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::TMFLintora>())
{
    // The font is set before setupUi, so the form's widgets are created under it and inherit it
    // unless they set their own.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    m_ui->setupUi(this);
    // The controller is created after setupUi and before the build steps, since those steps reach
    // it through m_controller; FormCreate runs last because it needs both the widgets and the
    // controller.
    m_controller = std::make_unique<ReadingController>(*this, QStringLiteral("t"), wpTechno);
    buildImageLists();
    buildEngineWidgets();
    buildPopupMenus();
    bindControls();
    bindTrainer();
    bindCommands();
    FormCreate(startedByHelper);
}

TMFLintora::~TMFLintora()
{
    // The trainer target that bindTrainer set is cleared while m_controller is still alive.
    clearTrainerTarget(m_controller.get());
}

void TMFLintora::buildImageLists()
{
    m_imageList1 = new TImageList(QSize(101, 40), this);
    m_imageList1->setObjectName(QStringLiteral("ImageList1"));
    fillCommandImages(*m_imageList1);
    m_imageList2 = new TImageList(QSize(37, 37), this);
    m_imageList2->setObjectName(QStringLiteral("ImageList2"));
    fillReadingImages(*m_imageList2);
    const TLqButton* const commands[] = {m_ui->LqButton_1, m_ui->LqButton_2, m_ui->LqButton_3, m_ui->LqButton_4,
                                         m_ui->LqButton_5, m_ui->LqButton_6, m_ui->LqButton_7, m_ui->LqButton_8,
                                         m_ui->LqButton_9, m_ui->LqButton_10};
    int image = 0;
    // Command button k gets the over image 2k as its enabled index and the plain image 2k+1 as its
    // disabled index, and starts on the plain one. Example: LqButton_4 has image = 6, so enabled
    // 6, disabled 7, shown 7.
    for (const TLqButton* constButton : commands) {
        auto* button = const_cast<TLqButton*>(constButton);
        button->SetImageList(m_imageList1);
        button->SetIndexEnabled(image);
        button->SetIndexDisabled(image + 1);
        button->SetImageIndex(image + 1);
        image += 2;
    }
    // The start button uses reading images 0 and 1, and the stop button uses 2 and 3, following
    // the same over/plain pattern.
    for (auto [button, first] : {std::pair{m_ui->LqButton5, 0}, std::pair{m_ui->LqButton6, 2}}) {
        button->SetImageList(m_imageList2);
        button->SetIndexEnabled(first);
        button->SetIndexDisabled(first + 1);
        button->SetImageIndex(first + 1);
    }
}

void TMFLintora::buildEngineWidgets()
{
    Ui::TMFLintora& ui = *m_ui;
    TPanelShowSpeed* indicators = createIndicatorPanel(ui.Panel12);

    TValueSpeed* scale = lintora::engine::createValueSpeed1(ui.Panel2);
    scale->SetHint(QString::fromUtf8("Выбор скорости чтения"));
    // The speed scale is placed in Panel2's layout just before SpeedButton6; the lamp is placed at
    // a fixed position in Panel4.
    ui.Panel2Layout->insertWidget(ui.Panel2Layout->indexOf(ui.SpeedButton6), scale);
    TSvetoDiod* lamp = lintora::engine::createSvetoDiod1(ui.Panel4);
    lamp->move(59, 428);

    m_myStaticText1 = new TMyStaticText(ui.MyTrener);
    m_myStaticText1->setObjectName(QStringLiteral("MyStaticText1"));
    m_myStaticText1->setGeometry(0, 0, 120, 73);

    // Design values of the display; the settings replace them at creation.
    TVideoPanel* video = ui.VideoPanel1;
    video->SetInterval(1);
    video->SetHhag(100);
    video->SetVhag(100);
    video->SetColorPanel(kWhite);
    video->SetColorLine(kBlack);
    video->SetVisibleLine(false);
    video->SetParentPanel(ui.Panel6);
    ui.Zakladki1->SetColor(kWhite);
    ui.Zakladki1->SetHintClose(QString::fromUtf8("Закрыть"));

    m_openDialog = new lintora::services::OpenDialogDescription(this);
    m_openDialog->setObjectName(QStringLiteral("OpenDialog1"));
    m_timerDinamika = new PlatformTimer(this);
    m_timerDinamika->setObjectName(QStringLiteral("Timer_dinamika"));
    m_timerDinamika->setInterval(1000);
    // The caption timer starts running right away, so its first timeout greys the caption after 3
    // s. The free-library timer is not started here; only the Internet command starts it.
    m_timerDinamika->start();
    m_timerCaption = new PlatformTimer(this);
    m_timerCaption->setObjectName(QStringLiteral("TimerCaption"));
    m_timerCaption->setInterval(3000);
    m_timerCaption->start();
    m_timerFreeLibrary = new PlatformTimer(this);
    m_timerFreeLibrary->setObjectName(QStringLiteral("TimerFreeLibrary"));
    m_timerFreeLibrary->setInterval(3000);

    // Bind comes last, once every widget it receives exists.
    m_controller->Bind({video, ui.Zakladki1, indicators, scale, lamp, ui.LSpeed, ui.LObem, ui.LTime, ui.LoPanel, ui.Panel6});
}

void TMFLintora::bindControls()
{
    Ui::TMFLintora& ui = *m_ui;
    using namespace std::placeholders;
    m_readingArea = new ReadingArea({ui.Panel6, ui.Splitter1, ui.Splitter2, ui.Splitter3, ui.Splitter4, ui.Panel7,
                                     ui.Panel8, ui.Panel10, ui.Panel11, ui.Panel12, ui.Panel13, ui.VideoPanel1},
                                    this);
    // Several commands have two controls each: open is on LqButton_1 and SpeedButton8, Internet on
    // LqButton_3 and SpeedButton9, close on LqButton_5 and SpeedButton1.
    connect(ui.SpeedButton12, &QToolButton::clicked, this, &TMFLintora::SpeedButton12Click);
    connect(ui.SpeedButton1, &QToolButton::clicked, this, &QWidget::close);
    ui.LqButton_5->OnClick = [this](QObject*) { close(); };
    ui.LqButton_1->OnClick = [this](QObject*) { LqButton_1Click(); };
    connect(ui.SpeedButton8, &QToolButton::clicked, this, &TMFLintora::LqButton_1Click);
    ui.LqButton_2->OnClick = [this](QObject*) { m_controller->ReadClipboardText(); };
    connect(m_timerCaption, &PlatformTimer::timeout, this, &TMFLintora::TimerCaptionTimer);
    ui.LqButton_3->OnClick = [this](QObject*) { LqButton_3Click(); };
    connect(ui.SpeedButton9, &QToolButton::clicked, this, &TMFLintora::LqButton_3Click);
    connect(m_timerFreeLibrary, &PlatformTimer::timeout, this, &TMFLintora::TimerFreeLibraryTimer);

    // Mouse tracking lets the caption receive MouseMove events without a button held, which the
    // filter needs for its hover highlight.
    ui.LCaption->setMouseTracking(true);
    for (QWidget* w : {static_cast<QWidget*>(ui.LCaption), static_cast<QWidget*>(ui.Panel6), static_cast<QWidget*>(ui.Panel16),
                       static_cast<QWidget*>(ui.Panel1), static_cast<QWidget*>(ui.Panel2),
                       static_cast<QWidget*>(ui.Panel4), static_cast<QWidget*>(ui.Panel5)})
        w->installEventFilter(this);

    paintBackground(ui.Panel3, Qt::white);
    styleStartPage({ui.Panel16, ui.Panel17, ui.Memo1, ui.Label1, ui.SpeedButton8, ui.SpeedButton9, ui.SpeedButton10,
                    ui.SpeedButton11},
                   16);
    paintBackground(ui.Panel6, QColor(0, 64, 128));
    paintBackground(ui.LoPanel, Qt::black);
    QFont status(QStringLiteral("Arial"));
    status.setPixelSize(13);
    for (QLabel* l : {ui.LSpeed, ui.LObem, ui.LTime, ui.Panel14}) {
        setTextColor(l, QColor(0, 255, 0));
        l->setFont(status);
    }
    setTextColor(ui.LCaption, QColor(128, 128, 128));
    QFont bold = font();
    bold.setBold(true);
    for (TLqButton* b : {ui.LqButton2, ui.LqButton3, ui.LqButton4}) {
        b->setFont(bold);
        setTextColor(b, Qt::white);
    }
    for (QWidget* bar : {ui.Panel1, ui.Panel2, ui.Panel4, ui.Panel5}) {
        // Only direct children named Image followed by digits are lowered, so the skin labels sit
        // behind the bar's controls as backgrounds.
        for (QLabel* image : bar->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^Image\\d+$")),
                                                        Qt::FindDirectChildrenOnly))
            image->lower();
    }
    // The pictures are drawn at 64 x 64; placeSkinPictures gives their labels their real geometry
    // on each resize.
    const QSize barSize(64, 64);
    ui.Image1->setPixmap(QPixmap::fromImage(skinPicture(SkinPart::BarLeft, barSize)));
    ui.Image2->setPixmap(QPixmap::fromImage(skinPicture(SkinPart::BarRight, barSize)));
    ui.Image3->setPixmap(QPixmap::fromImage(skinPicture(SkinPart::BarMiddle, barSize)));
    ui.Image4->setPixmap(QPixmap::fromImage(skinPicture(SkinPart::BarLeft, barSize)));
    ui.Image5->setPixmap(QPixmap::fromImage(skinPicture(SkinPart::BarRight, barSize)));
    ui.Image6->setPixmap(QPixmap::fromImage(skinPicture(SkinPart::BarMiddle, barSize)));
    for (QLabel* l : {ui.Image7, ui.Image8, ui.Image9, ui.Image10})
        l->setPixmap(QPixmap::fromImage(skinPicture(SkinPart::Column, barSize)));
}

void TMFLintora::placeSkinPictures(QWidget* bar)
{
    Ui::TMFLintora& ui = *m_ui;
    const int w = bar->width();
    const int h = bar->height();
    const auto placeBar = [w, h](QLabel* left, QLabel* right, QLabel* middle) {
        // Each end takes at most 40 px or half the width. Example: w = 300 gives end = 40, so the
        // middle part is 220 wide at x 40; w = 60 gives end = 30 and a middle part of width 0.
        const int end = std::min(40, w / 2);
        left->setGeometry(0, 0, end, h);
        right->setGeometry(w - end, 0, end, h);
        middle->setGeometry(end, 0, w - 2 * end, h);
    };
    const auto placeColumn = [w, h](QLabel* upper, QLabel* lower) {
        upper->setGeometry(0, 0, w, h / 2);
        // An odd height gives the extra pixel to the lower half: h = 101 makes the halves 50 and
        // 51.
        lower->setGeometry(0, h / 2, w, h - h / 2);
    };
    if (bar == ui.Panel1)
        placeBar(ui.Image1, ui.Image2, ui.Image3);
    else if (bar == ui.Panel2)
        placeBar(ui.Image4, ui.Image5, ui.Image6);
    else if (bar == ui.Panel4)
        placeColumn(ui.Image7, ui.Image9);
    else if (bar == ui.Panel5)
        placeColumn(ui.Image8, ui.Image10);
}

QMenu* TMFLintora::popup(const char* name) const
{
    // Only a direct child menu with that object name is found; otherwise the answer is null.
    return findChild<QMenu*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void TMFLintora::FormCreate(bool startedByHelper)
{
    Ui::TMFLintora& ui = *m_ui;
    for (TLqButton* b : findChildren<TLqButton*>())
        b->SetBEnabled(true);
    // The splash is shown only when the window was not started by the helper.
    if (!startedByHelper)
        ShowSplash(2, true);
    m_openDialogFolder = GetMyDocumentsFolder();
    m_openDialog->Filter = GetOpenFilter();
    // The start page takes the place of the hidden reading area until a text is opened.
    ui.Panel16->setParent(ui.Panel3);
    // The start page is inserted at Panel6's position in Panel3's layout, so it takes Panel6's
    // place.
    ui.Panel3Layout->insertWidget(ui.Panel3Layout->indexOf(ui.Panel6), ui.Panel16);
    ui.Panel16->show();
    ui.Panel6->hide();
    // History is loaded before the summary is filled from it. Settings are loaded before
    // applyWindowStyle and the LoPanel line, since both read VideoPanel1's settings.
    m_controller->LoadHistory();
    fillLastTextSummary();
    m_controller->LoadSettings();
    applyWindowStyle();
    ui.LoPanel->setVisible(ui.VideoPanel1->Settings().StatusIndicators != 0);
}

void TMFLintora::fillLastTextSummary()
{
    m_ui->Memo2->setPlainText(m_controller->LastTextSummary().join(QLatin1Char('\n')));
}

void TMFLintora::applyWindowStyle()
{
    const TWindowProfile* profile = activeProfile(m_ui->VideoPanel1->Settings());
    // A missing profile means no hints and not on top. ShowHints counts when it is any non-zero
    // value, but StayOnTop only when it is exactly 1.
    SetButtonHints(profile && profile->ShowHints != 0);
    setWindowFlag(Qt::WindowStaysOnTopHint, profile && profile->StayOnTop == 1);
    // Without a screen the geometry is left as it is.
    if (QScreen* s = screen())
        setGeometry(s->availableGeometry());
}

void TMFLintora::SetButtonHints(bool on)
{
    for (QWidget* bar : {m_ui->Panel4, m_ui->Panel2}) {
        // The eventFilter's tooltip case reads this property; a bar that never got it reads as
        // false, so its tooltips are eaten.
        bar->setProperty("lintoraHints", on);
        for (TLqButton* b : bar->findChildren<TLqButton*>())
            b->SetShowHint(on);
        for (auto* c : bar->findChildren<lintora::engine::PanelControl*>())
            c->SetShowHint(on);
        // The filter is installed on every descendant, so tooltip events of nested controls also
        // reach eventFilter.
        for (QWidget* w : bar->findChildren<QWidget*>())
            w->installEventFilter(this);
    }
}

void TMFLintora::FormShow()
{
    activateWindow();
    m_controller->OpenStartDocument(m_startDocument);
}

void TMFLintora::FormClose()
{
    // LoPanel's state as currently shown is stored, whether or not it still matches the
    // StatusIndicators setting.
    m_controller->StoreOnClose(!m_ui->LoPanel->isHidden());
}

void TMFLintora::SetAuthorLine(const QString& line)
{
    m_ui->Label1->setText(line);
}

void TMFLintora::Panel16Resize()
{
    Ui::TMFLintora& ui = *m_ui;
    // Example: a Panel16 800 wide with a Panel17 400 wide puts Panel17 at x = 200.
    ui.Panel17->move((ui.Panel16->width() - ui.Panel17->width()) / 2,
                     (ui.Panel16->height() - ui.Panel17->height()) / 2);
    putGreetingCaret(ui.Memo1);
}

void TMFLintora::SpeedButton12Click()
{
    m_ui->Panel16->hide();
    m_ui->Panel6->show();
    // The layout is activated at once, so applyMargins works on the laid-out sizes instead of
    // waiting for the next layout pass.
    m_ui->Panel3->layout()->activate();
    m_readingArea->applyMargins();
}

void TMFLintora::ShowReadingArea()
{
    // The switch happens only while the reading area is hidden, so repeated calls do not apply the
    // margins again.
    if (m_ui->Panel6->isHidden())
        SpeedButton12Click();
}

void TMFLintora::SetDocumentCaption(const QString& caption)
{
    m_ui->LCaption->setText(caption);
}

void TMFLintora::LCaptionMouseMove()
{
    setTextColor(m_ui->LCaption, Qt::white);
    // Restarting the timer on every move keeps the caption white until 3 s after the last move.
    m_timerCaption->start();
}

void TMFLintora::TimerCaptionTimer()
{
    // Stopping here makes the timer fire once per start.
    m_timerCaption->stop();
    setTextColor(m_ui->LCaption, QColor(128, 128, 128));
}

bool TMFLintora::eventFilter(QObject* watched, QEvent* e)
{
    Ui::TMFLintora& ui = *m_ui;
    switch (e->type()) {
    case QEvent::ToolTip: {
        // Hints of the command column and the bottom bar follow the profile's setting.
        for (QWidget* bar : {ui.Panel4, ui.Panel2}) {
            auto* w = qobject_cast<QWidget*>(watched);
            // Returning true eats the tooltip; every other event passes on to the base filter.
            if (w && (w == bar || bar->isAncestorOf(w)) && !bar->property("lintoraHints").toBool())
                return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (watched == ui.LCaption)
            LCaptionMouseMove();
        break;
    case QEvent::Resize:
        // Panel16 re-centres its content; the four bars re-place their skin pictures.
        if (watched == ui.Panel16)
            Panel16Resize();
        else if (watched == ui.Panel1 || watched == ui.Panel2 || watched == ui.Panel4 || watched == ui.Panel5)
            placeSkinPictures(static_cast<QWidget*>(watched));
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

void TMFLintora::LqButton_1Click()
{
    // BusyGuard lasts for the whole call, including the dialog. An empty answer means the dialog
    // was cancelled, and the folder stays as it was.
    ReadingController::BusyGuard busy(*m_controller);
    const QString document =
        lintora::app::chooseDocument(this, m_openDialog->Title, m_openDialog->Filter, m_openDialogFolder);
    if (document.isEmpty())
        return;
    m_controller->OpenDocument(document);
    // The next open dialog starts in the folder of the document just opened.
    m_openDialogFolder = QFileInfo(document).absolutePath();
}

void TMFLintora::LqButton_3Click()
{
    // A free still pending from the last use must not hit the library loaded now.
    m_timerFreeLibrary->stop();
    m_controller->ReadInternetText();
    // Example: a second Internet command 2 s after the first drops the pending free, so the
    // library is freed 3 s after the second command.
    m_timerFreeLibrary->start();
}

void TMFLintora::TimerFreeLibraryTimer()
{
    m_timerFreeLibrary->stop();
    m_controller->FreeNavigatorLibrary();
}

bool TMFLintora::TimerFreeLibraryEnabled() const
{
    // In this file only LqButton_3Click starts this timer, and only the timer's own timeout or the
    // next Internet command stops it.
    return m_timerFreeLibrary->isEnabled();
}
