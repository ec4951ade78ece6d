#pragma once

#include "platform/timer.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QToolButton;

// The splash and about window: frameless, a two-pixel silver border round a 702 x 609 client
// area, fixed pixel sizes (not scaled to the system font). From top to bottom: a white strip with
// the flat close button "X"; the title strip; the picture Image1; a white strip with the
// acknowledgements Memo1, the author line Label2 (a click opens the home page) and the version
// Label1. Timer1, when enabled, closes the window.
class TUpause_ : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 702;
    static constexpr int kClientHeight = 609;
    static constexpr int kBorder = 2;

    explicit TUpause_(QWidget* parent = nullptr);

    // Tick of Timer1: closes the window.
    void Timer1Timer();
    // Click on the author line: opens GetHomePageUrl (http and https addresses only).
    void Label2Click();

    QToolButton* CloseButton;
    QLabel* TitleLabel;
    QLabel* Image1;
    QPlainTextEdit* Memo1;
    QLabel* Label2;
    QLabel* Label1;
    lintora::platform::PlatformTimer Timer1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows the splash modally, centred on the screen, translated: the author line (GetAuthorLine of
// the language binding), the version text
// T("Версия") + " " + the program's version + " ", and, when AutoClose, Timer1 set to close the
// window after Seconds seconds. Without AutoClose only "X" closes it.
void ShowSplash(int Seconds, bool AutoClose);
