#pragma once

#include "pageloom/navigator/navhistory.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

class QMenu;
class QTimer;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineDownloadRequest;
class TMyMenuItem;

namespace Ui {
class TUHTML_1_;
}

namespace lintora::pageloom {

// What a navigator window is opened with: its folders, each absolute with a trailing "/" (or
// empty: then nothing is read from or written there), and the start address ("" for none).
struct NavigatorSetup {
    QString DataDir;
    QString SaveDir;
    QString LibDir;
    QString TempDir;
    QString StartUrl;
};

}

// The navigator window: a small web browser in which the user finds a page and has its text, or
// its selection, saved for reading. A read that saved a text closes the window with Accepted
// (SavedFileName and ReadUrl then hold the result); "Закрыть" and the close box close it with
// Rejected. Keeps "urlitems.txt" in DataDir and a back/forward history. The application must have
// set Qt::AA_ShareOpenGLContexts before its QApplication was made.
class TUHTML_1_ : public QDialog {
    Q_OBJECT
public:
    // FormCreate: lays out the controls, puts the pages on profile (which must outlive the window)
    // and loads the address list.
    TUHTML_1_(const lintora::pageloom::NavigatorSetup& setup, QWebEngineProfile* profile, QWidget* parent = nullptr);
    ~TUHTML_1_() override;

    QString InfoPaneUrl;    // what the information pane shows; set before showing
    QString SavedFileName;  // after a read: the saved file's name in SaveDir
    QString ReadUrl;        // after a read: the address box's text at reading

    // Loads address in the main browser and InfoPaneUrl in the information pane, and tells so in
    // the status text.
    void NavigateTo(const QString& address);
    // The history step of a completed page (see NavHistory::AddToHistory).
    void AddToHistory(const QString& address);
    const lintora::pageloom::NavHistory& history() const { return m_history; }
    // The text that stands in the address box.
    QString addressText() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void buildMenus();
    void connectControls();
    void WebBrowser1DownloadBegin();
    void WebBrowser1ProgressChange(int progress);
    void WebBrowser1DocumentComplete(bool ok);
    void WebBrowser1MenuPopup(QObject* Sender, int X, int Y, std::uint32_t ID);
    void Timer1Timer();
    void eurlClick(int index);
    void eurlKeyDown();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton4Click();
    void ToolButton5Click();
    void ToolButton6Click();
    void ToolButton11Click();
    void ToolButton13Click();
    void N11Click();
    void N12Click();
    void downloadRequested(QWebEngineDownloadRequest* download);

    // The link library, the favourites and the start page (uhtml_1_links.cpp).
    void connectLinks();
    void ToolButton8Click();
    void PopupSsilkiPopup();
    void OpenLinkLibrary();
    void LinkItemClick(const TMyMenuItem* item);
    void SpeedButton2Click();
    void N4Click();
    void addLink(const QString& title);
    void N10Click();
    void navigateToLinkFile(const QString& path);
    QString favoritesFolder() const;

    // Reading (uhtml_1_read.cpp): the whole text, or the fragment.
    void ReadDocument(bool fragment);
    void finishRead(const QVariant& result);
    void clearDocument();

    enum class Load { Started, Nothing, Refused };
    // Loads address in the main browser. An address of a scheme that no page is loaded from
    // (javascript:, data:, ...) is refused and the user is told so; an empty one loads nothing.
    Load loadInMain(const QString& address);
    void loadInfoPane();
    void stepHistory(bool forward);
    void setStatus(const QString& text);
    void setReadPicture(bool blink);
    QStringList addressItems() const;
    void addToAddressList(const QString& url);
    void writeAddressList();
    void showWriteError();

    std::unique_ptr<Ui::TUHTML_1_> ui;
    lintora::pageloom::NavigatorSetup m_setup;
    lintora::pageloom::NavHistory m_history;
    QWebEnginePage* m_page = nullptr;
    QWebEnginePage* m_infoPage = nullptr;
    QTimer* Timer1 = nullptr;
    QMenu* PopupWB1 = nullptr;
    QMenu* PopupAdres = nullptr;
    QMenu* DropPopupMenu = nullptr;
    QMenu* PopupSsilki = nullptr;
    bool m_shown = false;
    bool m_reading = false;
    int m_readSerial = 0; // a read's answer counts only while no new page has begun
    bool m_blinkOn = false;
};
