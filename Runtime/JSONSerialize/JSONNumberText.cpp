#include "Runtime/JSONSerialize/JSONNumberText.h"

#include <charconv>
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
}

JSONNumberValue ParseJSONNumberText(const char* text, size_t length)
{
    JSONNumberValue value;
    const char* const end = text + length;
    const bool negative = length > 0 && text[0] == '-';
    const char* const digits = negative ? text + 1 : text;

    bool integral = true;
    for (const char* at = digits; at < end; ++at)
        if (!IsDigit(*at))
            integral = false;
    if (integral)
    {
        uint64_t magnitude = 0;
        const std::from_chars_result parsed = std::from_chars(digits, end, magnitude);
        if (parsed.ec == std::errc() && parsed.ptr == end)
        {
            if (!negative)
            {
                value.kind = magnitude <= std::numeric_limits<uint32_t>::max() ? JSONNumberValue::kUint : JSONNumberValue::kUint64;
                value.unsignedValue = magnitude;
                return value;
            }
            if (magnitude <= uint64_t(1) << 63)
            {
                value.kind = magnitude <= uint64_t(1) << 31 ? JSONNumberValue::kInt : JSONNumberValue::kInt64;
                value.signedValue = int64_t(0 - magnitude);
                return value;
            }
        }
    }

    const std::from_chars_result parsed = std::from_chars(text, end, value.doubleValue);
    if (parsed.ec == std::errc::result_out_of_range)
    {
        if (LeadingDigitExponent(digits, end) > 0)
        {
            value.kind = JSONNumberValue::kTooBig;
            return value;
        }
        value.doubleValue = negative ? -0.0 : 0.0;
    }
    value.kind = JSONNumberValue::kDouble;
    return value;
}
