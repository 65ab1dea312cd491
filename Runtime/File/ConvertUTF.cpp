#include "Runtime/File/ConvertUTF.h"

namespace
{
const uint32_t kReplacementCharacter = 0xFFFD;
const uint32_t kMaxBMP = 0xFFFF;
const uint32_t kMaxUnicode = 0x10FFFF;
const uint32_t kHighSurrogateStart = 0xD800;
const uint32_t kHighSurrogateEnd = 0xDBFF;
const uint32_t kLowSurrogateStart = 0xDC00;
const uint32_t kLowSurrogateEnd = 0xDFFF;

// Trailing bytes by lead byte: 0 for 0x00-0xBF, 1 for 0xC0-0xDF, 2 for 0xE0-0xEF, 3 for
// 0xF0-0xF7, 4 for 0xF8-0xFB, 5 for 0xFC-0xFF.
int TrailingBytes(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

const uint32_t kOffsetsFromUTF8[6] = { 0x00000000u, 0x00003080u, 0x000E2080u, 0x03C82080u, 0xFA082080u, 0x82082080u };
const uint8_t kFirstByteMark[5] = { 0x00, 0x00, 0xC0, 0xE0, 0xF0 };
}

bool IsLegalUTF8(const uint8_t* bytes, int length)
{
    if (length < 1 || length > 4)
        return false;
    for (int i = length - 1; i >= 2; --i)
    {
        if (bytes[i] < 0x80 || bytes[i] > 0xBF)
            return false;
    }
    if (length >= 2)
    {
        const uint8_t second = bytes[1];
        if (second > 0xBF)
            return false;
        switch (bytes[0])
        {
        case 0xE0: if (second < 0xA0) return false; break;
        case 0xED: if (second > 0x9F) return false; break;
        case 0xF0: if (second < 0x90) return false; break;
        case 0xF4: if (second > 0x8F) return false; break;
        default: if (second < 0x80) return false; break;
        }
    }
    const uint8_t lead = bytes[0];
    if (lead >= 0x80 && lead < 0xC2)
        return false;
    return lead <= 0xF4;
}

ConversionResult ConvertUTF8toUTF16(const uint8_t** source, const uint8_t* sourceEnd, char16_t** target,
                                    const char16_t* targetEnd, bool lenient)
{
    const uint8_t* in = *source;
    char16_t* out = *target;
    ConversionResult result = kConversionOK;
    while (in < sourceEnd)
    {
        const int trailing = TrailingBytes(*in);
        if (trailing >= sourceEnd - in)
        {
            result = kSourceExhausted;
            break;
        }
        if (!IsLegalUTF8(in, trailing + 1))
        {
            result = kSourceIllegal;
            break;
        }
        uint32_t value = 0;
        for (int i = 0; i <= trailing; ++i)
        {
            if (i > 0)
                value <<= 6;
            value += in[i];
        }
        value -= kOffsetsFromUTF8[trailing];

        const bool isSurrogate = value >= kHighSurrogateStart && value <= kLowSurrogateEnd;
        if ((isSurrogate || value > kMaxUnicode) && !lenient)
        {
            result = kSourceIllegal;
            break;
        }
        const int units = value > kMaxBMP && value <= kMaxUnicode ? 2 : 1;
        if (targetEnd - out < units)
        {
            result = kTargetExhausted;
            break;
        }
        if (isSurrogate || value > kMaxUnicode)
            *out++ = static_cast<char16_t>(kReplacementCharacter);
        else if (units == 2)
        {
            value -= 0x10000;
            *out++ = static_cast<char16_t>((value >> 10) + kHighSurrogateStart);
            *out++ = static_cast<char16_t>((value & 0x3FF) + kLowSurrogateStart);
        }
        else
            *out++ = static_cast<char16_t>(value);
        in += trailing + 1;
    }
    *source = in;
    *target = out;
    return result;
}

ConversionResult ConvertUTF16toUTF8(const char16_t** source, const char16_t* sourceEnd, uint8_t** target,
                                    const uint8_t* targetEnd, bool lenient)
{
    const char16_t* in = *source;
    uint8_t* out = *target;
    ConversionResult result = kConversionOK;
    while (in < sourceEnd)
    {
        const char16_t* start = in;
        uint32_t value = *in++;
        if (value >= kHighSurrogateStart && value <= kHighSurrogateEnd)
        {
            if (in < sourceEnd)
            {
                const uint32_t low = *in;
                if (low >= kLowSurrogateStart && low <= kLowSurrogateEnd)
                {
                    value = ((value - kHighSurrogateStart) << 10) + (low - kLowSurrogateStart) + 0x10000;
                    ++in;
                }
                else if (!lenient)
                {
                    in = start;
                    result = kSourceIllegal;
                    break;
                }
            }
        }
        else if (value >= kLowSurrogateStart && value <= kLowSurrogateEnd && !lenient)
        {
            in = start;
            result = kSourceIllegal;
            break;
        }

        const int bytes = value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
        if (targetEnd - out < bytes)
        {
            in = start;
            result = kTargetExhausted;
            break;
        }
        for (int i = bytes - 1; i > 0; --i)
        {
            out[i] = static_cast<uint8_t>((value | 0x80) & 0xBF);
            value >>= 6;
        }
        out[0] = static_cast<uint8_t>(value | kFirstByteMark[bytes]);
        out += bytes;
    }
    *source = in;
    *target = out;
    return result;
}

bool ConvertUTF8toUTF16Lenient(const char* bytes, size_t count, char16_t* output, size_t& unitCount)
{
    const uint8_t* source = reinterpret_cast<const uint8_t*>(bytes);
    char16_t* target = output;
    const ConversionResult result = ConvertUTF8toUTF16(&source, source + count, &target, output + count, true);
    if (result == kSourceIllegal)
    {
        unitCount = 0;
        return false;
    }
    unitCount = static_cast<size_t>(target - output);
    return true;
}
