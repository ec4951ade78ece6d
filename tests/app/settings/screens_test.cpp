// The settings dialog's five tabs and the wizard's three pages on a real X server, in Russian and
// with the language library, saved to build/screenshots/ to be looked at; the three dialogs that
// stand in a bottom-right corner, placed under a window manager.
#include "settings/settingskit.h"
#include "apptestkit.h"
#include "windowmanager.h"
#include "ui_lqmaster.h"
#include "ui_lqtundlg.h"

#include "app/settings/lqmaster.h"
#include "app/settings/lqtundlg.h"
#include "engine/display/videopanel.h"
#include "engine/navigation/findt.h"
#include "platform/windowplacement.h"
#include "engine/textsource/readtextfile.h"
#include "services/language/lqzlibml.h"
#include "services/language/lqzml.h"
#include "services/language/translateform.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScreen>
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
