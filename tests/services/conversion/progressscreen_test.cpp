#include "platform/codepage.h"
#include "services/conversion/documenthost.h"
#include "services/conversion/documentroads.h"
#include "services/conversion/gauge.h"
#include "services/conversion/lqscroll.h"
#include "services/conversion/unicodetagging.h"
#include "services/storage/readsys.h"
#include "testutil.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

TLqScroll_* progressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<TLqScroll_*>(w))
            return window;
    }
    return nullptr;
}

// Share of pixels in a rectangle of the image that are near the colour.
double shareOf(const QImage& image, const QRect& area, const QColor& colour)
{
    int near = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ++all;
            if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40
                && std::abs(c.blue() - colour.blue()) < 40)
                ++near;
        }
    }
    return all ? double(near) / all : 0;
}

// Shown, and its first paint reached the display (the paint follows the expose at once).
bool exposed(const QWidget* w)
{
    return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

// The progress window's pixels on screen.
QImage shotOf(TLqScroll_* w)
{
    const QPoint origin = w->mapToGlobal(QPoint(0, 0));
    // The window has painted; let the display server catch up before reading its pixels.
    QGuiApplication::sync();
    return w->screen()->grabWindow(0, origin.x(), origin.y(), w->width(), w->height()).toImage();
}

// Calls probe every few milliseconds while the event loop runs, as the roads let it run.
class Probe {
public:
    explicit Probe(std::function<void()> probe)
    {
        QObject::connect(&m_timer, &QTimer::timeout, std::move(probe));
        m_timer.start(10);
    }

private:
    QTimer m_timer;
};

}

// The document host takes seconds: the progress window is on screen, painted, the whole time it
// runs, its gauge showing that work goes on (a green block that moves), and gone when the road is
// done.
TEST(ProgressScreen, ShownWhileTheDocumentHostConverts)
{
    if (lintora::services::documentHostProgram().isEmpty())
        GTEST_SKIP() << "no document host installed";
    const QString buffer = GetReadBufferPath(QStringLiteral("t"));
    QList<QImage> shots;
    int firstBlockAt = 0;
    QRect strip, gauge;
    {
        const Probe probe([&] {
            TLqScroll_* w = progressWindow();
            // Until the host is done, nothing is written to "ubufer.txt". A shown window is painted
            // once the display server has exposed it, which on a busy machine may come later.
            if (!w || !exposed(w) || QFileInfo::exists(GetUnicodeBufferPath()))
                return;
            // The second look once the block has moved well away from where the first saw it.
            const int blockAt = w->Gauge1->busyBlock().left();
            if (shots.size() == 2 || (!shots.isEmpty() && std::abs(blockAt - firstBlockAt) < 60))
                return;
            shots << shotOf(w);
            firstBlockAt = blockAt;
            strip = QRect(w->Panel2->mapTo(w, QPoint(0, 0)), w->Panel2->size());
            gauge = QRect(w->Gauge1->mapTo(w, QPoint(0, 0)), w->Gauge1->size());
        });
        EXPECT_EQ(lintora::services::convertDocument(
                      lintora::test::fixture(LINTORA_FIXTURES_DIR, QStringLiteral("privet.doc")), buffer, false),
                  lintora::services::ConversionResult::Converted);
    }
    EXPECT_EQ(progressWindow(), nullptr);
    ASSERT_EQ(shots.size(), 2) << "no progress window, or no second look at it, while the host ran";
    QDir().mkpath(QStringLiteral(LINTORA_SCREENSHOT_DIR));
    shots.first().save(QStringLiteral(LINTORA_SCREENSHOT_DIR "/conversion-progress-word.png"));
    shots.last().save(QStringLiteral(LINTORA_SCREENSHOT_DIR "/conversion-progress-word-later.png"));
    for (const QImage& shot : shots) {
        EXPECT_GT(shareOf(shot, strip, Qt::blue), 0.6);
        EXPECT_GT(shareOf(shot, QRect(0, 0, 442, 1), Qt::black), 0.95);
        // A block of about a quarter of the gauge, the rest white.
        EXPECT_NEAR(shareOf(shot, gauge, QColor(0, 128, 0)), 0.25, 0.05);
    }
    EXPECT_NE(shots.first().copy(gauge), shots.last().copy(gauge)) << "the block moves while the host works";
}

// A plain text shows the window once its copy has run longer than the delay, and not before.
TEST(ProgressScreen, PlainTextShowsTheWindowOnceItTakesLonger)
{
    QTemporaryDir dir;
    const QString buffer = GetReadBufferPath(QStringLiteral("t"));
    const QString text = lintora::test::put(dir.filePath(QStringLiteral("large.txt")),
                                            QByteArray("word  ").repeated(500000) + "\r\n");
    using std::chrono::hours;
    using std::chrono::milliseconds;
    for (const milliseconds delay : {milliseconds(0), milliseconds(hours(1))}) {
        SCOPED_TRACE(delay.count());
        lintora::services::setConversionProgressDelay(delay);
        QImage shot;
        {
            const Probe probe([&] {
                if (TLqScroll_* w = progressWindow(); w && w->isVisible() && shot.isNull())
                    shot = shotOf(w);
            });
            EXPECT_EQ(lintora::services::convertDocument(text, buffer, false),
                      lintora::services::ConversionResult::Converted);
        }
        EXPECT_EQ(shot.isNull(), delay.count() > 0);
        EXPECT_EQ(progressWindow(), nullptr);
        EXPECT_EQ(lintora::test::readBytes(buffer).left(12), "word word wo");
    }
    lintora::services::setConversionProgressDelay(milliseconds(500));
}

// What the screen shows halfway through a conversion, which does not run the event loop.
TEST(ProgressScreen, PaintsWhileTheConversionHoldsTheThread)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("ubufer.txt"));
    QByteArray utf16("\xFF\xFE", 2);
    for (int i = 0; i < 100000; ++i)
        utf16.append("\x1F\x04\x20\x00", 4);
    ASSERT_TRUE(lintora::test::writeBytes(source, utf16));

    QImage shot;
    QRect gauge, strip;
    lintora::services::ConversionProgress progress;
    progress.show = [] { ShowConversionProgress(); };
    progress.update = [&](qint64 total, qint64 position) {
        UpdateConversionProgress(total, position);
        if (position != total / 2)
            return;
        TLqScroll_* w = progressWindow();
        ASSERT_NE(w, nullptr);
        const QPoint origin = w->mapToGlobal(QPoint(0, 0));
        // The window has painted; let the display server catch up before reading its pixels.
        QGuiApplication::sync();
        shot = w->screen()->grabWindow(0, origin.x(), origin.y(), w->width(), w->height()).toImage();
        gauge = QRect(w->Gauge1->mapTo(w, QPoint(0, 0)), w->Gauge1->size());
        strip = QRect(w->Panel2->mapTo(w, QPoint(0, 0)), w->Panel2->size());
    };
    progress.close = [] { CloseConversionProgress(); };
    ASSERT_TRUE(lintora::services::unicodeFileToTaggedText(source, dir.filePath(QStringLiteral("rtbufer.txt")),
                                                           progress));
    EXPECT_EQ(progressWindow(), nullptr);

    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(QStringLiteral(LINTORA_SCREENSHOT_DIR));
    shot.save(QStringLiteral(LINTORA_SCREENSHOT_DIR "/conversion-progress.png"));
    ASSERT_EQ(shot.size(), QSize(442, 73));
    // The strip is blue behind its white text; the gauge is filled green up to about half, white after.
    EXPECT_GT(shareOf(shot, strip, Qt::blue), 0.6);
    const QRect filled(gauge.left() + 4, gauge.top() + 4, gauge.width() / 2 - 40, 6);
    const QRect empty(gauge.left() + gauge.width() / 2 + 40, gauge.top() + 4, gauge.width() / 2 - 44, 6);
    EXPECT_GT(shareOf(shot, filled, QColor(0, 128, 0)), 0.95);
    EXPECT_GT(shareOf(shot, empty, Qt::white), 0.95);
    // Black frame of one pixel.
    EXPECT_GT(shareOf(shot, QRect(0, 0, 442, 1), Qt::black), 0.95);
}
