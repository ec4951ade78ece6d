/*
 * Small helpers over the file-backed display record: an all-zero record, the profile that
 * WindowStyle picks, range checks for values read from the file, and the fallback working font.
 */
#include "engine/displaysettings.h"

#include <algorithm>
#include <cstring>

TDisplaySettings zeroDisplaySettings()
{
    TDisplaySettings s;
    std::memset(&s, 0, sizeof s);
    return s;
}

TWindowProfile* activeProfile(TDisplaySettings& settings)
{
    // There are four profiles, so 0..3 is the whole index range; any other stored value gives
    // nullptr instead of an element out of bounds.
    if (settings.WindowStyle < 0 || settings.WindowStyle > 3)
        return nullptr;
    return &settings.Profiles[settings.WindowStyle];
}

const TWindowProfile* activeProfile(const TDisplaySettings& settings)
{
    return activeProfile(const_cast<TDisplaySettings&>(settings));
}

namespace {
// Out-of-range values fall back to 0 here but are pinned to the nearer bound below: DisplayMode 7
// gives 0, LineCount 150 gives 100, LineCount -5 gives 0.
int inRangeOrZero(int32_t v, int32_t hi) { return v >= 0 && v <= hi ? v : 0; }
int clamp(int32_t v, int32_t hi) { return std::clamp<int32_t>(v, 0, hi); }
}

int clampedDisplayMode(const TDisplaySettings& s) { return inRangeOrZero(s.DisplayMode, dmRunningChars); }
int clampedGroupingRule(const TDisplaySettings& s) { return inRangeOrZero(s.GroupingRule, grSentence); }
int clampedLineCount(const TDisplaySettings& s) { return clamp(s.LineCount, 100); }
int clampedCharsPerStep(const TDisplaySettings& s) { return clamp(s.CharsPerStep, 20); }
int clampedBlankLength(const TDisplaySettings& s) { return clamp(s.BlankLength, 20); }

LOGFONTA systemWorkingFont()
{
    LOGFONTA f;
    std::memset(&f, 0, sizeof f);
    f.lfHeight = 100;
    f.lfOutPrecision = 1;
    std::memcpy(f.lfFaceName, "System", 7);
    return f;
}
