// The settings dialog's five tabs and the wizard's three pages on a real X server, in Russian and
// with the language library, and both over lintora's main window started from a settings file,
// saved to build/screenshots/ to be looked at.
#include "apptestkit.h"
#include "inkgaps.h"
#include "settings/settingskit.h"
#include "testutil.h"
#include "ui_lqmaster.h"
#include "ui_lqtundlg.h"
#include "ui_tmflintora.h"

#include "app/mainwindow/tmflintora.h"
#include "app/settings/lqmaster.h"
#include "app/settings/lqtundlg.h"
#include "engine/display/videopanel.h"
#include "engine/textsource/readtextfile.h"
#include "platform/color.h"
#include "services/language/lqzlibml.h"
#include "services/language/lqzml.h"
#include "services/language/translateform.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace lintora::test;

namespace {

void save(QWidget* w, const QString& name)
{
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(LINTORA_SCREENSHOT_DIR));
    EXPECT_TRUE(w->grab().save(QStringLiteral(LINTORA_SCREENSHOT_DIR "/") + name)) << name.toStdString();
}

class WindowShots : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X display";
        TranslationHook = LibGetPerevod;
        LoadLanguageLibrary(GetParam() ? QString::fromUtf8(LINTORA_PROGRAM_DIR) : QString());
        ASSERT_EQ(LanguageLibrary != nullptr, GetParam());
        host.panel->Settings() = goodSettings();
        host.panel->ApplySettings();
    }
    void TearDown() override
    {
        FreeLanguageLibrary(false);
        TranslationHook = nullptr;
    }
    QString suffix() const { return GetParam() ? QStringLiteral("bg") : QStringLiteral("ru"); }

    RecordingHost host;
};

}

TEST_P(WindowShots, SettingsDialogTabs)
{
    TLqTunDLG_ dialog(&host);
    TranslateForm(&dialog);
    dialog.SetReferences(&host, host.area, host.panel);
    dialog.show();
    const QString title = dialog.windowTitle();
    EXPECT_EQ(title == QString::fromUtf8("Настройки отображения текста"), !GetParam());
    for (int tab = 0; tab < 5; ++tab) {
        dialog.form().PageControl1->setCurrentIndex(tab);
        save(&dialog, QStringLiteral("settings_%1_tab%2.png").arg(suffix()).arg(tab + 1));
    }
    dialog.OKBtnClick();
}

TEST_P(WindowShots, WizardPages)
{
    TReadTextFile source;
    source.SetFileNameDoc(QStringLiteral("/home/reader/texts/book.txt"));
    TLqMaster_ wizard(&host);
    TranslateForm(&wizard);
    wizard.SetReferences(&source, host.panel, [](const QString&) { return true; });
    wizard.show();
    for (int page = 0; page < 3; ++page) {
        wizard.form().Notebook1->setCurrentIndex(page);
        save(&wizard, QStringLiteral("wizard_%1_page%2.png").arg(suffix()).arg(page + 1));
    }
    EXPECT_EQ(wizard.windowTitle() == QString::fromUtf8("Выбор скорости чтения текста"), !GetParam());
    wizard.close();
}

namespace {

// lintora's main window started from a settings file with the record s, showing its reading area.
class MainWindowShots : public ::testing::Test {
protected:
    void start(const TDisplaySettings& s)
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X display";
        put(data.file(QStringLiteral("ssread.dat")), settingsBytes(s));
        window = std::make_unique<TMFLintora>(true);
        window->show();
        window->SpeedButton12Click();
        settle();
    }
    TVideoPanel* panel() { return window->form().VideoPanel1; }
    // A dialog of the window in the screen's bottom-right corner, as the launchers place them.
    void showInCorner(QDialog& dialog)
    {
        TranslateForm(&dialog);
        dialog.show();
        const QRect area = window->screen()->availableGeometry();
        dialog.move(area.right() + 1 - dialog.frameGeometry().width(), area.bottom() + 1 - dialog.frameGeometry().height());
        settle();
    }
    static QImage shoot(const char* name)
    {
        return saveScreen(QStringLiteral(LINTORA_SCREENSHOT_DIR "/") + QString::fromLatin1(name));
    }

    OwnDataFolder data;
    std::unique_ptr<TMFLintora> window;
};

}

// The limit line of the loaded record is drawn, and the wizard opened over it shows its box
// checked, which turns the line silver.
TEST_F(MainWindowShots, TheWizardShowsTheLimitLineOfTheLoadedRecord)
{
    TDisplaySettings s = goodSettings();
    s.VisibleLine = 1;
    s.ColorLine = lintora::platform::RGBColor(255, 0, 0);
    s.ColorPanel = lintora::platform::RGBColor(0, 0, 96);
    s.DisplayMode = dmAppearCentre;
    for (int32_t* margin : {&s.LeftPosition, &s.TopPosition, &s.RightPosition, &s.BottomPosition})
        *margin = 60;
    start(s);
    TLqMaster_ wizard(window.get());
    wizard.SetReferences(&window->Controller().ReadTextFile1(), panel(), {});
    showInCorner(wizard);
    EXPECT_TRUE(wizard.form().ChVisibleLine->isChecked());
    const QImage shot = shoot("wizard_limit_line_of_the_loaded_record.png");
    QWidget* line = window->form().Splitter1->handle(1);
    EXPECT_EQ(shot.pixelColor(line->mapToGlobal(line->rect().center())), QColor(192, 192, 192));
    wizard.close();
}

// The end of the text read, then "Высота текста" moved up: the message is laid out again in the
// taller font, its words the word gap apart.
TEST_F(MainWindowShots, TheEndOfTextMessageAfterAHeightChangeKeepsItsWordGaps)
{
    constexpr int Gap = 30;
    TDisplaySettings s = goodSettings();
    s.DisplayMode = dmAppearCentre;
    s.GroupingRule = grOneWord;
    s.Alignment = 0x0100; // centred, at the top
    s.Font.lfHeight = -16;
    s.Font.lfWidth = 0; // proportional: the words widen with the height
    s.ColorText = 0;
    s.ColorPanel = lintora::platform::RGBColor(255, 255, 255);
    s.VisibleLine = 0;
    s.Delay = 0;
    s.BlankPause = 0;
    s.Hhag = Gap;
    start(s);
    QTemporaryDir texts;
    TVideoPanel* video = panel();
    ASSERT_TRUE(window->Controller().OpenDocument(put(texts.filePath(QStringLiteral("short.txt")), "Two words.")));
    ASSERT_TRUE(waitFor([video] { return !video->TimeTest(); }));
    TLqTunDLG_ dialog(window.get());
    dialog.SetReferences(window.get(), window->form().Panel6, video);
    showInCorner(dialog);
    dialog.form().PageControl1->setCurrentIndex(1);
    dialog.form().ScrollBar1->setValue(44);
    settle();
    shoot("settings_height_end_of_text.png");
    const QImage display = video->grab().toImage();
    const std::vector<int> gaps = inkGaps(display, Gap / 2);
    EXPECT_EQ(gaps.size(), 2u);
    for (const int gap : gaps) {
        EXPECT_LE(gap, Gap + 12);
    }
    dialog.OKBtnClick();
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowShots, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WithTheLanguageLibrary" : "Russian"; });
