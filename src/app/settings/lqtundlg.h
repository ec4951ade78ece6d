#pragma once

#include "engine/displaysettings.h"
#include "platform/tcolor.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QColorDialog;
class QWidget;
class TVideoPanel;

namespace Ui {
class TLqTunDLG_;
}

// The display-settings dialog of the three reading programs. Every change of a control goes at
// once into the live settings record of the display panel (through its setters where it has
// them); Cancel and the frame's close put back the copy taken at show time, OK keeps the edits
// and writes the two hand-off program choices. Indicator changes reach the main window as the
// posted messages 0x402 and 0x403 (wParam 1000). Main thread only.
class TLqTunDLG_ : public QDialog {
    Q_OBJECT
public:
    static constexpr quint32 WM_APPLYSPEEDINDICATOR = 0x402;
    static constexpr quint32 WM_APPLYSTATUSBAR = 0x403;

    explicit TLqTunDLG_(QWidget* parent = nullptr);
    ~TLqTunDLG_() override;

    // The references the launcher hands over before showing: the main window (messages, stacking,
    // restart close), the reading area whose size bounds the margin bars (may be null) and the
    // display panel whose record is edited. None is owned.
    void SetReferences(QWidget* MainWindow, QWidget* ReadingArea, TVideoPanel* VideoPanel);

    // Copies the record, loads every control from it (their change handlers run as a user's
    // change would) and sets the mode-dependent controls. Runs when the dialog is first shown.
    void FormShow();
    // Enables the controls of the display mode chosen in Cvidmove and stores the mode.
    void UpdateModeControls();
    // The main window stays on top exactly when the profile's StayOnTop is 1; the dialog follows.
    void ApplyStayOnTop();
    // OK: the two hand-off program choices (a list without selection writes nothing), result OK.
    void OKBtnClick();
    // Cancel (also Esc): the record as it was at show time, shown again by the display panel and,
    // through the two messages, the main window; the stay-on-top choice survives; result Cancel.
    void Button4Click();

    // The copy taken at show time.
    const TDisplaySettings& SettingsBackup() const { return m_backup; }
    Ui::TLqTunDLG_& form() { return *m_ui; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    // The frame's close: the whole record as it was at show time, shown again by the display
    // panel; no message is posted and no window's stacking changes; result Cancel.
    void closeEvent(QCloseEvent* event) override;

private:
    TDisplaySettings& settings();
    TWindowProfile* profile();
    void bindHandlers();
    void bindRecordHandlers();
    void bindColourButtons();
    void bindMarginBars();
    void loadControls();
    void loadWindowStyleControls();
    void setMarginMaxima();
    void paintSwatches();
    void redraw();
    void postToMain(quint32 msg);
    // The copy taken at show time back into the record, and the display panel showing it.
    void restoreBackup();
    // A colour from the shared colour dialog preset to current; false when the user cancelled.
    bool chooseColor(TColor current, TColor& chosen);
    // The restart question; on OK the restarter is started and the main window closed, or, when it
    // cannot start, a box says so and everything stays.
    void askRestart();
    void restartProgram();
    void marginScroll(int which);

    std::unique_ptr<Ui::TLqTunDLG_> m_ui;
    QColorDialog* m_colorDialog = nullptr;
    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_readingArea;
    QPointer<TVideoPanel> m_videoPanel;
    TDisplaySettings m_backup{};
    bool m_shown = false;
};

// Creates and translates the dialog, gives it the main window's stacking, places it in the
// bottom-right corner of the screen's available area, hands it the references and runs it
// modally. True when it closed with OK.
bool ShowSettingsDialog(QWidget* MainWindow, QWidget* ReadingArea, TVideoPanel* VideoPanel);
