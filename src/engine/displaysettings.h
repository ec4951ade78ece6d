#pragma once

#include "platform/tcolor.h"

#include <cstddef>
#include <cstdint>

// The display settings record. It is also the settings file, byte for byte: offsets and sizes
// below are binding. Booleans are one byte; where a field acts only when exactly 1 its reader
// compares with 1, elsewhere with non-zero.

#pragma pack(push, 1)

// Windows LOGFONT in its 8-bit form.
struct LOGFONTA {
    int32_t lfHeight;
    int32_t lfWidth;
    int32_t lfEscapement;
    int32_t lfOrientation;
    int32_t lfWeight;
    uint8_t lfItalic;
    uint8_t lfUnderline;
    uint8_t lfStrikeOut;
    uint8_t lfCharSet;
    uint8_t lfOutPrecision;
    uint8_t lfClipPrecision;
    uint8_t lfQuality;
    uint8_t lfPitchAndFamily;
    char lfFaceName[32];
};
static_assert(sizeof(LOGFONTA) == 60);
static_assert(offsetof(LOGFONTA, lfCharSet) == 23);
static_assert(offsetof(LOGFONTA, lfFaceName) == 28);

enum TDisplayMode : int32_t {
    dmAppearCentre = 0,
    dmMoveUp = 1,
    dmMoveDown = 2,
    dmPages = 3,
    dmRunningWords = 4,
    dmRunningChars = 5,
};

enum TGroupingRule : int32_t {
    grOneWord = 0,
    grTwoWords = 1,
    grThreeWords = 2,
    grPhrase = 3,
    grSentence = 4,
};

enum TWindowStyle : int32_t {
    wpTechno = 0,
    wpStandard = 1,
    wpMini = 2,
};

struct TWindowProfile {
    int32_t Top;
    int32_t Left;
    int32_t Width;
    int32_t Height;
    int32_t WindowState; // 0 normal, 1 minimised, 2 maximised
    uint8_t ShowHints;
    uint8_t ShowToolBar;
    uint8_t ShowMainMenu;
    uint8_t StayOnTop; // acts when exactly 1
    uint8_t Reserved[14104];
};

struct TDisplaySettings {
    uint16_t Alignment; // low byte vertical, high byte horizontal: 0, 1, 2
    uint8_t StatusIndicators;
    uint8_t Reserved3;
    uint16_t ShowSpeedPanel; // 1 shows the indicator panel; any other value hides it
    uint8_t Reserved6[2];
    int32_t SpeedPanelLeft;
    int32_t SpeedPanelTop;
    int32_t TextWidthPercent;
    TColor ColorLine;
    uint8_t VisibleLine;
    uint8_t Reserved25;
    uint16_t ShowReadIndicator;
    int32_t GroupingRule; // TGroupingRule
    LOGFONTA Font;
    TColor ColorText;
    TColor ColorPanel;
    int32_t Delay; // tenths of a show-timer tick
    uint8_t ConsiderLength; // acts when exactly 1
    uint8_t Reserved105[3];
    int32_t LeftPosition;
    int32_t TopPosition;
    int32_t RightPosition;
    int32_t BottomPosition;
    uint8_t FullScreen;
    uint8_t StopOnFocusLoss;
    uint8_t Reserved126[2];
    int32_t PauseCapital;
    int32_t PauseComma;
    int32_t PauseSentenceEnd;
    int32_t PauseLineEnd;
    uint8_t ConsiderRepeats;
    uint8_t StatusBarVisible;
    uint8_t Reserved146[2];
    int32_t DisplayMode; // TDisplayMode
    int32_t LineCount;
    uint8_t BlankPause;
    uint8_t Reserved157[3];
    int32_t BlankLength;
    TColor ColorActiveLine;
    int32_t CharsPerStep;
    int32_t LengthFactor;
    uint8_t RightToLeft;
    uint8_t Reserved177[3];
    int32_t Hhag;
    int32_t Vhag;
    int32_t WindowStyle; // TWindowStyle: index of the profile in use
    TWindowProfile Profiles[4];
};

#pragma pack(pop)

static_assert(sizeof(TWindowProfile) == 14128);
static_assert(offsetof(TWindowProfile, Top) == 0);
static_assert(offsetof(TWindowProfile, Left) == 4);
static_assert(offsetof(TWindowProfile, Width) == 8);
static_assert(offsetof(TWindowProfile, Height) == 12);
static_assert(offsetof(TWindowProfile, WindowState) == 16);
static_assert(offsetof(TWindowProfile, ShowHints) == 20);
static_assert(offsetof(TWindowProfile, ShowToolBar) == 21);
static_assert(offsetof(TWindowProfile, ShowMainMenu) == 22);
static_assert(offsetof(TWindowProfile, StayOnTop) == 23);
static_assert(offsetof(TWindowProfile, Reserved) == 24);

static_assert(sizeof(TDisplaySettings) == 56704);
static_assert(offsetof(TDisplaySettings, Alignment) == 0);
static_assert(offsetof(TDisplaySettings, StatusIndicators) == 2);
static_assert(offsetof(TDisplaySettings, ShowSpeedPanel) == 4);
static_assert(offsetof(TDisplaySettings, SpeedPanelLeft) == 8);
static_assert(offsetof(TDisplaySettings, SpeedPanelTop) == 12);
static_assert(offsetof(TDisplaySettings, TextWidthPercent) == 16);
static_assert(offsetof(TDisplaySettings, ColorLine) == 20);
static_assert(offsetof(TDisplaySettings, VisibleLine) == 24);
static_assert(offsetof(TDisplaySettings, ShowReadIndicator) == 26);
static_assert(offsetof(TDisplaySettings, GroupingRule) == 28);
static_assert(offsetof(TDisplaySettings, Font) == 32);
static_assert(offsetof(TDisplaySettings, ColorText) == 92);
static_assert(offsetof(TDisplaySettings, ColorPanel) == 96);
static_assert(offsetof(TDisplaySettings, Delay) == 100);
static_assert(offsetof(TDisplaySettings, ConsiderLength) == 104);
static_assert(offsetof(TDisplaySettings, LeftPosition) == 108);
static_assert(offsetof(TDisplaySettings, TopPosition) == 112);
static_assert(offsetof(TDisplaySettings, RightPosition) == 116);
static_assert(offsetof(TDisplaySettings, BottomPosition) == 120);
static_assert(offsetof(TDisplaySettings, FullScreen) == 124);
static_assert(offsetof(TDisplaySettings, StopOnFocusLoss) == 125);
static_assert(offsetof(TDisplaySettings, PauseCapital) == 128);
static_assert(offsetof(TDisplaySettings, PauseComma) == 132);
static_assert(offsetof(TDisplaySettings, PauseSentenceEnd) == 136);
static_assert(offsetof(TDisplaySettings, PauseLineEnd) == 140);
static_assert(offsetof(TDisplaySettings, ConsiderRepeats) == 144);
static_assert(offsetof(TDisplaySettings, StatusBarVisible) == 145);
static_assert(offsetof(TDisplaySettings, DisplayMode) == 148);
static_assert(offsetof(TDisplaySettings, LineCount) == 152);
static_assert(offsetof(TDisplaySettings, BlankPause) == 156);
static_assert(offsetof(TDisplaySettings, BlankLength) == 160);
static_assert(offsetof(TDisplaySettings, ColorActiveLine) == 164);
static_assert(offsetof(TDisplaySettings, CharsPerStep) == 168);
static_assert(offsetof(TDisplaySettings, LengthFactor) == 172);
static_assert(offsetof(TDisplaySettings, RightToLeft) == 176);
static_assert(offsetof(TDisplaySettings, Hhag) == 180);
static_assert(offsetof(TDisplaySettings, Vhag) == 184);
static_assert(offsetof(TDisplaySettings, WindowStyle) == 188);
static_assert(offsetof(TDisplaySettings, Profiles) == 192);

// A record of zero bytes: what the display panel starts from.
TDisplaySettings zeroDisplaySettings();

// The window profile that WindowStyle selects, or nullptr when WindowStyle is outside 0..3
// (the stored value is kept as loaded; only its use is checked).
TWindowProfile* activeProfile(TDisplaySettings& settings);
const TWindowProfile* activeProfile(const TDisplaySettings& settings);

// Range checks for values read from the file, applied where the values are used.
int clampedDisplayMode(const TDisplaySettings& s);   // 0..5, anything else 0
int clampedGroupingRule(const TDisplaySettings& s);  // 0..4, anything else 0
int clampedLineCount(const TDisplaySettings& s);     // 0..100
int clampedCharsPerStep(const TDisplaySettings& s);  // 0..20
int clampedBlankLength(const TDisplaySettings& s);   // 0..20

// The working font when no face name was chosen: height 100, face "System", out precision 1,
// every other field 0 (the caller sets the character set per word).
LOGFONTA systemWorkingFont();
