#pragma once

#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

// Reading and writing single pixels and rectangles of pixels in every image format and the DXT
// formats, bilinear samples, and mip-map chains built on the CPU.

// RGBA32 pixels of whole 4x4 blocks decoded from a DXT image; the caller frees pixels under
// kMemTempAlloc.
struct DecodedBlockRegion
{
    uint8_t* pixels;
    int      blockSize;
    int      width;      // decoded width, a multiple of the block size
};

template<class Color> Color ReadPixel(const uint8_t* pixel, int format);
template<> ColorRGBA32 ReadPixel<ColorRGBA32>(const uint8_t* pixel, int format);
template<> ColorRGBAf ReadPixel<ColorRGBAf>(const uint8_t* pixel, int format);
void WritePixel(uint8_t* pixel, int format, const ColorRGBA32& color);
void WritePixel(uint8_t* pixel, int format, const ColorRGBAf& color);

template<class Color> Color GetImagePixel(const uint8_t* data, int width, int height, int format, int wrapMode, int x, int y);
void SetImagePixel(ImageReference& image, int x, int y, int wrapMode, const ColorRGBAf& color);
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, int wrapMode, float u, float v);
// blockWidth x blockHeight colours into out, row by row from row y
template<class Color> bool GetImagePixelBlock(const uint8_t* data, int width, int height, int format,
                                              int x, int y, int blockWidth, int blockHeight, Color* out);
bool SetImagePixelBlock(uint8_t* data, int width, int height, int format, int x, int y,
                        int blockWidth, int blockHeight, int colorCount, const ColorRGBAf* colors);
DecodedBlockRegion DecompressBlockRegion(const uint8_t* data, int width, int height, int format,
                                         int x, int y, int regionWidth, int regionHeight);
// fills levels 1 and up of a chain whose level 0 is filled; levelCount -1 is the whole chain
void CreateMipMap(uint8_t* data, int width, int height, int depth, int format, int levelCount = -1);
