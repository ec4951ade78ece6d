#include "platform/datetime.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <cstdio>
#include <utility>

namespace lintora::platform {

namespace {
// A function, not a global: callers may run during static initialisation of other files.
QDate epoch() { return QDate(1899, 12, 30); }
constexpr double kMsPerDay = 86400000.0;
}

DateTimeFormats& dateTimeFormats()
{
    static DateTimeFormats formats;
    return formats;
}

TDateTime toTDateTime(const QDateTime& dt)
{
    const double days = static_cast<double>(epoch().daysTo(dt.date()));
    const double frac = dt.time().msecsSinceStartOfDay() / kMsPerDay;
    // Days before the epoch keep a positive fraction in the stored form: -1.25 is 29.12.1899 06:00.
    return days >= 0 ? days + frac : days - frac;
}

// The calendar day and the time of day of value, without going through local time (which
// asks the system for its time zone at every call).
std::pair<QDate, QTime> splitTDateTime(TDateTime value)
{
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return {epoch(), QTime(0, 0)};
    const double whole = std::trunc(value);
    qint64 ms = std::llround(std::fabs(value - whole) * kMsPerDay);
    qint64 days = static_cast<qint64>(whole);
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        ms -= static_cast<qint64>(kMsPerDay);
        days += value >= 0 ? 1 : -1;
    }
    return {epoch().addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms))};
}

QDateTime fromTDateTime(TDateTime value)
{
    const auto [date, time] = splitTDateTime(value);
    return QDateTime(date, time);
}

TDateTime encodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    return toTDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec)));
}

}

using namespace lintora::platform;

TDateTime Now()
{
    return toTDateTime(QDateTime::currentDateTime());
}

QString TimeToStr(TTime value)
{
    if (!std::isfinite(value))
        value = 0;
    const double frac = std::fabs(value - std::trunc(value));
    qint64 ms = std::llround(frac * 86400000.0) % 86400000;
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
    // The default format by hand: long tables format a time per row, and the general
    // formatter costs about a microsecond a call.
    if (dateTimeFormats().longTime == QLatin1String("H:mm:ss")) {
        char text[16];
        const int n = std::snprintf(text, sizeof text, "%d:%02d:%02d", time.hour(), time.minute(), time.second());
        return QString::fromLatin1(text, n);
    }
    return time.toString(dateTimeFormats().longTime);
}

QString DateToStr(TDateTime value)
{
    return splitTDateTime(value).first.toString(dateTimeFormats().shortDate);
}

QString DateTimeToStr(TDateTime value)
{
    const QDateTime dt = fromTDateTime(value);
    QString text = dt.date().toString(dateTimeFormats().shortDate);
    // The time text shows whole seconds; a time that prints as midnight is midnight, so that a
    // text read back and written again comes out the same.
    if (dt.time().msecsSinceStartOfDay() >= 1000)
        text += QLatin1Char(' ') + dt.time().toString(dateTimeFormats().longTime);
    return text;
}

std::optional<TDateTime> StrToDateTime(const QString& text)
{
    static const QRegularExpression datePart(
        QStringLiteral("^\\s*(\\d{1,4})[./-](\\d{1,2})[./-](\\d{1,4})"));
    static const QRegularExpression timePart(
        QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.,](\\d{1,3}))?)?\\s*$"));

    QString rest = text;
    QDate date = QDate(1899, 12, 30);
    bool haveDate = false;
    if (const auto m = datePart.match(rest); m.hasMatch()) {
        int a = m.captured(1).toInt(), b = m.captured(2).toInt(), c = m.captured(3).toInt();
        // Year first when the first field has four digits (ISO), else day.month.year.
        int y = c, mo = b, d = a;
        if (m.captured(1).size() == 4) {
            y = a;
            d = c;
        }
        if (y < 100)
            y += y < 50 ? 2000 : 1900;
        date = QDate(y, mo, d);
        if (!date.isValid())
            return std::nullopt;
        haveDate = true;
        rest = rest.mid(m.capturedLength());
    }
    QTime time(0, 0);
    if (!rest.trimmed().isEmpty()) {
        const auto m = timePart.match(rest);
        if (!m.hasMatch())
            return std::nullopt;
        time = QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                     m.captured(4).isEmpty() ? 0 : m.captured(4).leftJustified(3, QLatin1Char('0')).toInt());
        if (!time.isValid())
            return std::nullopt;
    } else if (!haveDate) {
        return std::nullopt;
    }
    return toTDateTime(QDateTime(date, time));
}
