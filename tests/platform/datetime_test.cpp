/*
 * Tests the TDateTime helpers: a double counting days from 30 Dec 1899, with the fraction as the
 * time of day. It covers conversion to and from QDateTime, the texts built from the shared
 * dateTimeFormats(), and the tolerant StrToDateTime, which gives nullopt for text it cannot read.
 */
#include "platform/datetime.h"

#include <gtest/gtest.h>

using namespace lintora::platform;

TEST(DateTime, EpochAndFractions)
{
    EXPECT_DOUBLE_EQ(encodeDateTime(1899, 12, 30), 0.0);
    // 1 Jan 1900 is two days after the epoch, and noon adds 0.5, giving 2.5.
    EXPECT_DOUBLE_EQ(encodeDateTime(1900, 1, 1, 12), 2.5);
    EXPECT_DOUBLE_EQ(encodeDateTime(2024, 2, 29, 6), 45351.25);
    EXPECT_EQ(fromTDateTime(45351.25), QDateTime(QDate(2024, 2, 29), QTime(6, 0)));
    // Before the epoch the fraction still counts forward from midnight.
    EXPECT_EQ(fromTDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // Day -1 at 06:00 encodes as -1.25: the whole part picks 29 Dec and the 0.25 of the fraction
    // moves further from zero.
    EXPECT_DOUBLE_EQ(toTDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
}

TEST(DateTime, Texts)
{
    // Three seconds are 3/86400 of a day; the hour is written without padding.
    EXPECT_EQ(TimeToStr(3.0 / 86400.0), QStringLiteral("0:00:03"));
    EXPECT_EQ(TimeToStr(encodeDateTime(2024, 1, 2, 13, 5, 9)), QStringLiteral("13:05:09"));
    EXPECT_EQ(DateTimeToStr(encodeDateTime(2024, 1, 2, 13, 5, 9)), QStringLiteral("02.01.2024 13:05:09"));
    // The time is left out at exactly midnight.
    EXPECT_EQ(DateTimeToStr(encodeDateTime(2024, 1, 2)), QStringLiteral("02.01.2024"));
    EXPECT_EQ(DateToStr(encodeDateTime(2024, 1, 2, 23)), QStringLiteral("02.01.2024"));
    // Garbage values from files format without crashing.
    EXPECT_FALSE(DateTimeToStr(1e300).isEmpty());
    EXPECT_FALSE(TimeToStr(std::numeric_limits<double>::quiet_NaN()).isEmpty());
}

TEST(DateTime, TextReadBackAndWrittenAgainIsTheSame)
{
    // The time is shown in whole seconds, so "midnight" is decided on them too.
    struct Case {
        int ms;
        const char* text;
    } cases[] = {
        {0, "01.01.2000"},
        {1, "01.01.2000"},
        {500, "01.01.2000"},
        {999, "01.01.2000"},
        {1000, "01.01.2000 0:00:01"},
        {1500, "01.01.2000 0:00:01"},
        {86399999, "01.01.2000 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        // Dividing milliseconds by 86400000 gives a fraction of a day. 1500 ms shows as 0:00:01
        // and 999 ms as midnight, so parts of a second are cut off, not rounded.
        const TDateTime value = encodeDateTime(2000, 1, 1, 0, 0, 0, 0) + c.ms / 86400000.0;
        const QString first = DateTimeToStr(value);
        EXPECT_EQ(first, QString::fromLatin1(c.text));
        const auto back = StrToDateTime(first);
        ASSERT_TRUE(back.has_value());
        // Writing the parsed value again must give the same text, so parsing must not lose the
        // seconds shown.
        EXPECT_EQ(DateTimeToStr(*back), first);
    }
}

TEST(DateTime, FormatsCanBeOverridden)
{
    // dateTimeFormats() returns the shared formats by reference; a copy is saved and written back
    // so later tests see the defaults.
    DateTimeFormats saved = dateTimeFormats();
    dateTimeFormats().shortDate = QStringLiteral("yyyy-MM-dd");
    dateTimeFormats().longTime = QStringLiteral("HH:mm");
    // The text is shortDate and longTime joined by a space.
    EXPECT_EQ(DateTimeToStr(encodeDateTime(2024, 1, 2, 3, 4)), QStringLiteral("2024-01-02 03:04"));
    dateTimeFormats() = saved;
}

// Accepts dots, slashes, year-first order, one-digit fields, a two-digit year, surrounding spaces,
// and a time alone, which lands on the epoch day. Rejects empty text, words, a 31st of February
// and hour 25.
TEST(DateTime, TolerantParse)
{
    struct Case {
        const char* text;
        std::optional<TDateTime> expected;
    } cases[] = {
        {"02.01.2024 13:05:09", encodeDateTime(2024, 1, 2, 13, 5, 9)},
        {"2.1.2024 13:05", encodeDateTime(2024, 1, 2, 13, 5)},
        {"02/01/2024", encodeDateTime(2024, 1, 2)},
        {"2024-01-02 7:08:09", encodeDateTime(2024, 1, 2, 7, 8, 9)},
        {"  02.01.24  ", encodeDateTime(2024, 1, 2)},
        {"13:05:09", encodeDateTime(1899, 12, 30, 13, 5, 9)},
        {"", std::nullopt},
        {"garbage", std::nullopt},
        {"31.02.2024", std::nullopt},
        {"02.01.2024 25:00", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = StrToDateTime(QString::fromUtf8(c.text));
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            // Compared within 1e-9 days, far below a millisecond, since a parsed and an encoded
            // value may differ in their last bits.
            EXPECT_NEAR(*got, *c.expected, 1e-9);
        }
    }
}
