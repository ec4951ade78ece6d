#pragma once

#include "app/reading/readingframe.h"

#include <QMainWindow>

#include <memory>

class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;
class TVideoPanel;

namespace lintora::platform {
class PlatformTimer;
}
namespace lintora::services {
class OpenDialogDescription;
}

// The small window of lintorap: reads the text it was handed, or a document the user opens, with
// the shared reading controller (profile 2, no list of read texts, bookmarks or indicators), and
// closes itself, fading out, when the text ends or when it is asked to close.
class TWILintora : public lintora::app::ReadingFrame<QMainWindow> {
    Q_OBJECT
public:
    static constexpr int MinWidth = 370;
    static constexpr int MinHeight = 190;
    // What 0x465 and 0x466 answer while a close the user or another program asked for is
    // pending: the text is not taken, and the sender reads it itself.
    static constexpr lintora::platform::LRESULT RefusedWhileClosing = 1;

    // Creates the window and runs FormCreate.
    explicit TWILintora(QWidget* parent = nullptr);
    ~TWILintora() override;

    // StartedWindow
    void SetAuthorLine(const QString&) override {}

    // WindowMessageReceiver: 0x465 and 0x466 here, WM_CLOSE as the frame's close (the fade on the
    // next tick), the rest through the controller.
    lintora::platform::LRESULT handleMessage(quint32 msg, lintora::platform::WPARAM wParam,
                                             lintora::platform::LPARAM lParam) override;

    void FormCreate();
    void FormShow() override;
    // Stores the status bar's visibility, profile 2's state, the frame's place and the size inside
    // the frame, and the whole record.
    void FormClose() override;
    // The handed-over text, and the document another program named (both into rbufer.txt).
    void ReadHandedText();
    bool OpenHandedDocument(const QString& Document);
    // A document the user chose, into rbuferp.txt.
    bool OpenChosenDocument(const QString& Document);
    // The application window's WM_CLOSE: closes at once, without the fade.
    void CloseNow();
    // One tick of TimerClose: the fade, then the close.
    void TimerCloseTimer();
    void TimerSSTimer();
    void LqButton_1Click();
    void ToolButtonSSClick();
    void LqButton_8Click();

    // Parts, for tests.
    bool TimerCloseEnabled() const;
    bool ClosePending() const { return m_closeAsked; }
    QWidget* ToolBarPanel() const { return m_panel2; }
    QStatusBar* StatusBar() const { return m_statusBar; }
    QToolButton* Button(const char* name) const;
    QMenu* PopupVideoPanel() const { return m_popup; }
    // The opacity steps of the last fade, in order.
    const QList<int>& FadeSteps() const { return m_fadeSteps; }
    // The file the open command reads from when set (tests; the dialog is skipped).
    void SetChosenFileForTests(const QString& file) { m_chosenForTests = file; }

protected:
    // Deferred to TimerClose unless the close is to happen now; then the shared close.
    void closeEvent(QCloseEvent* e) override;

private:
    // ReadingWindow
    void SetDocumentCaption(const QString&) override {}
    void ShowReadingArea() override {}
    void SetButtonHints(bool) override {}

    void buildToolBar();
    void buildPopupMenu();
    void applyProfile();
    // The end of the text armed the close: a new text calls it off.
    void cancelEndOfTextClose();

    TVideoPanel* m_video = nullptr;
    QWidget* m_panel2 = nullptr;
    QToolBar* m_toolBar = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QMenu* m_popup = nullptr;
    lintora::services::OpenDialogDescription* m_openDialog = nullptr;
    QString m_openDialogFolder;
    lintora::platform::PlatformTimer* m_timerSS = nullptr;
    lintora::platform::PlatformTimer* m_timerClose = nullptr;
    QString m_chosenForTests;
    QList<int> m_fadeSteps;
    int m_alpha = 255;
    bool m_closeNow = false;   // the next close is not deferred
    bool m_closeAsked = false; // the user or another program asked to close
};
