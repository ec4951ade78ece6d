/*
 * Builds a font chooser by embedding the toolkit's font dialog as a plain child widget, with a
 * colour button and a script list added below it and the dialog's own OK/Cancel row at the bottom.
 * SetFontSpec fills all three controls from a TFontSpec and also keeps that record in m_preset.
 * FontSpec reads the controls back into a new record and computes its height from the chosen font.
 * The colour lives in m_chosenColor rather than in the button. The button only shows that colour
 * through paintColorButton, so every change to m_chosenColor is followed by a repaint.
 */
#include "app/displayfontdialog.h"

#include "platform/color.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace lintora::app {

namespace {

// Character set for each script list entry, by index; entry i of the combo box stands for
// kScripts[i].
constexpr uint8_t kScripts[] = {0, 204, 177};

}

DisplayFontDialog::DisplayFontDialog(QWidget* parent)
    : QDialog(parent)
    , m_fonts(new QFontDialog(this))
    , m_script(new QComboBox(this))
    , m_color(new QToolButton(this))
{
    setObjectName(QStringLiteral("FontDialog1"));
    m_fonts->setObjectName(QStringLiteral("FontChooser"));
    // Qt::Widget together with NoButtons makes the font dialog a child control inside this dialog,
    // with no window or buttons of its own, so this dialog's OK/Cancel are the only ones shown.
    m_fonts->setWindowFlags(Qt::Widget);
    m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    m_script->setObjectName(QStringLiteral("Script"));
    // The captions must stay in the order of kScripts, since SetFontSpec and FontSpec translate
    // between them by position.
    for (const char* name : {"Западный", "Кириллица", "Иврит"})
        m_script->addItem(QString::fromUtf8(name));
    m_color->setObjectName(QStringLiteral("FontColor"));
    m_color->setFixedSize(40, 20);
    connect(m_color, &QToolButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(lintora::platform::toQColor(m_chosenColor, palette()), this);
        // The colour dialog returns an invalid colour when it is cancelled, so cancelling keeps
        // the previous colour.
        if (c.isValid()) {
            m_chosenColor = lintora::platform::fromQColor(c);
            paintColorButton();
        }
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* extras = new QHBoxLayout;
    extras->addWidget(new QLabel(QString::fromUtf8("Цвет:"), this));
    extras->addWidget(m_color);
    extras->addSpacing(16);
    extras->addWidget(new QLabel(QString::fromUtf8("Набор символов:"), this));
    extras->addWidget(m_script);
    extras->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts);
    layout->addLayout(extras);
    layout->addWidget(buttons);
}

void DisplayFontDialog::SetFontSpec(const TFontSpec& font)
{
    m_preset = font;
    m_fonts->setCurrentFont(font.font);
    m_chosenColor = font.color;
    paintColorButton();
    // Starts with no entry shown, so a character set that matches none of the three leaves the
    // list empty. For example, 204 selects index 1, while any value missing from kScripts keeps
    // index -1.
    m_script->setCurrentIndex(-1);
    for (int i = 0; i < 3; ++i)
        if (kScripts[i] == font.charSet)
            m_script->setCurrentIndex(i);
}

TFontSpec DisplayFontDialog::FontSpec() const
{
    TFontSpec chosen;
    chosen.font = m_fonts->currentFont();
    chosen.color = m_chosenColor;
    const int script = m_script->currentIndex();
    // Index -1 means no script was matched or picked, so the preset's character set passes through
    // unchanged.
    chosen.charSet = script >= 0 ? kScripts[script] : m_preset.charSet;
    chosen.height = characterHeight(chosen.font);
    return chosen;
}

void DisplayFontDialog::paintColorButton()
{
    const QColor c = lintora::platform::toQColor(m_chosenColor, palette());
    m_color->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; }").arg(c.name()));
}

int32_t characterHeight(const QFont& font)
{
    // A font sized in pixels gives its pixel size directly, so 14 px returns -14.
    if (font.pixelSize() > 0)
        return -font.pixelSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // Converts points to pixels at the screen's vertical DPI, or 96 DPI when there is no screen.
    // For example, 12 pt at 96 DPI is 12 * 96 / 72 = 16, which returns -16.
    return -static_cast<int32_t>(std::lround(font.pointSizeF() * dpi / 72.0));
}

}
