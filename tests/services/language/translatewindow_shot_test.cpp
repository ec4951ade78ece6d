// A small window translated through the real language library, shown as a real X window and
// grabbed to build/screenshots/ with and without the library.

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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString ru(const char* utf8) { return QString::fromUtf8(utf8); }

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
        tabs->addTab(new QLabel(ru("Закладки -->")), ru("Закладки"));
        tabs->addTab(new QWidget, ru("Поиск"));
        layout->addWidget(tabs);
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
        window.show();
        const QDeadlineTimer deadline(5000);
        while (!(window.windowHandle() && window.windowHandle()->isExposed()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QString folder = QString::fromUtf8(LINTORA_PROGRAM_DIR) + QStringLiteral("/../screenshots");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(window.grab().save(folder + QLatin1Char('/') + name));
    }
};

class TranslatedWindowShot : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X display";
        TranslationHook = LibGetPerevod;
    }
    void TearDown() override
    {
        FreeLanguageLibrary(false);
        TranslationHook = nullptr;
    }
};

}

TEST_F(TranslatedWindowShot, WithoutTheLibraryTheWindowStaysRussian)
{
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
    LoadLanguageLibrary(QString::fromUtf8(LINTORA_PROGRAM_DIR));
    ASSERT_NE(LanguageLibrary, nullptr);
    TestWindow w;
    TranslateForm(&w.window);
    EXPECT_EQ(w.window.windowTitle(), ru("Навигация в текста"));
    EXPECT_EQ(w.fileMenu->title(), ru("Файл"));
    EXPECT_EQ(w.fileMenu->actions().value(0)->text(), ru("Отвори текст"));
    EXPECT_EQ(w.read->text(), ru("Чети"));
    EXPECT_EQ(w.close->text(), ru("Спри"));
    EXPECT_EQ(w.close->toolTip(), ru("Затвори програмата"));
    EXPECT_EQ(w.grouping->count(), 5);
    EXPECT_EQ(w.grouping->itemText(0), ru("Една дума"));
    EXPECT_EQ(w.grouping->itemText(4), ru("Изречение"));
    EXPECT_EQ(w.memo->toPlainText(),
              ru("Здравейте!\nПреди да започнете работа с програмата, прочетете\n"
                 "ръководството за потребителя или използвайте\nследните команди"));
    EXPECT_EQ(w.tabs->tabText(0), ru("Отметки"));
    EXPECT_EQ(w.tabs->tabText(1), ru("Търсене"));
    EXPECT_EQ(static_cast<QLabel*>(w.tabs->widget(0))->text(), ru("Отметки -->"));
    EXPECT_TRUE(UntranslatedList.isEmpty()) << UntranslatedList.value(0).toHex(' ').toStdString();
    w.grabTo(QStringLiteral("translated_window_bg.png"));
}
