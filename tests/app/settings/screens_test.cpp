// The settings dialog's five tabs and the wizard's three pages on a real X server, in Russian and
// with the language library, saved to build/screenshots/ to be looked at.
#include "settings/settingskit.h"
#include "ui_lqmaster.h"
#include "ui_lqtundlg.h"

#include "app/settings/lqmaster.h"
#include "app/settings/lqtundlg.h"
#include "engine/display/videopanel.h"
#include "engine/textsource/readtextfile.h"
#include "services/language/lqzlibml.h"
#include "services/language/lqzml.h"
#include "services/language/translateform.h"

#include <QApplication>
#include <QDir>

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
