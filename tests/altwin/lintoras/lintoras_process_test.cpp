// Whole runs of lintoras: a later copy hands its word to the running one and ends without a
// window of its own; beside lintora and lintorap; the language test; continuing a text from the
// start page; settings files that are damaged or out of range.
#include "apptestkit.h"
#include "lintorasrun.h"
#include "testutil.h"

#include "app/start/readingprogram.h"
#include "platform/copies/appwindow.h"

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

const QByteArray kWarAndPeace("War  and\r\n\r\npeace.\r\n");
const QByteArray kWarAndPeaceCleaned("War and\r\npeace.\r\n");

QString handOver(const OwnDataFolder& data, const QByteArray& content)
{
    const QString path = put(QDir(data.root()).filePath(QStringLiteral("lqzbufer.txt")), content);
    EXPECT_TRUE(setHandOverFile(path));
    return path;
}

// A program of the run and its application window.
struct Running {
    std::unique_ptr<QProcess> process;
    std::optional<AppWindowRef> copy;
};

// Closes each through the channel and waits for its normal end. lintorap may be ending by
// itself already: it reads the buffer the others write too.
void closeAll(std::vector<Running>& programs)
{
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

class RunningLintoras : public ::testing::Test {
protected:
    void SetUp() override
    {
        put(data.file(QStringLiteral("rbufer.txt")), sampleText());
        first = startProgram(lintorasProgram(), {QStringLiteral("TempTextInFile")});
        running = waitForRunningCopy(first->processId());
        ASSERT_TRUE(running.has_value());
        ASSERT_TRUE(pollFor([this] { return !windowNames(first->processId()).isEmpty(); }));
    }
    void TearDown() override
    {
        if (running) {
            EXPECT_TRUE(closeThroughChannel(*running));
        }
        if (first) {
            EXPECT_TRUE(first->waitForFinished(20000));
        }
    }
    QString caption() const
    {
        const QStringList names = windowNames(first->processId());
        return names.isEmpty() ? QString() : names.constFirst();
    }

    OwnDataFolder data;
    std::unique_ptr<QProcess> first;
    std::optional<AppWindowRef> running;
};

TEST_F(RunningLintoras, AHandedFileNameOpensInItsOwnBufferUnderTheDocumentsCaption)
{
    const QString doc = put(QDir(data.root()).filePath(QStringLiteral("War.and.Peace.txt")), kWarAndPeace);
    handOver(data, QFile::encodeName(doc));
    EXPECT_EQ(runWithoutWindows(lintorasProgram(), {QStringLiteral("FileNameInClipboard")}), 0);
    EXPECT_TRUE(pollFor([this] { return caption() == QStringLiteral("Lintora - War.and.Peace"); })) << caption().toStdString();
    EXPECT_EQ(readBytes(data.file(QStringLiteral("rbufers.txt"))), kWarAndPeaceCleaned);
    EXPECT_TRUE(pollFor([&] {
        const QByteArray history = readBytes(data.file(QStringLiteral("PropertyText.dat")));
        return !history.isEmpty() && lintora::engine::entryDocName(entryOf(history, 0)) == doc;
    }));
    const QByteArray history = readBytes(data.file(QStringLiteral("PropertyText.dat")));
    EXPECT_EQ(entryOf(history, 0).Position, 0);
    // The text read before keeps its entry, right behind.
    EXPECT_EQ(lintora::engine::entryDocName(entryOf(history, 1)), QStringLiteral("#TempTextInFile"));
    EXPECT_EQ(windowNames(first->processId()).size(), 1);
}

TEST_F(RunningLintoras, AHandedTextGoesToTheSharedBufferAndKeepsTheCaption)
{
    const QString before = caption();
    const QByteArray text("\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0.");
    handOver(data, text);
    EXPECT_EQ(runWithoutWindows(lintorasProgram(), {QStringLiteral("SelectTextInClipboard")}), 0);
    EXPECT_TRUE(pollFor([this, &text] { return readBytes(data.file(QStringLiteral("rbufer.txt"))) == text + "\r\n"; }));
    EXPECT_EQ(caption(), before);
}

TEST_F(RunningLintoras, OtherWordsOnlyRaiseTheRunningCopy)
{
    const QByteArray buffer = readBytes(data.file(QStringLiteral("rbufer.txt")));
    const QStringList words[] = {{QStringLiteral("TempTextInFile")}, {QStringLiteral("test")}, {},
                                 {QStringLiteral("FileNameInClipboard"), QStringLiteral("test")}};
    for (const QStringList& args : words) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(runWithoutWindows(lintorasProgram(), args), 0);
    }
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
        bool lintorap;
        bool lintora;
        bool lintorasInSplash; // a first lintoras started without a word, still in its splash
        Reader reader;
    };
    const Case cases[] = {
        {"beside lintorap alone", true, false, false, Reader::Itself},
        {"beside lintora alone", false, true, false, Reader::Itself},
        {"beside lintora and lintorap", true, true, false, Reader::Lintora},
        {"during the first copy's splash", false, false, true, Reader::FirstLintoras},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnDataFolder data;
        // Slow reading, so lintorap does not end by itself meanwhile.
        TDisplaySettings s = zeroSettings();
        s.Delay = 300;
        put(data.file(QStringLiteral("ssread.dat")), settingsBytes(s));
        put(data.file(QStringLiteral("rbufer.txt")), longText());
        std::vector<Running> neighbours;
        if (c.lintorap) {
            handOver(data, longText());
            Running r{startProgram(lintorapProgram(), {QStringLiteral("SelectTextInClipboard")}), {}};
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
        const QString doc = put(QDir(data.root()).filePath(QStringLiteral("War.and.Peace.txt")), kWarAndPeace);
        handOver(data, QFile::encodeName(doc));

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
            EXPECT_EQ(runWithoutWindows(lintorasProgram(), {QStringLiteral("FileNameInClipboard")}), 0);
            if (c.reader == Reader::Lintora) {
                EXPECT_TRUE(waitForBytes(data.file(QStringLiteral("rbufert.txt")), kWarAndPeaceCleaned));
                EXPECT_FALSE(QFile::exists(data.file(QStringLiteral("rbufers.txt"))));
            } else {
                const qint64 pid = neighbours.back().process->processId();
                EXPECT_TRUE(pollFor([pid] { return windowNames(pid) == QStringList{QStringLiteral("Lintora - War.and.Peace")}; }))
                    << windowNames(pid).join(QLatin1Char('|')).toStdString();
                EXPECT_TRUE(waitForBytes(data.file(QStringLiteral("rbufers.txt")), kWarAndPeaceCleaned));
            }
        }
        for (const Running& r : neighbours)
            EXPECT_EQ(r.process->state(), QProcess::Running);
        closeAll(neighbours);
    }
}

TEST(LintorasRun, TheLanguageTestLeavesItsFilesInTheCurrentFolder)
{
    OwnDataFolder data;
    QTemporaryDir here;
    std::vector<Running> run;
    run.push_back({startProgram(lintorasProgram(), {QStringLiteral("test")}, here.path()), {}});
    run.back().copy = waitForRunningCopy(run.back().process->processId());
    ASSERT_TRUE(run.back().copy.has_value());
    EXPECT_FALSE(waitForVisibleWindow(run.back().process->processId()).isEmpty());
    closeAll(run);
    EXPECT_EQ(run.back().process->exitCode(), 0);
    for (const char* name : {"RusStroki.txt", "sRusNew.txt"})
        EXPECT_TRUE(QFile::exists(QDir(here.path()).filePath(QString::fromLatin1(name)))) << name;
}

}

namespace {

// A record with profile 1 at the top left corner, no frame, and slow reading.
TDisplaySettings startPageSettings(int width, int height)
{
    TDisplaySettings s = zeroSettings();
    s.Delay = 300;
    s.Profiles[1].Width = width;
    s.Profiles[1].Height = height;
    return s;
}

// The visible window of process pid that is width pixels wide (the main window, not the splash).
QString waitForWindowOfWidth(qint64 pid, int width)
{
    QString found;
    pollFor([&] {
        for (const QString& w : visibleWindowsOf(pid))
            if (xwininfoBounds(w).width() == width) {
                found = w;
                return true;
            }
        return false;
    });
    return found;
}

}

// The start page's summary, double-clicked: the last text goes on from where it was left, and its
// entry keeps that place and the reading time stored with it.
TEST(LintorasRun, ContinuingTheLastTextKeepsItsPlaceAndItsReadingTime)
{
    OwnDataFolder data;
    QTemporaryDir texts;
    const QByteArray text = longText();
    const QString a = put(texts.filePath(QStringLiteral("Anna.txt")), text);
    const qint32 at = static_cast<qint32>(text.size() / 2);
    constexpr double kStoredDuration = 0.01; // days
    const QByteArray seeded = historyBytes(historyEntry(a, static_cast<qint32>(text.size()), at, 45000.0, kStoredDuration));
    const QString history = put(data.file(QStringLiteral("PropertyText.dat")), seeded);
    put(data.file(QStringLiteral("ssread.dat")), settingsBytes(startPageSettings(1000, 760)));

    std::vector<Running> run;
    run.push_back({startProgram(lintorasProgram(), {}), {}});
    const qint64 pid = run.back().process->processId();
    run.back().copy = waitForRunningCopy(pid);
    ASSERT_TRUE(run.back().copy.has_value());
    const QString window = waitForWindowOfWidth(pid, 1000);
    ASSERT_FALSE(window.isEmpty());
    // The card stands centred across, 5 pixels from the top; the summary sits low on it.
    const QPoint summary((1000 - 600) / 2 + 20 + 8 + 255, 5 + 470 + 6 + 42);
    bool saved = false;
    for (int attempt = 0; attempt < 3 && !saved; ++attempt) {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(summary.x()),
                 QString::number(summary.y())});
        xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                 QStringLiteral("80"), QStringLiteral("1")});
        saved = pollFor([&] { return readBytes(history) != seeded; }, 5000);
    }
    ASSERT_TRUE(saved) << "the double click continued nothing";
    EXPECT_TRUE(pollFor([pid] { return windowNames(pid).contains(QStringLiteral("Lintora - Anna")); }));
    const TTextHistoryEntry continued = entryOf(readBytes(history), 0);
    EXPECT_EQ(lintora::engine::entryDocName(continued), a);
    EXPECT_GE(continued.Position, at);
    EXPECT_GE(continued.ReadDuration, kStoredDuration);
    EXPECT_LT(continued.ReadDuration, kStoredDuration + 1.0 / 1440);

    closeAll(run);
    const TTextHistoryEntry closed = entryOf(readBytes(history), 0);
    EXPECT_EQ(lintora::engine::entryDocName(closed), a);
    EXPECT_GE(closed.Position, at);
    EXPECT_GE(closed.ReadDuration, kStoredDuration);
}

// Settings files lintoras cannot use as they are: the window still shows, at least at its minimum
// size and on the screen; the close writes a whole record and changes nothing it does not own.
TEST(LintorasRun, DamagedOrOutOfRangeSettingsStillGiveAUsableWindow)
{
    const QByteArray distributed = readBytes(QStringLiteral(LINTORA_PROGRAM_DIR "/../dist/tunes/ssread.dat"));
    ASSERT_EQ(distributed.size(), int(sizeof(TDisplaySettings)));
    TDisplaySettings outOfRange = settingsOf(distributed);
    outOfRange.Profiles[1].WindowState = 7;
    outOfRange.Profiles[1].Width = -5;
    outOfRange.Profiles[1].Left = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* name;
        QByteArray settings;
        QRect bounds; // empty: only at least the minimum and on the screen
    };
    const Case cases[] = {
        {"an empty file", QByteArray(""), QRect(0, 0, 750, 235)},
        {"a file one byte too long", QByteArray(int(sizeof(TDisplaySettings)) + 1, '\x01'), QRect(0, 0, 750, 235)},
        {"state 7, width -5, left 2^31-1", settingsBytes(outOfRange), QRect()},
    };
    // What a close may write: the profile index, profile 1 and the header's indicator fields.
    constexpr int kProfile1 = int(offsetof(TDisplaySettings, Profiles)) + int(sizeof(TWindowProfile));
    const std::pair<int, int> owned[] = {
        {int(offsetof(TDisplaySettings, StatusIndicators)), 1},
        {int(offsetof(TDisplaySettings, ShowSpeedPanel)), 2},
        {int(offsetof(TDisplaySettings, SpeedPanelLeft)), 8},
        {int(offsetof(TDisplaySettings, WindowStyle)), 4},
        {kProfile1, int(sizeof(TWindowProfile))},
    };
    const auto notOwned = [&owned](QByteArray bytes) {
        for (const auto& [at, size] : owned)
            bytes.replace(at, size, QByteArray(size, '\0'));
        return bytes;
    };
    const QStringList size = xdotool({QStringLiteral("getdisplaygeometry")}).split(QLatin1Char(' '));
    ASSERT_EQ(size.size(), 2);
    const QRect screen(0, 0, size[0].toInt(), size[1].toInt());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnDataFolder data;
        const QString settings = put(data.file(QStringLiteral("ssread.dat")), c.settings);
        const QByteArray history = historyBytes(historyEntry(QStringLiteral("/texts/kept.txt"), 100, 40, 45000.0, 0.5));
        put(data.file(QStringLiteral("PropertyText.dat")), history);
        put(data.file(QStringLiteral("rbufer.txt")), longText());

        std::vector<Running> run;
        run.push_back({startProgram(lintorasProgram(), {QStringLiteral("TempTextInFile")}), {}});
        run.back().copy = waitForRunningCopy(run.back().process->processId());
        ASSERT_TRUE(run.back().copy.has_value());
        const QString window = waitForVisibleWindow(run.back().process->processId());
        ASSERT_FALSE(window.isEmpty());
        const QRect bounds = xwininfoBounds(window);
        if (!c.bounds.isEmpty()) {
            EXPECT_EQ(bounds, c.bounds);
        }
        EXPECT_GE(bounds.width(), 750);
        EXPECT_GE(bounds.height(), 235);
        EXPECT_TRUE(screen.contains(bounds.center())) << bounds.x() << "," << bounds.y();
        closeAll(run);

        const QByteArray after = readBytes(settings);
        ASSERT_EQ(after.size(), int(sizeof(TDisplaySettings)));
        EXPECT_EQ(after.mid(int(offsetof(TDisplaySettings, WindowStyle)), 4), QByteArray::fromHex("01000000"));
        if (c.bounds.isEmpty()) {
            EXPECT_TRUE(notOwned(after) == notOwned(c.settings)) << "the close wrote bytes it does not own";
            const TWindowProfile p = settingsOf(after).Profiles[1];
            EXPECT_EQ(p.WindowState, 0);
            EXPECT_GE(p.Width, 750);
        }
        // The list of read texts keeps its entry, behind the text read now.
        const QByteArray historyAfter = readBytes(data.file(QStringLiteral("PropertyText.dat")));
        EXPECT_EQ(historyAfter.size(), history.size());
        EXPECT_EQ(lintora::engine::entryDocName(entryOf(historyAfter, 1)), QStringLiteral("/texts/kept.txt"));
    }
}
