/*
 * Drives the setup window TForm1, the terms dialog Tshowlic_ and lintora::setup::start with
 * simulated clicks and key presses. Controls are found by object name through control().
 * whenModalShown hands a modal window to a callback once exec() shows it, so the callback acts
 * while exec() blocks and the result is checked after exec() returns. Tests that use the language
 * library load it from LINTORA_LEXIKIT_DIR and set TranslationHook to LibGetPerevod. At the end
 * they reset the hook and free the library, so the next iteration and test see Russian again.
 */
#include "modalhelper.h"
#include "testutil.h"

#include "platform/codepage.h"
#include "platform/files/shellfolders.h"
#include "services/language/lqzlibml.h"
#include "services/language/lqzml.h"
#include "services/language/translateform.h"
#include "services/windows/windowutil.h"
#include "setup/form1.h"
#include "setup/setupstart.h"
#include "setup/showlic.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using lintora::services::kModalCancel;
using lintora::services::kModalOk;

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A control of the window by its name; fails the test when there is none.
template <class Control>
Control* control(QWidget* window, const char* name)
{
    // findChild searches all descendants, so a name only needs to be unique within the window.
    auto* found = window->findChild<Control*>(QString::fromLatin1(name));
    // ASSERT_* only works in functions returning void, so this records a non-fatal failure and
    // hands back whatever findChild found, nullptr included.
    EXPECT_NE(found, nullptr) << name;
    return found;
}

}

TEST(SetupWindow, StartsCoveringTheScreenWithTheOptionsHidden)
{
    TForm1 form;
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    // Frameless and sized to the primary screen's available area.
    EXPECT_EQ(form.geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_EQ(form.minimumSize(), QSize(800, 600));
    // Constructing the window records the current folder as SourceFolder.
    EXPECT_EQ(SourceFolder, QDir::currentPath());
    // The folder field starts as the platform's program folder, which must not be empty while a
    // home is set.
    EXPECT_EQ(control<QLineEdit>(&form, "edir")->text(), lintora::platform::programFilesDir());
    EXPECT_FALSE(control<QLineEdit>(&form, "edir")->text().isEmpty());
    EXPECT_TRUE(control<QCheckBox>(&form, "ChPF")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(&form, "ChHTML")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(&form, "ChDel")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(&form, "ChWord")->isChecked());
    // isVisibleTo tells whether the panel would show once the form does; the form is never shown
    // here, so isVisible would be false regardless.
    EXPECT_FALSE(control<QFrame>(&form, "Panel5")->isVisibleTo(&form));
    EXPECT_EQ(control<QLabel>(&form, "Image1")->pixmap().size(), QSize(560, 300)) << "the embedded picture decodes";
    // The status bar's first panel is 50 pixels wide and the second 1000.
    EXPECT_EQ(form.StatusPanel0->width(), 50);
    EXPECT_EQ(form.StatusPanel1->width(), 1000);

    // SetStatusText writes only to the second panel; the first stays empty.
    form.SetStatusText(u("Копирую:/a -> /b"));
    EXPECT_EQ(form.StatusPanel1->text(), u("Копирую:/a -> /b"));
    EXPECT_TRUE(form.StatusPanel0->text().isEmpty());
}

TEST(SetupWindow, OptionsButtonShowsAndHidesTheOptions)
{
    TForm1 form;
    // The form must be shown for isVisible to report the options panel's own state.
    form.show();
    // Each click flips the panel and the caption: "<<" while the panel is shown, ">>" while it is
    // hidden.
    QTest::mouseClick(control<QToolButton>(&form, "SpeedButton3"), Qt::LeftButton);
    EXPECT_TRUE(control<QFrame>(&form, "Panel5")->isVisible());
    EXPECT_EQ(control<QToolButton>(&form, "SpeedButton3")->text(), QStringLiteral("<<"));
    QTest::mouseClick(control<QToolButton>(&form, "SpeedButton3"), Qt::LeftButton);
    EXPECT_FALSE(control<QFrame>(&form, "Panel5")->isVisible());
    EXPECT_EQ(control<QToolButton>(&form, "SpeedButton3")->text(), QStringLiteral(">>"));
}

TEST(SetupWindow, RemoveModeHidesTheFolderOptionsAndRenamesTheButton)
{
    TForm1 form;
    form.show();
    // Opens the options so ChDel is visible and can take a click.
    form.SpeedButton3Click();
    // Aims 5 pixels from the left at mid-height, on the check box's indicator, rather than at the
    // widget's centre.
    QTest::mouseClick(control<QCheckBox>(&form, "ChDel"), Qt::LeftButton, {}, QPoint(5, control<QCheckBox>(&form, "ChDel")->height() / 2));
    EXPECT_TRUE(control<QCheckBox>(&form, "ChDel")->isChecked());
    // Remove mode hides Panel6 with the folder options and renames BitBtn1 from "Установить" to
    // "Удалить"; unticking restores both.
    EXPECT_FALSE(control<QFrame>(&form, "Panel6")->isVisible());
    EXPECT_EQ(control<QPushButton>(&form, "BitBtn1")->text(), u("Удалить"));
    QTest::mouseClick(control<QCheckBox>(&form, "ChDel"), Qt::LeftButton, {}, QPoint(5, control<QCheckBox>(&form, "ChDel")->height() / 2));
    EXPECT_TRUE(control<QFrame>(&form, "Panel6")->isVisible());
    EXPECT_EQ(control<QPushButton>(&form, "BitBtn1")->text(), u("Установить"));
}

TEST(SetupWindow, AChosenFolderReplacesTheProgramFilesFolder)
{
    TForm1 form;
    QStringList asked;
    QString answer = QStringLiteral("/srv/my programs");
    // ChooseFolder is replaced so no real dialog opens; it records the title and start folder it
    // gets and returns answer, where an empty string means the choice was cancelled.
    form.ChooseFolder = [&](QWidget* owner, const QString& title, const QString& start) {
        EXPECT_EQ(owner, &form);
        asked << title << start;
        return answer;
    };
    const QString programFiles = control<QLineEdit>(&form, "edir")->text();

    // Choosing a folder fills edir and unticks ChPF, since the folder is no longer the default
    // one.
    control<QToolButton>(&form, "SpeedButton1")->click();
    EXPECT_EQ(asked, QStringList({u("Выбор рабочего каталога программы"), programFiles}));
    EXPECT_FALSE(control<QCheckBox>(&form, "ChPF")->isChecked());
    EXPECT_EQ(control<QLineEdit>(&form, "edir")->text(), answer);

    answer.clear(); // cancelled: nothing changes
    control<QToolButton>(&form, "SpeedButton1")->click();
    EXPECT_EQ(control<QLineEdit>(&form, "edir")->text(), QStringLiteral("/srv/my programs"));

    // Ticking ChPF puts the program folder back in edir.
    control<QCheckBox>(&form, "ChPF")->click();
    EXPECT_TRUE(control<QCheckBox>(&form, "ChPF")->isChecked());
    EXPECT_EQ(control<QLineEdit>(&form, "edir")->text(), programFiles);

    control<QLineEdit>(&form, "edir")->setText(QStringLiteral("/typed"));
    control<QCheckBox>(&form, "ChPF")->click();
    EXPECT_FALSE(control<QCheckBox>(&form, "ChPF")->isChecked());
    EXPECT_EQ(control<QLineEdit>(&form, "edir")->text(), QStringLiteral("/typed")) << "unchecking by hand keeps the text";
}

TEST(SetupWindow, WithoutAHomeFolderTheBaseFolderStaysEmpty)
{
    // With no home the program folder is empty, and toggling ChPF twice must leave the field empty
    // rather than build a folder from an empty base.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        qputenv(name, "");
    TForm1 form;
    EXPECT_EQ(control<QLineEdit>(&form, "edir")->text(), QString());
    control<QCheckBox>(&form, "ChPF")->click();
    control<QCheckBox>(&form, "ChPF")->click();
    EXPECT_EQ(control<QLineEdit>(&form, "edir")->text(), QString());
    // This root-level path is where an empty home would lead; it must not appear.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/.local/opt")));
}

TEST(SetupWindow, TheXButtonClosesTheModalWindow)
{
    TForm1 form;
    // The callback runs once exec() has shown the form; clicking SpeedButton2 closes it, exec()
    // returns, and the window is hidden.
    whenModalShown([&](QWidget* modal) {
        EXPECT_EQ(modal, &form);
        QTest::mouseClick(control<QToolButton>(&form, "SpeedButton2"), Qt::LeftButton);
    });
    form.exec();
    EXPECT_FALSE(form.isVisible());
}

TEST(SetupProgram, BodyWorksFromSetupsOwnFolderAndShowsTheWindowTranslated)
{
    // Starts from an unrelated temporary folder to show that start() moves to the executable's
    // folder by itself.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    bool shown = false;
    whenModalShown([&](QWidget* modal) {
        shown = true;
        EXPECT_NE(qobject_cast<TForm1*>(modal), nullptr);
        // While the window is up, SourceFolder is already the executable's folder, not the
        // temporary one.
        EXPECT_EQ(SourceFolder, QCoreApplication::applicationDirPath());
        EXPECT_EQ(modal->windowTitle(), u("Установка программы Lintora")) << "no language library beside it";
        modal->close();
    });
    // start() returns 0 once its window is closed.
    EXPECT_EQ(lintora::setup::start(*qApp), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(QDir::currentPath(), QCoreApplication::applicationDirPath());
}

namespace {

// The user actions the terms tests replay: Return, clicking the accept or decline label, pressing
// OKBtn, or closing the window.
enum class Step { Enter, Accept, Decline, Button, CloseBox };

// One scenario: its steps, the value exec() must return, and the caption OKBtn must show before
// each Return, button press or close.
struct TermsCase {
    const char* name;
    std::vector<Step> steps;
    int result;
    const char* caption; // the button's caption after the steps
};

// Maps a step to its simulated input on the dialog; CloseBox calls close() directly rather than
// clicking a frame button.
void perform(Tshowlic_& dialog, Step step)
{
    switch (step) {
    case Step::Enter: QTest::keyClick(&dialog, Qt::Key_Return); break;
    case Step::Accept: QTest::mouseClick(control<QLabel>(&dialog, "Label2"), Qt::LeftButton); break;
    case Step::Decline: QTest::mouseClick(control<QLabel>(&dialog, "Label3"), Qt::LeftButton); break;
    case Step::Button: QTest::mouseClick(control<QPushButton>(&dialog, "OKBtn"), Qt::LeftButton); break;
    case Step::CloseBox: dialog.close(); break;
    }
}

}

TEST(Terms, OnlyAcceptingAndPressingTheButtonGivesOk)
{
    // kModalOk comes only from Return or the button after the latest choice was accept; closing
    // gives kModalCancel even after accepting. The caption reads "СТОП" until a choice,
    // "Установить" after accept and "Закрыть" after decline.
    const TermsCase cases[] = {
        {"accept, button", {Step::Accept, Step::Button}, kModalOk, "Установить"},
        {"decline, button", {Step::Decline, Step::Button}, kModalCancel, "Закрыть"},
        {"decline, accept, button", {Step::Decline, Step::Accept, Step::Button}, kModalOk, "Установить"},
        {"accept, decline, button", {Step::Accept, Step::Decline, Step::Button}, kModalCancel, "Закрыть"},
        {"accept, close box", {Step::Accept, Step::CloseBox}, kModalCancel, "Установить"},
        {"enter before a choice, close box", {Step::Enter, Step::CloseBox}, kModalCancel, "СТОП"},
        {"enter before a choice, accept, enter", {Step::Enter, Step::Accept, Step::Enter}, kModalOk, "Установить"},
    };
    // An empty folder, so the dialog finds no terms file.
    QTemporaryDir empty;
    for (const TermsCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tshowlic_ dialog(nullptr, empty.path());
        EXPECT_EQ(dialog.size(), QSize(476, 286));
        EXPECT_FALSE(control<QPushButton>(&dialog, "OKBtn")->isEnabled());
        // OKBtn is the default button, so Return presses it once it is enabled; the last case
        // relies on this.
        EXPECT_TRUE(control<QPushButton>(&dialog, "OKBtn")->isDefault());
        EXPECT_EQ(control<QPushButton>(&dialog, "OKBtn")->text(), u("СТОП"));
        whenModalShown([&](QWidget*) {
            for (const Step step : c.steps) {
                // Return while OKBtn is still disabled must leave the dialog open and the button
                // disabled; the caption is not checked for such a step.
                if (step == Step::Enter && !control<QPushButton>(&dialog, "OKBtn")->isEnabled()) {
                    perform(dialog, step);
                    EXPECT_TRUE(dialog.isVisible()) << "Enter before a choice does nothing";
                    EXPECT_FALSE(control<QPushButton>(&dialog, "OKBtn")->isEnabled());
                    continue;
                }
                // Before each step that may end the dialog, the caption must match the expected
                // one.
                if (step == Step::Button || step == Step::CloseBox || step == Step::Enter) {
                    EXPECT_EQ(control<QPushButton>(&dialog, "OKBtn")->text(), QString::fromUtf8(c.caption));
                }
                perform(dialog, step);
            }
        });
        // exec() returns once a step ends the dialog; the steps run inside it through
        // whenModalShown.
        EXPECT_EQ(dialog.exec(), c.result);
    }
}

// The main button is as wide as its caption (and glyph) need, in both modes and both languages.
TEST(SetupWindow, TheMainButtonFitsItsCaption)
{
    // Runs once in Russian and once with the language library loaded.
    for (const bool library : {false, true}) {
        SCOPED_TRACE(library ? "language library" : "Russian");
        if (library) {
            LoadLanguageLibrary(QStringLiteral(LINTORA_LEXIKIT_DIR));
            TranslationHook = LibGetPerevod;
        }
        TForm1 form;
        // TranslateForm applies the hook; with none set the Russian captions stay.
        TranslateForm(&form);
        form.show();
        auto* button = control<QPushButton>(&form, "BitBtn1");
        for (const bool remove : {false, true}) {
            // Both captions of BitBtn1 are tried: install mode, then remove mode.
            control<QCheckBox>(&form, "ChDel")->setChecked(remove);
            // processEvents lets the layout resize the button after its caption changes.
            QApplication::processEvents();
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
        if (library) {
            // The last mode set is remove, so this is the remove caption in the library's
            // language.
            EXPECT_EQ(button->text(), u("Изтрий"));
            // Resetting the hook and freeing the library keeps the translation from reaching later
            // tests.
            TranslationHook = nullptr;
            FreeLanguageLibrary(false);
        }
    }
}

// The terms dialog's button holds each of its captions whole, in both languages, and never gets
// narrower than its 75 pixels.
TEST(Terms, TheButtonFitsEachCaption)
{
    for (const bool library : {false, true}) {
        SCOPED_TRACE(library ? "language library" : "Russian");
        if (library) {
            LoadLanguageLibrary(QStringLiteral(LINTORA_LEXIKIT_DIR));
            TranslationHook = LibGetPerevod;
        }
        // Built with default arguments, without a terms folder.
        Tshowlic_ dialog;
        TranslateForm(&dialog);
        dialog.show();
        auto* button = control<QPushButton>(&dialog, "OKBtn");
        QStringList captions;
        // Accepting and declining give the two captions; each must fit, keep the button at least
        // 75 pixels wide and 39 high, and lie wholly inside the dialog.
        for (const char* choice : {"Label2", "Label3"}) {
            QTest::mouseClick(control<QLabel>(&dialog, choice), Qt::LeftButton);
            QApplication::processEvents();
            captions << button->text();
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
            EXPECT_GE(button->width(), 75);
            EXPECT_EQ(button->height(), 39);
            // mapTo gives the button's top-left corner in dialog coordinates.
            EXPECT_TRUE(QRect(QPoint(), dialog.size()).contains(QRect(button->mapTo(&dialog, QPoint()), button->size())));
        }
        if (library) {
            EXPECT_EQ(captions, (QStringList{u("Инсталирай"), u("Спри")}));
            TranslationHook = nullptr;
            FreeLanguageLibrary(false);
        }
    }
}

// The terms name the dialog's controls as the dialog shows them: in the language library's words
// when one is loaded.
TEST(Terms, TheTermsNameTheControlsByTheirShownCaptions)
{
    QTemporaryDir folder;
    // The file's cp1251 text quotes the Russian captions of the accept label, the button after
    // accepting, the decline label and the button after declining.
    lintora::test::put(folder.filePath(QStringLiteral("readme.txt")),
                       lintora::platform::cp1251("Выберите \"я принимаю условия\" и нажмите \"Установить\", или "
                                                 "\"я не принимаю условия\" и \"Закрыть\".\r\n"));
    for (const bool library : {false, true}) {
        SCOPED_TRACE(library ? "language library" : "Russian");
        if (library) {
            LoadLanguageLibrary(QStringLiteral(LINTORA_LEXIKIT_DIR));
            TranslationHook = LibGetPerevod;
        }
        Tshowlic_ dialog(nullptr, folder.path());
        TranslateForm(&dialog);
        auto* accept = control<QLabel>(&dialog, "Label2");
        auto* decline = control<QLabel>(&dialog, "Label3");
        // Clicking each label in turn reads OKBtn's caption in each of its two states.
        QTest::mouseClick(accept, Qt::LeftButton);
        const QString install = control<QPushButton>(&dialog, "OKBtn")->text();
        QTest::mouseClick(decline, Qt::LeftButton);
        const QString close = control<QPushButton>(&dialog, "OKBtn")->text();
        // The memo must show the file with each quoted Russian caption replaced by the caption on
        // screen and CR LF turned into a line feed; in Russian this leaves the words unchanged.
        EXPECT_EQ(control<QPlainTextEdit>(&dialog, "texls")->toPlainText(),
                  u("Выберите \"") + accept->text() + u("\" и нажмите \"") + install + u("\", или \"") + decline->text()
                      + u("\" и \"") + close + u("\".\n"));
        if (library) {
            EXPECT_EQ(accept->text(), u("приемам условията"));
            TranslationHook = nullptr;
            FreeLanguageLibrary(false);
        }
    }
}

// The terms file reads as UTF-8, as the distribution ships it (so any Linux viewer shows it too),
// or, when it is no UTF-8, as Windows-1251.
TEST(Terms, TheMemoShowsTheTermsFileAsUtf8OrWindows1251Text)
{
    QTemporaryDir folder;
    const QString readme = folder.filePath(QStringLiteral("readme.txt"));
    const QString shipped = QStringLiteral(LINTORA_SOURCE_DIR "/data/setup/readme.txt");
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The shipped file must decode without error as UTF-8; hasError reflects the decode just made.
    const QString shippedText = utf8.decode(lintora::test::readBytes(shipped));
    ASSERT_FALSE(utf8.hasError()) << "the shipped terms are UTF-8";
    // Each case writes readme.txt and gives the memo text expected: UTF-8 as is, Windows-1251
    // decoded with CR LF folded, and the shipped file as its UTF-8 text.
    const struct {
        const char* what;
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"UTF-8", QByteArray("Условия\nпервая строка ёЁ\n"), u("Условия\nпервая строка ёЁ\n")},
        {"Windows-1251 with CR LF", lintora::platform::cp1251("Условия\r\nпервая строка ёЁ\r\n"),
         u("Условия\nпервая строка ёЁ\n")},
        {"the shipped terms", lintora::test::readBytes(shipped), shippedText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lintora::test::put(readme, c.bytes);
        Tshowlic_ dialog(nullptr, folder.path());
        EXPECT_EQ(control<QPlainTextEdit>(&dialog, "texls")->toPlainText(), c.shown);
        // The memo shows the terms and must not let them be edited.
        EXPECT_TRUE(control<QPlainTextEdit>(&dialog, "texls")->isReadOnly());
    }
    EXPECT_TRUE(shippedText.startsWith(u("Тренажер скорочтения Lintora\nУсловия использования программы\n")));
    {
        // A 10 MiB file that does not decode as UTF-8.
        QByteArray binary(10 * 1024 * 1024, '\0');
        for (qsizetype i = 0; i < binary.size(); ++i)
            binary[i] = static_cast<char>((i * 7919 + 13) % 251 + 1);
        binary[5000] = '\0';
        lintora::test::put(readme, binary);
        Tshowlic_ dialog(nullptr, folder.path());
        const qsizetype shown = control<QPlainTextEdit>(&dialog, "texls")->toPlainText().size();
        // The text stops at the NUL, so at most 5000 characters show, and more than 4000 must, so
        // most of what precedes it arrives.
        EXPECT_GT(shown, 4000);
        EXPECT_LE(shown, 5000) << "a memo takes the text up to its first NUL";
        EXPECT_EQ(lintora::test::readBytes(readme), binary) << "the file is only read";
    }
    {
        // Without a terms file the memo is empty and OKBtn stays disabled.
        QFile::remove(readme);
        Tshowlic_ dialog(nullptr, folder.path());
        EXPECT_TRUE(control<QPlainTextEdit>(&dialog, "texls")->toPlainText().isEmpty());
        EXPECT_FALSE(control<QPushButton>(&dialog, "OKBtn")->isEnabled());
    }
}
