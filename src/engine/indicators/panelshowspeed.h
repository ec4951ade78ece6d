#pragma once

#include "engine/indicatorlink.h"
#include "engine/indicators/lineindicator.h"
#include "engine/indicators/lqztimerindicator.h"
#include "engine/controls/panelcontrol.h"
#include "engine/indicators/speedindicator.h"

#include <QPointer>

// The indicator panel: a facade that holds links to a time, a volume and a speed indicator
// (not owned) and forwards its properties to them. Each property keeps its own copy, which
// serves while no indicator is linked. Also used as a plain container panel.
class TPanelShowSpeed : public lintora::engine::PanelControl, public TIndicatorLink {
    Q_OBJECT
    Q_PROPERTY(int IndicatorValue READ GetIndicatorValue WRITE SetIndicatorValue)
    Q_PROPERTY(int IndicatorValueMax READ GetIndicatorValueMax WRITE SetIndicatorValueMax)
    Q_PROPERTY(int SpeedValue READ GetSpeedValue WRITE SetSpeedValue)
    Q_PROPERTY(int MaxSpeedValue READ GetMaxSpeedValue WRITE SetMaxSpeedValue)
    Q_PROPERTY(int CountDeltaCharset READ GetCountDeltaCharset WRITE SetCountDeltaCharset)
    Q_PROPERTY(bool TimerIndicatorEnabled READ GetTimerIndicatorEnabled WRITE SetTimerIndicatorEnabled)
    Q_PROPERTY(double StartTime READ GetStartTime WRITE SetStartTime)
    Q_PROPERTY(double PeriodTime READ GetPeriodTime WRITE SetPeriodTime)
    Q_PROPERTY(bool AllShowHint READ GetAllShowHint WRITE SetAllShowHint)
public:
    explicit TPanelShowSpeed(QWidget* parent = nullptr);

    TLqzTimerIndicator* GetLqzTimerIndicator() const { return m_timeIndicator; }
    void SetLqzTimerIndicator(TLqzTimerIndicator* indicator) { m_timeIndicator = indicator; }
    TLineIndicator* GetLineIndicator() const { return m_lineIndicator; }
    void SetLineIndicator(TLineIndicator* indicator) { m_lineIndicator = indicator; }
    TSpeedIndicator* GetSpeedIndicator() const { return m_speedIndicator; }
    void SetSpeedIndicator(TSpeedIndicator* indicator) { m_speedIndicator = indicator; }

    // Text position: sets the volume indicator's Value and the speed indicator's ProgressCharset
    // (a speed sample). Values outside the Integer range are limited to it.
    int GetIndicatorValue();
    void SetIndicatorValue(qint64 value) override;
    // Text size: the volume indicator's ValueMax (limited to the Integer range).
    int GetIndicatorValueMax();
    void SetIndicatorValueMax(qint64 value) override;
    // The speed indicator's SpeedValue and ValueMax.
    int GetSpeedValue();
    void SetSpeedValue(int value);
    int GetMaxSpeedValue();
    void SetMaxSpeedValue(int value);
    // The speed indicator's CountDeltaCharset (a plain write, no sample).
    int GetCountDeltaCharset();
    void SetCountDeltaCharset(int value);
    // Counting of the time indicator. Switching it on again restarts the speed indicator's
    // sampling with the next position.
    bool GetTimerIndicatorEnabled() const override;
    void SetTimerIndicatorEnabled(bool on) override;
    // A new text: the time indicator's StartTime (restarts the time count at 0), and the speed
    // indicator's sampling restarts with the next position.
    TTime GetStartTime();
    void SetStartTime(TTime t) override;
    // A jump: the speed indicator's sampling restarts with the next position.
    void RestartSpeedSampling() override;
    // The time indicator's accumulated time; 0 and ignored while none is linked.
    TTime GetPeriodTime() const override;
    void SetPeriodTime(TTime t) override;

    // Hints on or off for this panel and its direct indicator children; nested indicator panels
    // get the same recursively. Reads this panel's ShowHint.
    bool GetAllShowHint() const { return GetShowHint(); }
    void SetAllShowHint(bool on);

private:
    QPointer<TLqzTimerIndicator> m_timeIndicator;
    QPointer<TLineIndicator> m_lineIndicator;
    QPointer<TSpeedIndicator> m_speedIndicator;
    int m_indicatorValue = 0;
    int m_indicatorValueMax = 0;
    int m_speedValue = 0;
    int m_maxSpeedValue = 0;
    int m_countDeltaCharset = 0;
    bool m_timerIndicatorEnabled = false;
    TTime m_startTime = 0;
};
