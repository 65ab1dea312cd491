/*
 * Converts runs of samples between floats and packed sample formats, with one loop per format
 * code. Towards integers, Quantize does the scaling, truncation and clamping and the loops only
 * store its result; back to floats, each integer is multiplied by a reciprocal power of two. The
 * count is in samples, not frames, and no state is kept between calls. An unknown format returns
 * before the output is touched.
 */
#include "Runtime/Audio/Utilities/Conversion.h"

#include "Runtime/Logging/LogAssert.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// value x scale truncated toward zero, within lowest..highest; NaN stores 0.
int32_t Quantize(float value, float scale, int32_t lowest, int32_t highest)
{
    const float scaled = std::trunc(value * scale);
    // Only NaN differs from itself. It would pass both range checks below and reach the integer
    // cast, which is undefined for it.
    if (!(scaled == scaled))
        return 0;
    if (scaled <= float(lowest))
        return lowest;
    // Clamping comes before the cast because casting an out-of-range float is undefined. For 16
    // bits, 1.0 scales to 32768, which is above 32767 and returns 32767.
    if (scaled >= float(highest))
        return highest;
    return int32_t(scaled);
}
}

int SampleFormatBytes(int format)
{
    switch (format)
    {
        case 1: return 1;
        case 2: return 2;
        case 3: return 3;
        case 5: return 4;
    }
    return 0;
}

bool ConvertFromFloat(const float* in, void* out, size_t count, int format)
{
    uint8_t* bytes = static_cast<uint8_t*>(out);
    switch (format)
    {
        case 1:
            for (size_t i = 0; i < count; ++i)
                bytes[i] = uint8_t(int8_t(Quantize(in[i], 128.0f, -128, 127)));
            return true;
        case 2:
            for (size_t i = 0; i < count; ++i)
            {
                const int16_t value = int16_t(Quantize(in[i], 32768.0f, -32768, 32767));
                std::memcpy(bytes + i * 2, &value, 2);
            }
            return true;
        case 3:
            for (size_t i = 0; i < count; ++i)
            {
                // The unsigned cast keeps the two's complement bits, so -1 is stored as FF FF FF.
                const uint32_t value = uint32_t(Quantize(in[i], 8388608.0f, -8388608, 8388607));
                bytes[i * 3] = uint8_t(value);
                bytes[i * 3 + 1] = uint8_t(value >> 8);
                bytes[i * 3 + 2] = uint8_t(value >> 16);
            }
            return true;
        case 5:
            std::memcpy(out, in, count * sizeof(float));
            return true;
    }
    return false;
}

bool ConvertToFloat(const void* in, float* out, size_t count, int format)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(in);
    switch (format)
    {
        case 1:
            for (size_t i = 0; i < count; ++i)
                out[i] = float(int8_t(bytes[i])) * (1.0f / 128.0f);
            return true;
        case 2:
            for (size_t i = 0; i < count; ++i)
            {
                int16_t value;
                // memcpy lets the source start at any byte address.
                std::memcpy(&value, bytes + i * 2, 2);
                out[i] = float(value) * (1.0f / 32768.0f);
            }
            return true;
        case 3:
            for (size_t i = 0; i < count; ++i)
            {
                const uint8_t* p = bytes + i * 3;
                // The three bytes fill the top of the word so that the shift back spreads the
                // sign: 00 00 80 becomes 0x80000000, then -8388608.
                const int32_t value = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
                out[i] = float(value) * (1.0f / 8388608.0f);
            }
            return true;
        case 5:
            std::memcpy(out, in, count * sizeof(float));
            return true;
    }
    ErrorString("Conversion from this format NOT supported");
    return false;
}
