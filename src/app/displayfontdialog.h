#pragma once

#include "services/storage/fontpack.h"

#include <QDialog>

class QComboBox;
class QFontDialog;
class QToolButton;

namespace lintora::app {

// The chooser of the display font: the toolkit's font chooser, the text colour and the script
// ("Западный" 0, "Кириллица" 204, "Иврит" 177). OK answers QDialog::Accepted.
class DisplayFontDialog : public QDialog {
    Q_OBJECT
public:
    explicit DisplayFontDialog(QWidget* parent = nullptr);

    // Presets the chooser. The script list shows the font's character set, nothing when it is
    // none of the three.
    void SetFontSpec(const TFontSpec& font);
    // The chosen font: its height as a negative character height in pixels, its colour, and the
    // chosen script (the preset character set while the list shows none).
    TFontSpec FontSpec() const;

private:
    void paintColorButton();

    QFontDialog* m_fonts;
    QComboBox* m_script;
    QToolButton* m_color;
    TFontSpec m_preset;
    TColor m_chosenColor = 0;
};

// The character height, in pixels, of a font given in points at the screen's resolution (its
// pixel size when it has one); negative, as the settings record stores character heights.
int32_t characterHeight(const QFont& font);

}
