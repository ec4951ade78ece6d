// The trainer link inside the program: loading only from the program folder, the message box
// without a library, what each callback does to the reading window, calls made after
// "open_main_menu" returned or from a nested loop or another thread, the close, and libraries and
// records that are broken. The stand-in library logs what it gets (see drillmate_double.cpp).
#include "apptestkit.h"
#include "testutil.h"
#include "ui_tmflintora.h"

#include "app/mainwindow/tmflintora.h"
#include "app/trainer/utrener.h"
#include "engine/controls/mystatictext.h"
#include "engine/display/videopanel.h"
#include "platform/codepage.h"
#include "services/language/lqzlibml.h"
#include "services/storage/readsys.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <map>

using namespace lintora::test;
using lintora::platform::cp1251;

namespace {

const QByteArray kTitle = cp1251("Lintora - программа-тренажер освоения техники быстрого чтения");
// The catcher reports each box as title, '|' and text, so this is only the second half of the
// expected entry.
const QString kBoxText = QString::fromUtf8("Ошибка вызова процедуры библиотеки DRILLMATE.DLL!");

// Every file of a folder with its bytes.
std::map<QString, QByteArray> folderBytes(const QString& folder)
{
    // Keyed by full path and walked recursively with hidden files included, so comparing two
    // snapshots shows any file added, removed or changed anywhere below the folder.
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path] = readBytes(path);
    }
    return files;
}

void pollUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A program folder of the test's own, the stand-in's log and script, a data folder of its own.
// The link is closed and pointed back at the real program folder at the end.
class TrainerLink : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.isValid());
        m_log = m_program.filePath(QStringLiteral("log.txt"));
        m_script = m_program.filePath(QStringLiteral("script.txt"));
        qputenv("DRILLMATE_DOUBLE_LOG", QFile::encodeName(m_log));
        qputenv("DRILLMATE_DOUBLE_SCRIPT", QFile::encodeName(m_script));
        lintora::app::setTrainerFolder(m_program.path());
        m_text = put(m_docs.filePath(QStringLiteral("lesson.txt")), "a  b\r\n\r\nc.\r\n");
    }
    void TearDown() override
    {
        CloseTrainer();
        lintora::app::setTrainerFolder(QString());
        qunsetenv("DRILLMATE_DOUBLE_LOG");
        qunsetenv("DRILLMATE_DOUBLE_SCRIPT");
    }

    QString libraryPath() const { return m_program.filePath(QStringLiteral("libdrillmate.so")); }
    // The old copy is removed first because QFile::copy does not overwrite an existing file.
    void installDouble(const char* built = DRILLMATE_DOUBLE)
    {
        QFile::remove(libraryPath());
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(built), libraryPath()));
    }
    void script(const QByteArray& lines) { put(m_script, lines); }
    QList<QByteArray> log() const
    {
        // Splitting on '\n' leaves an empty piece after the final newline, and that piece is
        // dropped.
        QList<QByteArray> lines = readBytes(m_log).split('\n');
        if (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
        return lines;
    }
    void clearLog() { QFile::remove(m_log); }
    // The table the stand-in kept from "open_main_menu".
    const TTrainerCallbacks& table() const
    {
        using TableFunc = const TTrainerCallbacks* (*)();
        const auto get = reinterpret_cast<TableFunc>(::dlsym(TrainerLibraryHandle, "drillmate_double_table"));
        const TTrainerCallbacks* t = get ? get() : nullptr;
        if (!t)
            throw std::runtime_error("the stand-in keeps no table");
        return *t;
    }
    // Gives the reading area the width 800 (the window a little wider than that).
    static void readingAreaOf800(TMFLintora& w)
    {
        // The width is fixed and the window made wider, and then the layout is awaited, so the
        // width cases below can count on exactly 800 pixels.
        w.form().Panel6->setFixedWidth(800);
        w.resize(1200, 900);
        pollUntil([&w] { return w.form().Panel6->width() == 800; });
        ASSERT_EQ(w.form().Panel6->width(), 800);
    }
    // Shows the window, as the program does.
    static void show(TMFLintora& w)
    {
        w.show();
        pollUntil([&w] { return w.isVisible(); });
    }

    // Separate temporary folders keep the data, the library with its log and script, and the
    // document apart, so the data folder snapshot sees only what the program writes.
    OwnDataFolder m_data;
    QTemporaryDir m_program;
    QTemporaryDir m_docs;
    QString m_log;
    QString m_script;
    QString m_text;
};

TEST_F(TrainerLink, WithoutALoadableLibraryEveryClickShowsTheBoxAndChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    QTemporaryDir elsewhere;
    const QString library = libraryPath();
    // Each case arranges one different reason why no library can be loaded from the program
    // folder.
    const Case cases[] = {
        {"no library", [] {}},
        {"the stand-in only in the working folder",
         [&elsewhere] {
             ASSERT_TRUE(QFile::copy(QStringLiteral(DRILLMATE_DOUBLE), elsewhere.filePath(QStringLiteral("libdrillmate.so"))));
             ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
         }},
        {"garbage", [&library] { put(library, QByteArray(4096, '\x7f')); }},
        {"empty file", [&library] { put(library, QByteArray()); }},
        {"a folder of that name", [&library] { ASSERT_TRUE(QDir().mkpath(library)); }},
    };
    const QString home = QDir::currentPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both a file and a folder of that name are removed, since earlier cases leave one or the
        // other.
        QFile::remove(library);
        QDir(library).removeRecursively();
        c.arrange();
        TMFLintora w(true);
        MessageBoxCatcher catcher;
        // The display record, the history entry and every data file are captured before the clicks
        // so that any change made by a failed load would show.
        ASSERT_TRUE(w.Controller().OpenDocument(m_text));
        w.Controller().PropertyTextFile1().SaveCurrent();
        const QByteArray record = settingsBytes(w.form().VideoPanel1->Settings());
        TTextHistoryEntry entry = w.Controller().PropertyTextFile1().CurrentEntry();
        const auto files = folderBytes(m_data.root());

        // One click goes through the button's handler and one calls the slot directly. A box is
        // expected for each, so a failed load is tried again on every click.
        w.form().LqButton_9->OnClick(w.form().LqButton_9);
        w.LqButton_9Click();

        const QString box = QString::fromUtf8("Внимание!") + QLatin1Char('|') + kBoxText;
        EXPECT_EQ(catcher.boxes(), QStringList({box, box}));
        EXPECT_EQ(TrainerLibraryHandle, nullptr);
        EXPECT_EQ(settingsBytes(w.form().VideoPanel1->Settings()), record);
        EXPECT_EQ(std::memcmp(&w.Controller().PropertyTextFile1().CurrentEntry(), &entry, sizeof entry), 0);
        EXPECT_EQ(folderBytes(m_data.root()), files);
        // The copy in the working folder never ran, because not even "SyncApp" was logged.
        EXPECT_TRUE(log().isEmpty());
        QDir::setCurrent(home);
    }
}

TEST_F(TrainerLink, EachCallbackActsOnTheReadingWindow)
{
    installDouble();
    TMFLintora w(true);
    show(w);
    Ui::TMFLintora& ui = w.form();
    TVideoPanel* video = ui.VideoPanel1;
    MessageBoxCatcher catcher;

    // Each click: the window, then the menu with the program's title; the library loads once.
    w.LqButton_9Click();
    // The handle from the first click is kept, so the second click can be shown to reuse it
    // instead of loading again.
    void* const loaded = TrainerLibraryHandle;
    ASSERT_NE(loaded, nullptr);
    w.LqButton_9Click();
    EXPECT_EQ(TrainerLibraryHandle, loaded);
    // "SyncApp" receives the window id as a number, and each click logs it before
    // "open_main_menu".
    const QByteArray sync = "SyncApp " + QByteArray::number(quint64(w.winId()));
    const QByteArray menu = "open_main_menu " + kTitle + " RUS";
    EXPECT_EQ(log(), QList<QByteArray>({sync, menu, sync, menu}));
    const TTrainerCallbacks& t = table();

    // No text yet: not open, and reading does not start; a hint stays hidden but is kept.
    EXPECT_EQ(t.TrainerIsTextOpen(), 0);
    // With no document open, asking to start reading leaves the panel's timing off.
    t.TrainerSetReading(1);
    EXPECT_FALSE(video->TimeTest());
    const QByteArray hint = cp1251("Первая строка\r\nвторая");
    t.TrainerShowText(1, hint.constData());
    EXPECT_TRUE(ui.MyTrener->isHidden());
    EXPECT_EQ(ui.MyTrener->property("Caption").toString(), QString::fromUtf8("Первая строка\r\nвторая"));

    // A document: converted into the program's buffer, opened and read.
    t.TrainerOpenDocument(QFile::encodeName(m_text).constData());
    // The document "a  b", an empty line and "c." becomes "a b\r\nc.\r\n": the doubled space
    // collapses and the empty line is dropped.
    EXPECT_EQ(readBytes(GetReadBufferPath(QStringLiteral("t"))), QByteArray("a b\r\nc.\r\n"));
    EXPECT_TRUE(video->TimeTest());
    EXPECT_EQ(t.TrainerIsTextOpen(), 1);
    t.TrainerSetReading(0);
    EXPECT_FALSE(video->TimeTest());
    t.TrainerSetReading(1);
    EXPECT_TRUE(video->TimeTest());

    // With a text open the hint shows at the bottom left of the indicator area, line by line.
    t.TrainerShowText(1, hint.constData());
    EXPECT_FALSE(ui.MyTrener->isHidden());
    // The hint keeps its bottom edge on the area's bottom edge, 73 being its height. For example,
    // a Panel12 height of 300 puts it at y 227, and after the resize below it follows the new
    // bottom.
    EXPECT_EQ(ui.MyTrener->pos(), QPoint(0, ui.Panel12->height() - 73));
    auto* lines = ui.MyTrener->findChild<TMyStaticText*>(QStringLiteral("MyStaticText1"));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->GetLCaptionCopy(), QStringList({QString::fromUtf8("Первая строка"), QString::fromUtf8("вторая")}));
    ui.Panel12->resize(ui.Panel12->width(), ui.Panel12->height() + 40);
    EXPECT_EQ(ui.MyTrener->pos(), QPoint(0, ui.Panel12->height() - 73));
    // Dragged with the mouse, it stays inside the indicator area.
    const auto drag = [lines](QPoint by) {
        const QPoint from(10, 10);
        const auto send = [lines](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent e(type, at, lines->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(lines, &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, from + by, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
    };
    const QPoint bottomLeft = ui.MyTrener->pos();
    drag({0, -30});
    EXPECT_EQ(ui.MyTrener->pos(), bottomLeft - QPoint(0, 30));
    // A drag far to the left and far below is clamped back to the bottom left corner, where the
    // hint started.
    drag({-500, 5000});
    EXPECT_EQ(ui.MyTrener->pos(), bottomLeft);
    t.TrainerShowText(0, hint.constData());
    EXPECT_TRUE(ui.MyTrener->isHidden());

    // The records, copied out byte for byte.
    w.Controller().PropertyTextFile1().SaveCurrent();
    // The buffers are prefilled with 0xAB, so any byte the callback leaves unwritten shows up as a
    // mismatch.
    QByteArray rec(TRAINER_TEXT_RECORD_SIZE, '\xAB');
    QByteArray set(TRAINER_SETTINGS_RECORD_SIZE, '\xAB');
    t.TrainerGetSettings(rec.data(), set.data());
    EXPECT_EQ(std::memcmp(rec.constData(), &w.Controller().PropertyTextFile1().CurrentEntry(), rec.size()), 0);
    EXPECT_EQ(set, settingsBytes(video->Settings()));

    // Handed back: the right margin from the text width, the program's own profile, the scale
    // untouched.
    readingAreaOf800(w);
    const int scale = ui.VideoPanel1->Settings().Delay;
    struct WidthCase {
        qint32 percent;
        int right;
    };
    // The expected right margins follow 700 − 700·percent/100 with left 100 in 800, kept within 0
    // to 800. For example, 50 gives 350, −50 gives 1050 and ends up at 800, and 250 ends up at 0.
    const WidthCase widths[] = {{100, 0}, {50, 350}, {0, 700}, {-50, 800}, {250, 0}, {INT_MIN, 800}};
    for (const WidthCase& c : widths) {
        SCOPED_TRACE(c.percent);
        TDisplaySettings s = settingsOf(set);
        s.LeftPosition = 100;
        s.TextWidthPercent = c.percent;
        // The expected results show WindowStyle reset to 0, while Delay keeps the value that was
        // handed back.
        s.WindowStyle = 2;
        s.Delay = scale + 50;
        t.TrainerSetSettings(rec.constData(), &s);
        EXPECT_EQ(video->LeftPosition(), 100);
        EXPECT_EQ(video->RightPosition(), c.right);
        EXPECT_EQ(video->Settings().WindowStyle, 0);
        EXPECT_EQ(video->Settings().Delay, scale + 50);
    }
    EXPECT_EQ(ui.VideoPanel1->Settings().Delay, scale + 50);

    // The data folder, without a trailing "/", with room behind it.
    const char* folder = t.TrainerGetDataFolder();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(QString::fromUtf8(folder), m_data.data());
    std::memcpy(const_cast<char*>(folder) + std::strlen(folder) + 1, "0123456789", 10);

    // The program's translation and font lookup.
    LoadLanguageLibrary(QStringLiteral(LINTORA_PROGRAM_DIR));
    const QByteArray read = cp1251("Читать");
    const char* text = read.constData();
    std::uint16_t len = 0;
    // The translation replaces the pointer that is passed in, and the pointer is then read back as
    // the translated text.
    EXPECT_TRUE(t.GetPerevod(0, &text, &len));
    EXPECT_EQ(QByteArray(text), cp1251("Чети"));
    const char* font = nullptr;
    std::int32_t a = 0;
    std::int32_t b = 0;
    EXPECT_TRUE(t.GetFontComp("TPanel", "", &font, &a, &b));
    FreeLanguageLibrary(false);

    EXPECT_TRUE(catcher.boxes().isEmpty());
    EXPECT_TRUE(catcher.errors().isEmpty());
}

TEST_F(TrainerLink, CallsComeLaterFromANestedLoopOrAnotherThread)
{
    installDouble();
    const QByteArray open = "0 " + QFile::encodeName(m_text);
    struct Case {
        const char* name;
        QByteArray script;
    };
    // Both cases queue the same commands for after the call. The second case also has
    // "open_main_menu" run its own event loop until those commands are done.
    const Case cases[] = {
        {"after open_main_menu returned", "later " + open + "\nlater 3 1 \\xCF\\xF0\\xE8\\r\\n\\xEC\\xE8\\xF0\nlater 2\n"},
        {"inside a nested loop", "nest\nlater " + open + "\nlater 3 1 \\xCF\\xF0\\xE8\\r\\n\\xEC\\xE8\\xF0\nlater 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        script(c.script);
        TMFLintora w(true);
        show(w);
        MessageBoxCatcher catcher;
        w.LqButton_9Click();
        // "later done" is logged after all of the queued commands have run, so the checks below
        // see their effects.
        pollUntil([this] { return log().contains("later done"); });
        EXPECT_TRUE(log().contains("2 -> 1"));
        EXPECT_TRUE(w.form().VideoPanel1->TimeTest());
        EXPECT_FALSE(w.form().MyTrener->isHidden());
        EXPECT_EQ(w.form().MyTrener->property("Caption").toString(), QString::fromUtf8("При\r\nмир"));
        EXPECT_TRUE(catcher.boxes().isEmpty());
        w.close();
    }

    // From the trainer's own thread nothing changes and every answer is 0 or null; null texts
    // and buffers change nothing either.
    clearLog();
    // The thread commands run on a worker that is joined before "open_main_menu" returns, so all
    // of them have run when the click returns. The "now" commands pass null and empty arguments
    // from the main thread.
    script("thread " + open + "\nthread 1 1\nthread 2\nthread 3 1 x\nthread 4\nthread 5 null\nthread 6\n"
           "thread 7 \\xD7\\xE8\\xF2\\xE0\\xF2\\xFC\nthread 8 TPanel empty\n"
           "now 0 null\nnow 0 empty\nnow 3 1 null\nnow 4 null\nnow 5 null\nnow 2\n");
    TMFLintora w(true);
    MessageBoxCatcher catcher;
    LoadLanguageLibrary(QStringLiteral(LINTORA_PROGRAM_DIR));
    const QByteArray record = settingsBytes(w.form().VideoPanel1->Settings());
    w.LqButton_9Click();
    FreeLanguageLibrary(false);
    const QList<QByteArray> lines = log();
    // A log entry of "4" or "3 1" only means that the call returned; the checks after the loop
    // confirm that nothing changed.
    for (const char* expected : {"2 -> 0", "6 null", "7 0 \xD7\xE8\xF2\xE0\xF2\xFC", "8 0", "4", "0 null", "0 empty", "3 1",
                                 "4 null", "5 null"})
        EXPECT_TRUE(lines.contains(expected)) << expected;
    // One "2 -> 0" comes from the worker thread and one from "now 2", after the null and empty
    // documents opened nothing.
    EXPECT_EQ(lines.count("2 -> 0"), 2);
    EXPECT_FALSE(w.Controller().ReadTextFile1().OpenedFile());
    EXPECT_TRUE(w.form().MyTrener->isHidden());
    EXPECT_TRUE(w.form().MyTrener->property("Caption").toString().isEmpty());
    EXPECT_EQ(settingsBytes(w.form().VideoPanel1->Settings()), record);
    EXPECT_TRUE(catcher.boxes().isEmpty());
    EXPECT_TRUE(catcher.errors().isEmpty());
}

TEST_F(TrainerLink, ClosingCallsCloseMainMenuOnceAfterTheSettingsWereSaved)
{
    installDouble();
    {
        // Never asked for: nothing loads, nothing is told.
        TMFLintora w(true);
        w.close();
        // A window whose trainer was never clicked neither loads the library nor calls it on
        // closing.
        EXPECT_TRUE(log().isEmpty());
    }
    // The settings file is removed first, so the size that "close_main_menu" reports must come
    // from settings written by this close.
    QFile::remove(m_data.file(QStringLiteral("ssread.dat")));
    TMFLintora w(true);
    w.LqButton_9Click();
    ASSERT_NE(TrainerLibraryHandle, nullptr);
    w.close();
    // The second close must not reach the library again, because the log holds one close line.
    w.close();
    EXPECT_EQ(TrainerLibraryHandle, nullptr);
    const QList<QByteArray> lines = log();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.constLast(), QByteArray("close_main_menu ssread.dat 56704"));
    EXPECT_EQ(lines.count(lines.constLast()), 1);
}

TEST_F(TrainerLink, ClosingWhileTheTrainerRunsReleasesTheLibraryWhenItReturns)
{
    installDouble();
    script("nest\nlater 2\n");
    TMFLintora w(true);
    // The window closes from inside the trainer's loop; the library's code is still running.
    QTimer::singleShot(0, &w, [&w] { w.close(); });
    w.LqButton_9Click();
    // The library is released only after "open_main_menu" has returned, and "nest done" shows that
    // its loop finished first.
    EXPECT_EQ(TrainerLibraryHandle, nullptr);
    const QList<QByteArray> lines = log();
    EXPECT_EQ(lines.count("close_main_menu ssread.dat 56704"), 1);
    EXPECT_TRUE(lines.contains("nest done"));
}

TEST_F(TrainerLink, BrokenLibrariesAndRecordsNeitherCrashNorShowAnything)
{
    {
        SCOPED_TRACE("an entry point missing");
        // This build lacks "SyncApp", and the empty log shows that "open_main_menu" is not called
        // either, although the library stays loaded.
        installDouble(DRILLMATE_DOUBLE_PARTIAL);
        TMFLintora w(true);
        MessageBoxCatcher catcher;
        w.LqButton_9Click();
        w.LqButton_9Click();
        EXPECT_NE(TrainerLibraryHandle, nullptr);
        EXPECT_TRUE(catcher.boxes().isEmpty());
        EXPECT_TRUE(log().isEmpty());
        // The close finds what is there.
        w.close();
        EXPECT_EQ(log(), QList<QByteArray>({"close_main_menu no table"}));
        EXPECT_EQ(TrainerLibraryHandle, nullptr);
    }
    installDouble();
    {
        SCOPED_TRACE("open_main_menu throws");
        // "now 2" runs before the throw, and the exception reaches the user neither as a box nor
        // as an error.
        script("throw\nnow 2\n");
        TMFLintora w(true);
        MessageBoxCatcher catcher;
        w.LqButton_9Click();
        EXPECT_TRUE(log().contains("2 -> 0"));
        EXPECT_TRUE(catcher.boxes().isEmpty());
        EXPECT_TRUE(catcher.errors().isEmpty());
        w.close();
    }
    {
        SCOPED_TRACE("records out of every range");
        script(QByteArray());
        TMFLintora w(true);
        show(w);
        MessageBoxCatcher catcher;
        QByteArray words;
        for (int i = 0; i < 2000; ++i)
            words += "word ";
        ASSERT_TRUE(w.Controller().OpenDocument(put(m_docs.filePath(QStringLiteral("long.txt")), words)));
        w.LqButton_9Click();
        const TTrainerCallbacks& t = table();
        TVideoPanel* video = w.form().VideoPanel1;
        // An entry of all 0xFF bytes and margins at both integer extremes are combined with
        // out-of-range modes, line counts and flags.
        const QByteArray entry(TRAINER_TEXT_RECORD_SIZE, '\xFF');
        const qint32 margins[] = {INT_MAX, INT_MIN};
        for (qint32 margin : margins) {
            TDisplaySettings s = video->Settings();
            s.DisplayMode = 99;
            s.LineCount = -5;
            s.LeftPosition = s.TopPosition = s.RightPosition = s.BottomPosition = margin;
            s.TextWidthPercent = margin;
            s.VisibleLine = 7;
            s.RightToLeft = 7;
            s.WindowStyle = margin;
            t.TrainerSetSettings(entry.constData(), &s);
            // Fifty fetch and show ticks and a redraw run the display with these settings before
            // the checks.
            for (int i = 0; i < 50; ++i) {
                video->FetchTick();
                video->ShowTick();
            }
            video->Redraw();
            QApplication::processEvents();
            EXPECT_TRUE(video->TimeTest());
            EXPECT_EQ(t.TrainerIsTextOpen(), 1);
        }
        w.close();
        const QByteArray saved = readBytes(m_data.file(QStringLiteral("ssread.dat")));
        // The file written on close has exactly the size of one settings record.
        ASSERT_EQ(saved.size(), TRAINER_SETTINGS_RECORD_SIZE);
        EXPECT_EQ(intAt(saved, 188, 4), 0);
        EXPECT_TRUE(catcher.boxes().isEmpty());
    }
}

}
