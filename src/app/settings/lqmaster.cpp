/*
 * The opening wizard's behaviour. The constructor builds the form, fixes its size, sets the button
 * faces and first pages, and connects each control to a handler that writes straight into the
 * display panel's settings record, mostly followed by a redraw. The handlers reach the record
 * through settings(), which dereferences the panel, so SetReferences has to come before exec. The
 * first non-spontaneous show runs FormShow once to load the controls from the record. A sample
 * label mirrors the chosen font, text colour and panel colour, and ShowOpeningWizard creates,
 * places, wires and runs the dialog.
 */
#include "app/settings/lqmaster.h"
#include "ui_lqmaster.h"

#include "app/reading/buffernames.h"
#include "app/reading/documentdialog.h"
#include "app/settings/fontchooser.h"
#include "app/settings/storedvalues.h"
#include "engine/display/videopanel.h"
#include "engine/formfont.h"
#include "engine/textsource/readtextfile.h"
#include "platform/color.h"
#include "platform/files/pathpart.h"
#include "platform/windowplacement.h"
#include "services/conversion/textfiles.h"
#include "services/language/lqzml.h"
#include "services/language/translateform.h"
#include "services/storage/settingsfile.h"
#include "services/windows/windowutil.h"

#include <QColorDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>

using lintora::app::controlValue;
using lintora::app::selectStoredItem;
using lintora::platform::fromQColor;
using lintora::platform::RGBColor;
using lintora::platform::toQColor;
using lintora::services::kModalCancel;
using lintora::services::kModalOk;

namespace {

// The colour the active-line checkbox forces onto the line in either state.
constexpr TColor kSilver = RGBColor(192, 192, 192);
constexpr TColor kWhite = RGBColor(255, 255, 255);
// Point size of the "Tahoma" font set by the page-1 reset.
constexpr int kResetPoints = 24;
}

TLqMaster_::TLqMaster_(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TLqMaster_>())
{
    setFont(lintora::engine::formFont());
    m_ui->setupUi(this);
    // Fixed after setupUi, so the designed size is the only size.
    setFixedSize(size());
    m_colorDialog = lintora::app::makeColorDialog(this);
    // This child carries the open dialog's title and filter. SpeedButton1Click finds it again by
    // this object name, so the two names must match.
    auto* open = new lintora::services::OpenDialogDescription(this);
    open->setObjectName(QStringLiteral("OpenDialog1"));
    open->Filter = QString::fromUtf8(
        "Текст в файлах TXT,DOC,RTF,HTML,SHTML,PHP|*.txt;*.doc;*.rtf;*.htm*;*.SHTM*;*.PHP*");
    Ui::TLqMaster_& ui = *m_ui;
    ui.SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    ui.SpeedButton4->setText(QStringLiteral("Aa"));
    ui.SpeedButton2->setText(QStringLiteral("A"));
    ui.SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
    ui.SpeedButton5->setText(QStringLiteral("[ ]"));
    // Every list starts at its first item; FormShow later selects the stored values.
    for (QComboBox* list : findChildren<QComboBox*>())
        list->setCurrentIndex(0);
    ui.Notebook1->setCurrentIndex(0);
    ui.Notebook2->setCurrentIndex(0);
    bindHandlers();
}

TLqMaster_::~TLqMaster_() = default;

void TLqMaster_::SetReferences(TReadTextFile* Source, TVideoPanel* VideoPanel, TOpenDocumentProc OpenDocument)
{
    m_source = Source;
    m_videoPanel = VideoPanel;
    m_openDocument = std::move(OpenDocument);
}

// The panel's live record, not a copy: every edit below lands at once and stays however the wizard
// closes.
TDisplaySettings& TLqMaster_::settings() { return m_videoPanel->Settings(); }

void TLqMaster_::bindHandlers()
{
    Ui::TLqMaster_& ui = *m_ui;
    connect(ui.Notebook1, &QStackedWidget::currentChanged, this, &TLqMaster_::Notebook1PageChanged);
    // Two buttons each step forward and back; stepPage clamps, so the first and last pages never
    // wrap.
    connect(ui.BitBtn2, &QPushButton::clicked, this, [this] { stepPage(1); });
    connect(ui.BitBtn5, &QPushButton::clicked, this, [this] { stepPage(1); });
    connect(ui.BitBtn4, &QPushButton::clicked, this, [this] { stepPage(-1); });
    connect(ui.BitBtn6, &QPushButton::clicked, this, [this] { stepPage(-1); });
    // Closing goes through reject, which ends with kModalCancel.
    connect(ui.BitBtn1, &QPushButton::clicked, this, &TLqMaster_::reject);
    connect(ui.BitBtn7, &QPushButton::clicked, this, &TLqMaster_::BitBtn7Click);
    connect(ui.BitBtn3, &QPushButton::clicked, this, &TLqMaster_::BitBtn3Click);
    connect(ui.BitBtn8, &QPushButton::clicked, this, &TLqMaster_::BitBtn8Click);
    connect(ui.BitBtn9, &QPushButton::clicked, this, &TLqMaster_::BitBtn9Click);
    connect(ui.SpeedButton1, &QToolButton::clicked, this, &TLqMaster_::SpeedButton1Click);
    connect(ui.SpeedButton4, &QToolButton::clicked, this, &TLqMaster_::SpeedButton4Click);
    connect(ui.SpeedButton5, &QToolButton::clicked, this, &TLqMaster_::setMargins);
    connect(ui.SpeedButton2, &QToolButton::clicked, this, [this] {
        QColor chosen;
        if (!chooseColor(toQColor(m_sample.color, palette()), chosen))
            return;
        m_sample.color = fromQColor(chosen);
        settings().ColorText = m_sample.color;
        showSample();
    });
    connect(ui.SpeedButton3, &QToolButton::clicked, this, [this] {
        QColor chosen;
        if (!chooseColor(m_sampleBackground, chosen))
            return;
        m_sampleBackground = chosen;
        m_videoPanel->SetColorPanel(fromQColor(chosen));
        showSample();
    });
    connect(ui.ChVisibleLine, &QCheckBox::toggled, this, [this](bool on) {
        // Whichever state: the line's colour is silver from now on.
        m_videoPanel->SetVisibleLine(on);
        m_videoPanel->SetColorLine(kSilver);
    });
    connect(ui.Cvidmove, &QComboBox::activated, this, &TLqMaster_::CvidmoveChange);
    connect(ui.CHor, &QComboBox::activated, this, [this](int index) {
        // Byte 1 of Alignment holds the horizontal choice and byte 0 the vertical one, matching
        // what FormShow reads back.
        SetAlignByte(settings().Alignment, 1, static_cast<uint8_t>(index));
        m_videoPanel->Redraw();
    });
    connect(ui.CVer, &QComboBox::activated, this, [this](int index) {
        SetAlignByte(settings().Alignment, 0, static_cast<uint8_t>(index));
        m_videoPanel->Redraw();
    });
    connect(ui.kod_sl, &QComboBox::activated, this, [this](int index) {
        settings().GroupingRule = index;
        m_videoPanel->Redraw();
    });
    // Unlike the lists' activated signal, valueChanged also fires when FormShow sets these
    // controls, so loading writes the shown value back into the record.
    connect(ui.kolstr, &QSpinBox::valueChanged, this, [this](int value) { settings().LineCount = value; });
    connect(ui.kols_bs, &QSpinBox::valueChanged, this, [this](int value) { settings().CharsPerStep = value; });
    connect(ui.Button5, &QPushButton::clicked, this, [this] {
        QColor chosen;
        if (chooseColor(toQColor(settings().ColorActiveLine, palette()), chosen))
            settings().ColorActiveLine = fromQColor(chosen);
    });
    lintora::app::bindMarginBars(this, ui.ScrollBarHhag, ui.ScrollBarVhag, m_videoPanel);
    // The bar position runs opposite to the delay: position 280 gives Delay 401 - 280 = 121, and
    // the right end gives the smallest delay.
    connect(ui.TrackBar1, &QSlider::valueChanged, this, [this](int position) { settings().Delay = kSpeedMax - position; });
}

void TLqMaster_::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows triggered by exec are not spontaneous. The guard loads the record only on the first
    // such show and only once a panel is set.
    if (!event->spontaneous() && !m_shown && m_videoPanel) {
        m_shown = true;
        FormShow();
    }
}

void TLqMaster_::FormShow()
{
    Ui::TLqMaster_& ui = *m_ui;
    const TDisplaySettings& s = settings();
    // The sample starts from the record's font and text colour.
    LogFontToFont(s.Font, s.ColorText, m_sample);
    m_sampleBackground = toQColor(m_videoPanel->ColorPanel(), palette());
    showSample();
    // Without a text source the name is left empty.
    ui.TextName->setText(
        m_source ? lintora::platform::fileNamePart(lintora::app::shownDocName(m_source->FileNameDoc())) : QString());
    ui.ChVisibleLine->setChecked(m_videoPanel->VisibleLine());
    selectStoredItem(ui.Cvidmove, s.DisplayMode);
    selectStoredItem(ui.kod_sl, s.GroupingRule);
    ui.kolstr->setValue(controlValue(s.LineCount));
    selectStoredItem(ui.CVer, GetAlignByte(s.Alignment, 0));
    selectStoredItem(ui.CHor, GetAlignByte(s.Alignment, 1));
    ui.kols_bs->setValue(controlValue(s.CharsPerStep));
    ui.ScrollBarHhag->setValue(controlValue(s.Hhag));
    ui.ScrollBarVhag->setValue(controlValue(s.Vhag));
    // The difference is taken in 64 bits before controlValue: Delay 121 puts the bar at 280.
    ui.TrackBar1->setValue(controlValue(kSpeedMax - qint64{s.Delay}));
    // This comes last so the inner page and the enabled controls match the mode; it also stores
    // the mode and redraws.
    CvidmoveChange();
}

void TLqMaster_::showSample()
{
    QLabel* sample = m_ui->Panel1;
    // The sample shows the family's name in that family's own font.
    sample->setText(m_sample.font.family());
    sample->setFont(m_sample.font);
    QPalette p = sample->palette();
    p.setColor(QPalette::Window, m_sampleBackground);
    p.setColor(QPalette::WindowText, toQColor(m_sample.color, p));
    sample->setPalette(p);
}

void TLqMaster_::Notebook1PageChanged()
{
    // Any index past 1 gets the speed page's title.
    switch (m_ui->Notebook1->currentIndex()) {
    case 0: setWindowTitle(T("Выбор текста для чтения и его настройка")); break;
    case 1: setWindowTitle(T("Выбор способа отображения текста")); break;
    default: setWindowTitle(T("Выбор скорости чтения текста")); break;
    }
}

void TLqMaster_::stepPage(int delta)
{
    QStackedWidget* pages = m_ui->Notebook1;
    // Clamped to the page range: one step forward from the last page stays there.
    pages->setCurrentIndex(std::clamp(pages->currentIndex() + delta, 0, pages->count() - 1));
}

void TLqMaster_::keyPressEvent(QKeyEvent* event)
{
    // Esc presses "назад" where there is one; it never closes the wizard.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // On page 1 the key is still accepted and not passed on, so QDialog's own Esc handling
        // never rejects the wizard.
        if (m_ui->Notebook1->currentIndex() > 0)
            stepPage(-1);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TLqMaster_::chooseColor(const QColor& current, QColor& chosen)
{
    return lintora::app::runColorDialog(m_colorDialog, current, chosen);
}

void TLqMaster_::SpeedButton1Click()
{
    // Without an open procedure the button does nothing.
    if (!m_openDocument)
        return;
    const auto* description = findChild<lintora::services::OpenDialogDescription*>(QStringLiteral("OpenDialog1"));
    const QString file = lintora::app::chooseDocument(this, description->Title, description->Filter, QString(),
                                                      QStringLiteral("OpenDialog1Window"));
    if (file.isEmpty())
        return;
    // The shown name changes only when the procedure reports that the document opened.
    if (m_openDocument(file))
        m_ui->TextName->setText(lintora::platform::fileNamePart(file));
}

void TLqMaster_::SpeedButton4Click()
{
    TDisplaySettings& s = settings();
    lintora::app::FontChooser dialog(this);
    TFontSpec preset;
    LogFontToFont(s.Font, s.ColorText, preset);
    // A record without a font offers Cyrillic.
    if (s.Font.lfFaceName[0] == '\0')
        preset.charSet = 204;
    dialog.SetFontSpec(preset);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The sample and the record change only on OK; Cancel leaves both as they were.
    m_sample = dialog.FontSpec();
    showSample();
    FontToLogFont(m_sample, s.Font, s.ColorText);
    m_videoPanel->Redraw();
    m_videoPanel->SetCharset(m_sample.charSet);
}

void TLqMaster_::CvidmoveChange()
{
    Ui::TLqMaster_& ui = *m_ui;
    // Each mode starts from the same state, with these enabled and the step count disabled; the
    // running modes then switch them.
    QWidget* const wide[] = {ui.CHor, ui.LHor, ui.LScrollBarVhag, ui.ScrollBarVhag};
    for (QWidget* w : wide)
        w->setEnabled(true);
    ui.Lkols_bs->setEnabled(false);
    ui.kols_bs->setEnabled(false);
    const int mode = ui.Cvidmove->currentIndex();
    // An empty list gives -1: nothing is stored, and the switch takes its default.
    if (mode >= 0)
        settings().DisplayMode = mode;
    switch (mode) {
    case dmAppearCentre:
        ui.Notebook2->setCurrentIndex(0);
        break;
    case dmMoveUp:
    case dmMoveDown:
    case dmPages:
        ui.Notebook2->setCurrentIndex(1);
        break;
    case dmRunningWords:
    case dmRunningChars:
        ui.Notebook2->setCurrentIndex(2);
        for (QWidget* w : wide)
            w->setEnabled(false);
        // The character step count matters only for running characters, so only that mode enables
        // it.
        ui.Lkols_bs->setEnabled(mode == dmRunningChars);
        ui.kols_bs->setEnabled(mode == dmRunningChars);
        break;
    default:
        break;
    }
    m_videoPanel->Redraw();
}

void TLqMaster_::setMargins()
{
    m_videoPanel->SetLeftPosition(130);
    m_videoPanel->SetTopPosition(50);
    m_videoPanel->SetRightPosition(130);
    m_videoPanel->SetBottomPosition(50);
}

void TLqMaster_::BitBtn3Click()
{
    TDisplaySettings& s = settings();
    // The page-1 reset: a white background, spacings of 20 and 30 in both panel and record, a
    // black "Tahoma" 24 without italics, and the fixed margins.
    m_sampleBackground = toQColor(kWhite, palette());
    m_videoPanel->SetColorPanel(kWhite);
    m_videoPanel->SetHhag(20);
    s.Hhag = 20;
    m_videoPanel->SetVhag(30);
    s.Vhag = 30;
    // Bold, underline and strike-out stay as the user had them.
    m_sample.font.setFamily(QStringLiteral("Tahoma"));
    m_sample.font.setPointSize(kResetPoints);
    m_sample.font.setItalic(false);
    m_sample.color = RGBColor(0, 0, 0);
    // The height follows the new point size: 24 pt at 96 dpi gives -32.
    m_sample.height = lintora::app::characterHeight(m_sample.font);
    showSample();
    // The black text colour goes through FontToLogFont into a local and from there to both the
    // text and the active-line colour.
    TColor color = 0;
    FontToLogFont(m_sample, s.Font, color);
    s.ColorText = color;
    s.ColorActiveLine = color;
    m_videoPanel->Redraw();
    // The charset is taken from the record's font just written, not from the sample.
    m_videoPanel->SetCharset(s.Font.lfCharSet);
    setMargins();
}

void TLqMaster_::BitBtn8Click()
{
    Ui::TLqMaster_& ui = *m_ui;
    TDisplaySettings& s = settings();
    // setCurrentIndex does not fire activated, so the record is set by hand here; CvidmoveChange
    // then stores the mode from the list.
    ui.Cvidmove->setCurrentIndex(dmAppearCentre);
    s.GroupingRule = grOneWord;
    ui.kod_sl->setCurrentIndex(grOneWord);
    ui.CHor->setCurrentIndex(1);
    SetAlignByte(s.Alignment, 1, 1);
    ui.CVer->setCurrentIndex(1);
    SetAlignByte(s.Alignment, 0, 1);
    CvidmoveChange();
}

// Setting the bar fires its valueChanged handler, so the record's Delay becomes 121.
void TLqMaster_::BitBtn9Click() { m_ui->TrackBar1->setValue(kSpeedReset); }

void TLqMaster_::BitBtn7Click()
{
    // A document that is a file is opened again, and a text read from a buffer (the start
    // document, a clipboard or handed-over text) is handed on by its name to start again; a
    // document gone since, or none at all, is left as it is.
    if (m_openDocument && m_source) {
        const QString document = m_source->FileNameDoc();
        if (QFileInfo(document).isFile() || lintora::app::namesBufferText(document))
            m_openDocument(document);
    }
    // The result is OK whether or not a document was reopened or opened.
    done(kModalOk);
}

void TLqMaster_::reject() { done(kModalCancel); }

bool ShowOpeningWizard(QWidget* MainWindow, TReadTextFile* Source, TVideoPanel* VideoPanel,
                       TOpenDocumentProc OpenDocument)
{
    TLqMaster_ wizard(MainWindow);
    // Translated before placing, so the placement uses the translated form.
    TranslateForm(&wizard);
    if (MainWindow)
        lintora::platform::placeFrameAtBottomRight(&wizard, lintora::platform::windowFrame(MainWindow->window()));
    wizard.SetReferences(Source, VideoPanel, std::move(OpenDocument));
    wizard.exec();
    // The wizard's result is not passed on; the answer is always true.
    return true;
}
