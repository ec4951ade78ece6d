// The settings dialog's five tabs and the wizard's three pages on a real X server, in Russian and
// with the language library, and both over lintora's main window started from a settings file,
// saved to build/screenshots/ to be looked at; the three dialogs that stand in a bottom-right
// corner, placed under a window manager.
#include "apptestkit.h"
#include "inkgaps.h"
#include "settings/settingskit.h"
#include "testutil.h"
#include "windowmanager.h"
#include "ui_lqmaster.h"
#include "ui_lqtundlg.h"
#include "ui_tmflintora.h"

#include "app/mainwindow/tmflintora.h"
#include "app/settings/lqmaster.h"
#include "app/settings/lqtundlg.h"
#include "engine/display/videopanel.h"
#include "engine/navigation/findt.h"
#include "engine/textsource/readtextfile.h"
#include "platform/color.h"
#include "platform/windowplacement.h"
#include "services/language/lqzlibml.h"
#include "services/language/lqzml.h"
#include "services/language/translateform.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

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
        lintora::platform::placeFrameAtBottomRight(&dialog, window->screen()->availableGeometry());
        dialog.show();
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

// Under a window manager the settings dialog stands in the work area's bottom-right corner, the
// wizard and the navigation window in the main window's, each with its whole frame (border and
// title bar): nothing off the screen or under the manager's tool bar.
TEST(DialogPlacement, UnderAWindowManagerTheWholeFrameStandsInTheCorner)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X display";
    WindowManager manager;
    ASSERT_TRUE(manager.isRunning());
    QScreen* screen = QGuiApplication::primaryScreen();
    // A loaded machine may take its time to frame a window.
    constexpr int kFramed = 60000;
    ASSERT_TRUE(waitFor([screen] { return screen->availableGeometry() != screen->geometry(); }, kFramed));
    RecordingHost host;
    host.panel->Settings() = goodSettings();
    host.setGeometry(40, 30, 900, 620);
    host.show();
    using lintora::platform::windowFrame;
    ASSERT_TRUE(waitFor([&host] { return windowFrame(&host).size() != host.size(); }, kFramed));
    TReadTextFile source;

    struct Case {
        const char* name;
        std::function<void()> launch;
        QRect corner; // the area whose bottom-right corner the dialog's frame takes
        const char* shot;
    } cases[] = {
        {"settings dialog", [&host] { ShowSettingsDialog(&host, host.area, host.panel); },
         screen->availableGeometry(), "placed_settings.png"},
        {"wizard", [&] { ShowOpeningWizard(&host, &source, host.panel, {}); }, windowFrame(&host),
         "placed_wizard.png"},
        {"navigation window", [&] {
             bool bookmarks = false;
             ShowFindDialog(&host, &source, bookmarks);
         },
         windowFrame(&host), "placed_navigation.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QRect frame;
        QRect client;
        QTimer watch;
        watch.setInterval(50);
        int ticks = 0;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QPointer<QWidget> modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            frame = windowFrame(modal);
            client = modal->geometry();
            const bool placed = frame.size() != client.size() && frame.bottomRight() == c.corner.bottomRight();
            // Bounded: a dialog that never gets there is closed and fails below.
            if (placed || ++ticks > kFramed / 50) {
                watch.stop();
                saveScreen(QStringLiteral(LINTORA_SCREENSHOT_DIR "/") + QString::fromLatin1(c.shot));
                modal->close();
            }
        });
        watch.start();
        c.launch();
        EXPECT_EQ(frame.bottomRight(), c.corner.bottomRight());
        EXPECT_TRUE(screen->availableGeometry().contains(frame));
        // The manager's title bar is part of the frame.
        EXPECT_GT(client.top() - frame.top(), 10);
    }
}
