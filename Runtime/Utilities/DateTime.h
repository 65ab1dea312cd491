#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

// A time stamp: a signed 48-bit count of seconds since 1970-01-01 00:00:00 UTC, plus a
// sub-second field that only file times fill. 8 bytes, fields in stored order.
struct DateTime
{
    DateTime() : highSeconds(0), fraction(0), lowSeconds(0) {}
    DateTime(int year, int month, int day, int hour, int minute, int second);   // FromCalendar

    static DateTime Now();                                  // current system time, fraction 0
    static DateTime FromFileTime(uint64_t fileTime);        // 100 ns intervals since 1601-01-01 UTC
    static DateTime FromCalendar(int year, int month, int day, int hour, int minute, int second);  // proleptic Gregorian; months outside 1-12 carry into the year
    static DateTime FromSeconds(int64_t seconds);           // stores the low 48 bits, fraction 0
    static DateTime Parse(const TolvaStr& text);            // "YYYY-MM-DDThh:mm:ss", missing fields default

    int64_t     GetSeconds() const;                         // the sign-extended 48-bit count

    uint16_t    highSeconds;    // bits 32 to 47 of the seconds count
    uint16_t    fraction;       // sub-second part in 100 ns units truncated to 16 bits
    uint32_t    lowSeconds;     // bits 0 to 31 of the seconds count
};
