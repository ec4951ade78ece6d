#pragma once

#include "services/storage/fontpack.h"

#include <QDialog>

#include <cstdint>

class QComboBox;
class QFontDialog;
class QPushButton;

namespace lintora::app {

// The font chooser of the display: the toolkit's font widget, the text colour and the script
// (Western 0, Cyrillic 204, Hebrew 177). Shared by the main window and the opening wizard.
class FontChooser : public QDialog {
    Q_OBJECT
public:
    explicit FontChooser(QWidget* parent = nullptr);

    // Presets the widgets from font: its face and size, its colour, and its script (204 when the
    // font has no face or a script other than the three).
    void SetFontSpec(const TFontSpec& font);
    // The choice: face, style and size (height as a negative pixel size), colour and script.
    TFontSpec FontSpec() const;

    QFontDialog* FontWidget() const { return m_fonts; }
    QComboBox* ScriptBox() const { return m_script; }
    QPushButton* ColorButton() const { return m_colorButton; }
    TColor Color() const { return m_color; }
    void SetColor(TColor color);

private:
    QFontDialog* m_fonts;
    QComboBox* m_script;
    QPushButton* m_colorButton;
    TColor m_color = 0;
};

// Runs the chooser modally over owner, preset from font; on OK font takes the choice and the
// answer is true, otherwise font stays.
bool chooseFont(QWidget* owner, TFontSpec& font);

// The character height, in pixels, of a font given in points at the screen's resolution (its
// pixel size when it has one); negative, as the settings record stores character heights.
int32_t characterHeight(const QFont& font);

}
