// Opening documents in the main window: what opens, what is refused with a message, and what the
// refusal leaves open.
#include "apptestkit.h"
#include "testutil.h"
#include "ui_tmflintora.h"

#include "app/reading/buffernames.h"
#include "app/reading/documentdialog.h"
#include "app/start/startword.h"
#include "app/mainwindow/tmflintora.h"
#include "engine/bookmarks/zakladki.h"
#include "engine/display/videopanel.h"
#include "display/videopanel_testkit.h"
#include "engine/indicators/svetodiod.h"
#include "engine/taggedtext.h"
#include "platform/codepage.h"
#include "services/conversion/documenthost.h"
#include "services/conversion/textfiles.h"
#include "services/storage/readsys.h"

#include <QApplication>
#include <QClipboard>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialog>
#include <QFileDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/stat.h>

using namespace lintora::test;
using lintora::app::ReadingController;
using lintora::app::kTempTextDocument;

namespace {

// Answers the next message box with OK and keeps its text.
class MessageCatcher {
public:
    MessageCatcher()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_texts << box->text();
                m_titles << box->windowTitle();
                box->accept();
            }
        });
        m_timer.start();
    }
    const QStringList& texts() const { return m_texts; }
    const QStringList& titles() const { return m_titles; }

private:
    QTimer m_timer;
    QStringList m_texts;
    QStringList m_titles;
};

// Acts once on the first modal dialog (not a message box) that opens while it lives.
class ModalDialog {
public:
    explicit ModalDialog(std::function<void(QDialog&)> act)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, act = std::move(act)] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || qobject_cast<QMessageBox*>(dialog) || !dialog->isVisible())
                return;
            m_timer.stop();
            act(*dialog);
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

struct OpenCase {
    const char* name;
    QByteArray content; // empty with makeFile false: no file at all
    bool makeFile;
    bool opens;
    const char* message;
};

TEST(OpenDocument, OpensTextsAndRefusesWhatItCannotReadLeavingTheOpenTextAlone)
{
    OwnDataFolder data;
    QTemporaryDir docs;
    const QString first = docs.filePath(QStringLiteral("first.txt"));
    put(first, "first  text.\r\n");

    const OpenCase cases[] = {
        {"f.tXt", "a  b\r\n\r\nc.\r\n", true, true, nullptr},
        {"UPPER.TXT", "a  b\r\n\r\nc.\r\n", true, true, nullptr},
        {"g.pdf", "%PDF-1.4", true, false, "Программа не читает файлы этого типа:"},
        {"h", "plain", true, false, "Программа не читает файлы этого типа:"},
        {"missing.txt", {}, false, false, "Файл не найден или не читается:"},
        {"folder.txt", {}, true, false, "Файл не найден или не читается:"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMFLintora w(true);
        MessageCatcher catcher;
        ASSERT_TRUE(w.Controller().OpenDocument(first));
        const QString doc = docs.filePath(QString::fromUtf8(c.name));
        if (c.makeFile && QByteArray(c.name) == "folder.txt")
            QDir().mkpath(doc);
        else if (c.makeFile)
            put(doc, c.content);
        const QByteArray bufferBefore = readBytes(GetReadBufferPath(QStringLiteral("t")));

        EXPECT_EQ(w.Controller().OpenDocument(doc), c.opens);
        QApplication::processEvents();
        TReadTextFile& source = w.Controller().ReadTextFile1();
        if (c.opens) {
            EXPECT_TRUE(catcher.texts().isEmpty());
            EXPECT_EQ(readBytes(GetReadBufferPath(QStringLiteral("t"))), QByteArray("a b\r\nc.\r\n"));
            EXPECT_EQ(source.FileNameDoc(), doc);
            EXPECT_TRUE(w.form().LCaption->text().contains(QFileInfo(doc).completeBaseName()));
        } else {
            ASSERT_EQ(catcher.texts().size(), 1);
            EXPECT_EQ(catcher.texts().constFirst(), QString::fromUtf8(c.message) + QLatin1Char(' ') + doc);
            EXPECT_EQ(source.FileNameDoc(), first);
            EXPECT_TRUE(source.OpenedFile());
            EXPECT_EQ(readBytes(GetReadBufferPath(QStringLiteral("t"))), bufferBefore);
        }
    }
}

// A plain text in UTF-8, UTF-16 or the OEM code page 866 reads as Russian: its buffer, index and
// portions are those of the same text in Windows-1251, so a bookmark stands where it stood.
TEST(OpenDocument, PlainTextsOfEveryEncodingReadAsTheirWindows1251Form)
{
    using lintora::platform::CodePage;
    using lintora::platform::encode;
    OwnDataFolder data;
    QTemporaryDir docs;
    const QString text = QString::fromUtf8("Привет,  мир. Ёлка в лесу!\nГлава №2: ёж под ёлкой.\n");
    const QByteArray buffer =
        encode(CodePage::Cp1251, QString::fromUtf8("Привет, мир. Ёлка в лесу!\r\nГлава №2: ёж под ёлкой.\r\n"));
    QByteArray utf16 = "\xFF\xFE";
    for (const QChar c : text)
        utf16.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cp1251.txt", encode(CodePage::Cp1251, text)},
        {"utf8.txt", text.toUtf8()},
        {"cp866.txt", encode(CodePage::Cp866, text)},
        {"utf16.txt", utf16},
    };
    TMFLintora w(true);
    TReadTextFile& source = w.Controller().ReadTextFile1();
    QByteArray ansiIndex;
    QList<QByteArray> ansiPortions;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString doc = put(docs.filePath(QString::fromLatin1(c.name)), c.bytes);
        ASSERT_TRUE(w.Controller().OpenDocument(doc));
        EXPECT_EQ(readBytes(GetReadBufferPath(QStringLiteral("t"))), buffer);
        const QByteArray index = readBytes(data.file(QStringLiteral("index.dat")));
        if (ansiIndex.isEmpty())
            ansiIndex = index;
        EXPECT_EQ(index, ansiIndex);
        QList<QByteArray> portions;
        for (int i = 0; i <= source.IndexCount(); ++i)
            portions << QByteArray(source.ReadIndexText(i));
        if (ansiPortions.isEmpty())
            ansiPortions = portions;
        EXPECT_EQ(portions, ansiPortions);
        EXPECT_EQ(portions.value(0), buffer.left(buffer.indexOf('.') + 1));
    }
}

// Events until the display stopped by itself (the end of the text), at most 20 s.
bool endsReading(TVideoPanel& video)
{
    QElapsedTimer waited;
    waited.start();
    while (video.TimeTest() && waited.elapsed() < 20000) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    return !video.TimeTest();
}

const QByteArray kThreeSentences("One sentence here.\r\nTwo sentence here.\r\nThree sentence here.\r\n");

TEST(OpenDocument, EveryRoadStoresTheDocumentItReplacesAndKeepsItsBookmarksApart)
{
    OwnDataFolder data;
    QTemporaryDir docs;
    const QString a = put(docs.filePath(QStringLiteral("a.txt")), kThreeSentences);
    const QString b = put(docs.filePath(QStringLiteral("b.txt")), "Other text.\r\n");
    const QString empty = put(docs.filePath(QStringLiteral("empty.txt")), {});
    ASSERT_TRUE(setHandOverFile(put(docs.filePath(QStringLiteral("handed.txt")), "Handed words.\r\n")));
    QApplication::clipboard()->setText(QStringLiteral("Clipboard words."));

    struct Road {
        const char* name;
        std::function<void(ReadingController&)> run;
        QString document; // the name the new text is read under
        bool bookmarksApart;
    };
    const Road roads[] = {
        {"another document", [&](ReadingController& c) { c.OpenDocument(b); }, b, false},
        {"a 0-byte document", [&](ReadingController& c) { c.OpenDocument(empty); }, empty, false},
        {"handed text", [](ReadingController& c) { c.ReadHandedText(); }, GetClipboardDocName(), true},
        {"clipboard", [](ReadingController& c) { c.ReadClipboardText(); }, GetClipboardDocName(), true},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        QFile::remove(GetPropertyTextPath());
        QFile::remove(GetBookmarkFilePath(a));
        TMFLintora w(true);
        MessageCatcher catcher;
        ReadingController& c = w.Controller();
        TZakladki& bookmarks = *c.Widgets().Zakladki1;
        ASSERT_TRUE(c.OpenDocument(a));
        ASSERT_TRUE(bookmarks.AddBookmark("mark", "Two sentence", 25, 0.0, ""));
        const QByteArray aBookmarks = readBytes(GetBookmarkFilePath(a));
        ASSERT_FALSE(aBookmarks.isEmpty());
        c.ReadTextFile1().GoToIndex(1);
        const int position = c.ReadTextFile1().PositionText();
        ASSERT_GT(position, 0);

        road.run(c);
        EXPECT_EQ(c.ReadTextFile1().FileNameDoc(), road.document);
        // Nothing of A's bookmark stays in view, nor jumps anywhere when clicked.
        EXPECT_EQ(bookmarks.tabSet()->count(), 0);
        EXPECT_TRUE(bookmarks.view()->ZText().isEmpty());
        EXPECT_EQ(bookmarks.view()->ZPosition(), -1);
        const int jumpedTo = c.ReadTextFile1().GetTextIndex();
        bookmarks.view()->TextClick();
        EXPECT_EQ(c.ReadTextFile1().GetTextIndex(), jumpedTo);
        if (road.bookmarksApart) {
            // A's bookmarks are neither shown for this text nor added to.
            EXPECT_EQ(bookmarks.Count(), 0);
            bookmarks.AddBookmark("other", "Handed", 3, 0.0, "");
            bookmarks.SetComment("note", 0);
            EXPECT_EQ(readBytes(GetBookmarkFilePath(a)), aBookmarks);
        }
        // Closing stores the new text at the head; the one it replaced follows with its place.
        c.PropertyTextFile1().SaveCurrent();
        TPropertyTextFile history;
        history.SetFileName(GetPropertyTextPath());
        ASSERT_TRUE(history.LoadFromFile());
        TTextHistoryEntry entry{};
        ASSERT_TRUE(history.GetEntry(0, entry));
        EXPECT_EQ(lintora::engine::entryDocName(entry), road.document);
        ASSERT_TRUE(history.GetEntry(1, entry));
        EXPECT_EQ(lintora::engine::entryDocName(entry), a);
        EXPECT_EQ(entry.Position, position);

        ASSERT_TRUE(c.OpenDocument(a));
        EXPECT_EQ(bookmarks.Count(), 1);
        EXPECT_TRUE(catcher.texts().isEmpty());
    }
}

// Every road that fails, on a document that does not convert or on a reading buffer that cannot be
// written (a folder in its place, which not even the superuser writes over): the text being read
// stays open at its place, under its caption, with its bookmarks, and reading goes on. Nothing of
// an old buffer is read as the new text.
TEST(OpenDocument, AFailedRoadLeavesTheTextBeingReadAsItWas)
{
    OwnDataFolder data;
    QTemporaryDir docs;
    const QString a = put(docs.filePath(QStringLiteral("a.txt")), kThreeSentences);
    const QString garbage = put(docs.filePath(QStringLiteral("garbage.doc")), QByteArray(26, 'x'));
    // No document host: a document of the Word road cannot be converted.
    QTemporaryDir noHost;
    const QByteArray path = qgetenv("PATH");
    const QString other = put(docs.filePath(QStringLiteral("b.txt")), "Other text.\r\n");
    const QString handOver = docs.filePath(QStringLiteral("handover.txt"));
    ASSERT_TRUE(setHandOverFile(handOver));
    QApplication::clipboard()->setText(QStringLiteral("Clipboard words."));
    const QString ownBuffer = GetReadBufferPath(QStringLiteral("t"));
    const QString handedBuffer = GetReadBufferPath(QString());
    const QString noConversion = QStringLiteral("Не удалось преобразовать документ: ");
    const QString noWrite = QStringLiteral("Ошибка записи файла! ");
    // The reason the system gives for a folder in the buffer's place.
    const QString isFolder = QLatin1Char('\n') + QString::fromLocal8Bit(std::strerror(EISDIR));
    const auto handedName = [&](const QString& name) { put(handOver, QFile::encodeName(name)); };
    const QByteArray chapter = lintora::platform::toCp1251(QStringLiteral("Глава-1"));

    struct Case {
        const char* name;
        QString blockedBuffer; // a folder in its place; empty: every buffer can be written
        std::function<void(TMFLintora&)> road;
        QString message;
    };
    const Case cases[] = {
        {"open: a document that does not convert", {},
         [&](TMFLintora& w) { w.Controller().OpenDocument(garbage); }, noConversion + garbage},
        {"open: a buffer that cannot be written", ownBuffer,
         [&](TMFLintora& w) { w.Controller().OpenDocument(other); }, noWrite + ownBuffer + isFolder},
        {"FileNameInClipboard: a document that does not convert", {},
         [&](TMFLintora& w) {
             handedName(garbage);
             w.handleMessage(lintora::app::WM_FILENAMEINCLIPBOARD, 1000, 0);
         },
         noConversion + garbage},
        {"FileNameInClipboard: a buffer that cannot be written", ownBuffer,
         [&](TMFLintora& w) {
             handedName(other);
             w.handleMessage(lintora::app::WM_FILENAMEINCLIPBOARD, 1000, 0);
         },
         noWrite + ownBuffer + isFolder},
        {"SelectTextInClipboard: a buffer that cannot be written", handedBuffer,
         [&](TMFLintora& w) {
             put(handOver, "Handed words.\r\n");
             w.handleMessage(lintora::app::WM_SELECTTEXTINCLIPBOARD, 1000, 0);
         },
         noWrite + handedBuffer + isFolder},
        {"clipboard: a buffer that cannot be written", ownBuffer,
         [&](TMFLintora& w) { w.Controller().ReadClipboardText(); }, noWrite + ownBuffer + isFolder},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QFile::remove(GetBookmarkFilePath(a));
        put(handedBuffer, "Old handed words.\r\n");
        TMFLintora w(true);
        MessageCatcher catcher;
        ReadingController& c = w.Controller();
        TReadTextFile& source = c.ReadTextFile1();
        TVideoPanel& video = *c.Widgets().VideoPanel1;
        TZakladki& bookmarks = *c.Widgets().Zakladki1;
        ASSERT_TRUE(c.OpenDocument(a));
        ASSERT_TRUE(bookmarks.AddBookmark(chapter, "Two sentence here.", 1, 0.0, ""));
        source.GoToIndex(1);
        video.Start();
        const int position = source.PositionText();
        const QString caption = w.form().LCaption->text();
        const QByteArray shownBuffer = readBytes(ownBuffer);
        const QByteArray oldHanded = readBytes(handedBuffer);
        if (!k.blockedBuffer.isEmpty()) {
            QFile::remove(k.blockedBuffer);
            ASSERT_TRUE(QDir().mkpath(k.blockedBuffer));
        }

        qputenv("PATH", QFile::encodeName(noHost.path()));
        k.road(w);
        qputenv("PATH", path);

        EXPECT_EQ(catcher.texts(), QStringList{k.message});
        EXPECT_TRUE(source.OpenedFile());
        EXPECT_EQ(source.FileNameDoc(), a);
        EXPECT_EQ(source.FileName(), ownBuffer);
        EXPECT_EQ(source.PositionText(), position);
        EXPECT_EQ(w.form().LCaption->text(), caption);
        EXPECT_TRUE(video.TimeTest());
        EXPECT_EQ(bookmarks.Count(), 1);
        EXPECT_EQ(bookmarks.ZakladkiTextFile()->FileName(), GetBookmarkFilePath(a));
        EXPECT_EQ(bookmarks.view()->ZCaption(), chapter);
        if (k.blockedBuffer != ownBuffer) {
            EXPECT_EQ(readBytes(ownBuffer), shownBuffer);
        }
        if (k.blockedBuffer != handedBuffer) {
            EXPECT_EQ(readBytes(handedBuffer), oldHanded);
        }
        if (!k.blockedBuffer.isEmpty())
            QDir(k.blockedBuffer).removeRecursively();
    }
}

// A small file system mounted over a folder for the life of the object; mounted() is false when
// the system refuses (no root).
class SmallDisk {
public:
    SmallDisk(const QString& folder, const char* size)
        : m_folder(QFile::encodeName(folder))
    {
        const QByteArray options = QByteArray("size=") + size;
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
        m_error = errno;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return m_mounted; }
    const char* why() const { return std::strerror(m_error); }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    int m_error = 0;
};

// The four roads that write a reading buffer: the document, the hand-over file (holding the
// document's name, or a text) and the clipboard's text; each with the buffer it writes.
struct BufferRoad {
    const char* name;
    std::function<void(TMFLintora&)> road;
    QString buffer;
};

std::vector<BufferRoad> bufferRoads(const QString& document, const QString& handOver, const QString& text)
{
    const QString ownBuffer = GetReadBufferPath(QStringLiteral("t"));
    return {
        {"open a plain text", [=](TMFLintora& w) { w.Controller().OpenDocument(document); }, ownBuffer},
        {"FileNameInClipboard",
         [=](TMFLintora& w) {
             put(handOver, QFile::encodeName(document));
             w.handleMessage(lintora::app::WM_FILENAMEINCLIPBOARD, 1000, 0);
         },
         ownBuffer},
        {"clipboard",
         [=](TMFLintora& w) {
             QApplication::clipboard()->setText(text);
             w.Controller().ReadClipboardText();
         },
         ownBuffer},
        {"SelectTextInClipboard",
         [=](TMFLintora& w) {
             put(handOver, text.toLatin1());
             w.handleMessage(lintora::app::WM_SELECTTEXTINCLIPBOARD, 1000, 0);
         },
         GetReadBufferPath(QString())},
    };
}

// Runs every buffer road while the text a is read, each between spoil(its buffer) and
// mend(its buffer): each tells "Ошибка записи файла!" with the buffer's name and reason; the text
// being read stays open, what is left of its buffer is as it was, and nothing of the failed write
// is left behind.
void expectEveryBufferRoadRefused(const QString& dataFolder, const QString& a, const std::vector<BufferRoad>& roads,
                                  const QString& reason, const std::function<void(const QString&)>& spoil,
                                  const std::function<void(const QString&)>& mend)
{
    const QString ownBuffer = GetReadBufferPath(QStringLiteral("t"));
    for (const BufferRoad& k : roads) {
        SCOPED_TRACE(k.name);
        TMFLintora w(true);
        MessageCatcher catcher;
        ReadingController& c = w.Controller();
        TReadTextFile& source = c.ReadTextFile1();
        ASSERT_TRUE(c.OpenDocument(a));
        const QByteArray shownBuffer = readBytes(ownBuffer);
        spoil(k.buffer);

        k.road(w);

        EXPECT_EQ(catcher.texts(), QStringList{QStringLiteral("Ошибка записи файла! %1\n").arg(k.buffer) + reason});
        EXPECT_EQ(catcher.titles(), QStringList{QStringLiteral("Внимание!")});
        EXPECT_TRUE(source.OpenedFile());
        EXPECT_EQ(source.FileNameDoc(), a);
        EXPECT_EQ(source.FileName(), ownBuffer);
        if (QFileInfo(ownBuffer).isFile()) {
            EXPECT_EQ(readBytes(ownBuffer), shownBuffer);
        }
        EXPECT_EQ(QDir(dataFolder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList())
            << "no temporary left";
        mend(k.buffer);
    }
}

// With the data folder on a full disk, every road that writes a reading buffer tells a write
// failure naming the buffer and the full disk.
TEST(OpenDocument, AFullDiskIsToldAsAFullDiskAndTheOpenTextStays)
{
    OwnDataFolder data;
    SmallDisk disk(data.data(), "2m");
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted over the data folder: " << disk.why();
    QTemporaryDir docs;
    const QString a = put(docs.filePath(QStringLiteral("a.txt")), kThreeSentences);
    const QString big = put(docs.filePath(QStringLiteral("big.txt")), QByteArray("Many words here. ").repeated(600000));
    const QString handOver = docs.filePath(QStringLiteral("handover.txt"));
    ASSERT_TRUE(setHandOverFile(handOver));
    expectEveryBufferRoadRefused(data.data(), a,
                                 bufferRoads(big, handOver, QStringLiteral("Clipboard words. ").repeated(200000)),
                                 QStringLiteral("Нет места на диске."), [](const QString&) {}, [](const QString&) {});
}

// A pipe under a reading buffer's name (or a device, or a socket) is never replaced by the new
// buffer: every road tells so, naming the buffer, and the pipe stays.
TEST(OpenDocument, ABufferNameHeldByAPipeIsRefusedWithAMessage)
{
    OwnDataFolder data;
    QTemporaryDir docs;
    const QString a = put(docs.filePath(QStringLiteral("a.txt")), kThreeSentences);
    const QString b = put(docs.filePath(QStringLiteral("b.txt")), "Other words here.\r\n");
    const QString handOver = docs.filePath(QStringLiteral("handover.txt"));
    ASSERT_TRUE(setHandOverFile(handOver));
    int pipesKept = 0;
    // The open text keeps its own handle on the buffer it was read from.
    const auto pipeInPlace = [](const QString& buffer) {
        QFile::remove(buffer);
        ASSERT_EQ(::mkfifo(QFile::encodeName(buffer).constData(), 0600), 0);
    };
    const auto pipeStays = [&](const QString& buffer) {
        struct stat st {};
        pipesKept += ::lstat(QFile::encodeName(buffer).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
        QFile::remove(buffer);
    };
    expectEveryBufferRoadRefused(data.data(), a, bufferRoads(b, handOver, QStringLiteral("Clipboard words.")),
                                 QStringLiteral("Под этим именем не обычный файл."), pipeInPlace, pipeStays);
    EXPECT_EQ(pipesKept, 4);
}

// A new text starts the status line's volume at nothing read, also an empty one, whose volume
// indicator has no size to report against.
TEST(OpenDocument, TheStatusVolumeStartsAgainWithEveryText)
{
    OwnDataFolder data;
    QTemporaryDir docs;
    const QString a = put(docs.filePath(QStringLiteral("a.txt")), kThreeSentences);
    const QString empty = put(docs.filePath(QStringLiteral("empty.txt")), {});
    struct Case {
        const char* name;
        std::function<void(ReadingController&)> road;
    };
    const Case cases[] = {
        {"a 0-byte document", [&](ReadingController& c) { c.OpenDocument(empty); }},
        {"a 0-byte prepared buffer", [](ReadingController& c) {
             put(GetReadBufferPath(QString()), {});
             c.OpenStartDocument(QString::fromLatin1(kTempTextDocument));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TMFLintora w(true);
        MessageCatcher catcher;
        ReadingController& c = w.Controller();
        ASSERT_TRUE(c.OpenDocument(a));
        ASSERT_TRUE(endsReading(*c.Widgets().VideoPanel1));
        ASSERT_NE(w.form().LObem->text(), QStringLiteral("0(0%)"));

        k.road(c);

        EXPECT_EQ(w.form().LObem->text(), QStringLiteral("0(0%)"));
        EXPECT_TRUE(catcher.texts().isEmpty());
    }
}

TEST(OpenDocument, ContinuingJumpsWithinTheTextAndNeverIntoABuffer)
{
    OwnDataFolder data;
    QTemporaryDir docs;
    const QString a = put(docs.filePath(QStringLiteral("a.txt")), kThreeSentences);
    TMFLintora w(true);
    MessageCatcher catcher;
    ReadingController& c = w.Controller();
    ASSERT_TRUE(c.OpenDocument(a));
    const int atStart = c.ReadTextFile1().PositionText();
    const QByteArray buffer = readBytes(GetReadBufferPath(QStringLiteral("t")));
    const qint64 second = buffer.indexOf("Two");
    const qint64 third = buffer.indexOf("Three");
    ASSERT_GT(second, 0);

    struct Case {
        const char* name;
        qint64 position;
        qint64 low, high; // where the reading position must end up
    };
    const Case cases[] = {
        {"negative", -5, atStart, atStart},
        {"zero", 0, atStart, atStart},
        {"inside the second sentence", second + 2, second + 2, third},
        {"far beyond the end", qint64(1) << 40, buffer.size(), buffer.size()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(c.ContinueDocument(a, k.position));
        EXPECT_GE(c.ReadTextFile1().PositionText(), k.low);
        EXPECT_LE(c.ReadTextFile1().PositionText(), k.high);
    }
    EXPECT_TRUE(catcher.texts().isEmpty());

    // Entries that name a buffer, not a document.
    put(GetReadBufferPath(QString()), "Stale buffer.\r\n");
    for (const QString& name : {GetClipboardDocName(), QString::fromLatin1(kTempTextDocument)}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(c.OpenDocument(a));
        const int before = catcher.texts().size();
        EXPECT_FALSE(c.ContinueDocument(name, 5));
        ASSERT_EQ(catcher.texts().size(), before + 1);
        // A buffer's name is given as a window shows it.
        EXPECT_EQ(catcher.texts().constLast(),
                  QStringLiteral("Файл не найден или не читается: ") + lintora::app::shownDocName(name));
        EXPECT_EQ(c.ReadTextFile1().FileNameDoc(), a);
        EXPECT_EQ(readBytes(GetReadBufferPath(QStringLiteral("t"))), buffer);
    }
}

// Everything the display holds of a text: its pages and lines, the current line, the unit on
// display, the words gathered for the next unit and the running line.
QByteArray heldText(TVideoPanel& video)
{
    TLayoutState& layout = TVideoPanelProbe::layout(video);
    QByteArray held = layout.CurrentLine.text + '|' + TVideoPanelProbe::pending(video) + '|'
        + TVideoPanelProbe::inProgress(video) + '|' + RemoveScriptTags(TVideoPanelProbe::running(video).tagged());
    for (int i = 1; i <= layout.Lines.usedCount(); ++i)
        held += '|' + RemoveScriptTags(layout.Lines.entry(i).text);
    return held;
}

// A new text starts with an empty display in every mode and on every road: its first page, line
// or unit holds none of the words of the text read before.
TEST(OpenDocument, ANewTextStartsWithAnEmptyDisplayInEveryModeAndRoad)
{
    OwnDataFolder data;
    QTemporaryDir docs;
    QByteArray before;
    for (int i = 0; i < 40; ++i)
        before += "Alpha beta gamma delta.\r\n";
    const QString a = put(docs.filePath(QStringLiteral("a.txt")), before);
    const QByteArray after("Clip words here. Second clip sentence. Third clip sentence. Fourth clip sentence.\r\n");
    const QString b = put(docs.filePath(QStringLiteral("b.txt")), after);
    ASSERT_TRUE(setHandOverFile(put(docs.filePath(QStringLiteral("handed.txt")), after)));
    QApplication::clipboard()->setText(QString::fromLatin1(after));
    struct Road {
        const char* name;
        std::function<void(ReadingController&)> run;
    };
    const Road roads[] = {
        {"a document", [&](ReadingController& c) { c.OpenDocument(b); }},
        {"continuing a document", [&](ReadingController& c) { c.ContinueDocument(b, 20); }},
        {"the clipboard", [](ReadingController& c) { c.ReadClipboardText(); }},
        {"a handed-over text", [](ReadingController& c) { c.ReadHandedText(); }},
        {"a start document", [&](ReadingController& c) {
             put(GetReadBufferPath(QString()), after);
             c.OpenStartDocument(QString::fromLatin1(kTempTextDocument));
         }},
    };
    const auto oldWords = [](const QByteArray& held) {
        for (const char* word : {"Alpha", "beta", "gamma", "delta"}) {
            if (held.contains(word))
                return true;
        }
        return false;
    };
    for (const Road& road : roads) {
        for (int mode = dmAppearCentre; mode <= dmRunningChars; ++mode) {
            SCOPED_TRACE(std::string(road.name) + ", mode " + std::to_string(mode));
            TMFLintora w(true);
            MessageCatcher catcher;
            ReadingController& c = w.Controller();
            TVideoPanel& video = *c.Widgets().VideoPanel1;
            video.Settings().DisplayMode = mode;
            video.Settings().GroupingRule = grThreeWords;
            video.Settings().LineCount = 5;
            video.Settings().CharsPerStep = 1;
            // Wide enough for a running line of whole words.
            w.resize(1000, 700);
            w.show();
            ASSERT_TRUE(c.OpenDocument(a));
            // Read until the text before fills the display, and a little on.
            const auto step = [&video] {
                video.FetchTick();
                video.ShowTick();
            };
            for (int i = 0; i < 5000 && !oldWords(heldText(video)); ++i)
                step();
            for (int i = 0; i < 7; ++i)
                step();
            ASSERT_TRUE(oldWords(heldText(video))) << "the text before is on display: " << heldText(video).toStdString();

            road.run(c);
            EXPECT_FALSE(oldWords(heldText(video))) << heldText(video).toStdString();
            // Up to the first words of the new text, none of the old ones comes back.
            bool oldSeen = false;
            for (int i = 0; i < 5000 && !heldText(video).contains("lip"); ++i) {
                step();
                oldSeen = oldSeen || oldWords(heldText(video));
            }
            EXPECT_TRUE(heldText(video).contains("lip")) << heldText(video).toStdString();
            EXPECT_FALSE(oldSeen);
            EXPECT_TRUE(catcher.texts().isEmpty());
        }
    }
}

// The title names what is being read: a document by its name, a text from the clipboard, handed
// over or left in the buffer by another program as the clipboard's text, never by a marker and
// never by the document read before.
TEST(OpenDocument, TheTitleNamesTheTextBeingRead)
{
    OwnDataFolder data;
    QTemporaryDir docs;
    const QString a = put(docs.filePath(QStringLiteral("Война и мир.txt")), kThreeSentences);
    ASSERT_TRUE(setHandOverFile(put(docs.filePath(QStringLiteral("handed.txt")), "Handed words.\r\n")));
    QApplication::clipboard()->setText(QStringLiteral("Clipboard words."));
    const QString clipboard = QString::fromUtf8("Текст из буфера обмена");
    struct Road {
        const char* name;
        std::function<void(ReadingController&)> run;
        QString caption;
    };
    const Road roads[] = {
        {"a document", [&](ReadingController& c) { c.OpenDocument(a); }, QString::fromUtf8("Война и мир")},
        {"the clipboard", [](ReadingController& c) { c.ReadClipboardText(); }, clipboard},
        {"a handed-over text", [](ReadingController& c) { c.ReadHandedText(); }, clipboard},
        {"the start document another program prepared", [](ReadingController& c) {
             put(GetReadBufferPath(QString()), "Prepared words.\r\n");
             c.OpenStartDocument(QString::fromLatin1(kTempTextDocument));
         }, clipboard},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        TMFLintora w(true);
        MessageCatcher catcher;
        ReadingController& c = w.Controller();
        const QString before = put(docs.filePath(QStringLiteral("Before.txt")), kThreeSentences);
        ASSERT_TRUE(c.OpenDocument(before));
        ASSERT_EQ(w.form().LCaption->text(), QStringLiteral("Before"));
        road.run(c);
        EXPECT_EQ(w.form().LCaption->text(), road.caption);
        EXPECT_TRUE(catcher.texts().isEmpty());
    }
}

TEST(OpenDocument, BadInputNeitherHangsNorCostsTheOpenText)
{
    OwnDataFolder data;
    QTemporaryDir docs;
    QTemporaryDir hosts;
    const QString first = put(docs.filePath(QStringLiteral("first.txt")), "first  text.\r\n");
    // A document host that never finishes.
    const QString hang = hosts.filePath(QStringLiteral("hang"));
    QDir().mkpath(hang);
    put(hang + QStringLiteral("/soffice"), "#!/bin/sh\nexec /bin/sleep 60\n");
    QFile::setPermissions(hang + QStringLiteral("/soffice"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString none = hosts.filePath(QStringLiteral("none"));
    QDir().mkpath(none);
    const QByteArray path = qgetenv("PATH");
    const auto timeout = lintora::services::documentHostTimeout();
    lintora::services::setDocumentHostTimeout(std::chrono::milliseconds(1000));

    enum class Outcome { Opens, Refused };
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        QString hostFolder; // PATH while it opens
        Outcome outcome;
        const char* message;
    };
    const auto bytes = [](QByteArray content) { return [content](const QString& f) { put(f, content); }; };
    QByteArray binary;
    for (int i = 0; i < 256; ++i)
        binary.append(char(i));
    const Case cases[] = {
        {"binary.txt", bytes(binary), none, Outcome::Opens, nullptr},
        {"zero.txt", bytes({}), none, Outcome::Opens, nullptr},
        {"fifo.txt", [](const QString& f) { ::mkfifo(QFile::encodeName(f).constData(), 0600); }, none,
         Outcome::Refused, "Файл не найден или не читается:"},
        {"gone.txt", [](const QString& f) { put(f, "x"); QFile::remove(f); }, none, Outcome::Refused,
         "Файл не найден или не читается:"},
        {"sparse.txt", [](const QString& f) { QFile file(f); file.open(QIODevice::WriteOnly); file.resize(qint64(3) << 30); },
         none, Outcome::Refused, "Файл слишком велик для чтения:"},
        {"garbage.doc", bytes("not a document"), none, Outcome::Refused, "Не удалось преобразовать документ:"},
        {"hanging.rtf", bytes("{\\rtf1 x}"), hang, Outcome::Refused, "Не удалось преобразовать документ:"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QFile::remove(GetBookmarkFilePath(first));
        TMFLintora w(true);
        MessageCatcher catcher;
        ReadingController& c = w.Controller();
        ASSERT_TRUE(c.OpenDocument(first));
        ASSERT_TRUE(c.Widgets().Zakladki1->AddBookmark("mark", "first", 3, 0.0, ""));
        const QByteArray bufferBefore = readBytes(GetReadBufferPath(QStringLiteral("t")));
        const QString doc = docs.filePath(QString::fromUtf8(k.name));
        k.make(doc);
        qputenv("PATH", QFile::encodeName(k.hostFolder));
        const bool opened = c.OpenDocument(doc);
        qputenv("PATH", path);
        QFile::remove(doc);
        TReadTextFile& source = c.ReadTextFile1();
        switch (k.outcome) {
        case Outcome::Opens:
            EXPECT_TRUE(opened);
            EXPECT_TRUE(catcher.texts().isEmpty());
            EXPECT_EQ(source.FileNameDoc(), doc);
            EXPECT_TRUE(endsReading(*c.Widgets().VideoPanel1));
            break;
        case Outcome::Refused:
            EXPECT_FALSE(opened);
            ASSERT_EQ(catcher.texts().size(), 1);
            EXPECT_EQ(catcher.texts().constFirst(), QString::fromUtf8(k.message) + QLatin1Char(' ') + doc);
            EXPECT_EQ(source.FileNameDoc(), first);
            EXPECT_TRUE(source.OpenedFile());
            EXPECT_EQ(c.Widgets().Zakladki1->Count(), 1);
            EXPECT_EQ(readBytes(GetReadBufferPath(QStringLiteral("t"))), bufferBefore);
            break;
        }
    }
    lintora::services::setDocumentHostTimeout(timeout);
}

TEST(OpenDocument, TheEndOfATextAndAMissingBufferAreShown)
{
    OwnDataFolder data;
    QTemporaryDir docs;
    {
        // The text's end stops the display and lights the lamp.
        TMFLintora w(true);
        MessageCatcher catcher;
        ReadingController& c = w.Controller();
        ASSERT_TRUE(c.OpenDocument(put(docs.filePath(QStringLiteral("short.txt")), "End here.\r\n")));
        EXPECT_TRUE(c.Widgets().VideoPanel1->TimeTest());
        EXPECT_TRUE(endsReading(*c.Widgets().VideoPanel1));
        EXPECT_TRUE(c.Widgets().SvetoDiod1->GetEnabledSVD());
        // An empty hand-over file ends at once.
        ASSERT_TRUE(setHandOverFile(put(docs.filePath(QStringLiteral("empty.txt")), {})));
        c.ReadHandedText();
        EXPECT_TRUE(endsReading(*c.Widgets().VideoPanel1));
        EXPECT_TRUE(catcher.texts().isEmpty());
    }
    {
        // The start document with its buffer gone.
        QFile::remove(GetReadBufferPath(QString()));
        TMFLintora w(true);
        MessageCatcher catcher;
        w.Controller().OpenStartDocument(QString::fromLatin1(kTempTextDocument));
        QElapsedTimer waited;
        waited.start();
        while (catcher.titles().isEmpty() && waited.elapsed() < 10000)
            QApplication::processEvents();
        ASSERT_EQ(catcher.titles().size(), 1);
        EXPECT_EQ(catcher.titles().constFirst(), QStringLiteral("Внимание, ошибка чтения буфера программы!"));
    }
}

TEST(OpenDocument, MessagesOfOtherCopiesWaitWhileTheOpenDialogOrAConversionRuns)
{
    OwnDataFolder data;
    QTemporaryDir docs;
    QTemporaryDir host;
    // A document host that takes its time and then fails.
    put(host.filePath(QStringLiteral("soffice")), "#!/bin/sh\n/bin/sleep 1\nexit 1\n");
    QFile::setPermissions(host.filePath(QStringLiteral("soffice")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString doc = put(docs.filePath(QStringLiteral("slow.doc")), "not a document");
    TMFLintora w(true);
    w.show();
    QElapsedTimer waited;
    waited.start();
    while (!w.IsReady() && waited.elapsed() < 10000)
        QApplication::processEvents();
    ASSERT_TRUE(w.IsReady());

    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"open dialog", [&] { w.LqButton_1Click(); }},
        {"conversion", [&] { w.Controller().OpenDocument(doc); }},
    };
    const QByteArray path = qgetenv("PATH");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList readyWhileRunning;
        QTimer probe;
        probe.setInterval(20);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            readyWhileRunning << (w.IsReady() ? QStringLiteral("ready") : QStringLiteral("busy"));
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->accept();
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        probe.start();
        qputenv("PATH", QFile::encodeName(host.path()));
        c.run();
        qputenv("PATH", path);
        probe.stop();
        EXPECT_TRUE(readyWhileRunning.contains(QStringLiteral("busy")));
        EXPECT_FALSE(readyWhileRunning.contains(QStringLiteral("ready")));
        EXPECT_TRUE(w.IsReady());
    }
}

// A start folder that does not exist (a fresh home has no documents folder) opens the dialog
// with an empty name field, not with the folder's name offered as a file to open.
TEST(OpenDocument, AMissingStartFolderLeavesTheNameFieldEmpty)
{
    QTemporaryDir home;
    const QString missing = home.filePath(QStringLiteral("Documents"));
    QString nameField = QStringLiteral("(not seen)");
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        QFileDialog* dialog = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("OpenDialog1") && top->isVisible())
                dialog = qobject_cast<QFileDialog*>(top);
        if (!dialog)
            return;
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        nameField = edit ? edit->text() : QStringLiteral("(no field)");
        dialog->reject();
    });
    probe.start();
    EXPECT_TRUE(lintora::app::chooseDocument(nullptr, QString(), GetOpenFilter(), missing).isEmpty());
    probe.stop();
    EXPECT_EQ(nameField, QString());
}

TEST(OpenDocument, TheOpenDialogListsDocumentsInAnyLetterCaseAndKeepsTheCurrentFolder)
{
    OwnDataFolder data;
    QTemporaryDir docs;
    for (const char* name : {"A.TXT", "b.Rtf", "c.html", "d.pdf", "e"})
        put(docs.filePath(QString::fromLatin1(name)), "Some words.\r\n");
    const QString current = QDir::currentPath();
    TMFLintora w(true);
    QStringList listed;
    int ticks = 0;
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto* dialog = w.findChild<QFileDialog*>(QStringLiteral("OpenDialog1"));
        if (!dialog || !dialog->isVisible())
            return;
        // The dialog may change the process's folder; the command puts it back.
        QDir::setCurrent(docs.path());
        if (ticks++ == 0) {
            dialog->setDirectory(docs.path());
            return;
        }
        auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        QStringList names;
        if (view) {
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row)
                names << view->model()->index(row, 0, root).data().toString();
        }
        if (names.size() < 3 && ticks < 500)
            return;
        names.sort();
        listed = names;
        dialog->reject();
    });
    probe.start();
    w.LqButton_1Click();
    probe.stop();
    EXPECT_EQ(listed, QStringList({QStringLiteral("A.TXT"), QStringLiteral("b.Rtf"), QStringLiteral("c.html")}));
    EXPECT_EQ(QDir::currentPath(), current);
}

}

// The start document (the buffer another program wrote, as the run command's sample) shows under
// the clipboard text's name wherever a window names it: the list of read texts, the start page's
// summary and the wizard's text field; and the wizard's OK starts it again from its buffer, as it
// opens a document again.
TEST(OpenDocument, TheStartDocumentShowsUnderTheClipboardNameAndTheWizardStartsItAgain)
{
    OwnDataFolder data;
    QTemporaryDir docs;
    const QString a = put(docs.filePath(QStringLiteral("a.txt")), kThreeSentences);
    QByteArray sample;
    for (int i = 0; i < 150; ++i)
        sample += "Sample sentence number " + QByteArray::number(i) + ".\r\n";
    put(GetReadBufferPath(QString()), sample);
    const QString clipboardName = QString::fromUtf8("Текст из буфера обмена");

    TMFLintora w(true);
    MessageCatcher catcher;
    ReadingController& c = w.Controller();
    c.OpenStartDocument(QString::fromLatin1(kTempTextDocument));
    ASSERT_EQ(c.ReadTextFile1().FileNameDoc(), QString::fromLatin1(kTempTextDocument));
    c.ReadTextFile1().GoToIndex(120);
    const qint64 reached = c.ReadTextFile1().PositionText();
    ASSERT_GT(reached, 3000);

    // The wizard, shown by its real launcher: its text field, then OK.
    QString field;
    {
        const ModalDialog wizard([&](QDialog& shown) {
            field = shown.findChild<QLabel*>(QStringLiteral("TextName"))->text();
            shown.findChild<QAbstractButton*>(QStringLiteral("BitBtn7"))->click();
        });
        c.LqButton_4Click();
    }
    EXPECT_EQ(field, clipboardName + QStringLiteral(".txt"));
    EXPECT_TRUE(catcher.texts().isEmpty()) << catcher.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(c.ReadTextFile1().FileNameDoc(), QString::fromLatin1(kTempTextDocument));
    EXPECT_LE(c.ReadTextFile1().PositionText(), 1000) << "started again from the beginning";
    EXPECT_TRUE(c.Widgets().VideoPanel1->TimeTest());

    // Another document puts the start document at the head of the list of read texts.
    ASSERT_TRUE(c.OpenDocument(a));
    const QStringList summary = c.LastTextSummary();
    ASSERT_GE(summary.size(), 2);
    EXPECT_EQ(summary.at(1), clipboardName + QStringLiteral(".txt"));
    QStringList listed;
    {
        const ModalDialog list([&](QDialog& shown) {
            for (const QLabel* label : shown.findChildren<QLabel*>())
                if (label->cursor().shape() == Qt::PointingHandCursor)
                    listed << label->text();
            shown.reject();
        });
        c.N29Click();
    }
    EXPECT_EQ(listed, (QStringList{clipboardName}));
}
