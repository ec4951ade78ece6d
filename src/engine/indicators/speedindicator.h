#pragma once

#include "engine/indicators/indicatorframe.h"
#include "engine/indicators/lqzlabel.h"
#include "platform/clock.h"

#include <QPointer>

#include <array>
#include <functional>

// Raised whenever the shown speed is set, with the speed in characters per minute.
using TOnSpeedIndicatorTime = std::function<void(QObject* Sender, int Speed)>;

// The reading speed: the pace at which the text positions pass, in characters per minute, shown
// as a column of cells lit from the bottom up and as a number. Each new text position is a speed
// sample: the characters since the previous position and the time they took. The speed shown is
// the characters of the last Inertnost samples over their time together, so a group of positions
// taken in one moment (the display takes several characters or words per step) counts as what
// it is, the characters of that moment, never as a pace of its own.
class TSpeedIndicator : public lintora::engine::IndicatorFrame {
    Q_OBJECT
    Q_PROPERTY(int ProgressCharset READ GetProgressCharset WRITE SetProgressCharset)
    Q_PROPERTY(int CountDeltaCharset READ GetCountDeltaCharset WRITE SetCountDeltaCharset)
    Q_PROPERTY(int Inertnost READ GetInertnost WRITE SetInertnost)
    Q_PROPERTY(int SpeedValue READ GetSpeedValue WRITE SetSpeedValue)
    Q_PROPERTY(int ValueMax READ GetValueMax WRITE SetValueMax)
    Q_PROPERTY(int CountIndicator READ GetCountIndicator WRITE SetCountIndicator)
    Q_PROPERTY(int ValueX READ GetValueX WRITE SetValueX)
    Q_PROPERTY(int ValueY READ GetValueY WRITE SetValueY)
    Q_PROPERTY(int ValueW READ GetValueW WRITE SetValueW)
    Q_PROPERTY(int ValueDeltaH READ GetValueDeltaH WRITE SetValueDeltaH)
    Q_PROPERTY(int ValueIntervalH READ GetValueIntervalH WRITE SetValueIntervalH)
    Q_PROPERTY(int ColorOn READ GetColorOn WRITE SetColorOn)
    Q_PROPERTY(int ColorOff READ GetColorOff WRITE SetColorOff)
public:
    static constexpr int kMaxInertnost = 1000;

    // clock gives the time of day; it must outlive the control.
    explicit TSpeedIndicator(QWidget* parent = nullptr,
                             const lintora::platform::Clock& clock = lintora::platform::Clock::system());

    // Last character position received. Setting it takes a speed sample: the characters since
    // the previous position and the milliseconds since the previous sample. Positions that come
    // less than kMinSampleMs after the previous sample add their characters to the next sample
    // instead. A step back, or an interval across midnight, adds no sample and counts nothing.
    // Then SpeedValue := the window's pace (64-bit, limited to the Integer range).
    int GetProgressCharset() const { return m_progress; }
    void SetProgressCharset(int position);
    // A new text, a jump, or reading again after a stop: the next position received only starts
    // the sampling (no sample, no change of the speed shown); the samples go on from it. A new
    // control starts so.
    void RestartSampling() { m_restarted = true; }
    // Characters between the last two positions (limited to the Integer range); writable.
    int GetCountDeltaCharset() const { return m_countDelta; }
    void SetCountDeltaCharset(int delta) { m_countDelta = delta; }
    // Samples in the window. Set values are limited to 1..1000; a new control holds 0, and
    // samples arriving then use a window of 1.
    int GetInertnost();
    void SetInertnost(int n);

    // Shown speed in characters per minute: lights SpeedValue * CountIndicator div ValueMax cells,
    // writes the number into the linked cell and raises OnSpeedIndicatorTime.
    int GetSpeedValue() const { return m_speed; }
    void SetSpeedValue(int speed);
    int GetValueMax() const { return m_valueMax; }
    void SetValueMax(int value);
    int GetCountIndicator() const { return m_countIndicator; }
    void SetCountIndicator(int count);
    int GetValueX() const { return m_valueX; }
    void SetValueX(int v);
    int GetValueY() const { return m_valueY; }
    void SetValueY(int v);
    int GetValueW() const { return m_valueW; }
    void SetValueW(int v);
    int GetValueDeltaH() const { return m_valueDeltaH; }
    void SetValueDeltaH(int v);
    int GetValueIntervalH() const { return m_valueIntervalH; }
    void SetValueIntervalH(int v);
    TColor GetColorOn() const { return m_colorOn; }
    void SetColorOn(TColor color);
    TColor GetColorOff() const { return m_colorOff; }
    void SetColorOff(TColor color);

    // Optional cell that shows SpeedValue as a number (not owned).
    TLqzLabel* GetLqzLabel() const { return m_label; }
    void SetLqzLabel(TLqzLabel* label) { m_label = label; }

    // Number of lit cells (may exceed CountIndicator or be negative).
    qint64 litCells() const { return m_lit; }
    // Samples stored in the window, and the window's pace: their characters over their time, per
    // minute (0 when empty).
    int sampleCount() const { return m_count; }
    int average() const;

    // The shortest time a sample spans; positions closer together join the next sample.
    static constexpr qint64 kMinSampleMs = 100;

    void render(QPainter& p) override;

    TOnSpeedIndicatorTime OnSpeedIndicatorTime;

private:
    struct Sample {
        qint64 chars;
        qint64 ms;
    };
    void addSample(Sample sample);

    const lintora::platform::Clock* m_clock;
    int m_progress = 0;
    int m_countDelta = 0;
    // The window size as set (0 in a new control).
    int m_inertnost = 0;
    int m_speed = 0;
    int m_valueMax = 0;
    int m_countIndicator = 0;
    int m_valueX = 0;
    int m_valueY = 0;
    int m_valueW = 0;
    int m_valueDeltaH = 0;
    int m_valueIntervalH = 0;
    TColor m_colorOn = 0;
    TColor m_colorOff = 0;
    qint64 m_lit = 0;
    // Time of day of the last sample in ms, and the characters taken since that are not yet in a
    // sample.
    qint64 m_lastSampleMs = 0;
    qint64 m_pendingChars = 0;
    bool m_restarted = true;
    int m_count = 0;
    // The samples, oldest first.
    std::array<Sample, kMaxInertnost> m_window{};
    QPointer<TLqzLabel> m_label;
};
