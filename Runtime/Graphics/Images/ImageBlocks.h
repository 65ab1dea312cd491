#pragma once

#include "Runtime/Graphics/Textures/TextureFormat.h"

#include <cstdint>

class ImageReference;

// Block-compressed images: their blocks, copying them into wider images, and row helpers.

// How a block format stores an image: blocks of width x height pixels in bytes each; an image of
// a PVRTC format holds at least minimumAcross x minimumDown of them (0 for the others). All 0 for
// a format without blocks (uncompressed, crunched: sized by their own rules).
struct CompressedBlockShape
{
    int width;
    int height;
    int bytes;
    int minimumAcross;
    int minimumDown;
};
CompressedBlockShape GetCompressedBlockShape(int format);
// The blocks that store a row of width pixels / a column of height pixels (width, height >= 0).
inline uint32_t BlocksAcross(const CompressedBlockShape& shape, int width)
{
    const uint32_t blocks = (uint32_t(width) + uint32_t(shape.width) - 1) / uint32_t(shape.width);
    return blocks > uint32_t(shape.minimumAcross) ? blocks : uint32_t(shape.minimumAcross);
}
inline uint32_t BlocksDown(const CompressedBlockShape& shape, int height)
{
    const uint32_t blocks = (uint32_t(height) + uint32_t(shape.height) - 1) / uint32_t(shape.height);
    return blocks > uint32_t(shape.minimumDown) ? blocks : uint32_t(shape.minimumDown);
}

// Copies the block rows of a source image of one block format into a destination whose rows are
// destinationWidth pixels wide; blocks beyond the destination's size are not written. With
// zeroFill the destination blocks right of and below the copied ones are cleared. Each image
// holds CalculateImageSize bytes of its size; a format without blocks copies nothing.
void CopyCompressedImageBlocks(int format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight, int zeroFill);
// Writes for every 8-byte DXT1 block a 16-byte DXT5 block (eight 0xFF bytes, an opaque alpha
// block, then the DXT1 block), destination rows destinationWidth pixels wide; returns the
// destination row bytes.
int  ConvertDXT1BlocksToDXT5(const uint8_t* source, int width, int height, uint8_t* destination, int destinationWidth);
// Repeats the last used column and row of the top-left usedWidth x usedHeight area to the
// image's full size.
void PadImageEdges(ImageReference& image, int usedWidth, int usedHeight);
// Converts one row of count pixels between two image formats.
void ConvertImageRow(const uint8_t* source, TextureFormat sourceFormat, uint8_t* destination, TextureFormat destinationFormat, int count);
// For 32-bit formats: colour channels become min(255, channel x alpha x factor / 510) and alpha
// becomes 255.
void MultiplyColorsByAlpha(int width, int height, uint8_t* pixels, int rowBytes, TextureFormat format, int factor);
