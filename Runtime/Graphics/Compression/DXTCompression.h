#pragma once

#include <cstdint>

// Compresses tightly packed RGBA32 pixels into DXT5 blocks (withAlpha) or DXT1 blocks, block rows
// in the order of the pixel rows. Blocks on the right and bottom edges repeat the image's pixels.
// highQuality asks the encoder for its refining colour search.
void CompressImageDXT(int width, int height, const uint8_t* sourcePixels, uint8_t* destination, bool withAlpha, bool highQuality);
