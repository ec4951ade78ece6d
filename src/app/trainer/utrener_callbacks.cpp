/*
 * Implements the nine callbacks the trainer library calls and the table that hands them over.
 * Every callback that acts on the program goes through withController. It checks for the main
 * thread and a live controller in the file-wide target, shows any exception, and otherwise answers
 * a fallback. The main window sets and clears the target; its QPointer members turn null when
 * their objects go, so later callbacks do nothing with them. The settings callbacks copy whole
 * records byte for byte, and the static checks tie those records to the sizes the library uses.
 */
#include "app/trainer/utrener.h"

#include "app/reading/readingcontroller.h"
#include "engine/controls/mystatictext.h"
#include "engine/display/videopanel.h"
#include "platform/application.h"
#include "platform/codepage.h"
#include "services/language/lqzlibml.h"
#include "services/storage/readsys.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstring>

// The library copies exactly these byte counts, so a record whose size changes stops the build.
static_assert(sizeof(TTextHistoryEntry) == TRAINER_TEXT_RECORD_SIZE);
static_assert(sizeof(TDisplaySettings) == TRAINER_SETTINGS_RECORD_SIZE);

using lintora::app::ReadingController;
using lintora::app::TrainerTarget;
using lintora::platform::LintoraApplication;

namespace {

TrainerTarget target;

bool onMainThread()
{
    // With no application object at all, every thread counts as off the main thread.
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Runs body(controller) on the main thread while the target's controller lives; an error inside
// is shown and fallback answered, as it is off the main thread or without a target.
template <class R, class Body>
R withController(R fallback, Body&& body) noexcept
{
    // Example: from another thread TrainerIsTextOpen answers 0 and TrainerGetDataFolder null.
    if (!onMainThread() || !target.controller)
        return fallback;
    try {
        return body(*target.controller);
    } catch (...) {
        LintoraApplication::presentCurrentException();
    }
    return fallback;
}

// Lines as a memo takes them from a text: split at CR LF, LF or CR; a final break adds no line.
QStringList linesOf(const QString& text)
{
    // The pattern is static, so it is compiled once. CR LF comes first in the alternation, so a
    // Windows break counts as one break, not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    // Example: "a\r\nb\n" splits to a, b and an empty string; dropping the last gives two lines.
    // An empty text gives no lines.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

qint64 clampedTo(qint64 value, qint64 high)
{
    // A negative high is treated as 0, so the result always lies in 0..max(0, high).
    return std::clamp<qint64>(value, 0, std::max<qint64>(0, high));
}

bool TrainerGetPerevod(std::uint16_t Mode, const char** Text, std::uint16_t* Len)
{
    // Translation and font lookup need no controller, only the main thread, so they skip
    // withController.
    return onMainThread() && LibGetPerevod(Mode, Text, Len);
}

bool TrainerGetFontComp(const char* ClassName, const char* Key2, const char** FontName, std::int32_t* Int1,
                        std::int32_t* Int2)
{
    return onMainThread() && LibGetFontComp(ClassName, Key2, FontName, Int1, Int2);
}

}

namespace lintora::app {

void setTrainerTarget(const TrainerTarget& t)
{
    target = t;
}

void clearTrainerTarget(const ReadingController* controller)
{
    // Only the window that owns the current target clears it, so a window that closes after
    // another has taken over leaves the newer target.
    if (target.controller == controller)
        target = TrainerTarget {};
}

TTrainerCallbacks trainerCallbacks()
{
    // The order must match the fields of TTrainerCallbacks, because aggregate initialization fills
    // them by position.
    return TTrainerCallbacks {
        &TrainerOpenDocument, &TrainerSetReading,  &TrainerIsTextOpen,    &TrainerShowText, &TrainerGetSettings,
        &TrainerSetSettings,  &TrainerGetDataFolder, &TrainerGetPerevod, &TrainerGetFontComp,
    };
}

qint64 trainerRightPosition(qint64 width, qint64 left, qint64 percent)
{
    // Values from the trainer's record: 64 bits never overflow here (C++ division truncates
    // toward zero, as the margin rule wants).
    const qint64 span = width - left;
    // Example: width 800, left 100, percent 75 gives span 700 and 700 - 525 = 175. With percent
    // 150 the result is 700 - 1050 = -350, which is clamped to 0.
    return clampedTo(span - span * percent / 100, width);
}

}

void TrainerOpenDocument(const char* FileName) noexcept
{
    // A null or empty name opens nothing, even before the thread check.
    if (!FileName || !*FileName)
        return;
    withController(0, [FileName](ReadingController& c) {
        // A name that is valid UTF-8 is read as such; any other is read as Windows-1251.
        c.OpenDocument(lintora::platform::fromUtf8OrCp1251(FileName));
        return 0;
    });
}

void TrainerSetReading(TTrainerBool Value) noexcept
{
    withController(0, [Value](ReadingController& c) {
        // The reading flag maps to the video panel's timing test; without a video panel nothing
        // changes.
        if (TVideoPanel* video = c.Widgets().VideoPanel1)
            video->SetTimeTest(Value != 0);
        return 0;
    });
}

TTrainerBool TrainerIsTextOpen() noexcept
{
    return withController<TTrainerBool>(0, [](ReadingController& c) -> TTrainerBool {
        return c.ReadTextFile1().OpenedFile() ? 1 : 0;
    });
}

void TrainerShowText(TTrainerBool Show, const char* Text) noexcept
{
    withController(0, [Show, Text](ReadingController& c) {
        const QString text = Text ? lintora::platform::fromCp1251(Text) : QString();
        // The text panel and the trainer panel are each optional; one that has gone is skipped.
        if (target.text)
            target.text->SetLCaption(linesOf(text));
        if (QWidget* panel = target.panel) {
            panel->setProperty("Caption", text);
            // The panel shows only while a text is open, even when the trainer asks to show it.
            panel->setVisible(Show != 0 && c.ReadTextFile1().OpenedFile());
            // Raised so it stays above the reading area's other children.
            if (panel->isVisible())
                panel->raise();
        }
        return 0;
    });
}

void TrainerGetSettings(void* TextRec, void* Settings) noexcept
{
    withController(0, [TextRec, Settings](ReadingController& c) {
        if (TextRec)
            std::memcpy(TextRec, &c.PropertyTextFile1().CurrentEntry(), sizeof(TTextHistoryEntry));
        TVideoPanel* video = c.Widgets().VideoPanel1;
        if (Settings && video)
            std::memcpy(Settings, &video->Settings(), sizeof(TDisplaySettings));
        return 0;
    });
}

void TrainerSetSettings(const void* TextRec, const void* Settings) noexcept
{
    withController(0, [TextRec, Settings](ReadingController& c) {
        if (TextRec)
            std::memcpy(&c.PropertyTextFile1().CurrentEntry(), TextRec, sizeof(TTextHistoryEntry));
        TVideoPanel* video = c.Widgets().VideoPanel1;
        if (!Settings || !video)
            return 0;
        TDisplaySettings& s = video->Settings();
        // The whole record is overwritten first; the fields below then correct what the program
        // must own.
        std::memcpy(&s, Settings, sizeof(TDisplaySettings));
        // The profile is the program's own: another build's index would change how it starts.
        s.WindowStyle = c.WindowStyle();
        // Each setter below lets the window write the margins it shows back into the record, so
        // every value is taken first. Margins are kept inside the reading area.
        const QWidget* area = target.readingArea;
        // Without a reading area both sizes are 0, so every margin becomes 0.
        const qint64 width = area ? area->width() : 0;
        const qint64 height = area ? area->height() : 0;
        const qint64 left = clampedTo(s.LeftPosition, width);
        const qint64 top = clampedTo(s.TopPosition, height);
        // The right margin is derived from the width percent rather than taken from the record's
        // own right position.
        const qint64 right = lintora::app::trainerRightPosition(width, left, s.TextWidthPercent);
        const qint64 bottom = clampedTo(s.BottomPosition, height);
        const bool visibleLine = s.VisibleLine != 0;
        video->SetLeftPosition(static_cast<int>(left));
        video->SetTopPosition(static_cast<int>(top));
        video->SetRightPosition(static_cast<int>(right));
        video->SetVisibleLine(visibleLine);
        video->SetBottomPosition(static_cast<int>(bottom));
        return 0;
    });
}

const char* TrainerGetDataFolder() noexcept
{
    // Off the main thread or without a controller the library gets null instead of the folder
    // text.
    return withController<const char*>(nullptr, [](ReadingController&) { return GetDataFolderPChar(); });
}
