#pragma once

#include "app/reading/readingframe.h"
#include "platform/tcolor.h"
#include "platform/timer.h"

#include <QWidget>

#include <memory>

class QMenu;
class QSplitter;
class TImageList;
class TLqButton;
class TMyStaticText;

namespace Ui {
class TMFLintora;
}

namespace lintora::app {
class ReadingArea;
class TrainerPanelMover;
}

namespace lintora::services {
class OpenDialogDescription;
}

// The main window of lintora: a borderless window over the screen's work area with a skinned
// frame, the command column, the reading area with its four margin panels, and the start page
// shown until a text is opened. Every engine part belongs to its ReadingController; the window
// builds the widgets, binds them and keeps the margins and colours of the reading area in step
// with the display settings.
class TMFLintora : public lintora::app::ReadingFrame<QWidget> {
    Q_OBJECT
public:
    // Creates the window and runs FormCreate (the splash window first unless startedByHelper).
    explicit TMFLintora(bool startedByHelper, QWidget* parent = nullptr);
    ~TMFLintora() override;

    // StartedWindow
    void SetAuthorLine(const QString& line) override;

    // Handlers of the form and of its controls.
    void FormCreate(bool startedByHelper);
    void FormShow() override;
    void FormClose() override;
    void Panel16Resize();
    void SpeedButton12Click();
    // The open command (LqButton_1, N14, SpeedButton8).
    void LqButton_1Click();
    // The Internet command (LqButton_3, N18, SpeedButton9); the navigator library is let go 3 s
    // after it.
    void LqButton_3Click();
    void TimerFreeLibraryTimer();
    bool TimerFreeLibraryEnabled() const;
    void LCaptionMouseMove();
    void TimerCaptionTimer();

    // The trainer link (tmflintora_trainer.cpp): "Тренер чтения", and the trainer panel kept at
    // the bottom left of the indicator area.
    void LqButton_9Click();
    void Panel12Resize();
    // --- Reading control and commands ---
    // The popup menus' enabling as they open.
    void PopupVideoPanelPopup();
    void PopupTextPopup();
    void PopupLeftPanelPopup();
    // Parts, for tests.
    QAction* menuItem(const char* name) const;

    // Parts, for tests.
    Ui::TMFLintora& form() { return *m_ui; }
    QMenu* popup(const char* name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // ReadingWindow
    void SetDocumentCaption(const QString& caption) override;
    void ShowReadingArea() override;
    void SetButtonHints(bool on) override;

    void bindCommands();
    void buildEngineWidgets();
    void buildImageLists();
    void buildPopupMenus();
    void bindControls();
    void placeSkinPictures(QWidget* bar);
    void applyWindowStyle();
    void fillLastTextSummary();
    // Sets the trainer callbacks' target to this window, binds the command and the panel.
    void bindTrainer();

    std::unique_ptr<Ui::TMFLintora> m_ui;
    lintora::services::OpenDialogDescription* m_openDialog = nullptr;
    QString m_openDialogFolder;
    TImageList* m_imageList1 = nullptr;
    TImageList* m_imageList2 = nullptr;
    TMyStaticText* m_myStaticText1 = nullptr;
    lintora::platform::PlatformTimer* m_timerDinamika = nullptr;
    lintora::platform::PlatformTimer* m_timerCaption = nullptr;
    lintora::platform::PlatformTimer* m_timerFreeLibrary = nullptr;
    lintora::app::ReadingArea* m_readingArea = nullptr;
    lintora::app::TrainerPanelMover* m_trainerMover = nullptr;
};
