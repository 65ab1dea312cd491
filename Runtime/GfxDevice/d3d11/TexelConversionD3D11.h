#pragma once

// Texels of an engine texture format rewritten in the byte layout a Direct3D 11 texture keeps.

#include <cstdint>

// width x height texels of the engine format as destinationFormat (4 RGBA32 or 14 BGRA32, or
// the source format itself), tightly packed; the high byte of a 16-bit single channel (format
// 9) becomes grey. False when the format has no conversion.
bool ConvertD3D11Texels(int format, const uint8_t* source, int destinationFormat, uint8_t* destination, int width, int height);
