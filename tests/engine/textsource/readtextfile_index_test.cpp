// Opening, the portion table, "index.dat", portion texts and jumps.
#include "textsource/textsource_testkit.h"

#include "platform/codepage.h"
#include "platform/ioerror.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <climits>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

using lintora::platform::cp1251;
using namespace lintora::test;

namespace {

QByteArray repeated(const char* piece, qsizetype bytes)
{
    QByteArray out;
    while (out.size() < bytes)
        out.append(piece);
    out.truncate(bytes);
    return out;
}

// While alive, this thread is held to the files' permission bits even when it runs as root: the
// rights to pass them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) leave its effective set and come
// back at the end. Capabilities belong to the thread, so nothing else of the process is touched.
class HeldToPermissions {
public:
    HeldToPermissions()
    {
        m_ok = ::syscall(SYS_capget, &m_header, m_saved) == 0;
        __user_cap_data_struct held[2] = {m_saved[0], m_saved[1]};
        held[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_ok = m_ok && ::syscall(SYS_capset, &m_header, held) == 0;
    }
    ~HeldToPermissions()
    {
        if (m_ok)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    HeldToPermissions(const HeldToPermissions&) = delete;
    HeldToPermissions& operator=(const HeldToPermissions&) = delete;

private:
    __user_cap_header_struct m_header {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] {};
    bool m_ok = false;
};

}

TEST(TextSourceIndex, PortionTableAndIndexFile)
{
    struct Case {
        const char* name;
        QByteArray content;
        std::vector<qint64> entries;
    } cases[] = {
        {"two sentences", "a. b.", {0, 2, 5}},
        {"empty file", "", {0}},
        {"no sentence end: chunks of 1001", repeated("abcd ", 2500), {0, 1001, 2002, 2500}},
        {"each kind of sentence end", "Hi! Yo? ok.\r\nNext", {0, 3, 7, 11, 17}},
        {"punctuation inside words does not end a sentence", "e.g.x 3.14 pi. z", {0, 14, 16}},
        {"a zero byte after the full stop ends it", QByteArray("a.\0b", 4), {0, 2, 4}},
        {"sentence end at byte 1000", repeated("x", 999) + ". y", {0, 1000, 1002}},
        {"sentence end just past the limit", repeated("x", 1001) + ". y", {0, 1001, 1002, 1004}},
        {"full stop as the very last byte", "one two.", {0, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextSourceHarness h;
        h.open(c.content, QStringLiteral("sub/text.txt"));
        ASSERT_TRUE(h.source.OpenedFile());
        EXPECT_EQ(h.source.IndexCount(), int(c.entries.size()) - 2);
        EXPECT_EQ(h.table(), c.entries);
        EXPECT_EQ(h.source.LengthText(), c.content.size());
        // Written beside the text, exactly the table.
        EXPECT_EQ(readBytes(h.path(QStringLiteral("sub/index.dat"))), int32Entries(c.entries));
        EXPECT_FALSE(QFile::exists(h.path(QStringLiteral("index.dat"))));
    }
}

TEST(TextSourceIndex, GoldenIndexOfTwoSentences)
{
    TextSourceHarness h;
    h.open("a. b.");
    EXPECT_EQ(readBytes(h.path(QStringLiteral("index.dat"))), hexBytes("00000000 02000000 05000000"));
    EXPECT_EQ(h.source.IndexCount(), 1);
    EXPECT_EQ(h.source.ReadIndexText(0), QByteArray("a."));
    EXPECT_EQ(h.source.ReadIndexText(1), QByteArray("b."));

    h.open("");
    EXPECT_EQ(readBytes(h.path(QStringLiteral("index.dat"))), hexBytes("00000000"));
    EXPECT_EQ(h.source.IndexCount(), -1);
}

TEST(TextSourceIndex, OpeningReportsAndSetsTheIndicator)
{
    TextSourceHarness h;
    RecordingIndicator panel;
    h.source.SetPanelShowSpeed(&panel);
    h.clock.setTimeOfDay(6 * 3600 * 1000);
    writeBytes(h.path(), "Some text.");
    h.source.SetFileName(h.path());
    h.source.OpenFile();

    EXPECT_TRUE(h.source.OpenedFile());
    EXPECT_TRUE(h.source.FileOpened());
    EXPECT_EQ(h.log, (std::vector<std::string>{"open " + h.path().toStdString()}));
    EXPECT_EQ(panel.log, (std::vector<std::string>{"max 10", "start", "value 0"}));
    EXPECT_DOUBLE_EQ(panel.startTime, 0.25);
    EXPECT_EQ(h.source.PositionText(), 0);
    EXPECT_TRUE(h.source.TRBufer().isEmpty());

    // A second open while open does nothing, even for another file name.
    h.log.clear();
    writeBytes(h.path(QStringLiteral("other.txt")), "Other. Text.");
    h.source.SetFileName(h.path(QStringLiteral("other.txt")));
    h.source.OpenFile();
    EXPECT_TRUE(h.log.empty());
    EXPECT_EQ(h.source.LengthText(), 10);

    // Closing resets the reading state; the portion last jumped to survives.
    h.source.GoToIndex(-1);
    h.source.CloseFile();
    EXPECT_FALSE(h.source.OpenedFile());
    EXPECT_EQ(h.source.PositionText(), 0);
    EXPECT_EQ(h.source.GetTextIndex(), -1);
    EXPECT_EQ(h.source.IndexOfPosition(3, 77), 77);
    EXPECT_EQ(h.source.IndexEndPosition(0, 88), 88);
    EXPECT_TRUE(h.source.ReadIndexText(0).isEmpty());
    EXPECT_TRUE(h.senderOk);
}

TEST(TextSourceIndex, OpenFailuresLeaveItClosed)
{
    TextSourceHarness h;
    QDir(h.dir.path()).mkdir(QStringLiteral("folder"));
    const QString fifo = h.path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Offsets in the portion table are 32-bit: a larger file cannot be read (sparse, so cheap).
    const QString huge = h.path(QStringLiteral("huge.txt"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(INT32_MAX) + 1));
    }
    const std::string missing = "error " + std::string("Файл не существует или его нельзя открыть!");
    struct Case {
        QString name;
        std::string event;
    } cases[] = {
        {QString(), "error " + std::string("Не задано имя файла!")},
        {h.path(QStringLiteral("missing.txt")), missing},
        {h.path(QStringLiteral("folder")), missing},
        {fifo, missing},
        {huge, missing},
    };
    RecordingIndicator panel;
    h.source.SetPanelShowSpeed(&panel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        h.log.clear();
        h.source.SetFileName(c.name);
        h.source.OpenFile();
        EXPECT_FALSE(h.source.OpenedFile());
        EXPECT_EQ(h.log, std::vector<std::string>{c.event});
        EXPECT_TRUE(panel.log.empty());
        EXPECT_FALSE(QFile::exists(h.path(QStringLiteral("index.dat"))));
    }
    // A found file that cannot be read is an input/output error for the caller.
    if (::geteuid() != 0) {
        writeBytes(h.path(QStringLiteral("locked.txt")), "x.");
        QFile::setPermissions(h.path(QStringLiteral("locked.txt")), QFileDevice::Permissions());
        h.source.SetFileName(h.path(QStringLiteral("locked.txt")));
        EXPECT_THROW(h.source.OpenFile(), lintora::platform::EInOutError);
        EXPECT_FALSE(h.source.OpenedFile());
    }
    // Hidden and read-only files open.
    writeBytes(h.path(QStringLiteral(".hidden.txt")), "x.");
    QFile::setPermissions(h.path(QStringLiteral(".hidden.txt")), QFile::ReadOwner);
    h.source.SetFileName(h.path(QStringLiteral(".hidden.txt")));
    h.source.OpenFile();
    EXPECT_TRUE(h.source.OpenedFile());
}

TEST(TextSourceIndex, FailedIndexWriteKeepsTheOldFileAndTheTable)
{
    TextSourceHarness h;
    const QByteArray old = hexBytes("00000000 05000000");
    writeBytes(h.path(QStringLiteral("index.dat")), old);
    writeBytes(h.path(), repeated(" Word.", 3600));
    {
        FileSizeLimit limit(100);
        h.source.SetFileName(h.path());
        h.source.OpenFile();
    }
    EXPECT_TRUE(h.source.OpenedFile());
    EXPECT_EQ(h.source.IndexCount(), 599);
    EXPECT_EQ(h.source.IndexEndPosition(599, -1), 3600);
    EXPECT_EQ(readBytes(h.path(QStringLiteral("index.dat"))), old);
}

TEST(TextSourceIndex, PortionTexts)
{
    TextSourceHarness h;
    const QByteArray longPortion = repeated("y", 1001);
    h.open(longPortion + "First one.\r\n Second " + cp1251("#&002два") + ". #&0");
    ASSERT_EQ(h.table(), (std::vector<qint64>{0, 1001, 1011, 1030, 1034}));

    struct Case {
        int index;
        QByteArray tagged;
        QByteArray untagged;
    } cases[] = {
        // A portion of 1001 bytes keeps its last byte.
        {0, longPortion, longPortion},
        {1, "First one.", "First one."},
        {2, "Second " + cp1251("#&002два") + ".", "Second " + cp1251("два") + "."},
        // A "#&" at the very end stays inside the text.
        {3, "#&0", ""},
        {-1, "", ""},
        {4, "", ""},
        {INT_MIN, "", ""},
        {INT_MAX, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(h.source.ReadIndexText(c.index), c.tagged);
        EXPECT_EQ(h.source.GetIndexText(c.index), c.untagged);
    }

    // Tags are five characters after any "#&", also when they join up after a removal.
    h.open("a#&xyzb ##&abc&123c.");
    EXPECT_EQ(h.source.GetIndexText(0), QByteArray("ab c."));

    // The text is read from the file each time: a vanished file gives nothing.
    QFile::remove(h.path());
    EXPECT_TRUE(h.source.ReadIndexText(0).isEmpty());
}

TEST(TextSourceIndex, PositionsAndPortionNumbers)
{
    TextSourceHarness h;
    h.open("Alpha. Beta gamma. Delta."); // entries 0, 6, 18, 25
    ASSERT_EQ(h.source.IndexCount(), 2);
    struct Case {
        qint64 position;
        int portion;
    } positions[] = {
        {0, -1}, {1, 0}, {6, 0}, {7, 1}, {18, 1}, {19, 2}, {25, 2}, {26, 2}, {LLONG_MAX, 2}, {-1, -2}, {LLONG_MIN, -2},
    };
    for (const Case& c : positions) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(h.source.IndexOfPosition(c.position, 99), c.portion);
    }
    struct End {
        int index;
        qint64 end;
    } ends[] = {{-1, 0}, {0, 6}, {1, 18}, {2, 25}, {3, 25}, {-7, 0}, {INT_MAX, 25}, {INT_MIN, 0}};
    for (const End& e : ends) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(h.source.IndexEndPosition(e.index, 99), e.end);
    }

    // An empty text: every position is in portion -1, every end is 0.
    h.open("");
    EXPECT_EQ(h.source.IndexOfPosition(0, 99), -1);
    EXPECT_EQ(h.source.IndexOfPosition(10, 99), -1);
    EXPECT_EQ(h.source.IndexEndPosition(0, 99), 0);
}

TEST(TextSourceIndex, JumpsStayInsideThePortionTable)
{
    TextSourceHarness h;
    h.open("Alpha. Beta gamma. Delta.");
    struct Case {
        int index;
        int jumped;
        qint64 position;
        std::string event;
    } cases[] = {
        {1, 1, 18, "index 1 Beta gamma."},
        {0, 0, 6, "index 0 Alpha."},
        {2, 2, 25, "index 2 Delta."},
        {-1, -1, 0, "index -1 "},
        {3, 2, 25, "index 2 Delta."},
        {INT_MAX, 2, 25, "index 2 Delta."},
        {INT_MIN, -1, 0, "index -1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        h.source.SetTRBufer("left over");
        h.log.clear();
        h.source.GoToIndex(c.index);
        EXPECT_EQ(h.source.GetTextIndex(), c.jumped);
        EXPECT_EQ(h.source.PositionText(), c.position);
        EXPECT_TRUE(h.source.TRBufer().isEmpty());
        EXPECT_EQ(h.log, std::vector<std::string>{c.event});
    }

    // Reading goes on from the jump target.
    h.source.GoToIndex(0);
    QByteArray word;
    std::vector<QByteArray> words;
    while (h.source.GetNextWord(word))
        words.push_back(word);
    EXPECT_EQ(words, (std::vector<QByteArray>{"", "Beta", "gamma.", "", "Delta."}));
    EXPECT_EQ(h.source.CurrentIndex(99), 2);

    // Without an open file a jump does nothing.
    h.source.CloseFile();
    h.log.clear();
    h.source.GoToIndex(1);
    EXPECT_EQ(h.source.GetTextIndex(), 0);
    EXPECT_TRUE(h.log.empty());
}

TEST(TextSourceIndex, CodePageScoreMovesWithEveryChunk)
{
    // Each repetition is one chunk.
    const QByteArray cyrillicSentence = cp1251(" Съешь же ещё этих мягких булок.");
    const QByteArray englishSentence = " Eat some more of these soft rolls.";
    // Cyrillic letters, but fewer than 40 % of the bytes above 0x20 are 0xC8 or above: no change.
    const QByteArray lowCyrillic = cp1251(" абвгде") + "abcdefghijk.";
    struct Step {
        const char* name;
        QByteArray sentence;
        int chunks;
        int score;
    } steps[] = {
        {"Cyrillic climbs by one per chunk", cyrillicSentence, 30, 30},
        {"and stops at 50", cyrillicSentence, 40, 50},
        {"English falls by one per chunk", englishSentence, 10, 40},
        {"few high bytes leave it alone", lowCyrillic, 20, 40},
        {"English falls to -50 and stays", englishSentence, 120, -50},
        {"an empty file moves nothing", QByteArray(), 0, -50},
    };
    TextSourceHarness h;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        h.open(s.sentence.repeated(s.chunks));
        EXPECT_EQ(h.source.IndexCount(), s.chunks - 1);
        EXPECT_EQ(TReadTextFileProbe::score(h.source), s.score);
    }
}

// Another program may put a new text under the same name while this one is read (the shared
// reading buffer of handed-over texts): one opening only ever shows the text it opened.
TEST(TextSourceIndex, AFileReplacedUnderItsNameLeavesTheOpenedTextInPlace)
{
    const QByteArray opened = "Alpha1 aaaa apple1 arch. Alpha2 aaaa apple2 arch. Alpha3 aaaa apple3 arch.";
    const QByteArray other = "Bravo1 bbbb banana1 brow. Bravo2 bbbb banana2 brow. Bravo3 bbbb banana3 brow.";
    TextSourceHarness h;
    h.open(opened);
    ASSERT_EQ(h.source.IndexCount(), 2);
    // The next word handed out that is not the empty one of a new block.
    const auto nextWord = [&] {
        QByteArray word;
        while (h.source.GetNextWord(word) && word.isEmpty()) {
        }
        return word;
    };
    const QByteArray first = nextWord();

    // Written whole beside it and renamed over it by another process, as the hand-over road does.
    const QString script = QStringLiteral("printf '%s' \"$2\" > \"$1.new\" && mv -f \"$1.new\" \"$1\"");
    ASSERT_EQ(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), h.path(),
                                                      QString::fromLatin1(other)}),
              0);
    ASSERT_EQ(readBytes(h.path()), other);

    const QByteArray portions[] = {"Alpha1 aaaa apple1 arch.", "Alpha2 aaaa apple2 arch.", "Alpha3 aaaa apple3 arch."};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(h.source.ReadIndexText(i), portions[i]);
        EXPECT_EQ(h.source.GetIndexText(i), portions[i]);
    }
    h.log.clear();
    h.source.GoToIndex(1);
    EXPECT_EQ(h.log, (std::vector<std::string>{"index 1 " + portions[1].toStdString()}));
    EXPECT_EQ(nextWord(), QByteArray("Alpha3"));

    bool newSearch = true;
    bool endReached = false;
    EXPECT_EQ(h.source.FindText("apple2", newSearch, endReached), 1);
    EXPECT_FALSE(endReached);
    newSearch = true;
    h.source.FindText("banana", newSearch, endReached);
    EXPECT_TRUE(endReached);
    EXPECT_EQ(first, QByteArray("Alpha1"));
}

// The text opened stays readable whole after its permissions are taken away (another program, or
// the user, making it unreadable meanwhile): portion texts, jumps and the search go through the
// handle held open and never open the file anew, which would now be refused, as it would be where
// /proc is not mounted.
TEST(TextSourceIndex, AFileMadeUnreadableAfterOpeningIsStillReadWhole)
{
    TextSourceHarness h;
    h.open("Alpha1 aaaa apple1 arch. Alpha2 aaaa apple2 arch. Alpha3 aaaa apple3 arch.");
    ASSERT_EQ(h.source.IndexCount(), 2);
    ASSERT_EQ(::chmod(QFile::encodeName(h.path()).constData(), 0), 0);
    const HeldToPermissions held;
    ASSERT_FALSE(QFile(h.path()).open(QIODevice::ReadOnly)) << "the file can still be opened anew";

    const QByteArray portions[] = {"Alpha1 aaaa apple1 arch.", "Alpha2 aaaa apple2 arch.", "Alpha3 aaaa apple3 arch."};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(h.source.ReadIndexText(i), portions[i]);
        EXPECT_EQ(h.source.GetIndexText(i), portions[i]);
    }
    h.source.GoToIndex(0);
    EXPECT_EQ(h.log, (std::vector<std::string>{"index 0 " + portions[0].toStdString()}));
    QByteArray word;
    while (h.source.GetNextWord(word) && word.isEmpty()) {
    }
    EXPECT_EQ(word, QByteArray("Alpha2"));

    bool newSearch = true;
    bool endReached = false;
    EXPECT_EQ(h.source.FindText("apple2", newSearch, endReached), 1);
    EXPECT_FALSE(endReached);
    newSearch = true;
    EXPECT_EQ(h.source.FindText("missing", newSearch, endReached), 2);
    EXPECT_TRUE(endReached);
}
