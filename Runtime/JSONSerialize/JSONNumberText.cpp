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
    // Up to 19 digits never overflow 64 bits.
    const size_t kSafeDigits = 19;
    JSONNumberValue value;
    const char* const end = text + length;
    const bool negative = length > 0 && text[0] == '-';
    const char* const digits = negative ? text + 1 : text;

    // An integer has digits only; the first other byte ends the look at a fraction's text.
    if (size_t(end - digits) <= kSafeDigits)
    {
        uint64_t magnitude = 0;
        const char* at = digits;
        for (; at < end && IsDigit(*at); ++at)
            magnitude = magnitude * 10 + uint64_t(*at - '0');
        if (at == end && at != digits && SetInteger(value, negative, magnitude))
            return value;
    }
    else
    {
        const char* at = digits;
        while (at < end && IsDigit(*at))
            ++at;
        uint64_t magnitude = 0;
        if (at == end)
        {
            const std::from_chars_result parsed = std::from_chars(digits, end, magnitude);
            if (parsed.ec == std::errc() && parsed.ptr == end && SetInteger(value, negative, magnitude))
                return value;
        }
    }

    value.kind = JSONNumberValue::kDouble;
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
    return value;
}
