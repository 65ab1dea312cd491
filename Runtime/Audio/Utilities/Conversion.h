#pragma once

// Float samples to the audio kit's sample formats and back, by the kit's format code: 1 signed
// 8-bit, 2 signed 16-bit little-endian, 3 signed 24-bit little-endian (three bytes), 5 32-bit
// float (copied). Integers read as value x 2^-7, 2^-15, 2^-23 (24-bit values sign-extended).
// Floats are scaled by 128, 32768 and 2^23, truncated toward zero and clamped to the format's
// range, so full scale 1.0 and anything beyond it store the largest value instead of wrapping.

#include <cstddef>

int  SampleFormatBytes(int format);                                 // 1, 2, 3, 4 for the codes above; 0 otherwise
bool ConvertFromFloat(const float* in, void* out, size_t count, int format);   // false for another format
// False for another format, logging "Conversion from this format NOT supported".
bool ConvertToFloat(const void* in, float* out, size_t count, int format);
