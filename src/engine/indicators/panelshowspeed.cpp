/*
 * Forwards the panel's properties to the linked time, volume and speed indicators. Each getter
 * refreshes the panel's copy from the linked indicator and returns it, and each setter stores the
 * copy and then forwards. The QPointer link goes null when an indicator is destroyed, and the copy
 * then answers instead. Text positions arrive as 64-bit values and are limited to int before
 * either indicator sees them. SetAllShowHint walks the child tree and matches classes by exact
 * name.
 */
#include "engine/indicators/panelshowspeed.h"

#include "engine/indicators/doleyindicator.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// For example, 3000000000 becomes 2147483647 and -3000000000 becomes -2147483648.
int clampToInt(qint64 v)
{
    return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Matches by exact class name, so a subclass of a listed class does not match, and other children
// are left alone.
bool isClass(const QObject* o, const QMetaObject& meta)
{
    return std::strcmp(o->metaObject()->className(), meta.className()) == 0;
}
}

TPanelShowSpeed::TPanelShowSpeed(QWidget* parent)
    : PanelControl(parent)
{
}

int TPanelShowSpeed::GetIndicatorValue()
{
    if (m_lineIndicator)
        m_indicatorValue = m_lineIndicator->GetValue();
    return m_indicatorValue;
}

void TPanelShowSpeed::SetIndicatorValue(qint64 value)
{
    m_indicatorValue = clampToInt(value);
    // Handlers of the first indicator's event may unlink or destroy the second.
    if (m_lineIndicator)
        m_lineIndicator->SetValue(m_indicatorValue);
    // The same limited position becomes a speed sample.
    if (m_speedIndicator)
        m_speedIndicator->SetProgressCharset(m_indicatorValue);
}

int TPanelShowSpeed::GetIndicatorValueMax()
{
    if (m_lineIndicator)
        m_indicatorValueMax = m_lineIndicator->GetValueMax();
    return m_indicatorValueMax;
}

void TPanelShowSpeed::SetIndicatorValueMax(qint64 value)
{
    m_indicatorValueMax = clampToInt(value);
    if (m_lineIndicator)
        m_lineIndicator->SetValueMax(m_indicatorValueMax);
}

int TPanelShowSpeed::GetSpeedValue()
{
    if (m_speedIndicator)
        m_speedValue = m_speedIndicator->GetSpeedValue();
    return m_speedValue;
}

void TPanelShowSpeed::SetSpeedValue(int value)
{
    m_speedValue = value;
    if (m_speedIndicator)
        m_speedIndicator->SetSpeedValue(value);
}

int TPanelShowSpeed::GetMaxSpeedValue()
{
    if (m_speedIndicator)
        m_maxSpeedValue = m_speedIndicator->GetValueMax();
    return m_maxSpeedValue;
}

void TPanelShowSpeed::SetMaxSpeedValue(int value)
{
    m_maxSpeedValue = value;
    if (m_speedIndicator)
        m_speedIndicator->SetValueMax(value);
}

int TPanelShowSpeed::GetCountDeltaCharset()
{
    if (m_speedIndicator)
        m_countDeltaCharset = m_speedIndicator->GetCountDeltaCharset();
    return m_countDeltaCharset;
}

void TPanelShowSpeed::SetCountDeltaCharset(int value)
{
    m_countDeltaCharset = value;
    if (m_speedIndicator)
        m_speedIndicator->SetCountDeltaCharset(value);
}

bool TPanelShowSpeed::GetTimerIndicatorEnabled() const
{
    // A linked indicator answers for itself, so a change made on it directly shows here.
    return m_timeIndicator ? m_timeIndicator->GetEnabledTimer() : m_timerIndicatorEnabled;
}

void TPanelShowSpeed::SetTimerIndicatorEnabled(bool on)
{
    // Reading again after a stop: the time stopped is no reading, for the speed as for the time.
    if (on && !GetTimerIndicatorEnabled())
        RestartSpeedSampling();
    // The copy is kept even while an indicator is linked, and it answers once none is linked.
    m_timerIndicatorEnabled = on;
    if (m_timeIndicator)
        m_timeIndicator->SetEnabledTimer(on);
}

TTime TPanelShowSpeed::GetStartTime()
{
    if (m_timeIndicator)
        m_startTime = m_timeIndicator->GetStartTime();
    return m_startTime;
}

void TPanelShowSpeed::SetStartTime(TTime t)
{
    m_startTime = t;
    if (m_timeIndicator)
        m_timeIndicator->SetStartTime(t);
    // Sampling restarts whether or not a time indicator is linked.
    RestartSpeedSampling();
}

void TPanelShowSpeed::RestartSpeedSampling()
{
    if (m_speedIndicator)
        m_speedIndicator->RestartSampling();
}

TTime TPanelShowSpeed::GetPeriodTime() const
{
    // Unlike the other properties, the period time has no copy of its own. With no time indicator
    // linked, a set is dropped and a get returns 0.
    return m_timeIndicator ? m_timeIndicator->GetTimeProcess() : 0.0;
}

void TPanelShowSpeed::SetPeriodTime(TTime t)
{
    if (m_timeIndicator)
        m_timeIndicator->SetTimeProcess(t);
}

void TPanelShowSpeed::SetAllShowHint(bool on)
{
    SetShowHint(on);
    for (QObject* child : children()) {
        if (isClass(child, TPanelShowSpeed::staticMetaObject)) {
            // Nested container panels, such as the three in createPanelShowSpeed1, pass the
            // setting down another level.
            static_cast<TPanelShowSpeed*>(child)->SetAllShowHint(on);
        } else if (isClass(child, TSpeedIndicator::staticMetaObject) || isClass(child, TDoleyIndicator::staticMetaObject)
                   || isClass(child, TLineIndicator::staticMetaObject) || isClass(child, TLqzLabel::staticMetaObject)
                   || isClass(child, TLqzTimerIndicator::staticMetaObject)) {
            static_cast<lintora::engine::PanelControl*>(child)->SetShowHint(on);
        }
    }
}
