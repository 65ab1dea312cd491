/*
 * Checks DateTime's conversions against fixed second counts, the system's own calendar and clock,
 * and known file times. Fixed numbers pin the arithmetic itself, while tests that compare two
 * DateTime values show that two ways of writing a date agree. Dates on both sides of 1970 are
 * covered, since negative counts depend on rounding down and on sign extension.
 */
#include "Runtime/Utilities/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

TEST(DateTime, DefaultIsTheEpoch)
{
    const DateTime t;
    EXPECT_EQ(0, t.GetSeconds());
    EXPECT_EQ(0, t.fraction);
    // Two 16-bit fields and one 32-bit field, with no padding between them.
    EXPECT_EQ(8u, sizeof(DateTime));
}

TEST(DateTime, CalendarTable)
{
    struct Case { int y, mo, d, h, mi, s; int64_t seconds; };
    // The 1973 row spans leap year 1972: 3 * 365 + 1 = 1096 days, times 86400. The 2038 row is one
    // past the largest signed 32-bit count, and the 1969 row is one second below zero.
    const Case cases[] = {
        { 1970, 1, 1, 0, 0, 0, 0 },
        { 1973, 1, 1, 0, 0, 0, 94694400 },
        { 1971, 3, 24, 12, 41, 23, 38666483 },
        { 2000, 2, 29, 0, 0, 0, 951782400 },
        { 2038, 1, 19, 3, 14, 8, 2147483648ll },
        { 1969, 12, 31, 23, 59, 59, -1 },
        { 1900, 1, 1, 0, 0, 0, -2208988800ll },
        { 1970, 1, 1, 0, 0, 60, 60 },           // second 60 is the next minute
        { 1970, 1, 1, 25, 0, 0, 90000 },        // hours past 23 add their seconds
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.seconds, DateTime(c.y, c.mo, c.d, c.h, c.mi, c.s).GetSeconds()) << c.y << '-' << c.mo << '-' << c.d;
}

TEST(DateTime, LeapYearsAndYearEnds)
{
    const int64_t day = 86400;
    // January and February of a leap year: 31 + 29 days.
    EXPECT_EQ(60 * day, DateTime(1972, 3, 1, 0, 0, 0).GetSeconds() - DateTime(1972, 1, 1, 0, 0, 0).GetSeconds());
    EXPECT_EQ(day, DateTime(2017, 1, 1, 0, 0, 0).GetSeconds() - DateTime(2016, 12, 31, 0, 0, 0).GetSeconds());
    // 1900 divides by 100 but not by 400, so it is a common year: 31 + 28 days.
    EXPECT_EQ(59 * day, DateTime(1900, 3, 1, 0, 0, 0).GetSeconds() - DateTime(1900, 1, 1, 0, 0, 0).GetSeconds());
}

TEST(DateTime, MatchesTheSystemCalendarOverManyDays)
{
    // Runs from 1843 to 2096. The step is 114 days and 26943 seconds, so the time of day shifts
    // along with the date.
    for (int64_t seconds = -4000000000ll; seconds < 4000000000ll; seconds += 9876543)
    {
        const time_t t = static_cast<time_t>(seconds);
        struct tm parts;
        ASSERT_NE(nullptr, gmtime_r(&t, &parts));
        // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
        EXPECT_EQ(seconds, DateTime(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec).GetSeconds());
    }
}

TEST(DateTime, NegativeCountsKeepTheHighPartAllOnes)
{
    const DateTime t(1960, 6, 1, 0, 0, 0);
    EXPECT_LT(t.GetSeconds(), 0);
    // The count is small enough for its magnitude to fit in 32 bits, so bits 32 to 47 are copies
    // of the sign.
    EXPECT_EQ(0xFFFF, t.highSeconds);
}

TEST(DateTime, ParseTable)
{
    struct Case { const char* text; int64_t seconds; };
    // "1971-01-21" is 365 + 20 = 385 days, times 86400. "garbage" already fails at the year, which
    // stays 0, and gives the same date as empty text.
    const Case cases[] = {
        { "1971-01-04T15:23:41", 31850621 },
        { "1971-01-21", 33264000 },
        { "1971-00-00", DateTime(1971, 1, 1, 0, 0, 0).GetSeconds() },
        { "1971", DateTime(1971, 1, 1, 0, 0, 0).GetSeconds() },
        { "", DateTime(0, 1, 1, 0, 0, 0).GetSeconds() },
        { "garbage", DateTime(0, 1, 1, 0, 0, 0).GetSeconds() },
    };
    for (const Case& c : cases)
    {
        const DateTime t = DateTime::Parse(c.text);
        EXPECT_EQ(c.seconds, t.GetSeconds()) << c.text;
        EXPECT_EQ(0, t.fraction) << c.text;
    }
}

TEST(DateTime, MonthsBeyondTwelveCarryIntoTheYear)
{
    EXPECT_EQ(DateTime(1972, 3, 5, 0, 0, 0).GetSeconds(), DateTime(1971, 15, 5, 0, 0, 0).GetSeconds());
    // Month 0 of 1971 would be December 1970, so month -1 is November.
    EXPECT_EQ(DateTime(1970, 11, 1, 0, 0, 0).GetSeconds(), DateTime(1971, -1, 1, 0, 0, 0).GetSeconds());
    // Month 99 is 98 months after January: 8 years and 2 months, hence March 1979.
    EXPECT_EQ(DateTime(1979, 3, 1, 0, 0, 0).GetSeconds(), DateTime::Parse("1971-99-01").GetSeconds());
}

// The child reports through its exit code, 0 when the warning was logged and 1 when it was not.
TEST(DateTimeDeathTest, ParsingAMonthBeyondTwelveWarns)
{
    // The log goes to stdout: capture it in a forked child only.
    EXPECT_EXIT(
        {
            testing::internal::CaptureStdout();
            DateTime::Parse("1971-99-01");
            const std::string log = testing::internal::GetCapturedStdout();
            std::exit(log.find("month 99 is out of range") != std::string::npos ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(DateTime, FileTimes)
{
    // 11644473600 seconds times 10000000 ticks: the file time of 1970-01-01.
    const DateTime epoch = DateTime::FromFileTime(116444736000000000ull);
    EXPECT_EQ(0, epoch.GetSeconds());
    EXPECT_EQ(0, epoch.fraction);
    const DateTime plusOne = DateTime::FromFileTime(116444736000000001ull);
    EXPECT_EQ(0, plusOne.GetSeconds());
    EXPECT_EQ(1, plusOne.fraction);
    // The last tick of a second must not round up into the next one.
    const DateTime later = DateTime::FromFileTime(116444736000000000ull + 38666483ull * 10000000ull + 9999999ull);
    EXPECT_EQ(38666483, later.GetSeconds());
    EXPECT_EQ(static_cast<uint16_t>(9999999u), later.fraction);
}

TEST(DateTime, NowIsTheSystemClock)
{
    // Readings on either side bound the result; both bounds are inclusive because the second may
    // not change in between.
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    const DateTime now = DateTime::Now();
    const int64_t after = static_cast<int64_t>(std::time(nullptr));
    EXPECT_GE(now.GetSeconds(), before);
    EXPECT_LE(now.GetSeconds(), after);
    EXPECT_EQ(0, now.fraction);
}
