// The opening wizard over a real display panel: the page resets, the speed bar, the limit line,
// the open-document procedure and the Esc key.
#include "apptestkit.h"
#include "settings/settingskit.h"
#include "testutil.h"
#include "ui_lqmaster.h"

#include "app/settings/lqmaster.h"
#include "app/start/startword.h"
#include "engine/display/videopanel.h"
#include "engine/textsource/readtextfile.h"
#include "platform/tcolor.h"
#include "services/storage/readsys.h"
#include "services/storage/settingsfile.h"
#include "services/windows/windowutil.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

using namespace lintora::test;
using lintora::platform::RGBColor;

namespace {

// Each test may call open several times. Every call builds a fresh host, panel and wizard, so no
// state carries over between cases within one test.
class WizardTest : public ::testing::Test {
protected:
    // The record reaches the display as in the programs: the window's design values, then
    // ssread.dat loaded over the record and applied.
    void open(const TDisplaySettings& s, TOpenDocumentProc procedure = {})
    {
        // The wizard holds references to the old host's panel, so it is destroyed first and never
        // outlives the panel it points to.
        wizard.reset();
        host = std::make_unique<RecordingHost>();
        // These are the window's design values. The loaded file must override them, which the
        // limit-line test relies on when it expects the stored colour rather than black.
        host->panel->SetColorLine(RGBColor(0, 0, 0));
        host->panel->SetVisibleLine(false);
        // The record is written as bytes into the fixture's own data folder, so LoadSettings reads
        // exactly what the test built.
        put(data.file(QStringLiteral("ssread.dat")), settingsBytes(s));
        ASSERT_TRUE(LoadSettings(host->panel->Settings()));
        host->panel->ApplySettings();
        wizard = std::make_unique<TLqMaster_>(host.get());
        wizard->SetReferences(&source, host->panel, std::move(procedure));
        wizard->show();
        // Lets the show and any queued layout run before the test touches the widgets.
        QApplication::processEvents();
    }
    Ui::TLqMaster_& ui() { return wizard->form(); }
    TDisplaySettings& record() { return host->panel->Settings(); }
    QByteArray recordBytes() { return settingsBytes(record()); }
    void pressEscape()
    {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(wizard.get(), &escape);
    }

    // Members are destroyed in reverse order, so the wizard goes first, then the host, then the
    // text source and data folder it refers to.
    OwnDataFolder data;
    TReadTextFile source;
    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<TLqMaster_> wizard;
};

// setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice. It is
// emitted here by hand so the wizard's user-choice handler runs.
void pick(QComboBox* list, int index)
{
    list->setCurrentIndex(index);
    emit list->activated(index);
}

}

// The page-one reset is checked both in the raw record bytes and through the record and panel
// accessors. The face becomes Tahoma and italic is cleared, while underline, height, charset and
// output precision survive from the loaded font.
TEST_F(WizardTest, PageOneResetOnABoldFont)
{
    TDisplaySettings s = goodSettings();
    s.Font.lfWeight = 700;
    s.Font.lfItalic = 1;
    s.Font.lfUnderline = 1;
    s.Font.lfCharSet = 177;
    open(s);
    ui().BitBtn3->click();
    const QByteArray bytes = recordBytes();
    EXPECT_EQ(bytes.mid(96, 4), hexBytes("FF FF FF 00"));
    EXPECT_EQ(intAt(bytes, 180, 4), 20);
    EXPECT_EQ(intAt(bytes, 184, 4), 30);
    EXPECT_EQ(bytes.mid(108, 16), hexBytes("82 00 00 00 32 00 00 00 82 00 00 00 32 00 00 00"));
    const LOGFONTA& f = record().Font;
    EXPECT_STREQ(f.lfFaceName, "Tahoma");
    EXPECT_GT(f.lfWeight, 1);
    EXPECT_EQ(f.lfItalic, 0);
    EXPECT_EQ(f.lfUnderline, 1);
    EXPECT_EQ(f.lfHeight, -32);
    EXPECT_EQ(f.lfCharSet, 177);
    EXPECT_EQ(f.lfOutPrecision, 3);
    EXPECT_EQ(record().ColorText, 0);
    EXPECT_EQ(record().ColorActiveLine, 0);
    EXPECT_EQ(host->panel->ColorPanel(), RGBColor(255, 255, 255));
    EXPECT_EQ(host->panel->Hhag(), 20);
    EXPECT_EQ(host->panel->Vhag(), 30);
    EXPECT_EQ(ui().Panel1->text(), QStringLiteral("Tahoma"));
    EXPECT_TRUE(wizard->SampleFont().font.bold());
}

TEST_F(WizardTest, PageTwoResetAndTheModes)
{
    TDisplaySettings s = goodSettings();
    s.DisplayMode = dmPages;
    s.GroupingRule = grSentence;
    s.Alignment = 0x0002;
    open(s);
    // The inner page follows the loaded mode: dmPages opens on inner page 1 even before any
    // change.
    EXPECT_EQ(ui().Notebook2->currentIndex(), 1);
    ui().BitBtn8->click();
    EXPECT_EQ(ui().kod_sl->currentText(), QString::fromUtf8("Одно слово"));
    EXPECT_EQ(ui().Notebook2->currentIndex(), 0);
    EXPECT_EQ(record().Alignment, 0x0101);
    EXPECT_EQ(record().DisplayMode, dmAppearCentre);
    EXPECT_EQ(record().GroupingRule, grOneWord);

    // Each mode is picked through the combo and must land in the record at once. The alignment
    // controls are enabled only for the non-running modes, and the chars-per-step field only for
    // dmRunningChars.
    const struct {
        int mode;
        int innerPage;
        bool wide; // CHor, LHor, LScrollBarVhag, ScrollBarVhag
        bool chars;
    } cases[] = {
        {dmAppearCentre, 0, true, false}, {dmMoveUp, 1, true, false},       {dmMoveDown, 1, true, false},
        {dmPages, 1, true, false},        {dmRunningWords, 2, false, false}, {dmRunningChars, 2, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        pick(ui().Cvidmove, c.mode);
        EXPECT_EQ(record().DisplayMode, c.mode);
        EXPECT_EQ(ui().Notebook2->currentIndex(), c.innerPage);
        for (QWidget* w : {static_cast<QWidget*>(ui().CHor), static_cast<QWidget*>(ui().LHor),
                           static_cast<QWidget*>(ui().LScrollBarVhag), static_cast<QWidget*>(ui().ScrollBarVhag)})
            EXPECT_EQ(w->isEnabled(), c.wide) << w->objectName().toStdString();
        EXPECT_EQ(ui().kols_bs->isEnabled(), c.chars);
        EXPECT_EQ(ui().Lkols_bs->isEnabled(), c.chars);
        EXPECT_TRUE(ui().CVer->isEnabled());
        EXPECT_TRUE(ui().ScrollBarHhag->isEnabled());
    }
}

// The slider runs opposite to the delay: delay = 401 - position. Position 0 gives 401, 280 gives
// 121, and 401 gives 0.
TEST_F(WizardTest, SpeedBarKeepsTheDelayInItsRange)
{
    open(goodSettings());
    const struct {
        int position;
        int32_t delay;
    } moves[] = {{0, 401}, {280, 121}, {401, 0}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.position);
        ui().TrackBar1->setValue(m.position);
        EXPECT_EQ(record().Delay, m.delay);
    }
    // The page reset puts the slider back at 280, which writes the matching delay of 121.
    ui().BitBtn9->click();
    EXPECT_EQ(ui().TrackBar1->value(), 280);
    EXPECT_EQ(record().Delay, 121);

    // Loading goes the other way. A stored delay d puts the slider at 401 - d, including both
    // ends, and leaves the record's delay as loaded.
    for (int32_t delay : {0, 1, 121, 200, 400, 401}) {
        SCOPED_TRACE(delay);
        TDisplaySettings s = goodSettings();
        s.Delay = delay;
        open(s);
        EXPECT_EQ(ui().TrackBar1->value(), 401 - delay);
        EXPECT_EQ(record().Delay, delay);
    }
}

// The box shows the line as the loaded record draws it (any non-zero byte draws it); showing a
// checked box turns the line silver.
TEST_F(WizardTest, TheLimitLineBoxShowsTheLoadedLineAndTurnsItSilverInBothStates)
{
    const TColor silver = RGBColor(192, 192, 192);
    const struct {
        uint8_t stored;
        bool checked;
    } cases[] = {{1, true}, {2, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TDisplaySettings s = goodSettings();
        s.VisibleLine = c.stored;
        open(s);
        EXPECT_EQ(ui().ChVisibleLine->isChecked(), c.checked);
        EXPECT_EQ(host->panel->VisibleLine(), c.checked);
        EXPECT_EQ(record().ColorLine, c.checked ? silver : RGBColor(1, 2, 3));
    }

    TDisplaySettings s = goodSettings();
    s.VisibleLine = 0;
    open(s);
    ui().ChVisibleLine->click();
    EXPECT_EQ(record().VisibleLine, 1);
    EXPECT_EQ(record().ColorLine, silver);
    // The record's colour is changed by hand before unchecking, so the check that follows shows
    // unchecking paints the panel's line silver whatever the record held.
    record().ColorLine = RGBColor(9, 9, 9);
    ui().ChVisibleLine->click();
    EXPECT_EQ(record().VisibleLine, 0);
    EXPECT_EQ(host->panel->ColorLine(), silver);
}

TEST_F(WizardTest, TheProcedureOpensFilesAndStartsBufferTextsAgain)
{
    QTemporaryDir folder;
    const QString chosen = put(folder.filePath(QStringLiteral("chosen.txt")), "text");
    QStringList opened;
    // The procedure logs each name and sets it as the source's document, so the wizard treats that
    // file as now open.
    const auto procedure = [this, &opened](const QString& name) {
        opened << name;
        source.SetFileNameDoc(name);
        return true;
    };

    // The source starts with no document, so the first open shows no earlier text name.
    source.SetFileNameDoc(QString());
    open(goodSettings(), procedure);
    {
        ModalAnswers answers({pickFile(chosen)});
        ui().SpeedButton1->click();
        EXPECT_TRUE(answers.allAnswered());
    }
    EXPECT_EQ(ui().TextName->text(), QStringLiteral("chosen.txt"));
    ui().BitBtn7->click();
    // The chosen file is handed on twice: once when picked in the dialog and again when OK is
    // pressed.
    EXPECT_EQ(opened, (QStringList{chosen, chosen}));
    EXPECT_EQ(wizard->result(), lintora::services::kModalOk);

    // A text read from a buffer is handed on by its name to start again, shown in the field as the
    // window's title names it; no name, or a document gone since, hands on nothing.
    const struct {
        QString name;
        QString field;
        bool handed;
    } others[] = {
        {QString(), QString(), false},
        {folder.filePath(QStringLiteral("gone.txt")), QStringLiteral("gone.txt"), false},
        {GetClipboardDocName(), QString::fromUtf8("Текст из буфера обмена.txt"), true},
        {QString::fromLatin1(lintora::app::kTempTextDocument), QString::fromUtf8("Текст из буфера обмена.txt"), true},
    };
    // Each case reopens the wizard over the same source and presses OK. Only the two buffer names
    // are handed on, and both are shown under the clipboard document's title.
    for (const auto& o : others) {
        SCOPED_TRACE(o.name.toStdString());
        opened.clear();
        source.SetFileNameDoc(o.name);
        open(goodSettings(), procedure);
        EXPECT_EQ(ui().TextName->text(), o.field);
        ui().BitBtn7->click();
        EXPECT_EQ(opened, o.handed ? QStringList{o.name} : QStringList());
    }

    // Without a procedure the text choice opens no dialog.
    open(goodSettings());
    // With no steps queued, any dialog the button opened would be escaped and logged in
    // unexpected.
    ModalAnswers none;
    ui().SpeedButton1->click();
    QApplication::processEvents();
    EXPECT_TRUE(none.unexpected.isEmpty());
}

TEST_F(WizardTest, EscapeStepsBackAndNeverClosesWhileEveryCloseKeepsTheEdits)
{
    const struct {
        int page;
        int after;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}};
    // Escape moves back one page, stays put on page 0, and never hides the wizard.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        open(goodSettings());
        ui().Notebook1->setCurrentIndex(c.page);
        pressEscape();
        EXPECT_EQ(ui().Notebook1->currentIndex(), c.after);
        EXPECT_TRUE(wizard->isVisible());
    }
    EXPECT_EQ(wizard->windowTitle(), QString::fromUtf8("Выбор способа отображения текста"));

    const struct {
        const char* name;
        std::function<void(TLqMaster_&)> close;
    } closes[] = {
        {"&закрыть", [](TLqMaster_& w) { w.form().BitBtn1->click(); }},
        {"the frame", [](TLqMaster_& w) { w.close(); }},
        {"OK", [](TLqMaster_& w) { w.form().BitBtn7->click(); }},
    };
    // Each close path runs after the same two edits, and both edits must still be in the record
    // afterwards. This shows the wizard edits the live record directly instead of keeping its
    // changes until OK.
    for (const auto& c : closes) {
        SCOPED_TRACE(c.name);
        open(goodSettings());
        ui().ScrollBarHhag->setValue(70);
        pick(ui().Cvidmove, dmRunningChars);
        c.close(*wizard);
        EXPECT_FALSE(wizard->isVisible());
        EXPECT_EQ(record().Hhag, 70);
        EXPECT_EQ(record().DisplayMode, dmRunningChars);
    }
}

TEST_F(WizardTest, BadRecordsOpen)
{
    // Copies the valid record and applies a single change, so each case tests exactly one
    // out-of-range field.
    const auto with = [](auto change) {
        TDisplaySettings s = goodSettings();
        change(s);
        return s;
    };
    const TDisplaySettings cases[] = {
        with([](TDisplaySettings& s) { s.DisplayMode = 99; }),
        with([](TDisplaySettings& s) { s.GroupingRule = -1; }),
        with([](TDisplaySettings& s) { s.Alignment = 0x0707; }),
        with([](TDisplaySettings& s) { s.LineCount = 1000; }),
        with([](TDisplaySettings& s) { s.Delay = -5; }),
        with([](TDisplaySettings& s) { s.Delay = 100000; }),
        with([](TDisplaySettings& s) { s.Hhag = INT_MAX; }),
        with([](TDisplaySettings& s) { s.Font.lfHeight = INT_MIN; }),
        with([](TDisplaySettings& s) { std::memset(s.Font.lfFaceName, 'A', 32); }),
    };
    // Every bad record must still open the wizard. Combos for out-of-range values show no
    // selection (index -1), and an out-of-range delay must not leave the slider negative.
    for (const TDisplaySettings& s : cases) {
        open(s);
        EXPECT_TRUE(wizard->isVisible());
        if (s.DisplayMode == 99) {
            EXPECT_EQ(ui().Cvidmove->currentIndex(), -1);
        }
        if (s.GroupingRule == -1) {
            EXPECT_EQ(ui().kod_sl->currentIndex(), -1);
        }
        if (s.Alignment == 0x0707) {
            EXPECT_EQ(ui().CHor->currentIndex(), -1);
        }
        if (s.Delay == -5 || s.Delay == 100000) {
            EXPECT_GE(ui().TrackBar1->value(), 0);
        }
        // The wizard is closed before the next case, which calls open again.
        ui().BitBtn1->click();
    }
}
