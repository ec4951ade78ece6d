/*
 * Tests the conversion progress window through the free functions ShowConversionProgress,
 * UpdateConversionProgress and CloseConversionProgress, finding the window by scanning top-level
 * widgets for a TLqScroll_. The tests expect at most one window between a show and its close, and
 * expect an update or close with no window open to change nothing. Other tests check the gauge's
 * busy mode before a share is known, how often it repaints, that the window exists while
 * UnicodeFileToTaggedText runs, texts translated through the fake hook, and clipboard text saved
 * as Windows-1251 with CR LF.
 */
#include "fakehook.h"
#include "platform/codepage.h"
#include "services/language/lqzml.h"
#include "services/conversion/textfiles.h"
#include "services/conversion/conversion.h"
#include "services/conversion/gauge.h"
#include "services/conversion/lqscroll.h"
#include "testutil.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using lintora::test::hexBytes;
using lintora::test::readBytes;
using lintora::test::writeBytes;

namespace {

// Collects every top-level TLqScroll_ rather than stopping at the first, so a test can tell one
// window from several.
QList<TLqScroll_*> progressWindows()
{
    QList<TLqScroll_*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<TLqScroll_*>(w))
            found << window;
    }
    return found;
}

// Counts the paint events reaching the watched widget; returning false passes each event on, so
// counting never suppresses a paint.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

}

// A second Show while a window is open must not add another, and after Close, a further Close or
// Update must neither fail nor bring a window back.
TEST(ProgressWindow, OneWindowFromShowToClose)
{
    ShowConversionProgress();
    ShowConversionProgress();
    const QList<TLqScroll_*> windows = progressWindows();
    ASSERT_EQ(windows.size(), 1);
    TLqScroll_* w = windows.first();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(w->size(), QSize(442, 73));
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Подготовка документа к чтению"));
    EXPECT_EQ(w->Panel2->text(), QString::fromUtf8("Подготовка текста"));
    EXPECT_EQ(w->Panel2->height(), 25);
    // The gauge takes the height left under the 25-pixel strip and a one-pixel frame at top and
    // bottom: 73 - 2 - 25 = 46, give or take one.
    EXPECT_NEAR(w->Gauge1->height(), 73 - 2 - 25, 1);
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    // The window is expected centred on the primary screen, off by at most 4 pixels summed over
    // both axes.
    EXPECT_LE((w->geometry().center() - centre).manhattanLength(), 4);

    // 50 of 200 gives 25 percent; the gauge keeps the total as its maximum and the position as its
    // progress.
    UpdateConversionProgress(200, 50);
    EXPECT_EQ(w->Gauge1->maxValue(), 200);
    EXPECT_EQ(w->Gauge1->progress(), 50);
    EXPECT_EQ(w->Gauge1->percentDone(), 25);

    CloseConversionProgress();
    EXPECT_TRUE(progressWindows().isEmpty());
    // These calls find no window open and must not reopen one.
    CloseConversionProgress();
    UpdateConversionProgress(10, 5);
    EXPECT_TRUE(progressWindows().isEmpty());
}

// Until a step reports a share (the document host reports none), the gauge shows that work goes
// on: a green block that runs across it while the event loop lets timers and paints through, and no
// percentage; the first share ends that.
TEST(ProgressWindow, BusyUntilAShareIsKnown)
{
    ShowConversionProgress();
    const QList<TLqScroll_*> windows = progressWindows();
    ASSERT_EQ(windows.size(), 1);
    lintora::services::Gauge* gauge = windows.first()->Gauge1;
    EXPECT_TRUE(gauge->isBusy());
    // Grabs the gauge and lists the columns whose pixel in row 2 is exactly (0,128,0), which gives
    // the horizontal extent of the green block or fill.
    const auto greenColumns = [gauge] {
        const QImage image = gauge->grab().toImage();
        QList<int> columns;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, 2) == QColor(0, 128, 0))
                columns << x;
        return columns;
    };
    const QList<int> first = greenColumns();
    ASSERT_FALSE(first.isEmpty());
    // The busy block is about a quarter of the gauge wide, within 2 columns.
    EXPECT_NEAR(first.size(), gauge->width() / 4, 2);
    // The block moves on its own (the conversion lets timer and paint events through).
    QElapsedTimer clock;
    clock.start();
    // Runs the event loop in slices of up to 20 ms, without user input or socket events, until the
    // block has moved or 10 seconds have passed, so a stalled animation fails instead of hanging.
    while (greenColumns() == first && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers, 20);
    EXPECT_NE(greenColumns(), first);

    // The first known share, even zero, ends busy mode.
    UpdateConversionProgress(200, 0);
    EXPECT_FALSE(gauge->isBusy());
    EXPECT_TRUE(greenColumns().isEmpty()) << "0 % of a known share fills nothing";
    UpdateConversionProgress(200, 100);
    // 100 of 200 fills exactly half the width.
    EXPECT_EQ(greenColumns().size(), gauge->width() / 2);
    CloseConversionProgress();
}

TEST(ProgressWindow, TextsInTheInterfaceLanguage)
{
    using lintora::test::FakeHook;
    // The hook is installed only for this object's lifetime; its table maps the Windows-1251 bytes
    // of each Russian text to the English answer.
    const lintora::test::InstalledFakeHook hook;
    FakeHook::answers.insert(lintora::platform::cp1251("Подготовка документа к чтению"), "Preparing the document");
    FakeHook::answers.insert(lintora::platform::cp1251("Подготовка текста"), "Preparing the text");
    FakeHook::answers.insert(lintora::platform::cp1251("Текст в файлах"), "Text files");
    ShowConversionProgress();
    const QList<TLqScroll_*> windows = progressWindows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows.first()->windowTitle(), QStringLiteral("Preparing the document"));
    EXPECT_EQ(windows.first()->Panel2->text(), QStringLiteral("Preparing the text"));
    CloseConversionProgress();
    // The open-file filter's description goes through the same hook; the extension list after it
    // stays as it was.
    EXPECT_TRUE(GetOpenFilter().startsWith(QStringLiteral("Text files TXT,DOC,RTF,HTML,SHML,PHP|")));
}

TEST(ProgressWindow, GaugePaintsOnceForEachPercentage)
{
    ShowConversionProgress();
    ASSERT_EQ(progressWindows().size(), 1);
    // Installed after the show, so the paints of showing the window are not counted.
    PaintCounter counter;
    progressWindows().first()->Gauge1->installEventFilter(&counter);
    const qint64 total = 20000;
    // Positions run from 0 to 19999, so the percentage passes 0 to 99 and changes once every 200
    // steps; the bound of 105 leaves room for a few extra paints but fails if every step
    // repainted.
    for (qint64 position = 0; position < total; ++position)
        UpdateConversionProgress(total, position);
    // Each of the 99 changes paints at once, without the event loop; the other steps paint nothing.
    EXPECT_GE(counter.paints, 99);
    EXPECT_LE(counter.paints, 105);
    CloseConversionProgress();
}

TEST(ProgressWindow, ShownWhileAFileIsConvertedAndClosedAfter)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("ubufer.txt"));
    const QString target = dir.filePath(QStringLiteral("rtbufer.txt"));
    QByteArray utf16 = hexBytes("FF FE");
    for (int i = 0; i < 5000; ++i)
        utf16 += hexBytes("1F 04 20 00 61 00");
    ASSERT_TRUE(writeBytes(source, utf16));

    // Paint and timer events get through while the conversion holds the thread.
    int windowsSeen = -1;
    // A 0 ms single shot can only run if the conversion lets events through; it records how many
    // windows exist at that moment, so 1 shows the window was open mid-conversion.
    QTimer::singleShot(0, [&windowsSeen] { windowsSeen = static_cast<int>(progressWindows().size()); });
    EXPECT_TRUE(UnicodeFileToTaggedText(source, target));
    EXPECT_EQ(windowsSeen, 1);
    EXPECT_TRUE(progressWindows().isEmpty());
    EXPECT_TRUE(readBytes(target).startsWith("#&002\xCF #&001#&001" "a#&002\xCF #&001#&001" "a"));

    // A missing source shows nothing.
    EXPECT_FALSE(UnicodeFileToTaggedText(dir.filePath(QStringLiteral("missing.txt")), target));
    EXPECT_TRUE(progressWindows().isEmpty());
}

// Each case first writes a longer old buffer, so matching only the expected bytes also proves the
// file was truncated; an empty clipboard still yields a lone CR LF.
TEST(ClipboardText, WrittenAsWindows1251WithCrLf)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("rbufert.txt"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    struct Case {
        const char* what;
        QString text;
        QByteArray buffer;
    } cases[] = {
        {"an empty clipboard", QString(), hexBytes("0D 0A")},
        {"line ends become CR LF", QString::fromUtf8("a\nб\r\n\nв"), "a\r\n\xE1\r\n\r\n\xE2\r\n"},
        {"doubled blanks stay", QStringLiteral("x   y"), "x   y\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty-text case clears the clipboard rather than setting an empty string.
        if (c.text.isEmpty())
            clipboard->clear();
        else
            clipboard->setText(c.text);
        ASSERT_TRUE(writeBytes(target, "an older, longer reading buffer\r\n"));
        EXPECT_TRUE(SaveClipboardText(target));
        EXPECT_EQ(readBytes(target), c.buffer);
    }
}
