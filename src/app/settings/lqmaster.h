#pragma once

#include "app/reading/launchedwindows.h"
#include "services/storage/fontpack.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QColorDialog;
class TReadTextFile;
class TVideoPanel;

namespace Ui {
class TLqMaster_;
}

// The opening wizard: three pages (the text and its look, the way it is shown, the speed) that
// change the display panel's live record at once. It keeps no copy: however it is closed, the
// edits stay. Esc on pages 2 and 3 steps back a page; page 1 ignores it. Main thread only.
class TLqMaster_ : public QDialog {
    Q_OBJECT
public:
    // The speed bar's ends: Delay = kSpeedMax - position, so the right end is the fastest.
    static constexpr int kSpeedMax = 401;
    // The speed bar's reset position (Delay 121, the slowest the speed keys reach).
    static constexpr int kSpeedReset = 280;

    explicit TLqMaster_(QWidget* parent = nullptr);
    ~TLqMaster_() override;

    // The text source (its FileNameDoc is the current document), the display panel whose record
    // is edited, and the open-document procedure (may be empty). None is owned.
    void SetReferences(TReadTextFile* Source, TVideoPanel* VideoPanel, TOpenDocumentProc OpenDocument);

    // Loads the sample, the document name and the controls (their change handlers run as a
    // user's change would), then applies the display mode. Runs when the wizard is first shown.
    void FormShow();
    // The window title of the page now shown.
    void Notebook1PageChanged();
    // Choose a text: the open dialog, then the procedure with the chosen file's full name.
    void SpeedButton1Click();
    // The font chooser, preset from the record; on OK its font and colour go into the record.
    void SpeedButton4Click();
    // The controls and the inner page of the display mode chosen in Cvidmove; stores the mode.
    void CvidmoveChange();
    void BitBtn3Click(); // page 1 reset: colours, spacing, "Tahoma" 24, margins
    void BitBtn8Click(); // page 2 reset: mode 0, one word, centred both ways
    void BitBtn9Click(); // page 3 reset: the speed bar's reset position
    // OK: the current document again when it is a file or a text read from a buffer, result OK.
    void BitBtn7Click();

    // The font the sample shows.
    const TFontSpec& SampleFont() const { return m_sample; }
    Ui::TLqMaster_& form() { return *m_ui; }

    // "&закрыть" and the frame: closes; the edits stay.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TDisplaySettings& settings();
    void bindHandlers();
    void showSample();
    void setMargins();
    void stepPage(int delta);
    bool chooseColor(const QColor& current, QColor& chosen);

    std::unique_ptr<Ui::TLqMaster_> m_ui;
    QColorDialog* m_colorDialog = nullptr;
    QPointer<TReadTextFile> m_source;
    QPointer<TVideoPanel> m_videoPanel;
    TOpenDocumentProc m_openDocument;
    TFontSpec m_sample;
    QColor m_sampleBackground;
    bool m_shown = false;
};

// Creates and translates the wizard, places it in the main window's bottom-right corner, hands
// it the references and runs it modally. Always true.
bool ShowOpeningWizard(QWidget* MainWindow, TReadTextFile* Source, TVideoPanel* VideoPanel,
                       TOpenDocumentProc OpenDocument);
