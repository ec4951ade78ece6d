// The display panel's reading: grouping words into units, the fetch, show and blank steps and the
// timing rule.
#include "engine/display/videopanel.h"

#include "engine/taggedtext.h"
#include "engine/display/textlayout.h"
#include "platform/timer.h"

#include <QSize>

#include <cstring>

using lintora::engine::RunningLine;

namespace {

// Answers true as soon as one byte of the zero-terminated Bytes occurs anywhere in Text, so an
// empty Bytes answers false.
bool containsAnyOf(const QByteArray& Text, const char* Bytes)
{
    for (const char* b = Bytes; *b; ++b) {
        if (Text.contains(*b))
            return true;
    }
    return false;
}

// Entry of the line table that a measured line becomes.
TStroka measuredLine(TDrawTarget& DC, int32_t Gap, const QByteArray& Text, const TDisplaySettings& Settings)
{
    QSize size;
    // MeasureLine fills size with the height of a fixed sample, so every entry measured here in
    // one font gets the same height whatever its words.
    const int32_t width = MeasureLine(DC, Gap, Text, Settings, size);
    return TStroka{size.height(), width, Text};
}

}

// Grouping

void TVideoPanel::completeUnit()
{
    // Bytes past 1005 are dropped; the serial makes ShowTick draw the unit even when its text
    // equals the one before.
    m_pending = m_inProgress.left(MaxUnitBytes);
    ++m_pendingSerial;
    m_inProgress.clear();
    m_wordCounter = 0;
}

// m_wordCounter counts the words grouped before Word; GroupWord increments it after completeUnit
// resets it, so a completing word leaves 1 behind. With grTwoWords and 1 left over, X gives 1
// (no), Y gives 2 (complete, unit "X Y ").
bool TVideoPanel::ruleCompletes(const QByteArray& Word) const
{
    switch (clampedGroupingRule(m_settings)) {
    case grOneWord: return m_wordCounter >= 1;
    case grTwoWords: return m_wordCounter >= 2;
    case grThreeWords: return m_wordCounter >= 3;
    // A phrase also ends on a word carrying ; or , while the default rule waits for an end mark.
    case grPhrase: return containsAnyOf(Word, ";,?!.");
    default: return containsAnyOf(Word, "?!.");
    }
}

bool TVideoPanel::GroupWord(const QByteArray& Word, bool AtEnd)
{
    // Outside mode 0 the unit in progress is only this word; from the second call on (counter at
    // least 1) each word completes at once and becomes the pending unit.
    if (clampedDisplayMode(m_settings) != dmAppearCentre) {
        m_inProgress = Word.left(MaxUnitBytes);
        const bool complete = m_wordCounter >= 1 || AtEnd;
        if (complete)
            completeUnit();
        ++m_wordCounter;
        return complete;
    }

    // Each word is followed by one blank, which the 1005-byte limit counts.
    const QByteArray piece = Word + ' ';
    // The limit is checked only with something already gathered, so a single word longer than 1005
    // bytes is cut by left() instead of completing an empty unit.
    if (!m_inProgress.isEmpty() && m_inProgress.size() + piece.size() > MaxUnitBytes) {
        // The unit is full: it is completed without this word, which begins the next unit and
        // counts as its first word.
        completeUnit();
        ++m_wordCounter;
        // An empty Word at the end carries nothing; otherwise the word starts the next unit, and
        // when it alone already completes it, m_carryComplete lets fetchWords complete it on the
        // next step without fetching.
        if (!(AtEnd && Word.isEmpty())) {
            m_inProgress = piece.left(MaxUnitBytes);
            m_carryComplete = AtEnd || ruleCompletes(Word);
            ++m_wordCounter;
        }
        // Answers true because the full unit was completed, whether or not a word was carried.
        return true;
    }
    m_inProgress += piece;
    const bool complete = AtEnd || ruleCompletes(Word);
    if (complete)
        completeUnit();
    ++m_wordCounter;
    return complete;
}

// Fetching

bool TVideoPanel::sourceExhausted() const
{
    // With the read position at the length, the source counts as empty only when its buffer holds
    // no byte above 0x20, that is, blanks and control bytes alone.
    if (!m_source || !m_source->OpenedFile())
        return true;
    if (m_source->PositionText() < m_source->LengthText())
        return false;
    for (const char c : m_source->TRBufer()) {
        if (static_cast<uchar>(c) > 0x20)
            return false;
    }
    return true;
}

void TVideoPanel::FetchTick()
{
    // m_fetchBlocked stays set while a completed unit waits for its dwell; m_inFetch makes a call
    // made during the source's events return at once.
    if (!m_source || m_fetchBlocked || m_inFetch)
        return;
    // Once the end is reported, fetching resumes only when the source has text again.
    if (m_endReported) {
        if (sourceExhausted())
            return;
        m_endReported = false;
    }
    // Events of the source run inside this step; a handler may delete the panel.
    const QPointer<TVideoPanel> alive(this);
    m_inFetch = true;
    const int mode = clampedDisplayMode(m_settings);
    if (mode == dmRunningChars)
        fetchChars();
    else
        fetchWords(mode);
    // Members are touched only if no handler deleted the panel.
    if (alive)
        m_inFetch = false;
}

void TVideoPanel::fetchWords(int Mode)
{
    if (Mode == dmAppearCentre) {
        if (m_carryComplete) {
            // The word that began this unit also ends it.
            m_carryComplete = false;
            completeUnit();
            // Matches what GroupWord leaves after a completion; fetching stays blocked until the
            // carried unit is due.
            m_wordCounter = 1;
            m_fetchBlocked = true;
        } else if (!m_inProgress.isEmpty() && sourceExhausted()) {
            // The last unit is completed, and shown for its dwell, before the end is reported.
            m_fetchBlocked = GroupWord({}, true);
        } else {
            const QPointer<TVideoPanel> alive(this);
            QByteArray w;
            const bool got = m_source->GetNextWord(w);
            if (!alive)
                return;
            if (got) {
                m_fetchBlocked = GroupWord(w, false);
            } else {
                // The end is reported on the failed fetch, and the words still gathered become the
                // last unit.
                m_endReported = true;
                if (!m_inProgress.isEmpty())
                    m_fetchBlocked = GroupWord({}, true);
            }
        }
        // Mode 0 lays out the pending unit again on every fetch step, also when no unit completed.
        m_layout->Lines.count = LayoutWords(m_layout->Lines, m_pending, m_target, drawWidth(), m_settings);
        return;
    }

    const QPointer<TVideoPanel> alive(this);
    QByteArray w;
    const bool got = m_source->GetNextWord(w);
    if (!alive)
        return;
    if (!got) {
        // Outside mode 0 nothing gathered needs completing, so the end is only recorded.
        m_endReported = true;
        return;
    }
    m_fetchBlocked = GroupWord(w, false);
    placeWordInLines(Mode);
}

void TVideoPanel::placeWordInLines(int Mode)
{
    TLayoutState& layout = *m_layout;
    Tstroki& lines = layout.Lines;
    const int32_t gap = m_settings.Hhag;
    // A line must stay 5 pixels short of the contents' width.
    const int64_t fit = int64_t(drawWidth()) - 5;
    const QByteArray t = RemoveBlanks(m_pending);

    if (Mode == dmRunningWords) {
        const TStroka word = measuredLine(m_target, gap, t, m_settings);
        // Entries are dropped from the front while the width so far plus the new word reaches fit,
        // but at least one entry is kept.
        while (TotalWidth(lines, gap) + word.width >= fit && lines.count > 1)
            DropFirstLine(lines);
        AddLine(lines, t, word.width, word.height);
        return;
    }

    // The line being filled, a blank and the word are measured together; with drawWidth 400, fit
    // is 395, and a joined width of 395 does not fit.
    const TStroka joined = measuredLine(m_target, gap, layout.CurrentLine.text + ' ' + t, m_settings);
    const bool fits = joined.width < fit;
    if (Mode == dmPages) {
        if (fits) {
            layout.CurrentLine = joined;
            AppendToLine(lines, t, layout.CurrentLine);
        } else {
            layout.CurrentLine = measuredLine(m_target, gap, t, m_settings);
            // A word that does not fit starts a new page line holding only itself.
            NextPageLine(lines, t, layout.CurrentLine, clampedLineCount(m_settings));
        }
        return;
    }
    if (fits) {
        layout.CurrentLine = joined;
    } else {
        // The full line is pushed down before entry 1 takes the new line being filled.
        PushLine(lines, layout.CurrentLine);
        layout.CurrentLine = measuredLine(m_target, gap, t, m_settings);
    }
    lines.entry(1) = layout.CurrentLine;
}

bool TVideoPanel::layoutIsCurrent() const
{
    // Every byte of the font record is compared, face name bytes included, so any change there
    // counts as a new font.
    return std::memcmp(&m_layoutFont, &m_settings.Font, sizeof m_layoutFont) == 0 && m_layoutGap == m_settings.Hhag;
}

void TVideoPanel::relayout()
{
    // Stored first, so drawImage finds the layout current after this call.
    m_layoutFont = m_settings.Font;
    m_layoutGap = m_settings.Hhag;
    const TDisplaySettings& s = m_settings;
    // The shown text is laid out again whatever the display mode.
    if (m_showingText)
        m_textLines->count = LayoutWords(*m_textLines, m_shownText, m_target, drawWidth(), s);
    TLayoutState& layout = *m_layout;
    Tstroki& lines = layout.Lines;
    switch (clampedDisplayMode(s)) {
    case dmAppearCentre:
        // The table holds the pending unit's words (nothing after a shown text cleared it).
        if (lines.count > 0)
            lines.count = LayoutWords(lines, m_pending, m_target, drawWidth(), s);
        break;
    case dmRunningChars: {
        TStroka& line = lines.entry(RunningCharsEntry);
        if (line.text.isEmpty())
            break;
        QSize size;
        // Only the running line's size changes; its tagged text is kept.
        line.width = MeasureTaggedLine(m_target, s.Hhag, line.text, s, size);
        line.height = size.height();
        break;
    }
    default:
        // Lines of words (modes 1 to 3) or single words (mode 4), measured as placeWordInLines does.
        for (TStroka& line : lines.lines) {
            if (!line.text.isEmpty())
                line = measuredLine(m_target, s.Hhag, line.text, s);
        }
        if (!layout.CurrentLine.text.isEmpty())
            layout.CurrentLine = measuredLine(m_target, s.Hhag, layout.CurrentLine.text, s);
        // The page line being filled has the size of the current line, as AppendToLine gave it.
        if (clampedDisplayMode(s) == dmPages && lines.current >= 1 && lines.current <= Tstroki::Capacity) {
            TStroka& filled = lines.entry(lines.current);
            if (!filled.text.isEmpty()) {
                filled.height = layout.CurrentLine.height;
                filled.width = layout.CurrentLine.width;
            }
        }
        break;
    }
}

void TVideoPanel::fetchChars()
{
    const QPointer<TVideoPanel> alive(this);
    const int steps = clampedCharsPerStep(m_settings);
    // Up to clampedCharsPerStep single-character fetches per step; the loop ends early when the
    // source is unlinked.
    for (int i = 0; i < steps && m_source; ++i) {
        QByteArray w;
        int count = 1;
        const bool got = m_source->GetNextChars(w, count);
        if (!alive)
            return;
        if (!got) {
            m_endReported = true;
            return;
        }
        m_fetchBlocked = GroupWord(w, false);

        // The new cells are those of the pending unit, tagged with the panel's default script
        // where untagged.
        const auto added = RunningLine::cellsOf(m_pending, GetDefaultCharset(*m_layout));
        QSize size;
        const int32_t width = MeasureTaggedLine(m_target, m_settings.Hhag, m_running.taggedWith(added), m_settings, size);
        // The second argument is whether the line measured with the new cells reaches drawWidth -
        // 25.
        m_running.append(added, int64_t(width) >= int64_t(drawWidth()) - 25);
        m_layout->Lines.entry(RunningCharsEntry) = TStroka{size.height(), width, m_running.tagged()};
    }
}

// Showing

void TVideoPanel::ShowTick()
{
    // The tick counter does not advance here, so a unit's dwell waits too, and fetching is held.
    if (m_settings.StopOnFocusLoss != 0 && !m_windowsFocuse) {
        m_fetchBlocked = true;
        return;
    }
    // A unit is drawn once, when it is new; a repeated text is a new unit as well.
    if (m_pendingSerial != m_drawnSerial) {
        m_drawnSerial = m_pendingSerial;
        m_showingText = false;
        redrawCurrent();
    }
    if (IsUnitDue(m_pending)) {
        // A due unit starts the blank pause only when BlankPause is set; fetching is released
        // either way.
        m_blankTimer->setEnabled(m_settings.BlankPause != 0);
        m_fetchBlocked = false;
    }
}

bool TVideoPanel::IsUnitDue(const QByteArray& U)
{
    QByteArray text = U;
    if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
        text.truncate(nul);
    text.truncate(MaxUnitBytes);

    // Every show tick is worth 10: Delay and the pauses count in tenths of a tick. Values from the
    // settings file are taken in 64 bits.
    const TDisplaySettings& s = m_settings;
    // With Delay 20, PauseSentenceEnd 3, "Да." (3 bytes), ConsiderLength 1, RepeatScore 0 and no
    // blank pause: a = 30, e = 3 * 20 / 10 = 6, threshold 56, and 10 * ticks reaches it at the
    // sixth tick.
    int64_t a = 0;
    // Assigned, not added: the sentence-end pause starts the sum and the other pauses add to it.
    if (containsAnyOf(text, ".!;?"))
        a = 10 * int64_t(s.PauseSentenceEnd);
    if (text.contains(','))
        a += 10 * int64_t(s.PauseComma);
    if (CapitalLetterPos(text) > 0)
        a += 10 * int64_t(s.PauseCapital);
    const int64_t e = s.ConsiderLength == 1 ? int64_t(text.size()) * s.Delay / 10 : 0;
    const int64_t r = RepeatScore(m_layout->RecentWords, text, Tstek_slov::Capacity, s.Delay);
    ++m_tickCounter;
    const int64_t b = r + 10 * m_tickCounter;
    const int64_t threshold = a + s.Delay + e + (s.BlankPause != 0 ? clampedBlankLength(s) : 0);
    if (b >= threshold) {
        m_tickCounter = 0;
        return true;
    }
    return false;
}

void TVideoPanel::BlankTick()
{
    if (m_blankCounter >= clampedBlankLength(m_settings)) {
        // The timer stops before the redraw, because drawImage draws the blank display for mode 0
        // while the blank timer is enabled.
        m_blankTimer->stop();
        m_blankCounter = 0;
        redrawCurrent();
    } else {
        ++m_blankCounter;
    }
}
