#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>

// Dates and times as stored in our files: days since 1899-12-30, the time of day as the fraction.
using TDateTime = double;
// Only the fraction: a time of day, also used as a duration.
using TTime = double;

namespace lintora::platform {

// The regional formats our date and time texts use. One object for the program; tests may
// replace its fields and must restore them.
struct DateTimeFormats {
    QString shortDate = QStringLiteral("dd.MM.yyyy");
    QString longTime = QStringLiteral("H:mm:ss");
};
DateTimeFormats& dateTimeFormats();

// Local QDateTime <-> TDateTime. Millisecond precision, rounded.
TDateTime toTDateTime(const QDateTime& dt);
QDateTime fromTDateTime(TDateTime value);
// The calendar day and time of day of value, as fromTDateTime gives them.
std::pair<QDate, QTime> splitTDateTime(TDateTime value);

// Builds a TDateTime from calendar parts; hour..msec may exceed their ranges only as QTime allows.
TDateTime encodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);

}

// Current local date and time.
TDateTime Now();
// The time part of value formatted with the long time format ("H:mm:ss"). Negative durations
// format their absolute value.
QString TimeToStr(TTime value);
// The date part in the short date format.
QString DateToStr(TDateTime value);
// Date, a blank and time; the time is left out when its whole seconds are midnight (0:00:00).
QString DateTimeToStr(TDateTime value);
// Tolerant parse of a date, a date and time, or a time alone: separators ".", "/", "-" and ":" and
// missing seconds are accepted. Empty when the text is no date or time.
std::optional<TDateTime> StrToDateTime(const QString& text);
