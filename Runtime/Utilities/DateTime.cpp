/*
 * Turns calendar fields, file times, text and the system clock into a signed 48-bit count of
 * seconds since 1970. Parse and the six-field constructor go through FromCalendar, which works out
 * days and then seconds; FromSeconds then splits the count over the two stored fields. Calendar
 * fields out of range are carried on by the arithmetic, not rejected.
 */
#include "Runtime/Utilities/DateTime.h"

#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <ctime>

namespace
{
// Days before each month, common and leap years.
const int kDaysBeforeMonth[2][12] = {
    { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 },
    { 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335 },
};

const uint64_t kFileTimeTicksPerSecond = 10000000ull;
const uint64_t kFileTimeEpochSeconds = 11644473600ull;     // 1601-01-01 to 1970-01-01

// Rounds down where C++ division rounds towards zero: FloorDiv(-2, 12) is -1, while -2 / 12 is 0.
// Months before January and years before 1 depend on this.
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool IsLeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days from 0001-01-01 to January 1 of the year.
int64_t DaysBeforeYear(int64_t year)
{
    // Leap days come from the completed years only. For 1970, y is 1969: 718685 + 492 - 19 + 4 =
    // 719162 days.
    const int64_t y = year - 1;
    return 365 * y + FloorDiv(y, 4) - FloorDiv(y, 100) + FloorDiv(y, 400);
}
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second)
{
    *this = FromCalendar(year, month, day, hour, minute, second);
}

DateTime DateTime::FromSeconds(int64_t seconds)
{
    DateTime result;
    // The cast to 16 bits drops bits 48 and up, so -1 is stored as 0xFFFF and 0xFFFFFFFF.
    result.highSeconds = static_cast<uint16_t>(static_cast<uint64_t>(seconds) >> 32);
    result.lowSeconds = static_cast<uint32_t>(static_cast<uint64_t>(seconds));
    return result;
}

int64_t DateTime::GetSeconds() const
{
    const uint64_t raw = (static_cast<uint64_t>(highSeconds) << 32) | lowSeconds;
    // Sign-extend bit 47.
    return static_cast<int64_t>(raw << 16) >> 16;
}

DateTime DateTime::Now()
{
    return FromSeconds(static_cast<int64_t>(std::time(nullptr)));
}

DateTime DateTime::FromFileTime(uint64_t fileTime)
{
    const uint64_t wholeSeconds = fileTime / kFileTimeTicksPerSecond;
    // For times before 1970 the unsigned subtraction wraps, and the cast to signed turns it into
    // the negative count.
    DateTime result = FromSeconds(static_cast<int64_t>(wholeSeconds - kFileTimeEpochSeconds));
    // The remainder can reach 9999999, which needs more than 16 bits; the low 16 are kept, here
    // 38527.
    result.fraction = static_cast<uint16_t>(fileTime - wholeSeconds * kFileTimeTicksPerSecond);
    return result;
}

DateTime DateTime::FromCalendar(int year, int month, int day, int hour, int minute, int second)
{
    // The month tables hold 1 to 12 only: other months carry whole years.
    const int64_t monthsFromJanuary = static_cast<int64_t>(month) - 1;
    // Month 15 gives 14, so carry 1 and index 2, March of the next year. Month -1 gives -2, so
    // carry -1 and index 10, November of the year before.
    const int64_t yearCarry = FloorDiv(monthsFromJanuary, 12);
    const int64_t fullYear = year + yearCarry;
    const int64_t monthIndex = monthsFromJanuary - 12 * yearCarry;

    const int64_t days = DaysBeforeYear(fullYear) - DaysBeforeYear(1970)
        + kDaysBeforeMonth[IsLeapYear(fullYear) ? 1 : 0][monthIndex] + (static_cast<int64_t>(day) - 1);
    const int64_t seconds = days * 86400 + static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second;
    return FromSeconds(seconds);
}

DateTime DateTime::Parse(const TolvaStr& text)
{
    // sscanf leaves the fields it does not reach untouched, so these defaults stand: "1971"
    // becomes midnight on 1 January 1971.
    unsigned year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::sscanf(text.c_str(), "%4u-%2u-%2uT%2u:%2u:%2u", &year, &month, &day, &hour, &minute, &second);
    // Without this, month 0 would carry back to December of the previous year, and day 0 below to
    // the last day of the previous month.
    if (month == 0)
        month = 1;
    if (day == 0)
        day = 1;
    if (month > 12)
    {
        char message[160];
        std::snprintf(message, sizeof(message), "DateTime::Parse: month %u is out of range in '%.64s'; counted on into the following years", month, text.c_str());
        WarningString(message);
    }
    return FromCalendar(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                        static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second));
}
