// The main window's commands on a real X server, looked at in screenshots (build/screenshots/):
// the popups under "Файл", "Текст" and "Настройки", the bookmark tabs, the font chooser and the
// about box.
#include "readingtestkit.h"
#include "testutil.h"
#include "ui_tmflintora.h"

#include "app/settings/fontchooser.h"
#include "engine/bookmarks/zakladki.h"
#include "engine/controls/lqbutton.h"
#include "services/windows/upause.h"

#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

using namespace lintora::test;

namespace {

// Saves the whole screen under the given name in the screenshot folder and returns the picture, so
// callers can compare its pixels with a widget's own rendering.
QImage shoot(const char* name)
{
    return saveScreen(QStringLiteral(LINTORA_SCREENSHOT_DIR "/") + QString::fromLatin1(name));
}

TEST(CommandsOnScreen, PopupsUnderTheButtonsBookmarkTabsFontChooserAndAboutBox)
{
    OwnDataFolder data;
    QTemporaryDir docs;
    TDisplaySettings s = zeroSettings();
    s.ColorPanel = 0xFFFFFF;
    s.LeftPosition = 184;
    s.TopPosition = 81;
    s.RightPosition = 100;
    s.BottomPosition = 160;
    s.ShowSpeedPanel = 1;
    s.SpeedPanelTop = 24;
    s.StatusIndicators = 1;
    s.Font.lfHeight = -40;
    std::strcpy(s.Font.lfFaceName, "DejaVu Sans");
    // The settings file goes into the test's own data folder before the window is created.
    put(data.file(QStringLiteral("ssread.dat")), settingsBytes(s));
    TMFLintora w(true);
    w.show();
    settle();
    // Opens a document of 5 portions; the test cannot go on without it, because the bookmark steps
    // below jump to portions 1 to 3.
    ASSERT_TRUE(openPortions(w, docs, QStringLiteral("Книга.txt"), 5));
    w.Controller().LqButton6Click();
    settle();

    const struct {
        TLqButton* button;
        const char* menu;
        const char* shot;
    } popups[] = {
        {w.form().LqButton2, "PopupFile", "commands_popup_file.png"},
        {w.form().LqButton3, "PopupText", "commands_popup_text.png"},
        {w.form().LqButton4, "PopupTunes", "commands_popup_tunes.png"},
    };
    // For each button, the click opens its named popup and the test waits for it to show. It then
    // checks that the menu's top-left corner sits exactly at the button's bottom-left corner. The
    // popup is hidden again, with a short settle, before the next button is clicked.
    for (const auto& p : popups) {
        SCOPED_TRACE(p.menu);
        p.button->OnClick(p.button);
        QMenu* menu = w.popup(p.menu);
        ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
        settle();
        const QImage shot = shoot(p.shot);
        // The button's bottom-left corner in screen coordinates: a button whose top-left maps to
        // (x, y) and whose height is h gives (x, y + h).
        const QPoint under = p.button->mapToGlobal(QPoint(0, p.button->height()));
        EXPECT_EQ(menu->geometry().topLeft(), under);
        // The menu's face, not the window's, is under the button.
        EXPECT_EQ(shot.pixelColor(under + QPoint(menu->width() / 2, menu->height() / 2)),
                  menu->grab().toImage().pixelColor(menu->width() / 2, menu->height() / 2));
        menu->hide();
        settle(100);
    }

    int n = 0;
    // Stands in for the name prompt and always accepts. Calls 0, 1 and 2 get an empty name,
    // "Глава" and an empty name. The expected tabs A-1, Глава-1 and A-2 show that an empty answer
    // takes the "A" name, and that each name counts its own bookmarks.
    w.Controller().Launchers().inputLine = [&n](const QString&, QString& text, int) {
        text = n++ % 2 ? QString::fromUtf8("Глава") : QString();
        return 1;
    };
    for (int i = 0; i < 3; ++i) {
        // Each bookmark is put at a different portion, 1, 2 and 3.
        w.Controller().ReadTextFile1().GoToIndex(i + 1);
        w.Controller().NAddZakladkuClick();
    }
    w.Controller().LqButton6Click();
    settle();
    shoot("commands_bookmark_tabs.png");
    QTabBar* tabs = w.form().Zakladki1->tabSet();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_GE(w.form().Zakladki1->height(), 100);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("A-1"));
    EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("Глава-1"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("A-2"));
    EXPECT_TRUE(w.form().Zakladki1->isVisible());

    {
        // The block scope destroys the chooser before the about box is shown, so it cannot be the
        // active modal widget then.
        lintora::app::FontChooser chooser(&w);
        TFontSpec font;
        LOGFONTA lf{};
        lf.lfHeight = -24;
        lf.lfCharSet = 204;
        std::strcpy(lf.lfFaceName, "DejaVu Serif");
        // Built from a LOGFONT with a negative height; the checks below expect the same -24 back
        // from the chooser, with no bold or italic.
        LogFontToFont(lf, 0x0000C0, font);
        chooser.SetFontSpec(font);
        chooser.show();
        settle(500);
        shoot("commands_font_chooser.png");
        EXPECT_TRUE(chooser.isVisible());
        const TFontSpec chosen = chooser.FontSpec();
        EXPECT_EQ(chosen.height, -24);
        EXPECT_FALSE(chosen.font.italic());
        EXPECT_FALSE(chosen.font.bold());
        EXPECT_EQ(chosen.font.family(), QStringLiteral("DejaVu Serif"));
    }

    bool seen = false;
    // seen is only checked after ShowSplash returns, so this timer must fire while ShowSplash is
    // still running. It shoots the modal box and closes it, which lets ShowSplash end.
    QTimer::singleShot(800, [&seen] {
        if (QWidget* about = QApplication::activeModalWidget()) {
            seen = true;
            shoot("commands_about_box.png");
            about->close();
        }
    });
    ShowSplash(2, false);
    EXPECT_TRUE(seen);
}

}
