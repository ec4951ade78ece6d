// Words that mix Latin and Cyrillic, as a Word document gives them, read in lintora's main window
// on a real X server in every display mode: each part is drawn in its own script, so the words
// look as the same words of a plain text do. Screenshots go to build/screenshots/.
//
// fixtures/mixed.doc was written by the document host:
//   soffice --headless --infilter="Text (encoded):UTF8" --convert-to doc mixed.txt
// from a text file holding "Смешанные слова: PDF-файл, USB-порт и e-mail-адрес."
#include "apptestkit.h"
#include "inkmatch.h"
#include "testutil.h"

#include "app/mainwindow/tmflintora.h"
#include "display/videopanel_testkit.h"
#include "engine/taggedtext.h"
#include "services/conversion/documenthost.h"
#include "services/storage/settingsfile.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lintora::test;

namespace {

// Everything the display holds of the text, tags removed.
QByteArray heldText(TVideoPanel& video)
{
    TLayoutState& layout = TVideoPanelProbe::layout(video);
    QByteArray held = layout.CurrentLine.text + '|' + TVideoPanelProbe::pending(video) + '|'
        + TVideoPanelProbe::running(video).tagged();
    for (int i = 1; i <= layout.Lines.usedCount(); ++i)
        held += '|' + layout.Lines.entry(i).text;
    return RemoveScriptTags(held);
}

// The display area on the screen, as a screenshot shows it.
QImage displayOnScreen(TVideoPanel& video, const QString& name)
{
    settle(200);
    const QRect area(video.mapToGlobal(video.contentsRect().topLeft()), video.contentsRect().size());
    return saveScreen(QStringLiteral(LINTORA_SCREENSHOT_DIR "/mixedscript_") + name + QStringLiteral(".png"), area);
}

struct Reading {
    std::vector<QImage> units; // the display's picture each time it drew a new unit that shows something
    QImage shot;               // the screen when the display first held the word "адрес"
};

// Reads the open text from its start in Mode, stepping the display, up to its end.
Reading readThrough(TMFLintora& w, int mode, const QString& shotName)
{
    Reading r;
    TVideoPanel& video = *w.Controller().Widgets().VideoPanel1;
    video.Settings().DisplayMode = mode;
    video.ClearText();
    w.Controller().ReadTextFile1().GoToIndex(-1);
    video.Start();
    uint64_t drawn = TVideoPanelProbe::drawnSerial(video);
    for (int i = 0; i < 20000 && video.TimeTest(); ++i) {
        video.ShowTick();
        if (TVideoPanelProbe::drawnSerial(video) != drawn) {
            drawn = TVideoPanelProbe::drawnSerial(video);
            // An empty unit (a new block's empty word, a word of tags only) shows nothing.
            if (inkCount(TVideoPanelProbe::image(video)) > 0)
                r.units.push_back(TVideoPanelProbe::image(video).copy());
            if (r.shot.isNull() && heldText(video).contains(cp("адрес"))) {
                video.Stop();
                r.shot = displayOnScreen(video, shotName);
                video.Start();
            }
        }
        video.FetchTick();
    }
    return r;
}

}

TEST(MixedScriptOnScreen, WordsOfTwoScriptsLookAsThoseOfAPlainTextInEveryMode)
{
    if (lintora::services::documentHostProgram().isEmpty())
        GTEST_SKIP() << "no document host installed";
    OwnDataFolder data;
    QTemporaryDir docs;
    TDisplaySettings s = DefaultDisplaySettings();
    s.Delay = 0;
    s.PauseCapital = 0;
    s.PauseComma = 0;
    s.PauseSentenceEnd = 0;
    s.LineCount = 3;
    // The display takes the window's width.
    s.ShowSpeedPanel = 0;
    s.LeftPosition = 10;
    put(data.file(QStringLiteral("ssread.dat")), settingsBytes(s));
    TMFLintora w(true);
    MessageBoxCatcher catcher;
    w.setGeometry(0, 0, 780, 600); // whole on the test's screen
    w.show();
    settle();
    auto& c = w.Controller();

    // The document's words as its conversion tags them, then the same words as a plain text.
    ASSERT_TRUE(c.OpenDocument(fixture(LINTORA_FIXTURES_DIR, QStringLiteral("mixed.doc"))));
    const QByteArray tagged = readBytes(c.ReadTextFile1().FileName());
    ASSERT_TRUE(tagged.contains("PDF-#&002" + cp("файл,"))) << tagged.toStdString();
    ASSERT_TRUE(tagged.contains("USB-#&002" + cp("порт"))) << tagged.toStdString();
    const QString plain = put(docs.filePath(QStringLiteral("plain.txt")), RemoveScriptTags(tagged));

    const struct {
        int mode;
        const char* name;
    } modes[] = {{dmAppearCentre, "mode0"}, {dmMoveUp, "mode1"},        {dmMoveDown, "mode2"},
                 {dmPages, "mode3"},        {dmRunningWords, "mode4"}, {dmRunningChars, "mode5"}};
    std::vector<Reading> fromDoc;
    for (const auto& m : modes)
        fromDoc.push_back(readThrough(w, m.mode, QString::fromLatin1(m.name) + QStringLiteral("_doc")));
    // A jump shows the portion's text with its tags.
    c.ReadTextFile1().GoToIndex(0);
    const QImage jumpDoc = displayOnScreen(*c.Widgets().VideoPanel1, QStringLiteral("jump_doc"));

    ASSERT_TRUE(c.OpenDocument(plain));
    std::vector<Reading> fromPlain;
    for (const auto& m : modes)
        fromPlain.push_back(readThrough(w, m.mode, QString::fromLatin1(m.name) + QStringLiteral("_plain")));
    c.ReadTextFile1().GoToIndex(0);
    const QImage jumpPlain = displayOnScreen(*c.Widgets().VideoPanel1, QStringLiteral("jump_plain"));
    EXPECT_TRUE(catcher.boxes().isEmpty()) << catcher.boxes().join(QLatin1Char('\n')).toStdString();

    // Where the parts of a word meet, one of them may fall a pixel further; other letters differ
    // in far more.
    const auto alike = [](const QImage& a, const QImage& b) {
        const int strays = strayInk(a, b);
        return strays >= 0 && strays <= std::max(8, (inkCount(a) + inkCount(b)) / 100);
    };
    for (size_t i = 0; i < std::size(modes); ++i) {
        SCOPED_TRACE(modes[i].name);
        const Reading& doc = fromDoc[i];
        const Reading& txt = fromPlain[i];
        ASSERT_FALSE(doc.shot.isNull());
        ASSERT_FALSE(txt.shot.isNull());
        EXPECT_GT(inkCount(txt.shot), 500);
        EXPECT_TRUE(alike(doc.shot, txt.shot)) << "stray ink " << strayInk(doc.shot, txt.shot);
        // The document's text ends with a script tag after its last line end, a word without
        // letters that the line modes add to their last line.
        ASSERT_GE(txt.units.size(), 6u);
        ASSERT_GE(doc.units.size(), txt.units.size());
        ASSERT_LE(doc.units.size(), txt.units.size() + 1);
        for (size_t u = 0; u < txt.units.size(); ++u)
            EXPECT_TRUE(alike(doc.units[u], txt.units[u])) << "unit " << u << ", stray ink "
                                                            << strayInk(doc.units[u], txt.units[u]);
    }
    EXPECT_GT(inkCount(jumpPlain), 500);
    EXPECT_TRUE(alike(jumpDoc, jumpPlain)) << "stray ink " << strayInk(jumpDoc, jumpPlain);
}
