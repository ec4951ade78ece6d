// Random "ssread.dat" files: only a file of the record's exact size loads, it comes back byte for
// byte, and the range checks of the display code hold for any record. A display panel then takes
// the loaded record, draws a frame offscreen and reads a few units of a text with it.
#include "engine/display/videopanel.h"
#include "engine/displaysettings.h"
#include "engine/textsource/readtextfile.h"
#include "platform/codepage.h"
#include "platform/timer.h"
#include "services/storage/readsys.h"
#include "services/storage/settingsfile.h"

#include "fuzzcommon.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <cstring>

using namespace lintora::fuzz;

namespace {

// One panel for the whole run, offscreen, over a short text; its timers are held and it is
// stepped by hand.
struct Panel {
    QWidget window;
    TReadTextFile source;
    QPointer<TVideoPanel> panel = new TVideoPanel(&window);
    QString text = pathOf("text.txt");

    Panel()
    {
        put(text, lintora::platform::cp1251("Первое предложение текста. Второе, чуть длиннее, с запятой!\r\n"
                                            "<b>Тег</b> и слово-через-дефис; конец абзаца.\r\n"));
        panel->setGeometry(0, 0, 400, 200);
        window.resize(400, 200);
        panel->SetReadTextFile(&source);
    }

    void show(const TDisplaySettings& s)
    {
        source.CloseFile();
        source.SetFileName(text);
        source.OpenFile();
        panel->Settings() = s;
        panel->ApplySettings();
        for (auto* timer : panel->findChildren<lintora::platform::PlatformTimer*>())
            timer->stop();
        (void)panel->grab();
        for (int i = 0; i < 8 && panel; ++i) {
            panel->FetchTick();
            if (panel)
                panel->ShowTick();
        }
        check(!panel.isNull(), "the panel went away");
        (void)panel->grab();
    }
};

Panel& panel()
{
    static int argc = 1;
    static char name[] = "settings_fuzz";
    static char* argv[] = {name, nullptr};
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    (void)offscreen;
    static QApplication app(argc, argv);
    static Panel p;
    return p;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = bytesOf(data, size);
    const QString path = pathOf("ssread.dat");
    const QString copy = pathOf("ssread2.dat");
    if (!put(path, input))
        return 0;
    TDisplaySettings s = zeroDisplaySettings();
    const bool exact = size == sizeof(TDisplaySettings);
    check(LoadSettingsFile(path, s) == exact, "only a file of the exact size loads");
    if (!exact)
        return 0;
    check(std::memcmp(&s, data, size) == 0, "record differs from the file");
    check(SaveSettingsFile(copy, s), "save failed");
    check(take(copy) == input, "saved record differs from the loaded file");
    TDisplaySettings again = zeroDisplaySettings();
    check(LoadSettingsFile(copy, again), "saved file does not load");
    check(SaveSettingsFile(copy, again) && take(copy) == input, "second save differs");

    const int mode = clampedDisplayMode(s);
    check(mode >= 0 && mode <= dmRunningChars, "display mode out of range");
    check(clampedGroupingRule(s) >= 0 && clampedGroupingRule(s) <= grSentence, "grouping out of range");
    check(clampedLineCount(s) >= 0 && clampedLineCount(s) <= 100, "line count out of range");
    check(clampedCharsPerStep(s) >= 0 && clampedCharsPerStep(s) <= 20, "chars per step out of range");
    check(clampedBlankLength(s) >= 0 && clampedBlankLength(s) <= 20, "blank length out of range");
    if (const TWindowProfile* p = activeProfile(s))
        check(p >= s.Profiles && p < s.Profiles + 4, "profile outside the record");
    for (int16_t which = -1; which <= 2; ++which)
        check(GetAlignByte(s.Alignment, which) <= 0xFFFF, "align byte out of range");
    panel().show(s);
    return 0;
}

// The settings file's place in the data folder is not under test; keeping it out keeps the
// language library out of this target.
QString GetSettingsPath()
{
    return {};
}
