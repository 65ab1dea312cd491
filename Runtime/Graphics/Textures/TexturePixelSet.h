#pragma once

// A texture's pixels as one block: images of the same size and format, each a chain of mip
// levels stored one after the other, and the work that makes a texture's scaled and padded copies
// from its pixels. Plain memory only, so the upload jobs can run it off the main thread.

#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"

#include <cstdint>

struct TexturePixelSet
{
    uint8_t* data = nullptr;
    uint32_t imageSize = 0;         // bytes of one image with its mips
    int width = 0, height = 0;      // of mip 0
    int imageCount = 0, mipCount = 0;
    TextureFormat format = kTexFormatNone;

    uint64_t GetSize() const        { return uint64_t(imageSize) * uint64_t(imageCount); }
};

int MipSide(int side, int level);
// The levels down to 1 x 1.
int FullMipChain(int width, int height);
// Bytes of mipCount levels of a plain image (0 for crunched: its size is its own).
uint64_t ImageSizeOf(int width, int height, TextureFormat format, int mipCount);
// Decodes one compressed level into an RGBA32 image of the level's size.
bool DecodeCompressedLevel(const uint8_t* blocks, int width, int height, TextureFormat format, Image& decoded);

// The format of a scaled copy: RGBA32 for compressed formats, else the format itself.
TextureFormat ScaledTextureFormat(TextureFormat format);

// The layout (no data) of a set of that size, format, image count and mip count.
TexturePixelSet MakeTexturePixelSet(int width, int height, TextureFormat format, int imageCount, int mipCount);

// Blits one image of a set that is not crunched into the image, from mip 0 or, with chooseMip, the
// level that best matches the image's size; a copy extends the copied area's edges to the image's
// size. False when a compressed level cannot be decoded.
bool ExtractPixelSetImage(const TexturePixelSet& source, int imageIndex, ImageReference& image, ImageReference::BlitMode mode, bool chooseMip);

// Fills every image and mip level of padded (the source's pixels unscaled, in the source's format:
// plain pixels with their edges extended, compressed blocks copied, the rest zero) and, when given,
// of scaled (the source scaled bilinearly from its best-matching level). The source is not crunched;
// both sets have its image count and their own size, mip count and format.
void ScaleAndPadPixels(const TexturePixelSet& source, TexturePixelSet* scaled, TexturePixelSet& padded);
