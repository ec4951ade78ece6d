// brozpick's window over a page source of the test's own: what it hands over, what it says when
// it cannot, that it stays alive and shows it reads while a slow read runs, and the program's exit
// code.
#include "handoff/handover.h"
#include "handoff/brozpick/brozpick.h"
#include "handoff/brozpick/form1.h"
#include "platform/codepage.h"
#include "platform/files/registry.h"
#include "handoff_testkit.h"
#include "services/storage/lqzreg.h"
#include "testutil.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <variant>

using lintora::test::hexBytes;
using lintora::test::readBytes;
using lintora::test::RecordingProgram;
using lintora::test::setLintoraValue;
using Found = DocumentSource::Found;

namespace {

// What the page source answers for a text: the text, nothing (no page), or a failure.
using Answer = std::variant<QString, std::nullopt_t, ReadFailure>;

// Holds the source's reads until opened, as a browser busy for a while does; cancel() opens it.
class Gate {
public:
    // Sets the flag under the mutex and wakes every waiter; the gate never closes again, so each
    // later pass() returns at once.
    void open()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_opened.notify_all();
    }
    // Blocks until open() has run; the predicate lets a wait that starts after the opening return
    // at once and ignores spurious wake-ups.
    void pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

// Answers the look with the Found value it was given and the read with its Answer, appending each
// mode asked to the test's list, which must outlive the source.
class FakeSource : public DocumentSource {
public:
    FakeSource(Found found, Answer answer, QList<int>* asked, Gate* gate = nullptr)
        : m_found(found), m_answer(std::move(answer)), m_asked(asked), m_gate(gate)
    {
    }
    // The look fails as a browser that stopped answering makes it fail.
    FakeSource& lookFails(ReadFailure why)
    {
        m_lookFailure = why;
        return *this;
    }
    // The look waits at the gate too.
    FakeSource& slowLook()
    {
        m_slowLook = true;
        return *this;
    }
    Found GetIEDocument() override
    {
        // slowLook() needs a gate, since the look waits on m_gate without checking it.
        if (m_slowLook)
            m_gate->pass();
        if (m_lookFailure)
            throw ReadError(*m_lookFailure, "the look failed");
        return m_found;
    }
    std::optional<QString> GetDocumentText(int mode) override
    {
        // The mode is recorded before the wait, so a read cancelled at the gate still shows in the
        // list of modes asked.
        m_asked->append(mode);
        if (m_gate)
            m_gate->pass();
        // Checked after the gate, so a close that cancels and opens the gate makes the waiting
        // read end with Cancelled rather than its answer.
        if (m_cancelled)
            throw ReadError(ReadFailure::Cancelled, "cancelled");
        // A failure in the Answer throws, an empty optional answers no page, and any other answer
        // is the text itself.
        if (const auto* why = std::get_if<ReadFailure>(&m_answer))
            throw ReadError(*why, "the read failed");
        if (std::holds_alternative<std::nullopt_t>(m_answer))
            return std::nullopt;
        return std::get<QString>(m_answer);
    }
    void cancel() override
    {
        // cancel() runs while a read may be blocked in pass() on another thread, hence the atomic
        // flag; opening the gate lets that read reach the check.
        m_cancelled = true;
        if (m_gate)
            m_gate->open();
    }

private:
    Found m_found;
    Answer m_answer;
    QList<int>* m_asked;
    Gate* m_gate;
    std::optional<ReadFailure> m_lookFailure;
    bool m_slowLook = false;
    std::atomic<bool> m_cancelled{false};
};

// The file's content before each case; finding it afterwards means nothing was handed over.
const QByteArray kEarlier = "earlier text\r\n";

// Lets the window run until it has closed, answering each message box it shows as a user does
// (its text kept in `messages`); false when it did not close in time.
bool runUntilClosed(QWidget& form, QStringList* messages = nullptr)
{
    // Every 20 ms the timer accepts whichever message box is modal, so a box cannot hold the
    // window open; the loop gives up after 20 seconds.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [messages] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (messages)
                messages->append(box->text());
            box->accept();
        }
    });
    answer.start(20);
    const QDeadlineTimer deadline(20000);
    while (form.isVisible() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return !form.isVisible();
}

// Waits, running the window, until `done` holds; false when it did not in time.
template <class Done>
bool runUntil(const Done& done)
{
    // done() is asked once more after the loop, so a condition met on the last pass still counts.
    const QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class BrozpickDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a hand-over file in its own temporary folder, registered as FileLqzBufer
        // and holding kEarlier.
        file = m_dir.filePath(QStringLiteral("bufer.dat"));
        setLintoraValue("FileLqzBufer", file);
        ASSERT_TRUE(lintora::test::writeBytes(file, kEarlier));
    }
    QTemporaryDir m_dir;
    QString file;
};

}

TEST_F(BrozpickDialog, ReadHandsTheChosenTextOverOrSaysWhyNot)
{
    // file is the expected hand-over with its CR LF; asked lists the modes the source was asked,
    // empty when no read reached it, as after a failed look or with no browser.
    const struct {
        const char* what;
        Found found;
        std::optional<ReadFailure> lookFailure;
        int radio;
        Answer answer;
        QByteArray file; // empty: unchanged
        QList<int> asked;
        const char* message; // nullptr: none
    } cases[] = {
        {"whole document", Found::Ready, {}, 1, QStringLiteral("abc"), "abc\r\n", {1}, nullptr},
        {"nothing selected", Found::Ready, {}, 3, QString(), "\r\n", {3}, nullptr},
        {"text outside 1251", Found::Ready, {}, 1, QString::fromUtf8("Привет—€中"), hexBytes("CF F0 E8 E2 E5 F2 97 88 3F 0D 0A"), {1}, nullptr},
        {"no focused element", Found::Ready, {}, 2, ReadFailure::NoFocusedElement, {}, {2}, "На странице нет элемента в фокусе."},
        {"the browser stopped answering during the read", Found::Ready, {}, 1, ReadFailure::NoAnswer, {}, {1},
         "Браузер перестал отвечать. Страница не прочитана."},
        {"... during the look", Found::NoDocument, ReadFailure::NoAnswer, 1, QStringLiteral("abc"), {}, {},
         "Браузер перестал отвечать. Страница не прочитана."},
        {"the read ran past its bound", Found::Ready, {}, 3, ReadFailure::TooLong, {}, {3},
         "Браузер отдаёт страницу слишком долго. Страница не прочитана."},
        {"more objects than a page holds", Found::Ready, {}, 1, ReadFailure::TooManyObjects, {}, {1},
         "В странице слишком много объектов. Страница не прочитана."},
        {"the browser ended", Found::Ready, {}, 1, ReadFailure::BrowserGone, {}, {1}, "Браузер закрылся. Страница не прочитана."},
        {"an error answer", Found::Ready, {}, 1, ReadFailure::ErrorAnswer, {}, {1},
         "Браузер не отдал часть страницы. Страница не прочитана."},
        {"no page to read", Found::Ready, {}, 1, std::nullopt, {}, {1}, "Браузер не отдал часть страницы. Страница не прочитана."},
        {"no browser, and Читать before the window closed by itself", Found::NoBrowser, {}, 1, QStringLiteral("abc"), {}, {},
         "Не найден браузер со страницей."},
    };
    // Each case has a file and a reading program of its own: a program finishes after the next case.
    std::vector<std::unique_ptr<RecordingProgram>> programs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh file and registration per case, so each program's foundText shows only its own
        // case's hand-over.
        file = m_dir.filePath(QStringLiteral("bufer%1.dat").arg(programs.size()));
        setLintoraValue("FileLqzBufer", file);
        ASSERT_TRUE(lintora::test::writeBytes(file, kEarlier));
        programs.push_back(std::make_unique<RecordingProgram>(file));
        setLintoraValue("FileLqzIEExe", programs.back()->path);
        QList<int> asked;
        auto source = std::make_unique<FakeSource>(c.found, c.answer, &asked);
        // A look failure makes GetIEDocument throw, so the source is never asked to read; that
        // case ends in the stopped-browser message with asked empty.
        if (c.lookFailure)
            source->lookFails(*c.lookFailure);
        TForm1 form(std::move(source));
        // A quick look has ended when the constructor returns: state() already holds its result,
        // and the failed look of the case above reads as NoDocument.
        EXPECT_EQ(form.state(), c.found);
        form.show();
        QRadioButton* radios[] = {form.RadioButton1, form.RadioButton2, form.RadioButton3};
        // Radio n selects mode n, so when a read happens asked holds the radio's number, as {3}
        // for "nothing selected".
        radios[c.radio - 1]->setChecked(true);
        form.Button1->click();
        QStringList messages;
        EXPECT_TRUE(runUntilClosed(form, &messages)) << "the window closes in every case";
        EXPECT_EQ(messages, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        EXPECT_EQ(form.handedOver(), !c.file.isEmpty());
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

TEST_F(BrozpickDialog, AHandOverThatCannotBeDoneIsToldToo)
{
    const struct {
        const char* what;
        QString bufer;
        QString program;
        const char* message;
    } cases[] = {
        {"the hand-over file's folder is missing", m_dir.filePath(QStringLiteral("missing/bufer.dat")), QStringLiteral("/bin/true"),
         "Не удалось записать файл передачи текста:"},
        {"the reading program is missing", file, m_dir.filePath(QStringLiteral("no-such-program")),
         "Не удалось запустить программу чтения:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // /bin/true exits at once, so the first case can fail only on the write; the second writes
        // into the test's own file and can fail only on the start.
        setLintoraValue("FileLqzBufer", c.bufer);
        setLintoraValue("FileLqzIEExe", c.program);
        QList<int> asked;
        TForm1 form(std::make_unique<FakeSource>(Found::Ready, QStringLiteral("abc"), &asked));
        form.show();
        form.Button1->click();
        QStringList messages;
        EXPECT_TRUE(runUntilClosed(form, &messages));
        ASSERT_EQ(messages.size(), 1);
        // Only the start of the message is fixed; the rest of its text is not compared.
        EXPECT_TRUE(messages.front().startsWith(QString::fromUtf8(c.message))) << messages.front().toStdString();
        EXPECT_FALSE(form.handedOver());
    }
}

TEST_F(BrozpickDialog, ASlowReadShowsThatItReadsAndClosingCancelsIt)
{
    RecordingProgram program(file);
    setLintoraValue("FileLqzIEExe", program.path);
    const QString shots = QStringLiteral(LINTORA_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    // Two passes share one reading program: only the pass read to its end may start it, so one
    // "done" is expected after the loop.
    for (const bool closedByUser : {false, true}) {
        SCOPED_TRACE(closedByUser ? "closed while it reads" : "read to its end");
        QList<int> asked;
        Gate gate;
        TForm1 form(std::make_unique<FakeSource>(Found::Ready, QStringLiteral("abc"), &asked, &gate));
        form.show();
        form.Button1->click();
        // Right after the click the read is held at the gate, yet the label stays hidden and the
        // window open; it shows only after the read has run for a while.
        EXPECT_FALSE(form.LabelReading->isVisible()) << "not in the first second";
        EXPECT_TRUE(form.isVisible()) << "the window lives while the read runs";
        EXPECT_TRUE(runUntil([&] { return form.LabelReading->isVisible(); })) << "it shows that it reads";
        EXPECT_EQ(form.LabelReading->text(), QString::fromUtf8("Страница читается..."));
        EXPECT_EQ(form.LabelReading->geometry(), QRect(24, 92, 116, 17));
        // While the read runs, Читать and the radios checked here are disabled.
        EXPECT_FALSE(form.Button1->isEnabled());
        EXPECT_FALSE(form.RadioButton2->isEnabled());
        if (!closedByUser)
            form.grab().save(shots + QStringLiteral("/brozpick_reading.png"));
        QStringList messages;
        if (closedByUser)
            form.close(); // cancels the read; its end opens the gate
        else
            gate.open();
        EXPECT_TRUE(runUntilClosed(form, &messages));
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(form.handedOver(), !closedByUser);
        EXPECT_EQ(readBytes(file), closedByUser ? kEarlier : QByteArray("abc\r\n"));
        // The file is reset so the second pass starts again from kEarlier.
        ASSERT_TRUE(lintora::test::writeBytes(file, kEarlier));
    }
    EXPECT_EQ(program.waitForStarts(1).count(QStringLiteral("done")), 1);
}

TEST_F(BrozpickDialog, ASlowLookEndsWhileTheWindowShowsAndAReadWaitsForIt)
{
    RecordingProgram program(file);
    setLintoraValue("FileLqzIEExe", program.path);
    QList<int> asked;
    Gate gate;
    auto source = std::make_unique<FakeSource>(Found::Ready, QStringLiteral("abc"), &asked, &gate);
    source->slowLook();
    TForm1 form(std::move(source));
    // The look waits at the closed gate, so the constructor returns with it still running and
    // Читать is taken while it runs.
    EXPECT_TRUE(form.looking()) << "the window does not wait longer than a second for the look";
    form.show();
    form.Button1->click();
    EXPECT_TRUE(runUntil([&] { return form.LabelReading->isVisible(); }));
    EXPECT_TRUE(asked.isEmpty()) << "the read waits for the look";
    // One opening frees both the look and the read queued behind it, since the gate stays open;
    // the read then asks mode 1, the default radio.
    gate.open();
    EXPECT_TRUE(runUntilClosed(form));
    EXPECT_FALSE(form.looking());
    EXPECT_EQ(form.state(), Found::Ready);
    EXPECT_EQ(asked, QList<int>{1});
    EXPECT_EQ(readBytes(file), QByteArray("abc\r\n"));
    EXPECT_EQ(program.waitForStarts(1).count(QStringLiteral("done")), 1);
}

TEST_F(BrozpickDialog, TheExitCodeSaysWhetherATextWasHandedOver)
{
    // /bin/true as reading program lets a started hand-over finish at once.
    setLintoraValue("FileLqzIEExe", QStringLiteral("/bin/true"));
    const struct {
        const char* what;
        Found found;
        Answer answer;
        bool click;
        int code;
    } cases[] = {
        {"handed over", Found::Ready, QStringLiteral("abc"), true, 0},
        {"not read", Found::Ready, ReadFailure::NoAnswer, true, kNothingHandedOver},
        {"closed without Читать", Found::Ready, QStringLiteral("abc"), false, kNothingHandedOver},
        {"no browser", Found::NoBrowser, QStringLiteral("abc"), false, kNothingHandedOver},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QList<int> asked;
        // Once the window shows: Читать, and whatever message it shows answered; or the close box.
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&c] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* form = qobject_cast<TForm1*>(top);
                // Skips a window still looking or with Читать disabled by a running read, so the
                // click comes once the window can take it; without a browser the timer does
                // nothing and TimerClose ends the run.
                if (!form || !form->isVisible() || form->looking() || !form->Button1->isEnabled())
                    continue;
                if (c.click)
                    form->Button1->click();
                else if (c.found != Found::NoBrowser)
                    form->close();
            }
        });
        user.start(50);
        // RunBrozpick runs the whole program around the fake source and returns its exit code: 0
        // only when a text was handed over, kNothingHandedOver otherwise.
        EXPECT_EQ(RunBrozpick({QStringLiteral("brozpick")}, std::make_unique<FakeSource>(c.found, c.answer, &asked)), c.code);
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
    EXPECT_FALSE(form.handedOver());
    EXPECT_EQ(readBytes(file), kEarlier);
    // A later start of a reading program is the only one on record.
    EXPECT_TRUE(StartReceivingProgram());
    // StartReceivingProgram runs the program on the file as it stands, so it finds kEarlier; a
    // count of one shows the close had started none.
    EXPECT_EQ(program.waitForStarts(1).count(QStringLiteral("done")), 1);
    EXPECT_EQ(program.foundText(), kEarlier);
}

TEST_F(BrozpickDialog, WithoutABrowserTheWindowClosesItselfAfterASecond)
{
    QList<int> asked;
    TForm1 form(std::make_unique<FakeSource>(Found::NoBrowser, QStringLiteral("abc"), &asked));
    EXPECT_EQ(form.state(), Found::NoBrowser);
    // The close timer is armed in the constructor, before show(), with a one-second interval.
    EXPECT_TRUE(form.TimerClose->isActive());
    EXPECT_EQ(form.TimerClose->interval(), 1000);
    form.show();
    EXPECT_TRUE(runUntilClosed(form));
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
    // The radios sit 24 pixels apart from y 8, which Brozpick::read's clicks at y 16 + 24 × (mode
    // − 1) rely on, and Читать's centre is the 181, 100 it clicks.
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
    // isVisibleTo(&form) asks whether the label would show along with its window, so it is hidden
    // by its own state, not because the form is not shown yet.
    EXPECT_FALSE(form.LabelReading->isVisibleTo(&form)) << "hidden until a read runs long";
}
