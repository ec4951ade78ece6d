#pragma once

#include <QWidget>

class QLabel;

namespace lintora::services {
class Gauge;
}

// The progress window shown while a document is converted: no frame, client area 442 x 73,
// centred on the screen; a blue strip (Panel2) over a green gauge (Gauge1) showing the percentage,
// busy until a step reports a share.
class TLqScroll_ : public QWidget {
    Q_OBJECT
public:
    explicit TLqScroll_(QWidget* parent = nullptr);

    // Gauge maximum := Total, position := Position; a Total of 0 or less knows no share and leaves
    // the gauge busy, any other ends its busy state. Only when the shown percentage or the busy
    // state changes is the gauge repainted at once and are pending paint and expose events let
    // through (no user input, no socket notifiers), so the window keeps painting while the
    // conversion holds the thread.
    void SetProgress(qint64 Total, qint64 Position);

    QWidget* Panel1;
    QLabel* Panel2;
    lintora::services::Gauge* Gauge1;
};

// Creates and translates the progress window, sets its caption and strip text, shows it (not
// modally) and paints it; does nothing while it exists or when the program has no widget
// application.
void ShowConversionProgress();
// Sets the window's gauge (see TLqScroll_::SetProgress); nothing when no window is shown.
void UpdateConversionProgress(qint64 Total, qint64 Position);
// Closes and frees the window when it exists.
void CloseConversionProgress();
