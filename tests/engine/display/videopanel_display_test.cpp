// What the display shows: shown texts, the end of the text, handlers that call back into the panel,
// the running line of characters, properties and their events.
#include "display/videopanel_testkit.h"
#include "inkgaps.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QResizeEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lintora::test::cp;
using lintora::test::isUniform;
using lintora::test::PanelHarness;
using lintora::test::panelTimer;
using P = TVideoPanelProbe;

namespace {

const char* const EndMessage = "Чтение текста окончено!";

// The picture a fresh panel of that size shows for a text given to ShowText.
QImage shownTextPicture(const QByteArray& text, QSize size)
{
    PanelHarness h(size);
    h.panel->ShowText(text);
    return P::image(*h.panel).copy();
}

void resizePanel(TVideoPanel& panel, QSize size)
{
    panel.resize(size);
    if (!panel.isVisible()) {
        QResizeEvent event(size, panel.size());
        QCoreApplication::sendEvent(&panel, &event);
    }
}

// The owning window's handling of the end of the text: the end message, then stop, from inside
// the fetch tick. The last unit is shown for its dwell first; the end is reported once; the
// message stays over later ticks, repaints and resizes.
TEST(Panel, EndOfTextShowsTheMessageOnce)
{
    for (int mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        PanelHarness h;
        h.panel->Settings().DisplayMode = mode;
        h.panel->Settings().GroupingRule = grTwoWords;
        h.panel->Settings().Delay = 30;
        h.open("w1 w2 w3 w4 w5");
        int ends = 0;
        int endBufers = 0;
        bool lastUnitShown = false;
        h.source.OnEndBufer = [&](QObject*) { ++endBufers; };
        h.source.OnReadTextFile = [&](QObject* sender, bool read, qint64, qint64) {
            EXPECT_EQ(sender, &h.source);
            if (read)
                return;
            ++ends;
            const QByteArray last = mode == dmAppearCentre ? "w5  " : mode == dmRunningChars ? "#&0025" : "w5";
            lastUnitShown = P::pending(*h.panel) == last && P::drawnSerial(*h.panel) == P::pendingSerial(*h.panel)
                            && !P::fetchBlocked(*h.panel);
            h.panel->ShowText(cp(EndMessage));
            h.panel->Stop();
        };
        h.panel->Start();
        ASSERT_TRUE(h.panel->TimeTest());
        for (int i = 0; i < 300; ++i) {
            h.panel->FetchTick();
            if (h.panel->TimeTest())
                h.panel->ShowTick();
        }
        EXPECT_EQ(ends, 1);
        EXPECT_TRUE(lastUnitShown);
        EXPECT_FALSE(h.panel->TimeTest());
        if (mode != dmRunningChars) {
            EXPECT_EQ(endBufers, 1);
        }

        EXPECT_EQ(P::image(*h.panel), shownTextPicture(cp(EndMessage), QSize(400, 200)));
        // Fetch ticks after the stop, a redraw and a resize keep the message.
        for (int i = 0; i < 50; ++i)
            h.panel->FetchTick();
        h.panel->Redraw();
        resizePanel(*h.panel, QSize(300, 150));
        EXPECT_EQ(P::image(*h.panel), shownTextPicture(cp(EndMessage), QSize(300, 150)));
        EXPECT_EQ(ends, 1);

        // Starting again at the end reports the end once more.
        h.panel->Start();
        for (int i = 0; i < 50; ++i)
            h.step();
        EXPECT_EQ(ends, 2);
    }
}

// With its own timers the panel reads to the end. While the show timer runs at the fetch period,
// the fetch steps ride on the show steps; after a stop the fetch timer runs on its own again.
TEST(Panel, ReadsWithItsTimers)
{
    PanelHarness h;
    h.window->show();
    h.panel->SetInterval(1);
    h.open("w1 w2 w3 w4 w5");
    bool ended = false;
    std::vector<QByteArray> words;
    h.source.OnReadBufer = [&](QObject*, const QByteArray& text, qint64, qint64) { words.push_back(text); };
    h.source.OnReadTextFile = [&](QObject*, bool read, qint64, qint64) {
        if (read)
            return;
        ended = true;
        h.panel->ShowText(cp(EndMessage));
        h.panel->Stop();
    };
    auto* fetch = panelTimer(*h.panel, "FetchTimer");
    h.panel->Start();
    EXPECT_FALSE(fetch->isEnabled());
    const QDeadlineTimer deadline(30000);
    while (!ended && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(ended);
    EXPECT_EQ(words, (std::vector<QByteArray>{"w1", "w2", "w3", "w4", "w5"}));
    EXPECT_FALSE(h.panel->TimeTest());
    EXPECT_TRUE(fetch->isEnabled());
    EXPECT_EQ(h.panel->grab().toImage().convertToFormat(QImage::Format_RGB32),
              shownTextPicture(cp(EndMessage), QSize(400, 200)));

    h.panel->SetInterval(100);
    h.panel->Start();
    EXPECT_TRUE(fetch->isEnabled());
    h.panel->SetInterval(1);
    EXPECT_FALSE(fetch->isEnabled());
}

// The end handler closes the window, which deletes the panel, from inside the fetch tick.
TEST(Panel, HandlerMayDeleteThePanel)
{
    for (int mode : {dmAppearCentre, dmMoveUp, dmRunningChars}) {
        SCOPED_TRACE(mode);
        PanelHarness h;
        h.panel->Settings().DisplayMode = mode;
        h.panel->Settings().CharsPerStep = 3;
        h.open("w1 w2");
        h.source.OnReadTextFile = [&](QObject*, bool read, qint64, qint64) {
            if (!read)
                h.window.reset();
        };
        for (int i = 0; i < 100 && h.panel; ++i)
            h.step();
        EXPECT_TRUE(h.panel.isNull());
    }
}

// A handler that unlinks the text source from inside the fetch tick ends that tick's fetching.
TEST(Panel, HandlerMayUnlinkTheSource)
{
    PanelHarness h;
    h.panel->Settings().DisplayMode = dmRunningChars;
    h.panel->Settings().CharsPerStep = 5;
    h.open("abc def. ghi");
    h.source.OnEndBufer = [&](QObject*) { h.panel->SetReadTextFile(nullptr); };
    for (int i = 0; i < 20; ++i)
        h.step();
    EXPECT_EQ(h.panel->ReadTextFile(), nullptr);
    EXPECT_EQ(P::running(*h.panel).size(), 0u);
}

// ShowText draws at once in every mode and stops the show timer; a jump's text stays until the
// next unit is drawn, which replaces it.
TEST(Panel, ShownTextStaysUntilTheNextUnit)
{
    for (int mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        PanelHarness h;
        h.panel->Settings().DisplayMode = mode;
        h.open("w1 w2 w3 w4 w5 w6");
        h.units(2);
        h.panel->Start();
        const QByteArray portion = cp("Текст части после перехода");
        h.panel->ShowText(portion);
        EXPECT_FALSE(h.panel->TimeTest());
        const QImage text = shownTextPicture(portion, QSize(400, 200));
        EXPECT_EQ(P::image(*h.panel), text);
        h.panel->FetchTick();
        h.panel->Redraw();
        EXPECT_EQ(P::image(*h.panel), text);

        h.panel->Start();
        h.units(1);
        h.panel->ShowTick();
        EXPECT_FALSE(P::showingText(*h.panel));
        EXPECT_NE(P::image(*h.panel), text);
    }
}

// An expose only copies the picture: it draws nothing again.
TEST(Panel, PaintCopiesThePicture)
{
    PanelHarness h;
    h.window->show();
    h.panel->ShowText(cp("Слово"));
    const QImage picture = P::image(*h.panel).copy();
    ClearLines(P::layout(*h.panel).Lines);
    h.panel->Settings().ColorText = 0x0000FF;
    const QImage grabbed = h.panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(grabbed, picture);
    EXPECT_EQ(P::image(*h.panel), picture);
}

// The picture keeps its memory over resizes: after the panel shrank and grew again, the picture
// and what a paint copies equal those of a fresh panel of the same size.
TEST(Panel, PictureFollowsResizes)
{
    const QByteArray text = cp("Слово и еще слова");
    PanelHarness h;
    h.window->resize(600, 400);
    h.window->show();
    for (const QSize size : {QSize(400, 200), QSize(150, 90), QSize(520, 310), QSize(1, 1), QSize(400, 200)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        resizePanel(*h.panel, size);
        h.panel->ShowText(text);
        const QImage fresh = shownTextPicture(text, size);
        EXPECT_EQ(P::image(*h.panel), fresh);
        EXPECT_EQ(h.panel->grab().toImage().convertToFormat(QImage::Format_RGB32), fresh);
    }
}

// A change of the record's font lays out again what is on display, in every mode and for a shown
// text: the picture is that of a panel that had the new font from the start, and the words keep
// the word gap between them (no overlap after the font grew, no wide gaps after it shrank).
TEST(Panel, AFontChangeLaysOutWhatIsOnDisplayAgain)
{
    constexpr int Gap = 24;
    constexpr int ShownText = -1;
    const struct {
        const char* name;
        int32_t from;
        int32_t to;
    } changes[] = {{"grown", -14, -36}, {"shrunk", -36, -14}};
    // Reads the text to its end in Mode (or shows the end message) with a font of that height.
    const auto readWith = [](PanelHarness& h, int Mode, int32_t height) {
        TDisplaySettings& s = h.panel->Settings();
        s.Font.lfHeight = height;
        s.Hhag = Gap;
        h.panel->SetHhag(Gap);
        s.GroupingRule = grSentence;
        s.DisplayMode = Mode == ShownText ? dmAppearCentre : Mode;
        h.open(cp("один два три."));
        if (Mode == ShownText) {
            h.panel->ShowText(cp(EndMessage));
            return;
        }
        h.panel->Start();
        for (int i = 0; i < 40; ++i)
            h.step();
        h.panel->Stop();
    };
    for (const auto& change : changes) {
        for (int mode = ShownText; mode <= dmRunningChars; ++mode) {
            SCOPED_TRACE(testing::Message() << change.name << ", mode " << mode);
            const QSize size(700, 200);
            PanelHarness changed(size);
            readWith(changed, mode, change.from);
            changed.panel->Settings().Font.lfHeight = change.to;
            changed.panel->Redraw();
            PanelHarness fresh(size);
            readWith(fresh, mode, change.to);
            fresh.panel->Redraw();
            const QImage picture = P::image(*changed.panel);
            EXPECT_EQ(picture, P::image(*fresh.panel));
            if (mode == ShownText || mode == dmAppearCentre || mode == dmRunningWords) {
                const std::vector<int> gaps = lintora::test::inkGaps(picture, Gap / 2);
                EXPECT_EQ(gaps.size(), 2u);
                for (const int gap : gaps) {
                    EXPECT_LE(gap, Gap + 12);
                }
            }
        }
    }
}

// Mode 5 on a display 200 pixels wide: the line grows until it measures 175 pixels, then drops
// one character at the front for each one added. Characters handed out without a tag (a default
// script without one) keep the line in step as well.
TEST(Panel, RunningCharactersKeepStep)
{
    for (uint8_t charset : {204, 238}) {
        SCOPED_TRACE(int(charset));
        PanelHarness h(QSize(200, 100));
        h.panel->Settings().DisplayMode = dmRunningChars;
        h.panel->SetCharset(charset);
        h.open(cp("Бегущая строка идёт по символам, один за другим, и не сбивается с шага ни на миг."));
        const auto& line = P::running(*h.panel);
        size_t longest = 0;
        bool full = false;
        int widthAtFull = 0;
        for (int i = 0; i < 150; ++i) {
            const size_t before = line.size();
            const uint64_t serial = P::pendingSerial(*h.panel);
            h.step();
            const TStroka& entry = P::layout(*h.panel).Lines.entry(RunningCharsEntry);
            if (P::pendingSerial(*h.panel) == serial || P::pending(*h.panel).isEmpty())
                continue;
            if (!full && line.size() == before) {
                full = true;
                widthAtFull = entry.width;
            }
            if (full) {
                EXPECT_EQ(line.size(), before) << i;
            } else {
                EXPECT_EQ(line.size(), before + 1) << i;
                EXPECT_LT(entry.width, 175) << i;
            }
            longest = std::max(longest, line.size());
            // The drawn text is whole cells: a tag and one character each.
            EXPECT_EQ(entry.text.size(), qsizetype(line.size()) * 6);
            for (qsizetype at = 0; at < entry.text.size(); at += 6)
                ASSERT_TRUE(entry.text.mid(at, 2) == "#&") << i;
        }
        EXPECT_TRUE(full);
        EXPECT_GE(widthAtFull, 175);
        EXPECT_GT(longest, 5u);
        EXPECT_FALSE(isUniform(P::image(*h.panel)));
    }
}

// Colour and margin setters store into the record and raise their events with the record's
// values; ApplySettings goes through them and sets the default script.
TEST(Panel, PropertiesAndEvents)
{
    PanelHarness h;
    std::vector<std::string> log;
    h.panel->OnSetColor = [&](QObject* s, TColor panel, TColor line, bool visible) {
        EXPECT_EQ(s, h.panel.data());
        log.push_back("color " + std::to_string(panel) + " " + std::to_string(line) + " " + std::to_string(visible));
    };
    h.panel->OnLTWHPosition = [&](QObject* s, int l, int t, int r, int b) {
        EXPECT_EQ(s, h.panel.data());
        log.push_back("ltwh " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) + " "
                      + std::to_string(b));
    };
    h.panel->SetColorLine(0x112233);
    h.panel->SetVisibleLine(true);
    h.panel->SetColorPanel(0x00FF00);
    h.panel->SetLeftPosition(4);
    h.panel->SetBottomPosition(7);
    EXPECT_EQ(log, (std::vector<std::string>{"color 16777215 1122867 0", "color 16777215 1122867 1",
                                             "color 65280 1122867 1", "ltwh 4 0 0 0", "ltwh 4 0 0 7"}));
    const TDisplaySettings& s = h.panel->Settings();
    EXPECT_EQ(s.ColorLine, 0x112233);
    EXPECT_EQ(s.VisibleLine, 1);
    EXPECT_EQ(s.ColorPanel, 0x00FF00);
    EXPECT_EQ(s.LeftPosition, 4);
    EXPECT_EQ(s.BottomPosition, 7);
    EXPECT_EQ(P::image(*h.panel).pixel(0, 0), qRgb(0, 255, 0));

    log.clear();
    TDisplaySettings& record = h.panel->Settings();
    record.ColorPanel = 0x0000FF;
    record.LeftPosition = 1;
    record.TopPosition = 2;
    record.RightPosition = 3;
    record.BottomPosition = 4;
    record.Font.lfCharSet = 0;
    h.panel->ApplySettings();
    EXPECT_EQ(log, (std::vector<std::string>{"color 255 1122867 1", "ltwh 1 0 0 7", "ltwh 1 2 0 7", "ltwh 1 2 3 7",
                                             "ltwh 1 2 3 4"}));
    EXPECT_EQ(h.panel->ColorPanel(), 0x0000FF);
    EXPECT_EQ(GetDefaultCharset(P::layout(*h.panel)), 0);
    // The source tags untagged characters with the new default script.
    h.open("xy");
    QByteArray chars;
    int count = 1;
    ASSERT_TRUE(h.source.GetNextChars(chars, count));
    ASSERT_TRUE(h.source.GetNextChars(chars, count));
    EXPECT_EQ(chars, "#&001x");
}

// Start and TimeTest need a linked source with an open file; Stop also stops the source's time.
TEST(Panel, StartNeedsAnOpenFile)
{
    PanelHarness h;
    h.panel->Start();
    EXPECT_FALSE(h.panel->TimeTest());
    h.panel->SetTimeTest(true);
    EXPECT_FALSE(h.panel->TimeTest());

    h.open("w1");
    h.panel->SetTimeTest(true);
    EXPECT_TRUE(h.panel->TimeTest());
    EXPECT_TRUE(h.source.TimerIndicatorEnabled());
    h.panel->Stop();
    EXPECT_FALSE(h.panel->TimeTest());
    EXPECT_FALSE(h.source.TimerIndicatorEnabled());

    h.panel->SetReadTextFile(nullptr);
    h.panel->SetTimeTest(true);
    EXPECT_FALSE(h.panel->TimeTest());
    h.panel->ClearDisplay();
    h.panel->FetchTick();
}

}
