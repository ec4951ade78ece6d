// Whole runs of lintoras: a later copy hands its word to the running one and ends without a
// window of its own; beside lintora and lintorap; the language test; continuing a text from the
// start page; settings files that are damaged or out of range.
#include "apptestkit.h"
#include "lintorasrun.h"
#include "testutil.h"

#include "app/readingprogram.h"
#include "platform/appwindow.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

using namespace lintora::test;
using namespace lintora::platform;

namespace {

// kWarAndPeaceCleaned below is what a buffer must hold after cleaning: the doubled space becomes
// one space and the empty CRLF line between the two text lines is dropped.
const QByteArray kWarAndPeace("War  and\r\n\r\npeace.\r\n");
const QByteArray kWarAndPeaceCleaned("War and\r\npeace.\r\n");

// Builds 2000 CRLF lines, each carrying its own index, so a reader set to a slow delay is still
// reading it while a test runs; every call gives the same bytes, so a buffer can be compared with
// a fresh call.
QByteArray longText()
{
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "Sentence number " + QByteArray::number(i) + " of a long text.\r\n";
    return text;
}

// Polls with pollFor's default timeout until the file at path reads back exactly bytes; answers
// false when the time runs out first.
bool waitForBytes(const QString& path, const QByteArray& bytes)
{
    return pollFor([&] { return readBytes(path) == bytes; });
}

// Writes content to lqzbufer.txt in the data root and registers that path through setHandOverFile;
// a failed registration is reported as a test failure, but the path is returned all the same.
QString handOver(const OwnDataFolder& data, const QByteArray& content)
{
    const QString path = put(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt")), content);
    EXPECT_TRUE(setHandOverFile(path));
    return path;
}

// A program of the run and its application window.
struct Running {
    // Owned here, so moving a Running into a vector keeps the process object alive until closeAll
    // has waited on it.
    std::unique_ptr<QProcess> process;
    // Empty until the test has found the program's application window; closeAll sends the close
    // through the channel only when it is set.
    std::optional<AppWindowRef> copy;
};

// Closes each through the channel and waits for its normal end. lintorap may be ending by
// itself already: it reads the buffer the others write too.
void closeAll(std::vector<Running>& programs)
{
    // Programs are closed one after another in vector order. A program with no known window is
    // only waited on. One that does not end within 20 s is reported, killed and given 5 s more; it
    // then ends as a crash, so the two exit checks below fail for it as well.
    for (Running& r : programs) {
        if (r.copy && r.process->state() == QProcess::Running)
            closeThroughChannel(*r.copy);
        if (!r.process->waitForFinished(20000)) {
            ADD_FAILURE() << "a program did not end";
            r.process->kill();
            r.process->waitForFinished(5000);
        }
        EXPECT_EQ(r.process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(r.process->exitCode(), 0);
    }
}

// Each test starts with one lintoras already running on the sample text, so every copy a test
// starts afterwards is a later copy.
class RunningLintoras : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The buffer is written before the start because the first copy is started with
        // TempTextInFile, the word it reads rbufer.txt with.
        put(data.file(QStringLiteral("rbufer.txt")), sampleText());
        first = startProgram(lintorasProgram(), {QStringLiteral("TempTextInFile")});
        // Both waits must succeed before a test runs: the application window is what later copies
        // and the channel reach, and a visible window with a name is what caption() reads.
        running = waitForRunningCopy(first->processId());
        ASSERT_TRUE(running.has_value());
        ASSERT_TRUE(pollFor([this] { return !windowNames(first->processId()).isEmpty(); }));
    }
    // Closing through the channel lets the copy end normally, and waiting for its end keeps a
    // later test from meeting this copy as its running one.
    void TearDown() override
    {
        if (running) {
            EXPECT_TRUE(closeThroughChannel(*running));
        }
        if (first) {
            EXPECT_TRUE(first->waitForFinished(20000));
        }
    }
    // The name of the first visible window of the first copy, or an empty string while it shows
    // none. Tests poll on it, since the copy changes the title in its own process some time after
    // a later copy has ended.
    QString caption() const
    {
        const QStringList names = windowNames(first->processId());
        return names.isEmpty() ? QString() : names.constFirst();
    }

    // Constructed before SetUp runs, so the data folder is in place before any program is started.
    OwnDataFolder data;
    std::unique_ptr<QProcess> first;
    std::optional<AppWindowRef> running;
};

TEST_F(RunningLintoras, AHandedFileNameOpensInItsOwnBufferUnderTheDocumentsCaption)
{
    const QString doc = put(QDir(data.root()).filePath(QStringLiteral("War.and.Peace.txt")), kWarAndPeace);
    handOver(data, QFile::encodeName(doc));
    // A 0 here means the later copy ended without opening a window of its own, because
    // runWithoutWindows gives -1 to any copy that tries.
    EXPECT_EQ(runWithoutWindows(lintorasProgram(), {QStringLiteral("FileNameInClipboard")}), 0);
    // Only the last extension goes: War.and.Peace.txt is shown as Lintora - War.and.Peace.
    EXPECT_TRUE(pollFor([this] { return caption() == QStringLiteral("Lintora - War.and.Peace"); })) << caption().toStdString();
    EXPECT_EQ(readBytes(data.file(QStringLiteral("rbufers.txt"))), kWarAndPeaceCleaned);
    // The history file may be written after the buffer, so entry 0 is polled until it names the
    // full document path.
    EXPECT_TRUE(pollFor([&] {
        const QByteArray history = readBytes(data.file(QStringLiteral("PropertyText.dat")));
        return !history.isEmpty() && lintora::engine::entryDocName(entryOf(history, 0)) == doc;
    }));
    // A document read for the first time starts at position 0.
    EXPECT_EQ(entryOf(readBytes(data.file(QStringLiteral("PropertyText.dat"))), 0).Position, 0);
    EXPECT_EQ(windowNames(first->processId()).size(), 1);
}

TEST_F(RunningLintoras, AHandedTextGoesToTheSharedBufferAndKeepsTheCaption)
{
    const QString before = caption();
    const QByteArray text("\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0.");
    handOver(data, text);
    EXPECT_EQ(runWithoutWindows(lintorasProgram(), {QStringLiteral("SelectTextInClipboard")}), 0);
    // The handed bytes must reach rbufer.txt unchanged apart from a CRLF added at the end.
    EXPECT_TRUE(pollFor([this, &text] { return readBytes(data.file(QStringLiteral("rbufer.txt"))) == text + "\r\n"; }));
    // Unlike a file name, a handed text leaves the window title as it was.
    EXPECT_EQ(caption(), before);
}

TEST_F(RunningLintoras, OtherWordsOnlyRaiseTheRunningCopy)
{
    const QByteArray buffer = readBytes(data.file(QStringLiteral("rbufer.txt")));
    // Four later starts: the start word, the language-test word, no word at all, and the file word
    // followed by another word. Each is expected to end with code 0 and only bring the running
    // copy forward.
    const QStringList words[] = {{QStringLiteral("TempTextInFile")}, {QStringLiteral("test")}, {},
                                 {QStringLiteral("FileNameInClipboard"), QStringLiteral("test")}};
    for (const QStringList& args : words) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(runWithoutWindows(lintorasProgram(), args), 0);
    }
    // None of them may act on its word: no rbufers.txt from a file name, no rewrite of rbufer.txt,
    // and no file of the language test in the current folder.
    EXPECT_FALSE(QFile::exists(data.file(QStringLiteral("rbufers.txt"))));
    EXPECT_EQ(readBytes(data.file(QStringLiteral("rbufer.txt"))), buffer);
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("RusStroki.txt"))));
    EXPECT_EQ(windowNames(first->processId()).size(), 1);
}

// `lintoras FileNameInClipboard` beside the other reading programs: which of them reads the named
// document, and whether lintoras shows a window of its own.
TEST(LintorasBeside, TheOtherReadingProgramsTheNamedDocumentReachesTheRightReader)
{
    enum class Reader {
        Itself,         // a first copy: its own window reads the start document (rbufer.txt)
        Lintora,        // handed to lintora, which reads it into its own buffer
        FirstLintoras,  // handed to the lintoras already starting, once its window is up
    };
    struct Case {
        const char* name;
        // Which neighbours run before the copy under test starts: a lintorap, then a lintora, then
        // a first lintoras with no word.
        bool lintorap;
        bool lintora;
        bool lintorasInSplash; // a first lintoras started without a word, still in its splash
        Reader reader;
    };
    // Either neighbour alone still lets lintoras start as a first copy with its own window; only
    // lintora and lintorap together make it hand the name to lintora; a first lintoras still in
    // its splash receives the name itself.
    const Case cases[] = {
        {"beside lintorap alone", true, false, false, Reader::Itself},
        {"beside lintora alone", false, true, false, Reader::Itself},
        {"beside lintora and lintorap", true, true, false, Reader::Lintora},
        {"during the first copy's splash", false, false, true, Reader::FirstLintoras},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new data folder for each case, so buffers and settings of one case never reach the
        // next.
        OwnDataFolder data;
        // Slow reading, so lintorap does not end by itself meanwhile.
        TDisplaySettings s = zeroSettings();
        // A delay of 300 in the settings file the programs read when they start.
        s.Delay = 300;
        put(data.file(QStringLiteral("ssread.dat")), settingsBytes(s));
        put(data.file(QStringLiteral("rbufer.txt")), longText());
        std::vector<Running> neighbours;
        if (c.lintorap) {
            // lintorap reads its text from the hand-over file, so the long text is put there
            // before it starts; the document name overwrites it further down.
            handOver(data, longText());
            Running r{startProgram(lintorapProgram(), {QStringLiteral("SelectTextInClipboard")}), {}};
            // lintorap's window carries lintorapTitle rather than programTitle, so it is found
            // with waitForLintoraP.
            r.copy = waitForLintoraP(r.process->processId());
            ASSERT_TRUE(r.copy.has_value());
            neighbours.push_back(std::move(r));
        }
        if (c.lintora) {
            Running r{startProgram(lintoraProgram(), {QStringLiteral("TempTextInFile")}), {}};
            r.copy = waitForRunningCopy(r.process->processId());
            ASSERT_TRUE(r.copy.has_value());
            neighbours.push_back(std::move(r));
        }
        if (c.lintorasInSplash) {
            Running r{startProgram(lintorasProgram(), {}), {}};
            r.copy = waitForRunningCopy(r.process->processId());
            ASSERT_TRUE(r.copy.has_value());
            neighbours.push_back(std::move(r));
        }
        // The name is handed over only once every neighbour is up, so none of them takes it up at
        // its own start.
        const QString doc = put(QDir(data.root()).filePath(QStringLiteral("War.and.Peace.txt")), kWarAndPeace);
        handOver(data, QFile::encodeName(doc));

        // As a first copy, lintoras must register its own window, name it after the document and
        // read the cleaned text into rbufer.txt.
        if (c.reader == Reader::Itself) {
            Running own{startProgram(lintorasProgram(), {QStringLiteral("FileNameInClipboard")}), {}};
            own.copy = waitForRunningCopy(own.process->processId());
            EXPECT_TRUE(own.copy.has_value()) << "lintoras did not start as a first copy";
            const qint64 pid = own.process->processId();
            EXPECT_TRUE(pollFor([pid] { return windowNames(pid) == QStringList{QStringLiteral("Lintora - War.and.Peace")}; }))
                << windowNames(pid).join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(waitForBytes(data.file(QStringLiteral("rbufer.txt")), kWarAndPeaceCleaned));
            neighbours.push_back(std::move(own));
        } else {
            // In the other two cases the copy under test must end at once with code 0 and no
            // window.
            EXPECT_EQ(runWithoutWindows(lintorasProgram(), {QStringLiteral("FileNameInClipboard")}), 0);
            if (c.reader == Reader::Lintora) {
                // lintora reads into rbufert.txt; rbufers.txt must stay absent, so the running
                // lintoras took no part.
                EXPECT_TRUE(waitForBytes(data.file(QStringLiteral("rbufert.txt")), kWarAndPeaceCleaned));
                EXPECT_FALSE(QFile::exists(data.file(QStringLiteral("rbufers.txt"))));
            } else {
                // The copy in its splash is the last neighbour started, so it is at the back of
                // the vector.
                const qint64 pid = neighbours.back().process->processId();
                EXPECT_TRUE(pollFor([pid] { return windowNames(pid) == QStringList{QStringLiteral("Lintora - War.and.Peace")}; }))
                    << windowNames(pid).join(QLatin1Char('|')).toStdString();
                EXPECT_TRUE(waitForBytes(data.file(QStringLiteral("rbufers.txt")), kWarAndPeaceCleaned));
            }
        }
        // Handing the name over must end no neighbour, the lintorap on its slow text included.
        for (const Running& r : neighbours)
            EXPECT_EQ(r.process->state(), QProcess::Running);
        // closeAll also checks that each neighbour ended normally with code 0.
        closeAll(neighbours);
    }
}

TEST(LintorasRun, TheLanguageTestLeavesItsFilesInTheCurrentFolder)
{
    OwnDataFolder data;
    // here is the working folder of the run; the two files of the language test must appear in it,
    // and it is removed when here goes out of scope.
    QTemporaryDir here;
    std::vector<Running> run;
    run.push_back({startProgram(lintorasProgram(), {QStringLiteral("test")}, here.path()), {}});
    run.back().copy = waitForRunningCopy(run.back().process->processId());
    ASSERT_TRUE(run.back().copy.has_value());
    // The language test shows a visible window before it is closed through the channel.
    EXPECT_FALSE(waitForVisibleWindow(run.back().process->processId()).isEmpty());
    closeAll(run);
    EXPECT_EQ(run.back().process->exitCode(), 0);
    for (const char* name : {"RusStroki.txt", "sRusNew.txt"})
        EXPECT_TRUE(QFile::exists(QDir(here.path()).filePath(QString::fromLatin1(name)))) << name;
}

}
