/*
 * A modal font dialog that embeds the toolkit's font widget and adds a script list and a
 * text-colour button with a swatch. SetFontSpec presets the widgets from a TFontSpec and FontSpec
 * reads them back, storing the height as a negative pixel count. chooseFont wraps these two calls
 * around exec, and characterHeight turns a point-sized font into the same negative pixel form.
 */
#include "app/settings/fontchooser.h"

#include "platform/color.h"
#include "services/language/lqzml.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace lintora::app {

namespace {

// Script value that faceless fonts, and fonts whose script is not in the list, fall back to.
constexpr uint8_t kCyrillic = 204;

struct ScriptRow {
    uint8_t charSet;
    const char* caption;
};

// The rows' order is the combo's order; each item's data is the script value that findData
// searches for.
constexpr ScriptRow kScripts[] = {
    {0, "Западный"},
    {kCyrillic, "Кириллица"},
    {177, "Иврит"},
};

}

FontChooser::FontChooser(QWidget* parent)
    : QDialog(parent)
    , m_fonts(new QFontDialog(this))
    , m_script(new QComboBox(this))
    , m_colorButton(new QPushButton(T("Цвет текста"), this))
{
    setObjectName(QStringLiteral("FontDialog1"));
    setWindowTitle(T("Шрифт текста"));
    m_fonts->setObjectName(QStringLiteral("FontWidget"));
    // The widget flag and NoButtons make the font dialog a plain child in this dialog's layout,
    // and OK and Cancel come from the button box below.
    m_fonts->setWindowFlags(Qt::Widget);
    m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    m_script->setObjectName(QStringLiteral("ScriptBox"));
    for (const ScriptRow& row : kScripts)
        m_script->addItem(T(row.caption), int(row.charSet));
    m_colorButton->setObjectName(QStringLiteral("ColorButton"));
    connect(m_colorButton, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(lintora::platform::toQColor(m_color, palette()), this,
                                                     T("Цвет текста"), QColorDialog::DontUseNativeDialog);
        // A cancelled colour dialog returns an invalid colour, so m_color and the swatch stay as
        // they were.
        if (chosen.isValid())
            SetColor(lintora::platform::fromQColor(chosen));
    });
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(T("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(T("Набор символов:"), this));
    row->addWidget(m_script, 1);
    row->addWidget(m_colorButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts, 1);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // m_color already starts at 0, but the button's swatch icon is only drawn by SetColor.
    SetColor(0);
}

void FontChooser::SetColor(TColor color)
{
    m_color = color;
    QPixmap swatch(16, 16);
    swatch.fill(lintora::platform::toQColor(color, palette()));
    m_colorButton->setIcon(QIcon(swatch));
}

void FontChooser::SetFontSpec(const TFontSpec& font)
{
    QFont shown = font.font;
    // A font with no face is shown as the default font.
    if (shown.family().isEmpty())
        shown = QFont();
    // Without a style name the widget takes the face's first style, which may be condensed or
    // italic: name the plainest style of the face that matches the stored weight and slant.
    QString style;
    for (const QString& candidate : QFontDatabase::styles(shown.family())) {
        if (QFontDatabase::bold(shown.family(), candidate) != shown.bold()
            || QFontDatabase::italic(shown.family(), candidate) != shown.italic())
            continue;
        // Among the styles that match the weight and slant, the shortest name wins: for a plain
        // font whose face has "Regular" (7 characters) and "Condensed" (9), "Regular" is named.
        if (style.isEmpty() || candidate.size() < style.size())
            style = candidate;
    }
    if (!style.isEmpty())
        shown.setStyleName(style);
    m_fonts->setCurrentFont(shown);
    SetColor(font.color);
    const bool hasFace = !font.font.family().isEmpty();
    // A faceless font always gets Cyrillic; a script missing from the list gives -1, and that also
    // falls back to Cyrillic.
    const int index = m_script->findData(int(hasFace ? font.charSet : kCyrillic));
    m_script->setCurrentIndex(index >= 0 ? index : m_script->findData(int(kCyrillic)));
}

TFontSpec FontChooser::FontSpec() const
{
    TFontSpec chosen;
    chosen.font = m_fonts->currentFont();
    // The record keeps a character height in pixels, stored negative.
    const int pixels = std::max(1, QFontInfo(chosen.font).pixelSize());
    chosen.font.setPixelSize(pixels);
    chosen.height = -pixels;
    chosen.color = m_color;
    chosen.charSet = static_cast<uint8_t>(m_script->currentData().toInt());
    return chosen;
}

int32_t characterHeight(const QFont& font)
{
    if (font.pixelSize() > 0)
        return -font.pixelSize();
    // With no screen, 96 dpi is assumed: 12 pt gives 12 * 96 / 72 = 16, so the result is -16.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return -static_cast<int32_t>(std::lround(font.pointSizeF() * dpi / 72.0));
}

bool chooseFont(QWidget* owner, TFontSpec& font)
{
    FontChooser chooser(owner);
    chooser.SetFontSpec(font);
    // Any answer other than OK leaves font untouched.
    if (chooser.exec() != QDialog::Accepted)
        return false;
    font = chooser.FontSpec();
    return true;
}

}
