#pragma once

// The colour formats a Direct3D 9 surface is read back from, one pixel at a time.

#include "External/D3D9/D3D9.h"

#include <cstdint>

// One pixel as R, G, B, A bytes: 8-bit channels as they are, 5- and 6-bit channels in the top
// bits of their byte; formats without alpha (the X bits hold nothing) read opaque, a 1-bit alpha
// reads 255 or 0. false for a format without a conversion.
bool ConvertD3D9PixelToRGBA(D3DFORMAT format, const uint8_t* pixel, uint8_t rgba[4]);
// Bytes per pixel of the formats above; 0 for any other.
int GetD3D9ReadbackPixelBytes(D3DFORMAT format);
