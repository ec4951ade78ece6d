#include "handoff/handover.h"
#include "handoff/brozpick/form1.h"
#include "platform/codepage.h"
#include "platform/files/registry.h"
#include "handoff_testkit.h"
#include "services/storage/lqzreg.h"
#include "testutil.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <variant>

using lintora::test::hexBytes;
using lintora::test::readBytes;
using lintora::test::RecordingProgram;
using lintora::test::setLintoraValue;
using Found = DocumentSource::Found;

namespace {

struct Throws {};
// What the page source answers for a text: the text, nothing (a failed read) or an exception.
using Answer = std::variant<QString, std::nullopt_t, Throws>;

class FakeSource : public DocumentSource {
public:
    FakeSource(Found found, Answer answer, QList<int>* asked) : m_found(found), m_answer(std::move(answer)), m_asked(asked) {}
    Found GetIEDocument() override { return m_found; }
    std::optional<QString> GetDocumentText(int mode) override
    {
        m_asked->append(mode);
        if (std::holds_alternative<Throws>(m_answer))
            throw std::runtime_error("the page went away");
        if (std::holds_alternative<std::nullopt_t>(m_answer))
            return std::nullopt;
        return std::get<QString>(m_answer);
    }

private:
    Found m_found;
    Answer m_answer;
    QList<int>* m_asked;
};

const QByteArray kEarlier = "earlier text\r\n";

class BrozpickDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = m_dir.filePath(QStringLiteral("bufer.dat"));
        setLintoraValue("FileLqzBufer", file);
        ASSERT_TRUE(lintora::test::writeBytes(file, kEarlier));
    }
    QTemporaryDir m_dir;
    QString file;
};

}

TEST_F(BrozpickDialog, ReadHandsTheChosenTextOverOrNothing)
{
    const struct {
        const char* what;
        Found found;
        int radio;
        Answer answer;
        QByteArray file; // empty: unchanged
        QList<int> asked;
    } cases[] = {
        {"whole document", Found::Ready, 1, QStringLiteral("abc"), "abc\r\n", {1}},
        {"nothing selected", Found::Ready, 3, QString(), "\r\n", {3}},
        {"no focused element", Found::Ready, 2, std::nullopt, {}, {2}},
        {"no document", Found::NoDocument, 1, QStringLiteral("abc"), {}, {}},
        {"the source throws", Found::Ready, 1, Throws{}, {}, {1}},
        {"text outside 1251", Found::Ready, 1, QString::fromUtf8("Привет—€中"), hexBytes("CF F0 E8 E2 E5 F2 97 88 3F 0D 0A"),
         {1}},
    };
    // Each case has a file and a reading program of its own: a program finishes after the next case.
    std::vector<std::unique_ptr<RecordingProgram>> programs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        file = m_dir.filePath(QStringLiteral("bufer%1.dat").arg(programs.size()));
        setLintoraValue("FileLqzBufer", file);
        ASSERT_TRUE(lintora::test::writeBytes(file, kEarlier));
        programs.push_back(std::make_unique<RecordingProgram>(file));
        setLintoraValue("FileLqzIEExe", programs.back()->path);
        QList<int> asked;
        TForm1 form(std::make_unique<FakeSource>(c.found, c.answer, &asked));
        form.show();
        QRadioButton* radios[] = {form.RadioButton1, form.RadioButton2, form.RadioButton3};
        radios[c.radio - 1]->setChecked(true);
        form.Button1->click();
        EXPECT_FALSE(form.isVisible()) << "the window closes in every case";
        EXPECT_FALSE(form.TimerClose->isActive());
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(readBytes(file), c.file.isEmpty() ? kEarlier : c.file);
    }
    // Each reading program started once, with the file complete; the others never.
    for (std::size_t i = 0; i < programs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        if (cases[i].file.isEmpty())
            continue;
        EXPECT_EQ(programs[i]->waitForStarts(1),
                  (QStringList{QStringLiteral("start 1"), QStringLiteral("arg [SelectTextInClipboard]"), QStringLiteral("done")}));
        EXPECT_EQ(programs[i]->foundText(), cases[i].file);
    }
    for (std::size_t i = 0; i < programs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        if (cases[i].file.isEmpty()) {
            EXPECT_TRUE(programs[i]->record().isEmpty());
        }
    }
}

TEST_F(BrozpickDialog, CloseBoxHandsNothingOver)
{
    RecordingProgram program(file);
    setLintoraValue("FileLqzIEExe", program.path);
    QList<int> asked;
    TForm1 form(std::make_unique<FakeSource>(Found::Ready, QStringLiteral("abc"), &asked));
    form.show();
    form.close();
    QApplication::processEvents();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(readBytes(file), kEarlier);
    // A later start of a reading program is the only one on record.
    EXPECT_TRUE(StartReceivingProgram());
    EXPECT_EQ(program.waitForStarts(1).count(QStringLiteral("done")), 1);
    EXPECT_EQ(program.foundText(), kEarlier);
}

TEST_F(BrozpickDialog, WithoutABrowserTheWindowClosesItselfAfterASecond)
{
    QList<int> asked;
    TForm1 form(std::make_unique<FakeSource>(Found::NoBrowser, QStringLiteral("abc"), &asked));
    EXPECT_EQ(form.state(), Found::NoBrowser);
    EXPECT_TRUE(form.TimerClose->isActive());
    EXPECT_EQ(form.TimerClose->interval(), 1000);
    form.show();
    const QDeadlineTimer deadline(20000);
    while (form.isVisible() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(readBytes(file), kEarlier);

    // With a browser the timer stays off, whatever became of the page.
    for (Found found : {Found::Ready, Found::NoDocument}) {
        TForm1 other(std::make_unique<FakeSource>(found, QStringLiteral("abc"), &asked));
        EXPECT_EQ(other.state(), found);
        EXPECT_FALSE(other.TimerClose->isActive());
    }
}

TEST_F(BrozpickDialog, WindowAsDesigned)
{
    QList<int> asked;
    TForm1 form(std::make_unique<FakeSource>(Found::Ready, QString(), &asked));
    EXPECT_EQ(form.objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Выберите фрагмент текста"));
    EXPECT_EQ(form.size(), QSize(232, 123));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "not resizable";
    EXPECT_EQ(form.pos(), QPoint(371, 266));
    EXPECT_EQ(form.font().pixelSize(), 11);
    const struct {
        QWidget* control;
        const char* name;
        const char* caption;
        QRect geometry;
    } controls[] = {
        {form.RadioButton1, "RadioButton1", "Текст всего документа", {24, 8, 185, 17}},
        {form.RadioButton2, "RadioButton2", "Текст в выбранном элементе", {24, 32, 185, 17}},
        {form.RadioButton3, "RadioButton3", "Выделенный текст", {24, 56, 185, 17}},
        {form.Button1, "Button1", "Читать", {144, 88, 75, 25}},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.control->property("text").toString(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.control->geometry(), c.geometry);
    }
    EXPECT_TRUE(form.RadioButton1->isChecked());
    EXPECT_FALSE(form.RadioButton2->isChecked());
    form.RadioButton3->setChecked(true);
    EXPECT_FALSE(form.RadioButton1->isChecked()) << "one group: one checked";
    EXPECT_EQ(form.nextInFocusChain(), form.Button1) << "first in the tab order";
    EXPECT_EQ(form.TimerClose->objectName(), QStringLiteral("TimerClose"));
    EXPECT_EQ(form.TimerClose->interval(), 1000);
}
