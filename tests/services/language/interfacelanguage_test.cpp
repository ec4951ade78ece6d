// The toolkit's own dialogs speak the program's interface language, whatever the desktop's:
// Russian without the language library, the library's language with it.
#include "services/language/interfacelanguage.h"
#include "services/language/lqzml.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// One row per language setup. Each string is the UTF-8 text that setup is expected to show.
struct Case {
    const char* name;
    bool library;
    const char* yes;
    const char* no;
    const char* lookIn;  // the open dialog's folder line
    const char* column;  // its file list's first column
    const char* fontTitle;
    const char* colourTitle;
    const char* translated; // T("Закрыть")
};

}

TEST(InterfaceLanguage, TheToolkitsDialogsSpeakIt)
{
    const Case cases[] = {
        {"Russian without the language library", false, "&Да", "&Нет", "Перейти к:", "Имя", "Выбор шрифта",
         "Выбор цвета", "Закрыть"},
        {"Bulgarian with it", true, "&Да", "&Не", "Преглед на:", "Име", "Избор на шрифт", "Избор на цвят", "Спри"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty folder loads no library, which leaves the Russian source texts. The program
        // folder loads the library and its language.
        LoadInterfaceLanguage(c.library ? QString::fromUtf8(LINTORA_PROGRAM_DIR) : QString());
        EXPECT_EQ(T("Закрыть"), QString::fromUtf8(c.translated));

        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8(c.yes));
        EXPECT_EQ(box.button(QMessageBox::No)->text(), QString::fromUtf8(c.no));
        QFileDialog open;
        // Native dialogs are turned off so the toolkit builds its own widgets, which the test then
        // looks up by object name.
        open.setOption(QFileDialog::DontUseNativeDialog);
        const auto* lookIn = open.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        const auto* files = open.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(lookIn && files);
        EXPECT_EQ(lookIn->text(), QString::fromUtf8(c.lookIn));
        EXPECT_EQ(files->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8(c.column));
        QFontDialog font;
        font.setOption(QFontDialog::DontUseNativeDialog);
        EXPECT_EQ(font.windowTitle(), QString::fromUtf8(c.fontTitle));
        QColorDialog colour;
        colour.setOption(QColorDialog::DontUseNativeDialog);
        EXPECT_EQ(colour.windowTitle(), QString::fromUtf8(c.colourTitle));

        // Freeing the language must also clear TranslationHook, so the next case starts with no
        // translation in place.
        FreeInterfaceLanguage(false);
        EXPECT_EQ(TranslationHook, nullptr);
    }
}
