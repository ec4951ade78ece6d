// A small window translated through the real language library, shown as a real X window and
// grabbed to build/screenshots/ with and without the library.

#include "engine/bookmarks/zakladki.h"
#include "engine/controls/lqbutton.h"
#include "engine/controls/mystatictext.h"
#include "engine/controls/panelcontrol.h"
#include "engine/controls/valuespeed.h"
#include "engine/indicators/lqzlabel.h"
#include "modalhelper.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/tcolor.h"
#include "services/fileops/fileopdialogs.h"
#include "services/language/lqzlibml.h"
#include "services/language/translateform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Turns a UTF-8 literal into a QString; the tests use it for the expected Bulgarian texts as well
// as the Russian ones.
QString ru(const char* utf8) { return QString::fromUtf8(utf8); }

// Where a picture of that name goes: build/screenshots/.
QString screenshotPath(const QString& name)
{
    // The pictures go to a screenshots folder beside LINTORA_PROGRAM_DIR. The result of mkpath is
    // not checked, so a folder that cannot be made only shows up later as a failed save.
    const QString folder = QString::fromUtf8(LINTORA_PROGRAM_DIR) + QStringLiteral("/../screenshots");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

// Shows a window as a real X window and lets it paint.
void showExposed(QWidget& window)
{
    window.show();
    // Waits at most five seconds for the native window to be exposed, handling events in 20 ms
    // slices. If the time runs out, the grab still goes ahead.
    const QDeadlineTimer deadline(5000);
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Exposure alone does not mean the widgets have painted, so ten more rounds give pending
    // layout and paint events a chance to run before the grab.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A window built only from stock Qt widgets, with one Russian text in each place TranslateForm is
// expected to reach: the title, a menu and its actions, a label, a group box, a check box, radio
// buttons, combo items, multi-line text, tab titles and pages, buttons and a tooltip. The pointers
// let the tests read the texts back afterwards. Every widget ends up owned by `window`.
struct TestWindow {
    QWidget window;
    QPushButton* read = nullptr;
    QPushButton* close = nullptr;
    QComboBox* grouping = nullptr;
    QPlainTextEdit* memo = nullptr;
    QTabWidget* tabs = nullptr;
    QMenu* fileMenu = nullptr;

    TestWindow()
    {
        window.setWindowTitle(ru("Навигация по тексту"));
        auto* layout = new QVBoxLayout(&window);
        auto* menuBar = new QMenuBar(&window);
        layout->setMenuBar(menuBar);
        fileMenu = menuBar->addMenu(ru("Файл"));
        fileMenu->addAction(ru("Открыть текст"));
        fileMenu->addSeparator();
        fileMenu->addAction(ru("Закрыть программу"));
        layout->addWidget(new QLabel(ru("Выберите фрагмент текста"), &window));
        auto* group = new QGroupBox(ru("Параметры текста"), &window);
        auto* groupLayout = new QVBoxLayout(group);
        groupLayout->addWidget(new QCheckBox(ru("Расположить поверх всех окон"), group));
        groupLayout->addWidget(new QRadioButton(ru("по левому краю"), group));
        groupLayout->addWidget(new QRadioButton(ru("по центру"), group));
        layout->addWidget(group);
        grouping = new QComboBox(&window);
        grouping->addItems({ru("Одно слово"), ru("Два слова"), ru("Три слова"), ru("Часть предложения"),
                            ru("Предложение")});
        layout->addWidget(grouping);
        memo = new QPlainTextEdit(&window);
        memo->setPlainText(ru("Здравствуйте! \nПеред началом работы с программой ознакомьтесь \n"
                              "с инструкцией пользователя или используйте \nследующие команды"));
        layout->addWidget(memo);
        tabs = new QTabWidget(&window);
        // The tab pages are created without a parent; addTab reparents them into the tab widget,
        // so they are translated and freed with the window.
        tabs->addTab(new QLabel(ru("Закладки -->")), ru("Закладки"));
        tabs->addTab(new QWidget, ru("Поиск"));
        layout->addWidget(tabs);
        // This layout has no parent until addLayout below, which makes the window's layout its
        // owner.
        auto* buttons = new QHBoxLayout;
        read = new QPushButton(ru("Читать"), &window);
        close = new QPushButton(ru("Закрыть"), &window);
        close->setToolTip(ru("Закрыть программу"));
        buttons->addWidget(read);
        buttons->addWidget(close);
        layout->addLayout(buttons);
        window.resize(460, 420);
    }

    // Shows the window as a real X window and saves what it shows.
    void grabTo(const QString& name)
    {
        showExposed(window);
        // The ASSERT returns only from grabTo. Both callers call it as their last step, so nothing
        // after it is skipped.
        ASSERT_TRUE(window.grab().save(screenshotPath(name)));
    }
};

class TranslatedWindowShot : public ::testing::Test {
protected:
    // Needs a real X display. On any other Qt platform the window cannot be shown and grabbed as a
    // real window, so the test is skipped.
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X display";
        // Sends lookups through LibGetPerevod for the whole test. TearDown frees the library and
        // clears the hook, so no test leaves a language behind for the next one.
        TranslationHook = LibGetPerevod;
    }
    void TearDown() override
    {
        FreeLanguageLibrary(false);
        TranslationHook = nullptr;
    }
    // Uses ASSERT, so callers wrap it in ASSERT_NO_FATAL_FAILURE; otherwise a failed load would
    // stop only this helper and the test would carry on untranslated.
    static void loadTheSecondLanguage()
    {
        LoadLanguageLibrary(QString::fromUtf8(LINTORA_PROGRAM_DIR));
        ASSERT_NE(LanguageLibrary, nullptr);
    }
};

}

TEST_F(TranslatedWindowShot, WithoutTheLibraryTheWindowStaysRussian)
{
    // No folder is given, so the test expects no library to be found and TranslateForm to leave
    // every text exactly as built.
    LoadLanguageLibrary(QString());
    TestWindow w;
    TranslateForm(&w.window);
    EXPECT_EQ(w.window.windowTitle(), ru("Навигация по тексту"));
    EXPECT_EQ(w.read->text(), ru("Читать"));
    EXPECT_EQ(w.grouping->itemText(0), ru("Одно слово"));
    w.grabTo(QStringLiteral("translated_window_ru.png"));
}

TEST_F(TranslatedWindowShot, WithTheLibraryTheWindowIsBulgarian)
{
    ASSERT_NO_FATAL_FAILURE(loadTheSecondLanguage());
    TestWindow w;
    TranslateForm(&w.window);
    EXPECT_EQ(w.window.windowTitle(), ru("Навигация в текста"));
    // The menu title is expected unchanged, since its Bulgarian text is the same word, while the
    // action under it does change.
    EXPECT_EQ(w.fileMenu->title(), ru("Файл"));
    EXPECT_EQ(w.fileMenu->actions().value(0)->text(), ru("Отвори текст"));
    EXPECT_EQ(w.read->text(), ru("Чети"));
    EXPECT_EQ(w.close->text(), ru("Спри"));
    EXPECT_EQ(w.close->toolTip(), ru("Затвори програмата"));
    // Translation is expected to replace combo items in place, neither adding nor dropping any.
    EXPECT_EQ(w.grouping->count(), 5);
    EXPECT_EQ(w.grouping->itemText(0), ru("Една дума"));
    EXPECT_EQ(w.grouping->itemText(4), ru("Изречение"));
    // Each line of the text is translated separately. The expected text has no space before each
    // line break, unlike the Russian one.
    EXPECT_EQ(w.memo->toPlainText(),
              ru("Здравейте!\nПреди да започнете работа с програмата, прочетете\n"
                 "ръководството за потребителя или използвайте\nследните команди"));
    EXPECT_EQ(w.tabs->tabText(0), ru("Отметки"));
    EXPECT_EQ(w.tabs->tabText(1), ru("Търсене"));
    // Tab 0's page is the QLabel from the constructor, so this checks that TranslateForm also
    // reaches widgets inside tab pages.
    EXPECT_EQ(static_cast<QLabel*>(w.tabs->widget(0))->text(), ru("Отметки -->"));
    // No text may be left without a translation. On failure the first one left is printed as hex
    // bytes.
    EXPECT_TRUE(UntranslatedList.isEmpty()) << UntranslatedList.value(0).toHex(' ').toStdString();
    w.grabTo(QStringLiteral("translated_window_bg.png"));
}

namespace {

// A window holding one of each of the reading engine's own controls of the translation table,
// beside a stock button, with their Russian texts.
struct OwnControlsWindow {
    QWidget window;
    QPushButton* stock = nullptr;
    lintora::engine::PanelControl* panel = nullptr;
    TLqButton* button = nullptr;
    TMyStaticText* staticText = nullptr;
    TLqzLabel* label = nullptr;
    TZakladki* bookmarks = nullptr;
    TValueSpeed* speed = nullptr;
    // A temporary folder for the bookmark list's file, so the bookmark added below is kept apart
    // from any real list.
    QTemporaryDir dir;
    TZakladkiTextFile list;

    OwnControlsWindow()
    {
        window.setWindowTitle(ru("Закладки"));
        window.resize(520, 330);
        stock = new QPushButton(ru("Читать"), &window);
        // No layout is used; fixed geometries keep every control visible in the screenshot.
        stock->setGeometry(10, 10, 120, 26);
        panel = new lintora::engine::PanelControl(&window);
        panel->SetCaption(ru("Закладки"));
        panel->SetHint(ru("Комментарии к закладке"));
        panel->setGeometry(140, 10, 180, 26);
        button = new TLqButton(&window);
        button->SetCaption(ru("Открыть"));
        button->SetHint(ru("Добавить закладку"));
        button->setGeometry(330, 10, 120, 26);
        staticText = new TMyStaticText(&window);
        staticText->SetAlignment(TMyStaticText::taLeftJustify);
        // The static text takes its caption as a list of lines. Here it has a single line, so the
        // joined result compared later has no separator.
        staticText->SetLCaption({ru("Чтение текста окончено!")});
        staticText->SetHint(ru("Время чтения"));
        staticText->setGeometry(10, 46, 310, 26);
        label = new TLqzLabel(&window);
        label->SetOn(true);
        label->SetColorOn(lintora::platform::RGBColor(255, 255, 255));
        label->SetText(ru("Объем"));
        label->setToolTip(ru("Объем прочитанного текста (%)"));
        label->setGeometry(330, 46, 120, 26);
        speed = new TValueSpeed(&window);
        speed->setToolTip(ru("Выбор скорости чтения"));
        speed->setGeometry(10, 82, 440, 20);
        // The list is given its file before the panel is attached to it and before the bookmark is
        // added.
        list.SetFileName(dir.filePath(QStringLiteral("zakladki.txt")));
        bookmarks = new TZakladki(&window);
        bookmarks->SetColor(lintora::platform::RGBColor(255, 255, 255));
        bookmarks->SetHintClose(ru("Закрыть"));
        bookmarks->setToolTip(ru("Закладки"));
        bookmarks->SetZakladkiTextFile(&list);
        bookmarks->setGeometry(10, 112, 500, 180);
        // The bookmark's name and text are passed as cp1251 bytes, with position 10, a date
        // encoded from its parts and an empty last argument.
        bookmarks->AddBookmark(lintora::platform::cp1251("Глава-1"),
                               lintora::platform::cp1251("Наташа подошла к окну и долго смотрела на тёмный сад."), 10,
                               lintora::platform::encodeDateTime(2024, 3, 15, 14, 5, 9), "");
    }
};

}

TEST_F(TranslatedWindowShot, OurOwnControlsAreTranslatedLikeStockOnes)
{
    ASSERT_NO_FATAL_FAILURE(loadTheSecondLanguage());
    OwnControlsWindow w;
    // A part of the bookmark panel is not a component of the window: its text stays.
    w.bookmarks->view()->datePanel()->SetCaption(ru("Закладки"));
    // Translates the window and every component under it. The date panel set just above is
    // expected to keep its Russian caption, as the last table row but one checks.
    TranslateForm(&w.window);
    EXPECT_EQ(w.window.windowTitle(), ru("Отметки"));
    EXPECT_EQ(w.stock->text(), ru("Чети"));
    // Each row's `got` is read when the array is built, which is after TranslateForm. One failing
    // row does not hide the others.
    struct Case {
        const char* name;
        QString got;
        QString expected;
    } cases[] = {
        {"panel caption", w.panel->GetCaption(), ru("Отметки")},
        {"panel hint", w.panel->GetHint(), ru("Коментари към отметката")},
        {"button caption", w.button->GetCaption(), ru("Отвори")},
        {"button hint", w.button->GetHint(), ru("Добави отметка")},
        {"static text lines", w.staticText->GetLCaptionCopy().join(QLatin1Char('|')),
         ru("Четенето на текста приключи!")},
        {"static text hint", w.staticText->toolTip(), ru("Време за четене")},
        {"indicator text", w.label->GetText(), ru("Обем")},
        {"indicator hint", w.label->toolTip(), ru("Обем на прочетения текст (%)")},
        {"bookmark panel close hint", w.bookmarks->HintClose(), ru("Спри")},
        {"bookmark view close button", w.bookmarks->view()->closeButton()->toolTip(), ru("Спри")},
        {"bookmark panel hint", w.bookmarks->toolTip(), ru("Отметки")},
        {"part of the bookmark panel", w.bookmarks->view()->datePanel()->GetCaption(), ru("Закладки")},
        {"speed chooser hint", w.speed->toolTip(), ru("Избор на скорост на четене")},
    };
    for (const Case& c : cases) {
        // Names the failing row in the report, since every row uses the same EXPECT_EQ.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }

    // What a reader sees: the indicator, the line list and the bookmark panel with the hint of
    // its close button up.
    w.bookmarks->SetSelectItemIndex(0); // the view shows the bookmark's date again
    showExposed(w.window);
    QToolButton* close = w.bookmarks->view()->closeButton();
    // Shows the close button's hint just below the button's top-left corner, as hovering would, so
    // the picture shows the translated hint.
    QToolTip::showText(close->mapToGlobal(QPoint(0, close->height())), close->toolTip(), close);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The frame is widened by 80 px to the right and 40 px downward so a tooltip that reaches past
    // the window still fits. The screen is grabbed rather than the window, because the tooltip is
    // a separate window.
    const QRect frame = w.window.frameGeometry().adjusted(0, 0, 80, 40);
    EXPECT_TRUE(w.window.screen()
                    ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                    .save(screenshotPath(QStringLiteral("own_controls_bg.png"))));
    // Hides the tooltip so it does not stay on screen into a later test.
    QToolTip::hideText();
}

// The replace and merge questions keep their line break in the second language.
TEST_F(TranslatedWindowShot, ReplacePromptShowsItsLineBreak)
{
    ASSERT_NO_FATAL_FAILURE(loadTheSecondLanguage());
    QTemporaryDir dir;
    // Only the folder is created on disk; the file case still expects the file wording in its
    // prompt.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder")));
    struct Case {
        const char* name;
        QString target;
        QString firstLine;
        QString secondLine;
    } cases[] = {
        {"file", dir.filePath(QStringLiteral("book.txt")), ru("Файлът «book.txt» вече съществува в «%1».").arg(dir.path()),
         ru("Да се замени ли с файла «/src/book.txt»?")},
        {"folder", dir.filePath(QStringLiteral("folder")),
         ru("Папката «folder» вече съществува в «%1».").arg(dir.path()),
         ru("Да се обедини ли нейното съдържание със съдържанието на папката «/src/book.txt»?")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString shown;
        // askReplace blocks inside the message box's own event loop, so the watcher has to be set
        // up first. It records the text, saves a picture and clicks Cancel, which is what lets
        // askReplace return.
        whenModalShown([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shown = box->text();
            // Lets the box lay out and paint before it is grabbed.
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            box->grab().save(screenshotPath(QStringLiteral("replace_prompt_bg_%1.png").arg(QLatin1String(c.name))));
            box->button(QMessageBox::Cancel)->click();
        });
        lintora::services::DialogFilePrompter prompter(nullptr, lintora::services::DialogFilePrompter::Kind::Copy);
        // Cancel is expected because the watcher clicked Cancel.
        EXPECT_EQ(prompter.askReplace(QStringLiteral("/src/book.txt"), c.target), lintora::services::ReplaceAnswer::Cancel);
        // The two sentences must be joined by exactly one line break, with no space around it.
        EXPECT_EQ(shown, c.firstLine + QLatin1Char('\n') + c.secondLine);
        // Every character shown must be printable or the line break. The code of any other
        // character is printed.
        for (const QChar ch : shown)
            EXPECT_TRUE(ch >= QLatin1Char(' ') || ch == QLatin1Char('\n')) << int(ch.unicode());
    }
}
