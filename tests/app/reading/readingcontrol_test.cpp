// Reading control in the main window: the keys and their jumps, the speed keys and the scale, the
// status labels, the visibility of the indicators, the display's activation flag, the statistics
// seconds, and the font, settings and alignment commands.
#include "readingtestkit.h"
#include "testutil.h"
#include "ui_tmflintora.h"

#include "app/settings/fontchooser.h"
#include "app/reading/virtualkey.h"
#include "engine/controls/valuespeed.h"
#include "engine/display/videopanel.h"
#include "engine/history/statisticscounters.h"
#include "engine/indicators/panelshowspeed.h"
#include "platform/copies/windowmessage.h"
#include "platform/datetime.h"
#include "services/storage/settingsfile.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDialog>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace lintora::test;
using RC = lintora::app::ReadingController;

namespace {

// Fixture for the window tests: each test gets its own data folder and a temporary directory for
// the documents it writes, and QTemporaryDir deletes that directory when the test ends.
class ReadingControlTest : public ::testing::Test {
protected:
    OwnDataFolder data;
    // Test texts are written here by openPortions and put, so no test can see another test's
    // documents.
    QTemporaryDir docs;
};

// Named keys are mapped by their Qt key, whatever the keycode. Punctuation is mapped by the
// keycode of the physical key, so a Cyrillic letter typed on the comma key still gives
// VK_OEM_COMMA, and a period typed on keycode 61 gives nothing. Only with keycode 0 does the Qt
// key decide, and then only for the plain punctuation keys.
TEST(VirtualKeys, NamedKeysByKeyPunctuationByPhysicalKey)
{
    using lintora::app::virtualKeyOf;
    // Zero in vk means no virtual key, as for keypad 5, a letter, or б typed without a keycode.
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
        quint16 vk;
    } cases[] = {
        {"Home", Qt::Key_Home, {}, 110, RC::VK_HOME},
        {"keypad Home", Qt::Key_Home, Qt::KeypadModifier, 79, RC::VK_HOME},
        {"Left", Qt::Key_Left, {}, 113, RC::VK_LEFT},
        {"Page Up", Qt::Key_PageUp, {}, 112, RC::VK_PRIOR},
        {"Right with Shift", Qt::Key_Right, Qt::ShiftModifier, 114, RC::VK_RIGHT},
        {"Page Down", Qt::Key_PageDown, {}, 117, RC::VK_NEXT},
        {"Delete", Qt::Key_Delete, {}, 119, RC::VK_DELETE},
        {"Esc", Qt::Key_Escape, {}, 9, RC::VK_ESCAPE},
        {"Space", Qt::Key_Space, {}, 65, RC::VK_SPACE},
        {"keypad +", Qt::Key_Plus, Qt::KeypadModifier, 86, RC::VK_ADD},
        {"keypad -", Qt::Key_Minus, Qt::KeypadModifier, 82, RC::VK_SUBTRACT},
        {"keypad 5", Qt::Key_5, Qt::KeypadModifier, 84, 0},
        {"= key", Qt::Key_Equal, {}, 21, RC::VK_OEM_PLUS},
        {"- key", Qt::Key_Minus, {}, 20, RC::VK_OEM_MINUS},
        {", key", Qt::Key_Comma, {}, 59, RC::VK_OEM_COMMA},
        {". key", Qt::Key_Period, {}, 60, RC::VK_OEM_PERIOD},
        {"the , key typing б", 0x0411, {}, 59, RC::VK_OEM_COMMA},
        {"the . key typing ю", 0x042E, {}, 60, RC::VK_OEM_PERIOD},
        {"the / key typing . on a Russian layout", Qt::Key_Period, {}, 61, 0},
        {"+ typed with Shift on the = key", Qt::Key_Plus, Qt::ShiftModifier, 21, RC::VK_OEM_PLUS},
        {"letter", Qt::Key_A, {}, 38, 0},
        {", without a keycode", Qt::Key_Comma, {}, 0, RC::VK_OEM_COMMA},
        {"= without a keycode", Qt::Key_Equal, {}, 0, RC::VK_OEM_PLUS},
        {"б without a keycode", 0x0411, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The keypad modifier tells keypad + and - (VK_ADD, VK_SUBTRACT) apart from the main-row
        // keys. It does not make keypad 5 count.
        EXPECT_EQ(virtualKeyOf(c.key, c.modifiers, c.scanCode), c.vk);
    }
}

// Each case opens a five-portion text and first jumps to index 2. The back keys then land on 1,
// the forward keys on 3, and Home lands on 0 and also starts the display.
TEST_F(ReadingControlTest, KeysJumpFromThePortionLastJumpedToWithinTheText)
{
    const struct {
        const char* what;
        quint16 key;
        int index;
        bool reading;
    } cases[] = {
        {"Left", RC::VK_LEFT, 1, false},     {",", RC::VK_OEM_COMMA, 1, false}, {"PgUp", RC::VK_PRIOR, 1, false},
        {"Right", RC::VK_RIGHT, 3, false},   {".", RC::VK_OEM_PERIOD, 3, false}, {"PgDn", RC::VK_NEXT, 3, false},
        {"Home", RC::VK_HOME, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh window per case keeps one key's jump or start of reading from carrying over into
        // the next case.
        TMFLintora w(true);
        ASSERT_TRUE(openPortions(w, docs, QStringLiteral("five.txt"), 5));
        TReadTextFile& source = w.Controller().ReadTextFile1();
        source.GoToIndex(2);
        w.Controller().FormKeyDown(c.key);
        EXPECT_EQ(source.GetTextIndex(), c.index);
        EXPECT_EQ(w.form().VideoPanel1->TimeTest(), c.reading);
    }

    // At the last portion (index 4 of 0..4), Right has nowhere to go, so the index stays at 4.
    TMFLintora w(true);
    ASSERT_TRUE(openPortions(w, docs, QStringLiteral("five.txt"), 5));
    TReadTextFile& source = w.Controller().ReadTextFile1();
    source.GoToIndex(4);
    w.Controller().FormKeyDown(RC::VK_RIGHT);
    EXPECT_EQ(source.GetTextIndex(), 4);
    // Home after the end of the text shows the first portion and reads on.
    source.GoToIndex(4);
    // Draining every word puts the reader past the end of the text, so Home has to recover from
    // the end and not just from a portion.
    QByteArray word;
    while (source.GetNextWord(word)) {
    }
    w.Controller().FormKeyDown(RC::VK_HOME);
    EXPECT_EQ(source.GetTextIndex(), 0);
    EXPECT_TRUE(w.form().VideoPanel1->TimeTest());
}

// The portion index jumped to in a long text can be larger than the next, shorter text allows.
// Here index 40 of 50 meets a text of 3, and a back jump then lands on index 2 with the position
// at the text's end. An empty text reports an IndexCount of -1.
TEST_F(ReadingControlTest, AJumpBeyondANewerShorterTextLandsOnItsLastPortionAndAnEmptyTextNeverJumps)
{
    TMFLintora w(true);
    TReadTextFile& source = w.Controller().ReadTextFile1();
    ASSERT_TRUE(openPortions(w, docs, QStringLiteral("long.txt"), 50));
    source.GoToIndex(40);
    ASSERT_TRUE(openPortions(w, docs, QStringLiteral("three.txt"), 3));
    w.Controller().FormKeyDown(RC::VK_LEFT);
    EXPECT_EQ(source.GetTextIndex(), 2);
    EXPECT_EQ(source.PositionText(), source.LengthText());

    const QString empty = put(docs.filePath(QStringLiteral("empty.txt")), QByteArray());
    ASSERT_TRUE(w.Controller().OpenDocument(empty));
    ASSERT_EQ(source.IndexCount(), -1);
    int jumps = 0;
    // Counting OnTextIndex calls proves that no key tried to show a portion of the empty text,
    // rather than merely ending up at the same index.
    source.OnTextIndex = [&jumps](QObject*, int, const QByteArray&) { ++jumps; };
    for (quint16 key : {RC::VK_HOME, RC::VK_LEFT, RC::VK_RIGHT, RC::VK_OEM_COMMA, RC::VK_NEXT})
        w.Controller().FormKeyDown(key);
    EXPECT_EQ(jumps, 0);
}

// The scale shows 401 minus the delay. The keys leave the delay alone at 0 and at 121 and above; -
// from 119 stops at 121, and = from 150 takes five steps down to 145. The scale buttons keep
// going: 400 clicks of - from 121 end at 401, and + from 3 ends at 0.
TEST_F(ReadingControlTest, TheKeysMoveTheDelayOnlyWithinTheirRangeTheScaleButtonsOnToItsEnds)
{
    const struct {
        const char* what;
        int delay;
        quint16 key;      // 0: the button
        bool plusButton;  // the scale's "+" (else "-")
        int times;
        int expected;
    } cases[] = {
        {"= at 0", 0, RC::VK_OEM_PLUS, false, 1, 0},
        {"keypad + at 0", 0, RC::VK_ADD, false, 1, 0},
        {"scale + at 0", 0, 0, true, 1, 0},
        {"- at 121", 121, RC::VK_OEM_MINUS, false, 1, 121},
        {"keypad - at 121", 121, RC::VK_SUBTRACT, false, 1, 121},
        {"scale - from 121", 121, 0, false, 400, 401},
        {"= five times from 150", 150, RC::VK_OEM_PLUS, false, 5, 145},
        {"- at 300", 300, RC::VK_OEM_MINUS, false, 1, 300},
        {"- from 119", 119, RC::VK_OEM_MINUS, false, 5, 121},
        {"scale + from 3", 3, 0, true, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMFLintora w(true);
        TDisplaySettings& s = w.form().VideoPanel1->Settings();
        auto* scale = w.findChild<TValueSpeed*>(QStringLiteral("ValueSpeed1"));
        s.Delay = c.delay;
        // The scale is set by hand to match the delay, since changing Settings().Delay directly
        // does not move it.
        scale->SetValue(401 - c.delay);
        for (int i = 0; i < c.times; ++i) {
            if (c.key)
                w.Controller().FormKeyDown(c.key);
            else if (c.plusButton)
                w.form().SpeedButton6->click();
            else
                w.form().SpeedButton4->click();
        }
        EXPECT_EQ(s.Delay, c.expected);
        // Both ends are checked, so a step that changed the delay without moving the scale, or the
        // other way round, fails.
        EXPECT_EQ(scale->GetValue(), 401 - c.expected);
    }
}

// The keys are sent as real key events to the shown window, so this exercises the path from a Qt
// key event to FormKeyDown, not FormKeyDown alone.
TEST_F(ReadingControlTest, KeysReachTheWindowAsTyped)
{
    TMFLintora w(true);
    w.show();
    w.SpeedButton12Click();
    ASSERT_TRUE(openPortions(w, docs, QStringLiteral("five.txt"), 5));
    TReadTextFile& source = w.Controller().ReadTextFile1();
    source.GoToIndex(2);
    typeKey(&w, Qt::Key_Comma);
    EXPECT_EQ(source.GetTextIndex(), 1);
    typeKey(&w, Qt::Key_PageDown);
    typeKey(&w, Qt::Key_Period);
    EXPECT_EQ(source.GetTextIndex(), 3);
    TDisplaySettings& s = w.form().VideoPanel1->Settings();
    s.Delay = 50;
    // Keypad + lowers the delay by one, from 50 to 49.
    typeKey(&w, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(s.Delay, 49);
    // Space toggles the display: the first press starts it and the second stops it.
    typeKey(&w, Qt::Key_Space);
    EXPECT_TRUE(w.form().VideoPanel1->TimeTest());
    typeKey(&w, Qt::Key_Space);
    EXPECT_FALSE(w.form().VideoPanel1->TimeTest());
    typeKey(&w, Qt::Key_Home);
    EXPECT_TRUE(w.form().VideoPanel1->TimeTest());
    // Escape both stops the display and minimizes the window.
    typeKey(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.form().VideoPanel1->TimeTest());
    EXPECT_TRUE(w.isMinimized());
}

// The stop and start buttons set a fixed state. A click on the display or on the indicator area at
// (2,2) toggles it, and SpeedButton2 stops it again.
TEST_F(ReadingControlTest, StartStopAndClicksOnTheDisplayOrTheIndicatorArea)
{
    TMFLintora w(true);
    ASSERT_TRUE(openPortions(w, docs, QStringLiteral("five.txt"), 5));
    TVideoPanel* video = w.form().VideoPanel1;
    w.form().LqButton6->OnClick(w.form().LqButton6);
    EXPECT_FALSE(video->TimeTest());
    w.form().LqButton5->OnClick(w.form().LqButton5);
    EXPECT_TRUE(video->TimeTest());
    video->OnClick(video);
    EXPECT_FALSE(video->TimeTest());
    clickAt(w.form().Panel12, QPoint(2, 2));
    EXPECT_TRUE(video->TimeTest());
    w.form().SpeedButton2->click();
    EXPECT_FALSE(video->TimeTest());
}

// The labels are filled straight from the indicator callbacks. The line indicator gives a count
// and a percent, and the time is a fraction of a day shown as h:mm:ss.
TEST_F(ReadingControlTest, TheIndicatorsWriteTheStatusLabels)
{
    TMFLintora w(true);
    auto* panel = w.findChild<TPanelShowSpeed*>(QStringLiteral("PanelShowSpeed1"));
    panel->GetLineIndicator()->OnLineIndicator(nullptr, 1500, 50);
    panel->GetSpeedIndicator()->OnSpeedIndicatorTime(nullptr, 2250);
    panel->GetLqzTimerIndicator()->OnTimeIndicator(nullptr, 0);
    EXPECT_EQ(w.form().LObem->text(), QStringLiteral("1500(50%)"));
    EXPECT_EQ(w.form().LSpeed->text(), QString::fromUtf8("2250 зн/мин"));
    EXPECT_EQ(w.form().LTime->text(), QStringLiteral("0:00:00"));
    // One hour, two minutes and five seconds as a fraction of a day, 3725 / 86400, prints as
    // 1:02:05.
    panel->GetLqzTimerIndicator()->OnTimeIndicator(nullptr, (3600.0 + 2 * 60 + 5) / 86400.0);
    EXPECT_EQ(w.form().LTime->text(), QStringLiteral("1:02:05"));
}

// Another text opened shows its own reading time and no speed yet at once, in the indicators and
// in the status labels, on every road: the previous text's time and speed never stay behind, not
// even while the reader pauses.
TEST_F(ReadingControlTest, ANewTextShowsItsOwnTimeAndNoSpeedAtOnce)
{
    TMFLintora w(true);
    auto* panel = w.findChild<TPanelShowSpeed*>(QStringLiteral("PanelShowSpeed1"));
    TLqzTimerIndicator* time = panel->GetLqzTimerIndicator();
    // Times are fractions of a day, so one hour is 1/24.
    const TTime hour = 1.0 / 24;
    ASSERT_TRUE(openPortions(w, docs, QStringLiteral("first.txt"), 5));
    const struct {
        const char* road;
        std::function<void()> open;
        const char* time; // what the new text's time starts at
    } roads[] = {
        {"a document", [&] { ASSERT_TRUE(openPortions(w, docs, QStringLiteral("second.txt"), 5)); }, "0:00:00"},
        {"the clipboard",
         [&] {
             QGuiApplication::clipboard()->setText(QStringLiteral("From the clipboard. Two."));
             w.Controller().ReadClipboardText();
         },
         "0:00:00"},
        // The document read before the clipboard text heads the list, with the two hours it was read.
        {"continued from the list", [&] { w.Controller().N24Click(); }, "2:00:00"},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        // The text read so far: two hours, 4321 characters a minute, and the reader pauses.
        time->SetTimeProcess(2 * hour);
        // The tick pushes the set time into LTime, and the ASSERT below depends on it. Stopping
        // the display makes sure the reset does not rely on a running timer.
        time->TimerTick();
        panel->SetSpeedValue(4321);
        w.form().VideoPanel1->Stop();
        ASSERT_TRUE(w.form().LTime->text().startsWith(QStringLiteral("2:00:0")));
        ASSERT_EQ(w.form().LSpeed->text(), QString::fromUtf8("4321 зн/мин"));
        // Opening from the list brings back the earlier document's stored two hours. A new
        // document or clipboard text starts at 0:00:00. In every road the speed and the line label
        // drop to zero.
        r.open();
        EXPECT_EQ(w.form().LTime->text(), QString::fromLatin1(r.time));
        EXPECT_EQ(TimeToStr(time->GetTimeProcess()), QString::fromLatin1(r.time));
        EXPECT_EQ(w.form().LSpeed->text(), QString::fromUtf8("0 зн/мин"));
        EXPECT_EQ(panel->GetSpeedIndicator()->GetSpeedValue(), 0);
        EXPECT_EQ(w.form().LObem->text(), QStringLiteral("0(0%)"));
    }
}

// The speed panel's position and visibility, and the status labels' visibility, are driven from
// three places: the 0x402 and 0x403 window messages, the left-panel menu items, and their own
// close buttons.
TEST_F(ReadingControlTest, SettingsMessagesAndMenuItemsShowTheIndicatorsAndPullThePanelBack)
{
    TMFLintora w(true);
    w.show();
    w.SpeedButton12Click();
    QApplication::processEvents();
    Ui::TMFLintora& ui = w.form();
    auto* panel = w.findChild<TPanelShowSpeed*>(QStringLiteral("PanelShowSpeed1"));
    TDisplaySettings& s = ui.VideoPanel1->Settings();
    ASSERT_TRUE(openPortions(w, docs, QStringLiteral("five.txt"), 5));

    // Dragged partly off the left edge: the drag leaves it there, 0x402 pulls it back.
    panel->show();
    // The grab point is just above the panel's bottom edge, on whichever child lies there. The
    // drag then has to travel through that child for the panel to move.
    const QPoint grab(panel->width() / 2, panel->height() - 3);
    QWidget* under = panel->childAt(grab) ? panel->childAt(grab) : panel;
    const QPoint at = under->mapFrom(panel, grab);
    const bool reading = ui.VideoPanel1->TimeTest();
    // A drag of -x - 30 leaves the panel 30 pixels past the left edge. The check that follows
    // makes sure the drag did not start or stop reading.
    clickAt(under, at, QPoint(-panel->x() - 30, 0));
    EXPECT_EQ(panel->x(), -30);
    EXPECT_EQ(ui.VideoPanel1->TimeTest(), reading);
    s.ShowSpeedPanel = 1;
    // The message is posted, not sent, so the panel changes only once the event loop runs it,
    // hence waitUntil. The message reads ShowSpeedPanel: with 1 it shows the panel at x = 0, and
    // with 0 it hides it.
    lintora::platform::postWindowMessage(&w, 0x402, 0, 0);
    ASSERT_TRUE(waitUntil([&] { return panel->x() == 0; }));
    EXPECT_TRUE(panel->isVisible());
    s.ShowSpeedPanel = 0;
    lintora::platform::postWindowMessage(&w, 0x402, 0, 0);
    ASSERT_TRUE(waitUntil([&] { return panel->isHidden(); }));

    // The menu item shows it again, stores the setting and pulls it back as well.
    panel->move(-5, -7);
    // The popup is opened first so that its handler sets the item's check mark from the current
    // visibility before it is read.
    w.PopupLeftPanelPopup();
    EXPECT_FALSE(w.menuItem("CHShowSpeed")->isChecked());
    w.menuItem("CHShowSpeed")->trigger();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
    EXPECT_EQ(s.ShowSpeedPanel, 1);
    // Its "X" hides it; the setting follows only at close.
    panel->findChild<QToolButton*>(QStringLiteral("SpeedButton5"))->click();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(s.ShowSpeedPanel, 1);

    // The status labels' "X", then 0x403 with the setting restored by the dialog.
    ui.LoPanel->show();
    clickAt(ui.Panel14, QPoint(2, 2));
    EXPECT_TRUE(ui.LoPanel->isHidden());
    EXPECT_EQ(s.StatusIndicators, 0);
    w.PopupLeftPanelPopup();
    EXPECT_FALSE(w.menuItem("CHLoPanel")->isChecked());
    // The setting is put back by hand, so that 0x403 has a visible state to show.
    s.StatusIndicators = 1;
    lintora::platform::postWindowMessage(&w, 0x403, 0, 0);
    ASSERT_TRUE(waitUntil([&] { return ui.LoPanel->isVisible(); }));
    w.PopupLeftPanelPopup();
    EXPECT_TRUE(w.menuItem("CHLoPanel")->isChecked());
    w.menuItem("CHLoPanel")->trigger();
    EXPECT_TRUE(ui.LoPanel->isHidden());
    EXPECT_EQ(s.StatusIndicators, 0);
}

// While another window is active, 200 show and fetch ticks must not move the reading position.
// Once the window is active again, the same ticks must move it.
TEST_F(ReadingControlTest, WithStopOnFocusLossTheDisplayHoldsWhileAnotherWindowIsActive)
{
    TMFLintora w(true);
    TVideoPanel* video = w.form().VideoPanel1;
    video->Settings().StopOnFocusLoss = 1;
    w.show();
    // WindowsFocuse follows window activation through the event loop, so each change is awaited
    // before the ticks run.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(waitUntil([&] { return video->WindowsFocuse(); }));
    ASSERT_TRUE(openPortions(w, docs, QStringLiteral("five.txt"), 5));
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(waitUntil([&] { return !video->WindowsFocuse(); }));
    const int before = w.Controller().ReadTextFile1().PositionText();
    for (int i = 0; i < 200; ++i) {
        video->ShowTick();
        video->FetchTick();
    }
    EXPECT_EQ(w.Controller().ReadTextFile1().PositionText(), before);
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(waitUntil([&] { return video->WindowsFocuse(); }));
    for (int i = 0; i < 200; ++i) {
        video->ShowTick();
        video->FetchTick();
    }
    EXPECT_GT(w.Controller().ReadTextFile1().PositionText(), before);
}

// The one-second timer adds a second on every tick, whether or not the display is reading. At
// INT32_MAX the counter holds rather than wrapping. StatisticsSeconds is global, so it is set back
// to 0 at the end.
TEST_F(ReadingControlTest, EveryTickOfTheOneSecondTimerCountsASecondReadingOrNot)
{
    TMFLintora w(true);
    StatisticsSeconds = 0;
    auto* timer = w.findChild<lintora::platform::PlatformTimer*>(QStringLiteral("Timer_dinamika"));
    ASSERT_NE(timer, nullptr);
    for (int i = 0; i < 3; ++i)
        emit timer->timeout();
    EXPECT_EQ(StatisticsSeconds, 3);
    StatisticsSeconds = INT32_MAX;
    emit timer->timeout();
    EXPECT_EQ(StatisticsSeconds, INT32_MAX);
    StatisticsSeconds = 0;
}

// The dialog is replaced by a lambda that records the font it is offered and picks a test font.
// Cancel must leave every settings byte as it was, while OK rewrites only the font and the colour.
TEST_F(ReadingControlTest, TheFontCommandWritesTheWholeFontAndTheColourOnlyOnOk)
{
    TMFLintora w(true);
    TDisplaySettings& s = w.form().VideoPanel1->Settings();
    // The 0x5A fill shows which font fields the command rewrites (zero or chosen values) and which
    // it keeps (still 0x5A).
    std::memset(&s.Font, 0x5A, sizeof s.Font);
    s.ColorText = 0x123456;
    const QByteArray before = settingsBytes(s);
    TFontSpec offered;
    bool accept = false;
    w.Controller().Launchers().fontDialog = [&](QWidget*, TFontSpec& font) {
        offered = font;
        chooseTestFont(font);
        return accept;
    };
    w.form().LqButton_7->OnClick(w.form().LqButton_7);
    EXPECT_EQ(settingsBytes(s), before);
    EXPECT_EQ(offered.color, TColor(0x123456));

    accept = true;
    w.menuItem("N3")->trigger();
    const QByteArray after = settingsBytes(s);
    // The expected stored font comes from chooseTestFont: height -30, weight 1, charset 177, face
    // DejaVu Serif. The precision, quality and pitch fields keep the 0x5A fill, and all other
    // fields, the tail of the face name included, become zero.
    LOGFONTA expected{};
    expected.lfHeight = -30;
    expected.lfWeight = 1;
    expected.lfCharSet = 177;
    expected.lfOutPrecision = 0x5A;
    expected.lfQuality = 0x5A;
    expected.lfPitchAndFamily = 0x5A;
    std::strcpy(expected.lfFaceName, "DejaVu Serif");
    // In the settings bytes, the 60-byte LOGFONTA sits at offset 32 and the colour at 92. Bytes
    // 0..31 and from 96 onward must stay unchanged.
    EXPECT_EQ(after.mid(32, 60), QByteArray(reinterpret_cast<const char*>(&expected), 60));
    EXPECT_EQ(intAt(after, 92, 4), 0x00FF00);
    EXPECT_EQ(after.left(32) + after.mid(96), before.left(32) + before.mid(96));
}

// The chooser's script box follows the stored charset when it is 0, 177 or 204; any other value,
// as with 161, falls back to 204. A font with no face and height 0 also gets 204, but an unknown
// face with charset 0 keeps 0. The chosen height always comes back negative.
TEST_F(ReadingControlTest, TheFontChooserPresetsTheScriptFromTheStoredFont)
{
    const struct {
        const char* what;
        const char* face;
        uint8_t charSet;
        int32_t height;
        int script;
    } cases[] = {
        {"western", "DejaVu Sans", 0, -20, 0},
        {"hebrew", "DejaVu Sans", 177, -20, 177},
        {"cyrillic", "DejaVu Sans", 204, 12, 204},
        {"no font", "", 0, 0, 204},
        {"unknown script", "DejaVu Sans", 161, -20, 204},
        {"unknown face and height 0", "No Such Face At All", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a raw LOGFONTA and goes through LogFontToFont, the same path the stored
        // settings take.
        LOGFONTA lf{};
        lf.lfHeight = c.height;
        lf.lfCharSet = c.charSet;
        std::strcpy(lf.lfFaceName, c.face);
        TFontSpec font;
        LogFontToFont(lf, 0x0000FF, font);
        lintora::app::FontChooser chooser;
        chooser.SetFontSpec(font);
        EXPECT_EQ(chooser.ScriptBox()->currentData().toInt(), c.script);
        EXPECT_EQ(chooser.Color(), TColor(0x0000FF));
        const TFontSpec chosen = chooser.FontSpec();
        EXPECT_LT(chosen.height, 0);
        EXPECT_EQ(chosen.charSet, c.script);
    }
    // A face filling all 32 bytes without a NUL.
    LOGFONTA full{};
    // A face name of 32 'W' bytes with no terminating NUL must still give script 0.
    std::memset(full.lfFaceName, 'W', sizeof full.lfFaceName);
    TFontSpec font;
    LogFontToFont(full, 0, font);
    lintora::app::FontChooser chooser;
    chooser.SetFontSpec(font);
    EXPECT_EQ(chooser.ScriptBox()->currentData().toInt(), 0);
}

// The settings dialog is faked. It sets the delay to 101 and turns hints on, then returns OK or
// Cancel. The delay change stays either way, but only OK refreshes the scale to 401 - 101 = 300
// and sets Panel4's lintoraHints property.
TEST_F(ReadingControlTest, SettingsOkRefreshesTheScaleAndHintsCancelLeavesThem)
{
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        TMFLintora w(true);
        TDisplaySettings& s = w.form().VideoPanel1->Settings();
        auto* scale = w.findChild<TValueSpeed*>(QStringLiteral("ValueSpeed1"));
        scale->SetValue(1);
        QWidget* panelSeen = nullptr;
        // The dialog is checked to receive Panel6 as the reading panel, along with the display
        // whose settings it edits.
        w.Controller().Launchers().settingsDialog = [&](QWidget*, QWidget* readingPanel, TVideoPanel* display) {
            panelSeen = readingPanel;
            display->Settings().Delay = 101;
            display->Settings().Profiles[0].ShowHints = 1;
            return ok;
        };
        w.menuItem("N2")->trigger();
        EXPECT_EQ(panelSeen, w.form().Panel6);
        EXPECT_EQ(scale->GetValue(), ok ? 300 : 1);
        EXPECT_EQ(w.form().Panel4->property("lintoraHints").toBool(), ok);
        EXPECT_EQ(s.Delay, 101);
    }
}

// Starting from 0x1111, N7 to N9 set the high byte to 0, 1 or 2, and N10 to N12 set the low byte
// to 0, 1 or 2. The other byte stays at 0x11 in every case.
TEST_F(ReadingControlTest, AlignmentItemsSetTheirByteOnly)
{
    const struct {
        const char* item;
        uint16_t expected;
    } cases[] = {{"N7", 0x0011}, {"N8", 0x0111}, {"N9", 0x0211}, {"N10", 0x1100}, {"N11", 0x1101}, {"N12", 0x1102}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        TMFLintora w(true);
        w.form().VideoPanel1->Settings().Alignment = 0x1111;
        w.menuItem(c.item)->trigger();
        EXPECT_EQ(w.form().VideoPanel1->Settings().Alignment, c.expected);
    }
}

}
