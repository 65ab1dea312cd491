#pragma once

#include <cstdint>

// Copying of block-compressed images (4x4 pixel blocks) into wider images.

// Copies the block rows of a source image of one block format into a destination whose rows are
// destinationWidth pixels wide, starting at destination; rows and blocks beyond the destination's
// size are not written. With zeroFill the destination blocks right of and below the copied ones
// are cleared. Nothing for a format without blocks.
void CopyCompressedImageBlocks(int format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight, int zeroFill);
// Writes for every 8-byte DXT1 block a 16-byte DXT5 block (eight 0xFF bytes, an opaque alpha
// block, then the DXT1 block), row by row, destination rows destinationWidth pixels wide.
void ConvertDXT1BlocksToDXT5(const uint8_t* source, int sourceWidth, int sourceHeight,
                             uint8_t* destination, int destinationWidth, int destinationHeight);
