/*
 * Tests TranslateForm, which walks a form and its children, sends each text a known control class
 * carries to TranslationHook, and writes the answer back. The fixture installs FakeHook, and
 * translateAll maps each listed text to itself plus " (bg)". A translated text is therefore easy
 * to recognise, and the hook's asked list shows which texts were sent and in what order.
 * Multi-line values travel as one string with 4,1 line ends and come back split into lines; these
 * are text edits, combo items, table headers and registered line fields. The program's own classes
 * are only handled after RegisterTranslatableClass describes their texts.
 */
#include "fakehook.h"

#include "platform/codepage.h"
#include "services/language/lqzml.h"
#include "services/language/translateform.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using lintora::platform::cp1251;
using lintora::test::FakeHook;
using namespace lintora::services;

namespace {

// Turns a UTF-8 literal, used here for the Cyrillic texts, into a QString.
QString ru(const char* utf8) { return QString::fromUtf8(utf8); }

// OwnButton gets its own meta-object from Q_OBJECT, while PlainButton reuses QPushButton's.
// Neither is expected to be translated.
class OwnButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

class PlainButton : public QPushButton {
public:
    using QPushButton::QPushButton;
};

// A control of ours with four texts, registered in the test that needs it.
class Indicator : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Plain fields with no accessors. The registering test reaches them through lambdas.
    QString caption, lines, hint, hintClose;
};

class TranslateFormTest : public ::testing::Test {
protected:
    lintora::test::InstalledFakeHook m_hook;
    // Every listed text gets the translation "<text> (bg)".
    static void translateAll(std::initializer_list<const char*> texts)
    {
        // Keys and answers are cp1251 bytes, because that is the form the hook receives.
        for (const char* t : texts)
            FakeHook::answers.insert(cp1251(t), cp1251(t) + " (bg)");
    }
    static QString bg(const char* utf8) { return ru(utf8) + QStringLiteral(" (bg)"); }
};

}

TEST_F(TranslateFormTest, EveryListedTextIsLookedUpOnceInCreationOrder)
{
    QWidget form;
    form.setWindowTitle(ru("Окно"));
    auto* button = new QPushButton(ru("Кнопка"), &form);
    button->setToolTip(ru("Подсказка кнопки"));
    new QLabel(&form); // nothing to look up
    // A bare QWidget carries no text, so it is not asked about.
    new QWidget(&form);
    auto* group = new QGroupBox(ru("Группа"), &form);
    auto* edit = new QLineEdit(ru("Строка"), group);
    auto* check = new QCheckBox(ru("Флажок"), &form);
    auto* radio = new QRadioButton(ru("Выбор"), &form);
    auto* label = new QLabel(ru("Метка"), &form);
    // A non-widget child whose Title and Filter strings are both looked up.
    auto* open = new OpenDialogDescription(&form);
    open->Title = ru("Открыть");
    open->Filter = ru("Тексты|*.txt");
    auto* item = new QAction(ru("Пункт"), &form);
    item->setToolTip(ru("Подсказка пункта"));
    // An action without a tooltip sends only its text.
    auto* plainItem = new QAction(ru("Без подсказки"), &form);
    translateAll({"Окно", "Кнопка", "Подсказка кнопки", "Группа", "Строка", "Флажок", "Выбор", "Метка", "Открыть",
                  "Тексты|*.txt", "Пункт", "Подсказка пункта", "Без подсказки"});

    TranslateForm(&form);

    QList<QByteArray> expected;
    for (const char* t : {"Окно", "Кнопка", "Подсказка кнопки", "Группа", "Строка", "Флажок", "Выбор", "Метка",
                          "Открыть", "Тексты|*.txt", "Пункт", "Подсказка пункта", "Без подсказки"})
        expected << cp1251(t);
    // The order is exact: the parent comes before its children, and each control's text comes
    // before its tooltip. The group's line edit follows the group title, and the empty label and
    // bare widget send nothing.
    EXPECT_EQ(FakeHook::asked, expected);

    EXPECT_EQ(form.windowTitle(), bg("Окно"));
    EXPECT_EQ(button->text(), bg("Кнопка"));
    EXPECT_EQ(button->toolTip(), bg("Подсказка кнопки"));
    EXPECT_EQ(group->title(), bg("Группа"));
    EXPECT_EQ(edit->text(), bg("Строка"));
    EXPECT_EQ(check->text(), bg("Флажок"));
    EXPECT_EQ(radio->text(), bg("Выбор"));
    EXPECT_EQ(label->text(), bg("Метка"));
    EXPECT_EQ(open->Title, bg("Открыть"));
    EXPECT_EQ(open->Filter, bg("Тексты|*.txt"));
    EXPECT_EQ(item->text(), bg("Пункт"));
    EXPECT_EQ(item->toolTip(), bg("Подсказка пункта"));
    EXPECT_EQ(plainItem->text(), bg("Без подсказки"));
}

TEST_F(TranslateFormTest, LineListsTravelAsOneLineAndComeBackSplit)
{
    QWidget form;
    auto* memo = new QPlainTextEdit(&form);
    memo->setPlainText(QStringLiteral("A\nB"));
    // The memo's two lines each get a 4,1 pair. The answer has no trailing pair but still splits
    // into X and Y.
    FakeHook::answers.insert(QByteArray("A\x04\x01" "B\x04\x01"), QByteArray("X\x04\x01Y"));

    auto* combo = new QComboBox(&form);
    combo->addItems({ru("Одно слово"), ru("Два слова"), ru("Три слова")});
    combo->setCurrentIndex(1);
    // Three items come back as two lines, so the combo ends up with two items. The current index,
    // 1, is still in range and stays.
    FakeHook::answers.insert(cp1251("Одно слово\x04\x01Два слова\x04\x01Три слова\x04\x01"),
                             cp1251("Една дума\x04\x01" "Две думи"));

    auto* grid = new QTableWidget(2, 3, &form);
    grid->setHorizontalHeaderItem(0, new QTableWidgetItem(ru("Дата")));
    // Column 1 has no header item. It travels as an empty line between the other two, and
    // afterwards it is still null.
    grid->setHorizontalHeaderItem(2, new QTableWidgetItem(ru("Время")));
    FakeHook::answers.insert(cp1251("Дата\x04\x01\x04\x01Время\x04\x01"), cp1251("Дата\x04\x01\x04\x01Време"));

    TranslateForm(&form);

    EXPECT_EQ(FakeHook::asked.value(0), QByteArray("A\x04\x01" "B\x04\x01"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("X\nY"));
    EXPECT_EQ(combo->count(), 2) << "the items become the lines of the translation";
    EXPECT_EQ(combo->itemText(0), ru("Една дума"));
    EXPECT_EQ(combo->itemText(1), ru("Две думи"));
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), ru("Дата"));
    EXPECT_EQ(grid->horizontalHeaderItem(1), nullptr);
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), ru("Време"));
}

TEST_F(TranslateFormTest, SeparatorsAndUnlistedClassesKeepTheirTexts)
{
    QWidget form;
    auto* menu = new QMenu(ru("Файл"), &form);
    QAction* openItem = menu->addAction(ru("Открыть"));
    // A real separator keeps its empty text.
    QAction* separator = menu->addSeparator();
    // An action whose text is - is treated like a separator. Neither its text nor its tooltip is
    // sent, even though the hook has answers for both.
    QAction* dash = menu->addAction(QStringLiteral("-"));
    dash->setToolTip(ru("Черта"));
    auto* own = new OwnButton(ru("Своя кнопка"), &form);
    auto* plain = new PlainButton(ru("Простая кнопка"), &form);
    translateAll({"Файл", "Открыть", "Черта", "Своя кнопка", "Простая кнопка"});
    FakeHook::answers.insert("-", "+");

    TranslateForm(&form);

    EXPECT_EQ(menu->title(), bg("Файл"));
    EXPECT_EQ(openItem->text(), bg("Открыть"));
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_EQ(separator->text(), QString());
    EXPECT_EQ(dash->text(), QStringLiteral("-"));
    EXPECT_EQ(dash->toolTip(), ru("Черта"));
    EXPECT_EQ(own->text(), ru("Своя кнопка"));
    EXPECT_EQ(plain->text(), ru("Простая кнопка"));
    for (const char* never : {"-", "Черта", "Своя кнопка", "Простая кнопка"})
        EXPECT_FALSE(FakeHook::asked.contains(cp1251(never))) << never;
    EXPECT_FALSE(IsTranslatableComponent(own));
    EXPECT_FALSE(IsTranslatableComponent(plain));
}

TEST_F(TranslateFormTest, InnerPartsOfControlsAreNotVisited)
{
    QWidget form;
    auto* editable = new QComboBox(&form);
    editable->setEditable(true);
    editable->addItem(ru("Один"));
    // The editable combo's edit text is not sent. Only its items are sent, as one line list.
    editable->setEditText(ru("Правка"));
    auto* spin = new QSpinBox(&form);
    // The spin box shows text through its inner parts, but that text is expected never to reach
    // the hook.
    spin->setValue(5);
    auto* action = new QAction(ru("Действие"), &form);
    auto* toolButton = new QToolButton(&form);
    // The tool button takes its text from its default action, so translating the action alone
    // updates the button.
    toolButton->setDefaultAction(action);
    auto* tabs = new QTabWidget(&form);
    // The page has no parent until addTab moves it into the tab widget. It is expected after the
    // first tab's text and tooltip and before the second tab's text.
    auto* page = new QLabel(ru("Список пуст"));
    tabs->addTab(page, ru("Закладки"));
    tabs->setTabToolTip(0, ru("Список закладок"));
    tabs->addTab(new QWidget, ru("Поиск"));
    translateAll({"Действие", "Закладки", "Список закладок", "Список пуст", "Поиск"});

    TranslateForm(&form);

    QList<QByteArray> expected {cp1251("Один\x04\x01"), cp1251("Действие"), cp1251("Закладки"),
                                cp1251("Список закладок"), cp1251("Список пуст"), cp1251("Поиск")};
    EXPECT_EQ(FakeHook::asked, expected);
    EXPECT_EQ(editable->currentText(), ru("Правка"));
    EXPECT_EQ(toolButton->text(), bg("Действие"));
    EXPECT_EQ(tabs->tabText(0), bg("Закладки"));
    EXPECT_EQ(tabs->tabToolTip(0), bg("Список закладок"));
    EXPECT_EQ(tabs->tabText(1), bg("Поиск"));
    EXPECT_EQ(page->text(), bg("Список пуст")) << "a page is also a control of its own class";
    EXPECT_TRUE(IsTranslatableComponent(page));
}

TEST_F(TranslateFormTest, TextsWithoutTranslationStayExactlyAsTheyWere)
{
    // Bytes 1 to 8 and 18 do not survive the shift down and up; "☺" has no place in 1251.
    QWidget form;
    form.setWindowTitle(ru("Заголовок ☺"));
    auto* label = new QLabel(QStringLiteral("a\x02z"), &form);
    auto* edit = new QLineEdit(QStringLiteral("x\x12y"), &form);
    auto* button = new QPushButton(ru("Кнопка ☺"), &form);

    TranslateForm(&form);
    // The shifted forms are what is sent. These cannot be shifted back exactly, so untranslated
    // texts keep their original value rather than the round trip.
    EXPECT_TRUE(FakeHook::asked.contains(QByteArray("a\xF9z")));
    EXPECT_TRUE(FakeHook::asked.contains(QByteArray("x\x09y")));
    EXPECT_EQ(form.windowTitle(), ru("Заголовок ☺"));
    EXPECT_EQ(label->text(), QStringLiteral("a\x02z"));
    EXPECT_EQ(edit->text(), QStringLiteral("x\x12y"));
    EXPECT_EQ(button->text(), ru("Кнопка ☺"));

    // An answer is also registered for the text with ? in place of the symbol. The hook throws,
    // and the button keeps its text.
    FakeHook::throws = true;
    translateAll({"Кнопка ?"});
    TranslateForm(&form);
    EXPECT_EQ(button->text(), ru("Кнопка ☺"));
}

TEST_F(TranslateFormTest, SignalsStayQuietWhileTextsAreWritten)
{
    QWidget form;
    form.setWindowTitle(ru("Окно"));
    auto* edit = new QLineEdit(ru("Строка"), &form);
    auto* combo = new QComboBox(&form);
    combo->addItems({ru("Один"), ru("Два"), ru("Три")});
    combo->setCurrentIndex(2);
    int emitted = 0;
    // Counts every change signal from the title, the edit and the combo. Writing the translations
    // must emit none of them.
    QObject::connect(&form, &QWidget::windowTitleChanged, [&] { ++emitted; });
    QObject::connect(edit, &QLineEdit::textChanged, [&] { ++emitted; });
    QObject::connect(combo, &QComboBox::currentTextChanged, [&] { ++emitted; });
    QObject::connect(combo, &QComboBox::currentIndexChanged, [&] { ++emitted; });
    translateAll({"Окно", "Строка"});
    // The translation keeps three items, so index 2 stays valid.
    FakeHook::answers.insert(cp1251("Один\x04\x01Два\x04\x01Три\x04\x01"), cp1251("Едно\x04\x01" "Две\x04\x01Три"));

    TranslateForm(&form);

    EXPECT_EQ(emitted, 0);
    EXPECT_EQ(edit->text(), bg("Строка"));
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(combo->itemText(0), ru("Едно"));
}

TEST_F(TranslateFormTest, RegisteredClassesAreTranslatedKeyByKeyInTheFixedOrder)
{
    using Text = TranslatableText;
    // The entries are registered out of order. The expected asks show them sent in the fixed key
    // order caption, lcaption, hint, hintclose. The unknown key is never sent, and
    // GetComponentText reads it as empty.
    RegisterTranslatableClass<Indicator>({
        Text {QStringLiteral("hintclose"), [](const QObject* o) { return static_cast<const Indicator*>(o)->hintClose; },
              [](QObject* o, const QString& v) { static_cast<Indicator*>(o)->hintClose = v; }},
        Text {QStringLiteral("lcaption"), [](const QObject* o) { return static_cast<const Indicator*>(o)->lines; },
              [](QObject* o, const QString& v) { static_cast<Indicator*>(o)->lines = v; }},
        translatableText<QWidget>("hint", &QWidget::toolTip, &QWidget::setToolTip),
        Text {QStringLiteral("caption"), [](const QObject* o) { return static_cast<const Indicator*>(o)->caption; },
              [](QObject* o, const QString& v) { static_cast<Indicator*>(o)->caption = v; }},
        Text {QStringLiteral("unknown"), [](const QObject*) { return QStringLiteral("never"); },
              [](QObject*, const QString&) {}},
    });
    QWidget form;
    auto* indicator = new Indicator(&form);
    indicator->caption = ru("Скорость");
    // The CR LF line ends travel as 4,1 pairs, and the answer comes back joined with \n.
    indicator->lines = ru("Строка 1\r\nСтрока 2\r\n");
    indicator->setToolTip(ru("Подсказка"));
    indicator->hintClose = ru("Закрыть");
    translateAll({"Скорость", "Подсказка", "Закрыть"});
    FakeHook::answers.insert(cp1251("Строка 1\x04\x01Строка 2\x04\x01"), cp1251("Ред 1\x04\x01Ред 2"));

    TranslateForm(&form);

    EXPECT_EQ(FakeHook::asked, (QList<QByteArray> {cp1251("Скорость"), cp1251("Строка 1\x04\x01Строка 2\x04\x01"),
                                                   cp1251("Подсказка"), cp1251("Закрыть")}));
    EXPECT_EQ(indicator->caption, bg("Скорость"));
    EXPECT_EQ(indicator->lines, ru("Ред 1\nРед 2"));
    EXPECT_EQ(indicator->toolTip(), bg("Подсказка"));
    EXPECT_EQ(indicator->hintClose, bg("Закрыть"));
    EXPECT_TRUE(IsTranslatableComponent(indicator));
    EXPECT_EQ(GetComponentText(indicator, QStringLiteral("unknown")), QString());
}

TEST(ComponentText, KeysTheClassDoesNotCarryAreEmptyAndIgnored)
{
    QPushButton button(ru("Кнопка"));
    EXPECT_EQ(GetComponentText(&button, QStringLiteral("caption")), ru("Кнопка"));
    // A QPushButton carries caption but not text. Reading text gives empty, and setting it changes
    // nothing.
    EXPECT_EQ(GetComponentText(&button, QStringLiteral("text")), QString());
    SetComponentText(&button, QStringLiteral("text"), QStringLiteral("x"));
    EXPECT_EQ(button.text(), ru("Кнопка"));

    QPlainTextEdit memo;
    // Setting splits the CR LF lines. Getting joins them with a CR LF after each line, and an
    // empty memo gives empty.
    SetComponentText(&memo, QStringLiteral("text"), QStringLiteral("1\r\n2\r\n"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("1\n2"));
    EXPECT_EQ(GetComponentText(&memo, QStringLiteral("text")), QStringLiteral("1\r\n2\r\n"));
    memo.clear();
    EXPECT_EQ(GetComponentText(&memo, QStringLiteral("text")), QString());
}

TEST(LineLists, SplitAndJoin)
{
    struct Case {
        QString text;
        QStringList lines;
    } cases[] = {
        {QString(), {}},
        {QStringLiteral("a"), {QStringLiteral("a")}},
        {QStringLiteral("a\r\nb\r\n"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a\nb\rc"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("\r\n\r\nx"), {QString(), QString(), QStringLiteral("x")}},
    };
    // CR LF, a bare LF or a bare CR each end a line. A trailing break adds no empty line, but
    // leading breaks do.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(splitLines(c.text), c.lines);
    }
    // joinLines puts a CR LF after every line, including the last line and any empty ones.
    EXPECT_EQ(joinLines({QStringLiteral("a"), QString()}), QStringLiteral("a\r\n\r\n"));
}

#include "translateform_test.moc"
