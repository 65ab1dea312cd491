#include "Runtime/JSONSerialize/JSONNumberText.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal exponent of the first non-zero digit (1.5e3 gives 3, 0.02 gives -2), for telling
// a number beyond the doubles' range above from one below it. Exponents are saturated.
long LeadingDigitExponent(const char* at, const char* end)
{
    const long kLimit = 1000000000;
    long position = 0;
    bool significant = false;
    for (; at < end && IsDigit(*at); ++at)
        if (significant || *at != '0')
        {
            significant = true;
            ++position;
        }
    long leading = position - 1;
    if (at < end && *at == '.')
    {
        ++at;
        long zeros = 0;
        for (; at < end && IsDigit(*at); ++at)
            if (!significant && *at == '0')
                ++zeros;
            else
                significant = true;
        if (position == 0)
            leading = -(zeros + 1);
    }
    long exponent = 0;
    if (at < end && (*at == 'e' || *at == 'E'))
    {
        ++at;
        const bool negative = at < end && *at == '-';
        if (at < end && (*at == '-' || *at == '+'))
            ++at;
        for (; at < end && IsDigit(*at); ++at)
            if (exponent < kLimit)
                exponent = exponent * 10 + (*at - '0');
        if (negative)
            exponent = -exponent;
    }
    return leading + exponent;
}

// The digits of a number's text, read once: the leading significant digits as an integer, the
// decimal exponent that scales it, and whether any digit was left out of it.
struct DecimalDigits
{
    uint64_t mantissa = 0;
    long     exponent = 0;
    int      significant = 0;       // digits in mantissa, from the first non-zero one
    bool     truncated = false;     // more digits than fit mantissa exactly
    bool     integral = true;       // neither fraction nor exponent
};

const int kMaxMantissaDigits = 19;  // 19 decimal digits never overflow 64 bits

// Eight ASCII digits at text as their value, when all eight are digits.
bool ReadEightDigits(const char* text, uint64_t& value)
{
    uint64_t bytes = 0;
    std::memcpy(&bytes, text, sizeof(bytes));
    if (((bytes & 0xF0F0F0F0F0F0F0F0ull) | (((bytes + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4)) != 0x3333333333333333ull)
        return false;
    bytes = (bytes & 0x0F0F0F0F0F0F0F0Full) * 2561 >> 8;
    bytes = (bytes & 0x00FF00FF00FF00FFull) * 6553601 >> 16;
    value = (bytes & 0x0000FFFF0000FFFFull) * 42949672960001ull >> 32;
    return true;
}

// Adds the digits from at to the mantissa, each one scaling the exponent by scale (0 for the
// integer part, -1 for the fraction); returns where the digits end. Works on copies of the
// fields: the text's bytes could otherwise alias them.
const char* ReadDigitRun(const char* at, const char* end, long scale, DecimalDigits& digits)
{
    static const uint64_t kEightDigits = 100000000;
    uint64_t mantissa = digits.mantissa;
    long exponent = digits.exponent;
    int significant = digits.significant;
    bool truncated = digits.truncated;
    if (significant == 0)
        for (; at < end && *at == '0'; ++at)
            exponent += scale;
    // Eight digits at a time while they fit; a run with a non-digit among its next eight bytes
    // ends within them.
    uint64_t eight = 0;
    while (end - at >= 8 && significant + 8 <= kMaxMantissaDigits && ReadEightDigits(at, eight))
    {
        mantissa = mantissa * kEightDigits + eight;
        significant += 8;
        exponent += 8 * scale;
        at += 8;
    }
    for (; at < end && IsDigit(*at); ++at)
    {
        if (significant < kMaxMantissaDigits)
        {
            mantissa = mantissa * 10 + uint64_t(*at - '0');
            ++significant;
            exponent += scale;
        }
        else
        {
            truncated = true;
            exponent += 1 + scale;   // a left-out integer digit scales what was kept
        }
    }
    digits.mantissa = mantissa;
    digits.exponent = exponent;
    digits.significant = significant;
    digits.truncated = truncated;
    return at;
}

// Reads digits, fraction and exponent of a number's text (past its sign); false when the
// exponent is too large to matter here.
bool ReadDecimalDigits(const char* at, const char* end, DecimalDigits& digits)
{
    at = ReadDigitRun(at, end, 0, digits);
    if (at < end && *at == '.')
    {
        digits.integral = false;
        at = ReadDigitRun(at + 1, end, -1, digits);
    }
    if (at < end && (*at == 'e' || *at == 'E'))
    {
        digits.integral = false;
        ++at;
        const bool negative = at < end && *at == '-';
        if (at < end && (*at == '-' || *at == '+'))
            ++at;
        long written = 0;
        for (; at < end && IsDigit(*at); ++at)
        {
            written = written * 10 + (*at - '0');
            if (written > 100000)
                return false;
        }
        digits.exponent += negative ? -written : written;
    }
    return at == end;
}

// The double of a decimal of at most 2^53 with a power of ten up to 22 either way: both are
// exact doubles, so one multiplication or division rounds correctly.
bool ReadShortDecimal(const DecimalDigits& digits, bool negative, double& value)
{
    static const double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const uint64_t kMaxExact = uint64_t(1) << 53;
    if (digits.truncated || digits.mantissa > kMaxExact || digits.exponent < -22 || digits.exponent > 22)
        return false;
    const double mantissa = double(digits.mantissa);
    const double magnitude = digits.exponent >= 0 ? mantissa * kPowersOfTen[digits.exponent] : mantissa / kPowersOfTen[-digits.exponent];
    value = negative ? -magnitude : magnitude;
    return true;
}

// An integer's value from its magnitude and sign; false when a negative one is beyond 64 bits.
bool SetInteger(JSONNumberValue& value, bool negative, uint64_t magnitude)
{
    if (!negative)
    {
        value.kind = magnitude <= std::numeric_limits<uint32_t>::max() ? JSONNumberValue::kUint : JSONNumberValue::kUint64;
        value.unsignedValue = magnitude;
        return true;
    }
    if (magnitude > uint64_t(1) << 63)
        return false;
    value.kind = magnitude <= uint64_t(1) << 31 ? JSONNumberValue::kInt : JSONNumberValue::kInt64;
    value.signedValue = int64_t(0 - magnitude);
    return true;
}
}

JSONNumberValue ParseJSONNumberText(const char* text, size_t length)
{
    JSONNumberValue value;
    const char* const end = text + length;
    const bool negative = length > 0 && text[0] == '-';
    const char* const digitsBegin = negative ? text + 1 : text;

    DecimalDigits digits;
    const bool read = digitsBegin < end && ReadDecimalDigits(digitsBegin, end, digits);
    if (read && digits.integral)
    {
        // An integer of up to 19 digits is the mantissa; a longer one may still fit 64 bits.
        uint64_t magnitude = digits.mantissa;
        if (digits.truncated)
        {
            const std::from_chars_result parsed = std::from_chars(digitsBegin, end, magnitude);
            if (parsed.ec != std::errc() || parsed.ptr != end)
                magnitude = 0, digits.integral = false;
        }
        if (digits.integral && SetInteger(value, negative, magnitude))
            return value;
    }

    value.kind = JSONNumberValue::kDouble;
    if (read && ReadShortDecimal(digits, negative, value.doubleValue))
        return value;
    const std::from_chars_result parsed = std::from_chars(text, end, value.doubleValue);
    if (parsed.ec == std::errc::result_out_of_range)
    {
        if (LeadingDigitExponent(digitsBegin, end) > 0)
        {
            value.kind = JSONNumberValue::kTooBig;
            return value;
        }
        value.doubleValue = negative ? -0.0 : 0.0;
    }
    return value;
}
