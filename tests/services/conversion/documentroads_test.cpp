/*
 * Tests convertDocument, which picks a road by the document's extension and writes the reading
 * buffer. Word documents go through the document host, pages through the HTML road, and plain
 * texts directly; other kinds are refused. The roads write intermediate files named by
 * GetUnicodeBufferPath, GetReverseBufferPath and GetConvertBufferPath. The tests check that stale
 * intermediates of an earlier document never reach the result, that a failing road leaves the old
 * buffer as it was, and that buffers end up readable by their owner only. The HTML cases also
 * drive the load window to cancel a page that keeps loading.
 */
#include "platform/codepage.h"
#include "platform/files/registry.h"
#include "services/conversion/conversion.h"
#include "services/conversion/documenthost.h"
#include "services/conversion/documentroads.h"
#include "services/conversion/gauge.h"
#include "services/conversion/loadhtml.h"
#include "services/conversion/textfiles.h"
#include "services/storage/lqzreg.h"
#include "services/storage/readsys.h"
#include "testutil.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using lintora::platform::cp1251;
using lintora::services::ConversionResult;
using lintora::services::DocumentKind;
using lintora::test::fixture;
using lintora::test::hexBytes;
using lintora::test::readBytes;
using lintora::test::writeBytes;

namespace {

// Tests compare the buffer with these bytes to tell whether a road wrote it.
const QByteArray kOldBuffer = "the reading buffer of the document read before\r\n";

// This test links the page road itself, so its load window is one of our own widgets.
[[maybe_unused]] const bool kRoadLinked = (lintora::services::setHtmlRoad(&HtmlToTextFile), true);

// 0 and 1 give the unicode and reverse buffers; any other index gives the convert buffer.
QString intermediate(int i)
{
    switch (i) {
    case 0: return GetUnicodeBufferPath();
    case 1: return GetReverseBufferPath();
    default: return GetConvertBufferPath();
    }
}

// Leaves stale intermediate files of an earlier document behind.
void writeStaleIntermediates()
{
    // Writes all three, so a road that read an intermediate it had not written this time would
    // show the stale text.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(writeBytes(intermediate(i), "stale text of an earlier document\r\n"));
}

mode_t permissionBits(const QString& path)
{
    struct stat st {};
    // The 07777 mask keeps the setuid, setgid and sticky bits along with rwx. A failed stat also
    // gives 07777, so a missing file never equals 0600.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

TLoadHTML_* loadWindow()
{
    // Returns the first visible top-level load window, or nullptr. Tests use it to see the window
    // while a page loads and to check that none is left afterwards.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<TLoadHTML_*>(w); window && window->isVisible())
            return window;
    }
    return nullptr;
}

void saveScreenshot(QWidget* w, const char* name)
{
    QDir().mkpath(QStringLiteral(LINTORA_SCREENSHOT_DIR));
    const QRect frame = w->frameGeometry();
    // Grabs the screen area of the frame geometry, so the window's decorations are in the picture
    // too.
    const QPixmap shot = w->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    shot.save(QStringLiteral(LINTORA_SCREENSHOT_DIR "/") + QString::fromLatin1(name));
}

}

TEST(DocumentRoads, KindByExtension)
{
    struct Case {
        const char* name;
        DocumentKind kind;
    } cases[] = {
        {"/t/a.doc", DocumentKind::Word}, {"/t/A.Rtf", DocumentKind::Word}, {"/t/b.RTF", DocumentKind::Word},
        {"/t/p.html", DocumentKind::Html}, {"/t/p.SHTML", DocumentKind::Html}, {"/t/p.php3", DocumentKind::Html},
        {"/t/p.htm", DocumentKind::Html}, {"/t/x.txt", DocumentKind::PlainText}, {"/t/X.TXT", DocumentKind::PlainText},
        {"/t/x.pdf", DocumentKind::Unknown}, {"/t/noext", DocumentKind::Unknown},
        {"/t/dir.doc/file", DocumentKind::Unknown}, {"/t/a.doc.bak", DocumentKind::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lintora::services::documentKindOf(QString::fromLatin1(c.name)), c.kind) << c.name;
}

TEST(DocumentRoads, WordRoadIntoTheReadingBuffer)
{
    if (lintora::services::documentHostProgram().isEmpty())
        GTEST_SKIP() << "no document host installed";
    const QString buffer = GetReadBufferPath(QStringLiteral("t"));
    const QByteArray hebrew = hexBytes("F9 EC E5 ED");
    struct Case {
        const char* fixture;
        bool rightToLeft;
        QByteArray buffer;
    } cases[] = {
        {"privet.rtf", false,
         "#&002" + cp1251("Привет") + " #&001#&001world\r\n#&001#&003" + hebrew + "\r\n#&003\r\n"},
        {"privet.doc", false,
         "#&002" + cp1251("Привет") + " #&001#&001world\r\n#&001#&003" + hebrew + "\r\n#&003\r\n"},
        {"privet.rtf", true,
         "#&001#&001world #&002" + cp1251("Привет") + "\r\n#&001#&003" + hebrew + "\r\n#&003\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        SCOPED_TRACE(c.rightToLeft);
        writeStaleIntermediates();
        ASSERT_TRUE(writeBytes(buffer, kOldBuffer));
        EXPECT_EQ(lintora::services::convertDocument(fixture(LINTORA_FIXTURES_DIR, QString::fromLatin1(c.fixture)),
                                                     buffer, c.rightToLeft),
                  ConversionResult::Converted);
        EXPECT_EQ(readBytes(buffer), c.buffer);
        EXPECT_EQ(QFileInfo::exists(GetReverseBufferPath()), c.rightToLeft);
        // Every file on the road holds the user's text.
        for (const QString& written : {buffer, intermediate(0), intermediate(1), intermediate(2)}) {
            if (QFileInfo::exists(written)) {
                EXPECT_EQ(permissionBits(written), 0600u) << written.toStdString();
            }
        }
    }
}

TEST(DocumentRoads, WordRoadWithoutHostFailsAndWritesNoBuffer)
{
    QTemporaryDir dir;
    const QByteArray oldPath = qgetenv("PATH");
    // A PATH that holds only an empty folder means no host can be found.
    qputenv("PATH", QFile::encodeName(dir.path()));
    const QString buffer = GetReadBufferPath(QStringLiteral("t"));
    writeStaleIntermediates();
    ASSERT_TRUE(writeBytes(buffer, kOldBuffer));
    const ConversionResult result =
        lintora::services::convertDocument(fixture(LINTORA_FIXTURES_DIR, QStringLiteral("privet.rtf")), buffer, false);
    qputenv("PATH", oldPath);
    EXPECT_EQ(result, ConversionResult::Failed);
    // The old buffer stays unchanged, and all three intermediates are gone, including the stale
    // ones written just before.
    EXPECT_EQ(readBytes(buffer), kOldBuffer);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(QFileInfo::exists(intermediate(i))) << intermediate(i).toStdString();
}

TEST(DocumentRoads, PlainTextAndUnknownKinds)
{
    QTemporaryDir dir;
    const QString buffer = GetReadBufferPath(QStringLiteral("t"));
    const QString text = dir.filePath(QStringLiteral("book.TXT"));
    ASSERT_TRUE(writeBytes(text, "a  b\r\n\r\nc"));
    ASSERT_TRUE(writeBytes(buffer, kOldBuffer));
    EXPECT_EQ(lintora::services::convertDocument(text, buffer, false), ConversionResult::Converted);
    // Runs of blanks shrink to one, the empty line is dropped, and the last line gets its CR LF.
    EXPECT_EQ(readBytes(buffer), "a b\r\nc\r\n");

    // A text in UTF-8, as this system's editors write it, reads as Windows-1251; one in
    // Windows-1251 stays as it is.
    for (const QByteArray& russian : {QByteArray("Привет,  мир!\n"), cp1251("Привет,  мир!\n")}) {
        ASSERT_TRUE(writeBytes(text, russian));
        EXPECT_EQ(lintora::services::convertDocument(text, buffer, false), ConversionResult::Converted);
        // Both inputs give the same Windows-1251 bytes: the UTF-8 one is converted, the double
        // blank shrinks to one, and "\n" becomes "\r\n".
        EXPECT_EQ(readBytes(buffer), cp1251("Привет, мир!\r\n"));
    }

    // Rewritten here so that the check at the end covers both the missing text and the PDF.
    ASSERT_TRUE(writeBytes(buffer, kOldBuffer));
    EXPECT_EQ(lintora::services::convertDocument(dir.filePath(QStringLiteral("missing.txt")), buffer, false),
              ConversionResult::Failed);
    const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
    ASSERT_TRUE(writeBytes(pdf, "%PDF"));
    EXPECT_EQ(lintora::services::convertDocument(pdf, buffer, false), ConversionResult::UnknownKind);
    EXPECT_EQ(readBytes(buffer), kOldBuffer);
}

// The reading buffers hold the user's texts: whatever the umask and whatever the old buffer's
// bits, every road leaves them readable by their owner only.
TEST(DocumentRoads, EveryRoadLeavesTheBuffersToTheirOwner)
{
    QTemporaryDir dir;
    const QString buffer = GetReadBufferPath(QStringLiteral("t"));
    const QString text = dir.filePath(QStringLiteral("book.txt"));
    ASSERT_TRUE(writeBytes(text, "a  b\r\n"));
    const QString handOver = dir.filePath(QStringLiteral("bufer.dat"));
    ASSERT_TRUE(writeBytes(handOver, "handed text\r\n"));
    lintora::platform::Registry reg;
    ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(kLintoraKey), true));
    // The handed-over road is given its source file through this value under kLintoraKey.
    ASSERT_TRUE(reg.WriteString(QStringLiteral("FileLqzBufer"), handOver));
    QApplication::clipboard()->setText(QStringLiteral("clipboard text"));
    const struct {
        const char* what;
        std::function<bool()> road;
        QString intermediate; // written on the way, or empty
    } cases[] = {
        {"a plain text", [&] { return lintora::services::convertDocument(text, buffer, false) == ConversionResult::Converted; }, {}},
        {"a page", [&] {
             return lintora::services::convertDocument(fixture(LINTORA_FIXTURES_DIR, QStringLiteral("privet.html")), buffer,
                                                       false) == ConversionResult::Converted;
         }, GetConvertBufferPath()},
        {"the clipboard", [&] { return SaveClipboardText(buffer); }, {}},
        {"a handed-over text", [&] { return CopyBufferFileText(buffer); }, {}},
    };
    // With umask 0, a newly created file gets exactly the mode it asks for. Each case also first
    // sets the old buffer to 0644, so a road passes only if it makes the buffer 0600 itself. The
    // old umask is restored after the loop.
    const mode_t oldUmask = ::umask(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeBytes(buffer, kOldBuffer));
        ASSERT_EQ(::chmod(QFile::encodeName(buffer).constData(), 0644), 0);
        EXPECT_TRUE(c.road());
        EXPECT_NE(readBytes(buffer), kOldBuffer);
        EXPECT_EQ(permissionBits(buffer), 0600u);
        if (!c.intermediate.isEmpty()) {
            EXPECT_EQ(permissionBits(c.intermediate), 0600u);
        }
    }
    ::umask(oldUmask);
}

TEST(HtmlRoad, BodyTextAsWindows1251Lines)
{
    const QString buffer = GetReadBufferPath(QStringLiteral("t"));
    writeStaleIntermediates();
    EXPECT_EQ(lintora::services::convertDocument(fixture(LINTORA_FIXTURES_DIR, QStringLiteral("privet.html")), buffer,
                                                 false),
              ConversionResult::Converted);
    // The convert buffer keeps the empty line between the two paragraphs, while the reading buffer
    // drops it. No load window is left open afterwards.
    EXPECT_EQ(readBytes(GetConvertBufferPath()), cp1251("Привет") + "\r\n\r\n" + cp1251("мир") + "\r\n");
    EXPECT_EQ(readBytes(buffer), cp1251("Привет") + "\r\n" + cp1251("мир") + "\r\n");
    EXPECT_EQ(loadWindow(), nullptr);
}

// Every extension the open dialog offers for pages converts, and a page's links relative to its
// own folder still reach their files (here a style sheet that hides a paragraph).
TEST(HtmlRoad, EveryPageExtensionConverts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeBytes(dir.filePath(QStringLiteral("hide.css")), ".gone { display: none }"));
    const QByteArray page = "<html><head><meta charset=\"utf-8\"><link rel=\"stylesheet\" href=\"hide.css\"></head>"
                            "<body><p>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</p>"
                            "<p class=\"gone\">hidden</p><p>php</p></body></html>";
    // The page's UTF-8 "Привет" comes out as Windows-1251. The paragraph hidden by hide.css, which
    // is found relative to the page's folder, does not appear.
    const QByteArray text = cp1251("Привет") + "\r\n\r\nphp\r\n";
    for (const char* name : {"p.htm", "p.shtml", "p.php", "p.php3", "P.PHP"}) {
        SCOPED_TRACE(name);
        const QString source = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(writeBytes(source, page));
        const QString target = dir.filePath(QStringLiteral("rtbufer.txt"));
        EXPECT_TRUE(HtmlToTextFile(source, target));
        EXPECT_EQ(readBytes(target), text);
        QFile::remove(target);
    }

    // Pages too large to be handed over as they are: read from the file, or from a copy.
    const QByteArray line = QByteArray("\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB0 ").repeated(40); // "строка "
    QByteArray body;
    for (int i = 0; i < 1500; ++i)
        body += "<p>" + QByteArray::number(i) + ' ' + line + "</p>";
    const QByteArray large = "<html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>";
    // The percent-encoded page must exceed 2 << 20 = 2,097,152 bytes. Each Cyrillic byte takes
    // three characters when percent-encoded.
    ASSERT_GT(large.toPercentEncoding().size(), 2 << 20);
    for (const char* name : {"large.html", "large.php"}) {
        SCOPED_TRACE(name);
        const QString source = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(writeBytes(source, large));
        const QString target = dir.filePath(QStringLiteral("rtbufer.txt"));
        EXPECT_TRUE(HtmlToTextFile(source, target));
        const QByteArray got = readBytes(target);
        EXPECT_TRUE(got.startsWith(cp1251("0 строка строка"))) << got.left(40).toStdString();
        // Each paragraph's trailing blank is dropped, so the last line ends "строка\r\n".
        EXPECT_TRUE(got.endsWith(cp1251("\r\n\r\n1499 ") + cp1251("строка ").repeated(39) + cp1251("строка\r\n")))
            << got.right(40).toStdString();
        // 1500 paragraph lines plus the 1499 empty lines between them give 2999 line ends.
        EXPECT_EQ(got.count('\n'), 2999);
        QFile::remove(target);
    }
}

TEST(HtmlRoad, PageScriptsDoNotRunAndCharactersOutside1251BecomeQuestionMarks)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.htm"));
    ASSERT_TRUE(writeBytes(page, "<html><head><meta charset=\"utf-8\"></head><body><p>\xE2\x82\xAC \xE4\xB8\xAD</p>"
                                 "<script>document.body.innerText = 'changed by the page';</script></body></html>"));
    const QString target = dir.filePath(QStringLiteral("rtbufer.txt"));
    EXPECT_TRUE(HtmlToTextFile(page, target));
    // The euro sign is 0x88 in Windows-1251; the CJK character has no code there and becomes '?'.
    // The script's text does not appear, so the script never ran.
    EXPECT_EQ(readBytes(target), "\x88 ?\r\n");
}

TEST(HtmlRoad, PageThatCannotLoadFailsAtOnce)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("rtbufer.txt"));
    ASSERT_TRUE(writeBytes(target, kOldBuffer));
    // A page that is missing fails, and the existing target keeps its old bytes.
    EXPECT_FALSE(HtmlToTextFile(dir.filePath(QStringLiteral("missing.html")), target));
    EXPECT_EQ(readBytes(target), kOldBuffer);
}

TEST(HtmlRoad, CloseWhileLoadingFailsTheRoad)
{
    // A picture that is a named pipe keeps the page loading until something writes to the pipe.
    QTemporaryDir dir;
    const QByteArray pipe = QFile::encodeName(dir.filePath(QStringLiteral("picture.png")));
    // Opening a FIFO for writing with O_NONBLOCK fails until a reader has it open. So a successful
    // open in the poll shows that the page has started to read the picture.
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    const QString page = dir.filePath(QStringLiteral("slow.html"));
    ASSERT_TRUE(writeBytes(page, "<html><body><p>text</p><img src=\"picture.png\"></body></html>"));
    const QString buffer = GetReadBufferPath(QStringLiteral("t"));
    ASSERT_TRUE(writeBytes(buffer, kOldBuffer));
    writeStaleIntermediates();

    int writer = -1; // opened once the browser reads the picture; holds the load until closed
    bool clicked = false;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    // The poll fires during convertHtmlDocument, so that call must process events while it waits.
    // It presses Close once, when the load window is visible and the picture has been asked for,
    // or after 30 s.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (writer < 0)
            writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
        TLoadHTML_* window = loadWindow();
        if (!window || clicked || (writer < 0 && waited.elapsed() < 30000))
            return;
        saveScreenshot(window, "conversion-loadhtml.png");
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Загрузка HTML страницы"));
        EXPECT_EQ(window->Button1->text(), QString::fromUtf8("Закрыть"));
        // The gauge must still be below 100 while loading hangs on the picture.
        EXPECT_LT(window->Gauge1->percentDone(), 100);
        clicked = true;
        window->Button1->click();
    });
    poll.start(20);
    const bool converted = lintora::services::convertHtmlDocument(page, buffer);
    poll.stop();
    EXPECT_GE(writer, 0) << "the page never asked for its picture";
    if (writer >= 0)
        ::close(writer);
    EXPECT_TRUE(clicked);
    // Closing the window fails the road. The old buffer stays as it was, the stale convert buffer
    // is removed, and the window is gone.
    EXPECT_FALSE(converted);
    EXPECT_EQ(readBytes(buffer), kOldBuffer);
    EXPECT_FALSE(QFileInfo::exists(GetConvertBufferPath()));
    EXPECT_EQ(loadWindow(), nullptr);
}
