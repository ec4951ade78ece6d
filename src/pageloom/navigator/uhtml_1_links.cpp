/*
 * Backs the navigator's link library menu, its favourites, adding the shown page as a link, and
 * the start page. connectLinks wires the buttons and menu items to these handlers. The link menu
 * is rebuilt from the link files in LibDir each time it is about to show. A chosen file's address
 * is read and loaded through NavigateTo. Adding a link fetches the page title by script, then
 * shows the add-link dialog, then opens the library on the file just written.
 */
#include "pageloom/navigator/uhtml_1.h"

#include "pageloom/navigator/mymenuitem.h"
#include "pageloom/navigator/navpictures.h"
#include "pageloom/library/uhtml0.h"
#include "pageloom/library/urlfile.h"
#include "ui_uhtml_1.h"
#include "services/language/lqzml.h"

#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

using lintora::pageloom::NavPicture;
using lintora::pageloom::navigatorPicture;

void TUHTML_1_::connectLinks()
{
    connect(ui->ToolButton8, &QToolButton::clicked, this, &TUHTML_1_::ToolButton8Click);
    connect(PopupSsilki, &QMenu::aboutToShow, this, &TUHTML_1_::PopupSsilkiPopup);
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &TUHTML_1_::SpeedButton2Click);
    connect(ui->N4, &QAction::triggered, this, &TUHTML_1_::N4Click);
    connect(ui->N7, &QAction::triggered, this, &TUHTML_1_::N10Click);
    connect(ui->N10, &QAction::triggered, this, &TUHTML_1_::N10Click);
    // Events of StaticText1 now pass through this window's eventFilter first.
    ui->StaticText1->installEventFilter(this);
}

void TUHTML_1_::ToolButton8Click() { PopupSsilki->popup(QCursor::pos()); }

void TUHTML_1_::PopupSsilkiPopup()
{
    // Rebuilt on every showing, so link files added to or removed from LibDir since the last
    // showing are reflected; clear() deletes the actions the menu owns.
    PopupSsilki->clear();
    QAction* open = PopupSsilki->addAction(navigatorPicture(NavPicture::Libraries),
                                           T("Открыть папку ссылок на Internet - библиотеки"));
    open->setObjectName(QStringLiteral("OpenLinkLibrary"));
    connect(open, &QAction::triggered, this, &TUHTML_1_::OpenLinkLibrary);
    PopupSsilki->setDefaultAction(open);
    PopupSsilki->addSeparator();
    // Each link file gets one item showing its link name; the item keeps the file name relative to
    // LibDir.
    for (const QString& file : lintora::pageloom::linkFileNames(m_setup.LibDir)) {
        auto* item = new TMyMenuItem(lintora::pageloom::linkName(file), file, PopupSsilki);
        item->setIcon(navigatorPicture(NavPicture::Address));
        connect(item, &QAction::triggered, this, [this, item] { LinkItemClick(item); });
        PopupSsilki->addAction(item);
    }
}

void TUHTML_1_::OpenLinkLibrary()
{
    QString name;
    QString address;
    // Only the chosen address is used here; the name is left unused.
    if (ShowLinkLibrary(this, m_setup.LibDir, favoritesFolder(), name, address))
        NavigateTo(address);
}

void TUHTML_1_::LinkItemClick(const TMyMenuItem* item)
{
    navigateToLinkFile(m_setup.LibDir + item->LinkFile);
}

void TUHTML_1_::SpeedButton2Click()
{
    QString name;
    QString address;
    if (ShowFavorites(this, m_setup.LibDir, favoritesFolder(), name, address))
        NavigateTo(address);
}

void TUHTML_1_::N4Click()
{
    // Without a document the name is empty; the title comes from the page itself, since the view's
    // title falls back to the address.
    if (m_page->url().isEmpty()) {
        addLink(QString());
        return;
    }
    // The script answers later, so the window may be gone by then; the QPointer lets the callback
    // see that and do nothing.
    QPointer<TUHTML_1_> self(this);
    m_page->runJavaScript(QStringLiteral("document.title"), QWebEngineScript::ApplicationWorld,
                          [self](const QVariant& title) {
                              if (!self)
                                  return;
                              // An answer that is not a string, as well as an empty title, ends up
                              // as "noname".
                              const QString text = title.typeId() == QMetaType::QString ? title.toString() : QString();
                              self->addLink(text.isEmpty() ? QStringLiteral("noname") : text);
                          });
}

void TUHTML_1_::addLink(const QString& title)
{
    QString name = title;
    QString address = addressText();
    QString written;
    // A cancelled or failed add-link dialog ends here, and the library is not opened.
    if (!ShowAddLinkDialog(this, m_setup.LibDir, name, address, &written))
        return;
    QString chosenName;
    QString chosenAddress;
    // The library opens on the file just written, named without its folder; choosing an address
    // there loads it.
    if (ShowLinkLibrary(this, m_setup.LibDir, favoritesFolder(), chosenName, chosenAddress,
                        QFileInfo(written).fileName()))
        NavigateTo(chosenAddress);
}

void TUHTML_1_::N10Click()
{
    // Without a library folder there is no start page, so nothing is loaded.
    if (m_setup.LibDir.isEmpty())
        return;
    NavigateTo(m_setup.LibDir + QStringLiteral("start/start.htm"));
    ui->WebBrowser1->setFocus();
}

void TUHTML_1_::navigateToLinkFile(const QString& path)
{
    const std::optional<QString> address = ReadUrlFile(path);
    // An unreadable link file leaves the current page as it is and only warns.
    if (!address) {
        QMessageBox::warning(this, T("Внимание!"), T("Ошибка чтения файла!"));
        return;
    }
    NavigateTo(*address);
}

QString TUHTML_1_::favoritesFolder() const
{
    // An empty DataDir gives an empty favourites folder rather than a bare "favorites/".
    return m_setup.DataDir.isEmpty() ? QString() : m_setup.DataDir + QStringLiteral("favorites/");
}
