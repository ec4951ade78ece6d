#pragma once

#include "app/reading/readingframe.h"
#include "platform/timer.h"

#include <QMainWindow>

#include <memory>

class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QStatusBar;
class QToolBar;
class QToolButton;
class TMyStaticText;

namespace lintora::app {
class ReadingArea;
}
namespace lintora::altwin {
class StartCard;
}

namespace Ui {
class TMFSLintora;
}

// The main window of lintoras: an ordinary sizeable window with a main menu, a tool bar of
// captioned buttons and a status bar around lintora's reading area. It keeps its bounds and state
// in window profile 1 of the display settings; everything else is the shared ReadingController's.
class TMFSLintora : public lintora::app::ReadingFrame<QMainWindow> {
    Q_OBJECT
public:
    // Creates the window and runs FormCreate (the splash window first unless startedByHelper).
    explicit TMFSLintora(bool startedByHelper, QWidget* parent = nullptr);
    ~TMFSLintora() override;

    // StartedWindow
    void SetAuthorLine(const QString& line) override;

    void FormCreate(bool startedByHelper);
    void FormShow() override;
    void FormClose() override;
    // The tool bar and the main menu follow the profile's ShowToolBar and ShowMainMenu.
    void applyFrameSettings();
    // The start page's card laid out for the page (StartCard), 5 pixels from the top, centred
    // across.
    void Panel16Resize();
    void SpeedButton12Click();
    // The open command: a document chosen in the open dialog.
    void LqButton_1Click();
    // The Internet command; the navigator library is let go 3 s after it.
    void LqButton_3Click();
    void TimerFreeLibraryTimer();
    // Pause button: stop or start; every 500 ms its picture and caption follow the state.
    void ToolButtonSSClick();
    void TimerSSTimer();
    // The "Текст" menu's items follow the text source and the bookmark panel.
    void MainMenu1Change();
    // The indicator area's menu: its items checked as the indicator panel and the status bar show.
    void PopupLeftPanelPopup();
    // The settings command; on OK the frame follows the profile.
    void LqButton_8Click();

    // Parts, for tests.
    Ui::TMFSLintora& form() { return *m_ui; }
    QAction* menuItem(const char* name) const;
    QMenu* popup(const char* name) const;
    QToolBar* toolBar() const { return m_toolBar; }
    QWidget* toolPanel() const { return m_panel2; }
    QStatusBar* statusPanel() const { return m_statusBar; }
    QLabel* statusLabel(int panel) const { return m_statusPanels[panel]; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // ReadingWindow
    void SetDocumentCaption(const QString& caption) override;
    // Only the title: a text without a document is not stored at the head of the list.
    void SetTextCaption(const QString& caption) override;
    void ShowReadingArea() override;
    void SetButtonHints(bool) override {}

    void buildMainMenu();
    void buildToolBar();
    void buildStatusBar();
    void buildEngineWidgets();
    void buildStartPage();
    void buildPopupMenus();
    // The trainer's callbacks act on this window; "Тренер" loads the trainer library.
    void bindTrainer(TMyStaticText* text);
    void bindIndicators();
    void applyProfileBounds();
    void storeProfileBounds();

    std::unique_ptr<Ui::TMFSLintora> m_ui;
    QMenuBar* m_mainMenu = nullptr;
    QWidget* m_panel2 = nullptr;
    QToolBar* m_toolBar = nullptr;
    QToolButton* m_pauseButton = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_statusPanels[5] = {};
    lintora::app::ReadingArea* m_readingArea = nullptr;
    QScrollArea* m_scrollBox = nullptr;
    QWidget* m_scrollContent = nullptr;
    std::unique_ptr<lintora::altwin::StartCard> m_startCard;
    lintora::platform::PlatformTimer* m_timerSS = nullptr;
    lintora::platform::PlatformTimer* m_timerDinamika = nullptr;
    lintora::platform::PlatformTimer* m_timerFreeLibrary = nullptr;
    QString m_openDialogFolder;
};
