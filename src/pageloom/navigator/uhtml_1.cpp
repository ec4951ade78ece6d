/*
 * The navigator dialog: a main web view and an information pane on one profile, an editable
 * address box backed by a saved list, a back/forward history, a status line, a progress gauge and
 * a blinking read button. Every address from the box, the list or the history goes through
 * loadInMain, which refuses anything that is not a page scheme. Load signals drive the rest.
 * loadStarted stops the blink and loadProgress moves the gauge. A successful loadFinished records
 * the address in the history and the address list, writes the list to DataDir and starts the blink
 * timer. The constructor builds the UI, pages, menus and connections in that order, since each
 * step uses what the one before made.
 */
#include "pageloom/navigator/uhtml_1.h"

#include "pageloom/navigator/navaddress.h"
#include "pageloom/navigator/navpictures.h"
#include "pageloom/navigator/urlitems.h"
#include "ui_uhtml_1.h"
#include "services/conversion/textfiles.h"
#include "services/language/lqzlibml.h"
#include "services/language/lqzml.h"
#include "services/language/translateform.h"
#include "platform/files/atomicfile.h"
#include "platform/filedialoglocale.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

using lintora::pageloom::NavPicture;
using lintora::pageloom::navigatorPicture;

namespace {

// Links that ask for a new window open in the main browser itself.
class NavigatorPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    // Returning this page makes links that target a new window, and window.open, load in the main
    // view.
    QWebEnginePage* createWindow(WebWindowType) override { return this; }
};

// It is appended to DataDir as is, with no slash added.
const QString kAddressListName = QStringLiteral("urlitems.txt");

}

TUHTML_1_::TUHTML_1_(const lintora::pageloom::NavigatorSetup& setup, QWebEngineProfile* profile, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TUHTML_1_>()), m_setup(setup)
{
    // Everything below uses the widgets that setupUi makes.
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // The pages are parented to their views, yet the destructor deletes them itself so that they
    // go first.
    m_page = new NavigatorPage(profile, ui->WebBrowser1);
    ui->WebBrowser1->setPage(m_page);
    m_infoPage = new QWebEnginePage(profile, ui->WebBrowser2);
    // An information pane that cannot be reached stays blank.
    m_infoPage->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    ui->WebBrowser2->setPage(m_infoPage);
    // The browsers' drawing surfaces must exist before the window is first shown: made later,
    // they make the window be created anew, which loses its modality.
    m_page->runJavaScript(QString());
    m_infoPage->runJavaScript(QString());
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The icon switches every 500 ms, so a full blink takes one second.
    Timer1->setInterval(500);
    // SpeedButton4Click finds this object by its object name, so the name has to stay "OpenHTML".
    auto* openHtml = new lintora::services::OpenDialogDescription(this);
    openHtml->setObjectName(QStringLiteral("OpenHTML"));
    // The filter is in "description|patterns" form; toQtNameFilters converts it when the dialog
    // opens.
    openHtml->Filter = QString::fromUtf8(
        "Текст в файлах TXT,DOC,RTF,HTML,SHML,PHP|*.txt;*.doc;*.rtf;*.htm;*.html;*.SHTM*;*.PHP*");
    ui->Gauge1->setBackColor(QColor(192, 192, 192));
    ui->Gauge1->setForeColor(QColor(0, 0, 128));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(27);
    ui->StaticText1->setFont(font);
    // Menus come before connectControls, which relies on ToolButton1 already having its menu;
    // FormCreate fills the address list last.
    buildMenus();
    connectControls();
    connectLinks();
    FormCreate();
}

TUHTML_1_::~TUHTML_1_()
{
    // The pages go before the views and before the profile they live on.
    delete m_page;
    delete m_infoPage;
}

void TUHTML_1_::buildMenus()
{
    PopupWB1 = new QMenu(this);
    PopupWB1->setObjectName(QStringLiteral("PopupWB1"));
    PopupWB1->addAction(ui->N1);
    PopupWB1->addAction(ui->N2);
    PopupWB1->addSeparator();
    PopupWB1->addAction(ui->N3);
    DropPopupMenu = new QMenu(this);
    DropPopupMenu->setObjectName(QStringLiteral("DropPopupMenu"));
    DropPopupMenu->addAction(ui->N7);
    PopupAdres = new QMenu(this);
    PopupAdres->setObjectName(QStringLiteral("PopupAdres"));
    PopupAdres->addAction(ui->N9);
    PopupAdres->addAction(ui->N10);
    // The default action is shown as the menu's emphasised item.
    PopupAdres->setDefaultAction(ui->N10);
    PopupAdres->addSeparator();
    PopupAdres->addAction(ui->N4);
    PopupAdres->addSeparator();
    PopupAdres->addAction(ui->N11);
    PopupAdres->addAction(ui->N12);
    PopupSsilki = new QMenu(this);
    PopupSsilki->setObjectName(QStringLiteral("PopupSsilki"));
    ui->ToolButton1->setMenu(DropPopupMenu);
    // A click on the button itself steps back; its arrow opens DropPopupMenu.
    ui->ToolButton1->setPopupMode(QToolButton::MenuButtonPopup);

    const std::pair<QToolButton*, NavPicture> pictures[] = {
        {ui->ToolButton1, NavPicture::Back},      {ui->ToolButton2, NavPicture::Forward},
        {ui->ToolButton4, NavPicture::Load},      {ui->ToolButton5, NavPicture::Stop},
        {ui->ToolButton6, NavPicture::Refresh},   {ui->ToolButton8, NavPicture::Libraries},
        {ui->ToolButton11, NavPicture::Save},     {ui->ToolButton13, NavPicture::Read}};
    for (const auto& [button, picture] : pictures)
        button->setIcon(navigatorPicture(picture));
    ui->N1->setIcon(navigatorPicture(NavPicture::Read));
    ui->N10->setIcon(navigatorPicture(NavPicture::Load));
    ui->N7->setIcon(navigatorPicture(NavPicture::Load));
}

void TUHTML_1_::connectControls()
{
    connect(m_page, &QWebEnginePage::loadStarted, this, &TUHTML_1_::WebBrowser1DownloadBegin);
    connect(m_page, &QWebEnginePage::loadProgress, this, &TUHTML_1_::WebBrowser1ProgressChange);
    connect(m_page, &QWebEnginePage::loadFinished, this, &TUHTML_1_::WebBrowser1DocumentComplete);
    connect(m_page->profile(), &QWebEngineProfile::downloadRequested, this, &TUHTML_1_::downloadRequested);
    // The view calls this in place of its own menu, so every right click in the main browser goes
    // to WebBrowser1MenuPopup.
    ui->WebBrowser1->OnMenuPopup = [this](QObject* sender, int x, int y, std::uint32_t id) {
        WebBrowser1MenuPopup(sender, x, y, id);
    };
    connect(Timer1, &QTimer::timeout, this, &TUHTML_1_::Timer1Timer);
    connect(ui->eurl, &QComboBox::activated, this, &TUHTML_1_::eurlClick);
    connect(ui->eurl, &TUrlBox::enterPressed, this, &TUHTML_1_::eurlKeyDown);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TUHTML_1_::SpeedButton1Click);
    connect(ui->SpeedButton3, &QToolButton::clicked, this, &TUHTML_1_::SpeedButton3Click);
    connect(ui->SpeedButton4, &QToolButton::clicked, this, &TUHTML_1_::SpeedButton4Click);
    connect(ui->ToolButton1, &QToolButton::clicked, this, &TUHTML_1_::ToolButton1Click);
    connect(ui->ToolButton2, &QToolButton::clicked, this, &TUHTML_1_::ToolButton2Click);
    connect(ui->ToolButton4, &QToolButton::clicked, this, &TUHTML_1_::ToolButton4Click);
    connect(ui->ToolButton5, &QToolButton::clicked, this, &TUHTML_1_::ToolButton5Click);
    connect(ui->ToolButton6, &QToolButton::clicked, this, &TUHTML_1_::ToolButton6Click);
    connect(ui->ToolButton11, &QToolButton::clicked, this, &TUHTML_1_::ToolButton11Click);
    connect(ui->ToolButton13, &QToolButton::clicked, this, &TUHTML_1_::ToolButton13Click);
    connect(ui->N1, &QAction::triggered, this, [this] { ReadDocument(false); });
    connect(ui->N2, &QAction::triggered, this, [this] { ReadDocument(true); });
    connect(ui->N3, &QAction::triggered, this, &QDialog::reject);
    connect(ui->N9, &QAction::triggered, this, &TUHTML_1_::SpeedButton1Click);
    connect(ui->N11, &QAction::triggered, this, &TUHTML_1_::N11Click);
    connect(ui->N12, &QAction::triggered, this, &TUHTML_1_::N12Click);

    // Both the buttons and the bars and panels that hold them are watched, so eventFilter can show
    // a status text wherever the pointer is.
    for (QWidget* w : {static_cast<QWidget*>(ui->ToolButton1), static_cast<QWidget*>(ui->ToolButton2),
                       static_cast<QWidget*>(ui->ToolButton4), static_cast<QWidget*>(ui->ToolButton5),
                       static_cast<QWidget*>(ui->ToolButton6), static_cast<QWidget*>(ui->ToolButton8),
                       static_cast<QWidget*>(ui->ToolButton11), static_cast<QWidget*>(ui->ToolButton13),
                       static_cast<QWidget*>(ui->ToolBar1), static_cast<QWidget*>(ui->CoolBar1),
                       static_cast<QWidget*>(ui->Panel7), static_cast<QWidget*>(ui->Panel1)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

void TUHTML_1_::FormCreate()
{
    ui->eurl->clear();
    // Without DataDir no list is read, and writeAddressList writes none.
    if (m_setup.DataDir.isEmpty())
        return;
    const QIcon picture = navigatorPicture(NavPicture::Address);
    for (const QString& address : lintora::pageloom::readAddressList(m_setup.DataDir + kAddressListName))
        ui->eurl->addItem(picture, address);
    // No item is selected; FormShow fills in the edit text later.
    ui->eurl->setCurrentIndex(-1);
}

void TUHTML_1_::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent comes with every show, but FormShow runs only on the first.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TUHTML_1_::FormShow()
{
    // Without a window manager the state alone does not size the window.
    if (QScreen* shown = screen())
        setGeometry(shown->availableGeometry());
    // The geometry above is set first, so the window fills the screen's free area even where the
    // state alone would not size it.
    setWindowState(windowState() | Qt::WindowMaximized);
    // A start URL is shown and loaded; otherwise the built-in home page is only shown in the box,
    // not loaded.
    if (!m_setup.StartUrl.isEmpty()) {
        ui->eurl->setEditText(m_setup.StartUrl);
        loadInMain(m_setup.StartUrl);
    } else {
        ui->eurl->setEditText(lintora::services::builtInHomePageUrl());
    }
    loadInfoPane();
    ui->eurl->setFocus();
}

void TUHTML_1_::NavigateTo(const QString& address)
{
    // A refused address changes neither the pane nor the status. An invalid one returns Nothing,
    // so it still reloads the pane and sets the status.
    if (loadInMain(address) == Load::Refused)
        return;
    loadInfoPane();
    setStatus(T("Загрузка страницы:") + QLatin1Char(' ') + address);
}

void TUHTML_1_::AddToHistory(const QString& address)
{
    // The list box is rebuilt from the history each time, with its row kept on the current index.
    m_history.AddToHistory(address);
    ui->ListBox1->clear();
    ui->ListBox1->addItems(m_history.entries());
    ui->ListBox1->setCurrentRow(m_history.index());
}

QString TUHTML_1_::addressText() const { return ui->eurl->currentText(); }

bool TUHTML_1_::eventFilter(QObject* watched, QEvent* event)
{
    // For StaticText1, a left-button release runs N10Click and the event still goes on to the
    // dialog.
    if (watched == ui->StaticText1) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
            N10Click();
        return QDialog::eventFilter(watched, event);
    }
    // On Enter or a move, the status shows the text of the button under the pointer; over no
    // button it is cleared.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        const std::pair<QObject*, const char*> texts[] = {
            {ui->ToolButton1, "Назад"},
            {ui->ToolButton2, "Вперед"},
            {ui->ToolButton4, "Переход на страницу"},
            {ui->ToolButton5, "Остановить загрузку страницы"},
            {ui->ToolButton6, "Перезагрузить страницу"},
            {ui->ToolButton8, "Добавить ссылку"},
            {ui->ToolButton11, "Сохранить как..."},
            {ui->ToolButton13, "Читать текст программой Lintora"}};
        // A move that a button leaves unhandled reaches its bar too: it is still over that button.
        QObject* over = watched;
        if (event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // For a bar or panel, childAt finds the button under the pointer in the bar's own
            // coordinates.
            if (QWidget* child = static_cast<QWidget*>(watched)->childAt(at))
                over = child;
        }
        QString status;
        for (const auto& [control, text] : texts)
            if (control == over)
                status = T(text);
        setStatus(status);
    }
    return QDialog::eventFilter(watched, event);
}

void TUHTML_1_::WebBrowser1DownloadBegin()
{
    // Each new load first brings WebBrowser1 to the front of Panel9.
    ui->Panel9->setCurrentWidget(ui->WebBrowser1);
    // Each load start bumps m_readSerial, clears m_reading and returns the read button to its
    // still picture.
    ++m_readSerial;
    m_reading = false;
    Timer1->stop();
    setReadPicture(false);
}

void TUHTML_1_::WebBrowser1ProgressChange(int progress)
{
    // The maximum is set on every call; progress runs from 0 to 100.
    ui->Gauge1->setMaxValue(100);
    ui->Gauge1->setProgress(progress);
}

void TUHTML_1_::WebBrowser1DocumentComplete(bool ok)
{
    setStatus(T("Готово"));
    const QString url = m_page->url().toString();
    // A page that failed stays the browser's business: it enters no list.
    if (!ok || url.isEmpty())
        return;
    // Order: history, then list, then the list file, then the box shows the final URL, and only
    // then does the blink start.
    AddToHistory(url);
    addToAddressList(url);
    writeAddressList();
    ui->eurl->setEditText(url);
    ui->WebBrowser1->setFocus();
    // The blink runs only after a successful load; the next loadStarted stops it.
    Timer1->start();
}

// Sender and menu kind are ignored: every kind shows PopupWB1.
void TUHTML_1_::WebBrowser1MenuPopup(QObject*, int X, int Y, std::uint32_t)
{
    PopupWB1->popup(QPoint(X, Y));
}

void TUHTML_1_::Timer1Timer()
{
    // Each 500 ms tick switches between the blink and the still picture.
    m_blinkOn = !m_blinkOn;
    setReadPicture(m_blinkOn);
}

void TUHTML_1_::eurlClick(int index)
{
    // Choosing an item loads it without reloading the pane, unlike Enter in eurlKeyDown.
    loadInMain(ui->eurl->itemText(index));
    ui->WebBrowser1->setFocus();
}

void TUHTML_1_::eurlKeyDown()
{
    loadInMain(ui->eurl->currentText());
    loadInfoPane();
    ui->WebBrowser1->setFocus();
}

void TUHTML_1_::SpeedButton1Click() { loadInMain(ui->eurl->currentText()); }

void TUHTML_1_::SpeedButton3Click() { PopupAdres->popup(QCursor::pos()); }

void TUHTML_1_::SpeedButton4Click()
{
    // Found by the object name given in the constructor.
    const auto* description = findChild<lintora::services::OpenDialogDescription*>(QStringLiteral("OpenHTML"));
    QFileDialog dialog(this, description->Title, QString(), lintora::services::toQtNameFilters(description->Filter));
    dialog.setObjectName(QStringLiteral("OpenHTMLDialog"));
    // Qt's own dialog is used, so followDefaultLocale can be applied to it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    lintora::platform::followDefaultLocale(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("htm"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The chosen file becomes a file: URL, which passes the page-scheme check.
    NavigateTo(QUrl::fromLocalFile(dialog.selectedFiles().constFirst()).toString());
    ui->WebBrowser1->setFocus();
}

void TUHTML_1_::ToolButton1Click() { stepHistory(false); }
void TUHTML_1_::ToolButton2Click() { stepHistory(true); }
void TUHTML_1_::ToolButton4Click() { NavigateTo(ui->eurl->currentText()); }
void TUHTML_1_::ToolButton5Click() { m_page->triggerAction(QWebEnginePage::Stop); }
void TUHTML_1_::ToolButton6Click() { m_page->triggerAction(QWebEnginePage::Reload); }
void TUHTML_1_::ToolButton11Click() { m_page->triggerAction(QWebEnginePage::SavePage); }
void TUHTML_1_::ToolButton13Click() { ReadDocument(false); }

void TUHTML_1_::N11Click()
{
    const int index = ui->eurl->currentIndex();
    // An item is removed only when the edit text still equals it; edited text removes nothing.
    if (index < 0 || ui->eurl->itemText(index) != ui->eurl->currentText())
        return;
    const QString text = ui->eurl->currentText();
    ui->eurl->removeItem(index);
    // Clearing the index and restoring the text keeps what the user sees in the box.
    ui->eurl->setCurrentIndex(-1);
    ui->eurl->setEditText(text);
    writeAddressList();
}

void TUHTML_1_::N12Click()
{
    const QString text = ui->eurl->currentText();
    // clear() also empties the edit text, hence the restore; the empty list is then written to the
    // file.
    ui->eurl->clear();
    ui->eurl->setEditText(text);
    writeAddressList();
}

void TUHTML_1_::downloadRequested(QWebEngineDownloadRequest* download)
{
    // Only downloads from the main page that are still waiting for an answer get the dialog.
    if (download->page() != m_page || download->state() != QWebEngineDownloadRequest::DownloadRequested)
        return;
    const QString path = QFileDialog::getSaveFileName(
        this, T("Сохранить как..."), QDir(download->downloadDirectory()).filePath(download->downloadFileName()), QString(),
        nullptr, QFileDialog::DontUseNativeDialog);
    // An empty path means the dialog was cancelled, so the download is cancelled too.
    if (path.isEmpty()) {
        download->cancel();
        return;
    }
    download->setDownloadDirectory(QFileInfo(path).absolutePath());
    download->setDownloadFileName(QFileInfo(path).fileName());
    download->accept();
}

// Three outcomes: Nothing for an empty or invalid address, Refused for a scheme that is not a page
// scheme (with a warning), Started when the page begins to load.
TUHTML_1_::Load TUHTML_1_::loadInMain(const QString& address)
{
    const QUrl url = lintora::pageloom::pageUrl(address);
    if (!url.isValid())
        return Load::Nothing;
    if (!lintora::pageloom::isPageAddress(url)) {
        // Told once the current handler is done: the window may still be on its way to the screen.
        QTimer::singleShot(0, this, [this] {
            QMessageBox::warning(this, T("Внимание!"), T("Навигатор открывает только адреса http, https, ftp и file!"));
        });
        return Load::Refused;
    }
    m_page->load(url);
    return Load::Started;
}

void TUHTML_1_::loadInfoPane()
{
    // Checked like every other address: only page schemes reach the pane.
    const QUrl url = lintora::pageloom::pageUrl(InfoPaneUrl);
    if (url.isValid() && lintora::pageloom::isPageAddress(url))
        m_infoPage->load(url);
}

void TUHTML_1_::stepHistory(bool forward)
{
    // The old index is kept so a failed step can be undone. Example: at index 3, stepping back to
    // an entry that is refused or invalid puts the index back to 3.
    const int old = m_history.index();
    const std::optional<QString> entry = forward ? m_history.stepForward() : m_history.stepBack();
    if (!entry)
        return;
    if (loadInMain(*entry) != Load::Started)
        m_history.setIndex(old);
    // The list row follows the index whether or not the step held.
    ui->ListBox1->setCurrentRow(m_history.index());
}

void TUHTML_1_::setStatus(const QString& text) { ui->Panel5->setText(text); }

void TUHTML_1_::setReadPicture(bool blink)
{
    // The whole icon, hot picture included, is replaced.
    ui->ToolButton13->setIcon(navigatorPicture(blink ? NavPicture::ReadBlink : NavPicture::Read));
}

QStringList TUHTML_1_::addressItems() const
{
    QStringList items;
    for (int i = 0; i < ui->eurl->count(); ++i)
        items << ui->eurl->itemText(i);
    return items;
}

void TUHTML_1_::addToAddressList(const QString& url)
{
    if (!lintora::pageloom::containsAddress(addressItems(), url))
        ui->eurl->addItem(navigatorPicture(NavPicture::Address), url);
}

void TUHTML_1_::writeAddressList()
{
    // With no DataDir nothing is written.
    if (m_setup.DataDir.isEmpty())
        return;
    // The whole list is rewritten atomically on each change; a failed write shows a warning.
    if (!lintora::platform::writeFileAtomically(m_setup.DataDir + kAddressListName,
                                                lintora::pageloom::addressListBytes(addressItems())))
        showWriteError();
}

void TUHTML_1_::showWriteError()
{
    QMessageBox::warning(this, T("Внимание!"), T("Ошибка записи файла!"));
}
