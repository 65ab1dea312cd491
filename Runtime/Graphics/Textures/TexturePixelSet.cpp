/*
 * Computes where each image and mip level lies in one contiguous block of memory, and fills scaled
 * and padded copies of a texture from it. ImageSizeOf defines the layout: MakeTexturePixelSet uses
 * it for the stride between images and LevelOf for the offset of a level, so the two must agree.
 * ScaleAndPadPixels walks images and levels and hands plain pixels and all scaling to
 * ExtractPixelSetImage, which decodes block formats first. Sets do not allocate their data; the
 * caller points them at memory.
 */
#include "Runtime/Graphics/Textures/TexturePixelSet.h"

#include "Runtime/Graphics/Compression/TextureDecompression.h"
#include "Runtime/Graphics/Images/ImageBlocks.h"
#include "Runtime/Graphics/Textures/TextureUpload.h"

#include <algorithm>

namespace
{
// Skips the earlier images, then the levels before this one: in an 8x8 RGBA32 set level 2 starts
// 256 + 64 = 320 bytes into its image. The product is taken in size_t so large sets do not
// overflow 32 bits.
uint8_t* LevelOf(const TexturePixelSet& set, int image, int level)
{
    return set.data + size_t(set.imageSize) * size_t(image) + size_t(ImageSizeOf(set.width, set.height, set.format, level));
}
}

int MipSide(int side, int level)
{
    // A side stops at 1 while the other goes on shrinking: 5 >> 3 is 0 and becomes 1.
    return std::max(side >> level, 1);
}

int FullMipChain(int width, int height)
{
    return std::max(CalculateMipMapCount3D(width, height, 1), 1);
}

uint64_t ImageSizeOf(int width, int height, TextureFormat format, int mipCount)
{
    if (IsCompressedCrunchTextureFormat(format))
        return 0;
    uint64_t size = 0;
    for (int level = 0; level < mipCount; ++level)
        size += CalculateImageSize(MipSide(width, level), MipSide(height, level), format);
    return size;
}

bool DecodeCompressedLevel(const uint8_t* blocks, int width, int height, TextureFormat format, Image& decoded)
{
    // Block formats decode in whole 4x4 blocks, so the buffer is rounded up: a 5x1 level decodes
    // into 8x4 and is then clipped back to 5x1.
    Image wholeBlocks((width + 3) & ~3, (height + 3) & ~3, kTexFormatRGBA32);
    if (!wholeBlocks.HasPixels()
        || !DecompressTexture(format, width, height, 0, blocks, wholeBlocks.GetWidth(), wholeBlocks.GetHeight(), wholeBlocks.GetImageData()))
        return false;
    decoded.SetImage(wholeBlocks.ClipImage(0, 0, width, height));
    return decoded.HasPixels();
}

TextureFormat ScaledTextureFormat(TextureFormat format)
{
    return IsAnyCompressedTextureFormat(format) ? kTexFormatRGBA32 : format;
}

TexturePixelSet MakeTexturePixelSet(int width, int height, TextureFormat format, int imageCount, int mipCount)
{
    TexturePixelSet set;
    set.width = width;
    set.height = height;
    set.format = format;
    set.imageCount = imageCount;
    set.mipCount = mipCount;
    set.imageSize = uint32_t(ImageSizeOf(width, height, format, mipCount));
    return set;
}

bool ExtractPixelSetImage(const TexturePixelSet& source, int imageIndex, ImageReference& image, ImageReference::BlitMode mode, bool chooseMip)
{
    // The level is chosen by the target's size, so shrinking starts from a nearby mip rather than
    // from the full image.
    const int level = chooseMip ? ChooseMipLevelForSize(source.width, source.height, image.GetWidth(), image.GetHeight(), source.mipCount) : 0;
    const int width = MipSide(source.width, level);
    const int height = MipSide(source.height, level);
    uint8_t* pixels = LevelOf(source, imageIndex, level);
    bool extracted = true;
    if (IsImageFormat(source.format))
        image.BlitImage(ImageReference(width, height, GetRowBytesFromWidthAndFormat(width, source.format), source.format, pixels), mode);
    else
    {
        Image decoded;
        extracted = DecodeCompressedLevel(pixels, width, height, source.format, decoded);
        if (extracted)
            image.BlitImage(decoded, mode);
    }
    // A copy covers only the source level's area, so a 5 pixel row in an 8 pixel target needs
    // columns 5 to 7 extended from the edge. A bilinear blit stretches over the whole target and
    // needs none.
    if (extracted && mode == ImageReference::kBlitCopy)
        PadImageEdges(image, width, height);
    return extracted;
}

void ScaleAndPadPixels(const TexturePixelSet& source, TexturePixelSet* scaled, TexturePixelSet& padded)
{
    const bool compressed = IsAnyCompressedTextureFormat(source.format);
    for (int image = 0; image < padded.imageCount; ++image)
        for (int level = 0; level < padded.mipCount; ++level)
        {
            // The loops run over padded's levels; scaled takes part only for levels it has, and an
            // empty source is not scaled.
            if (scaled != nullptr && level < scaled->mipCount && source.width > 0 && source.height > 0)
            {
                const int width = MipSide(scaled->width, level), height = MipSide(scaled->height, level);
                ImageReference target(width, height, GetRowBytesFromWidthAndFormat(width, scaled->format), scaled->format, LevelOf(*scaled, image, level));
                ExtractPixelSetImage(source, image, target, ImageReference::kBlitBilinear, true);
            }
            const int width = MipSide(padded.width, level), height = MipSide(padded.height, level);
            uint8_t* paddedLevel = LevelOf(padded, image, level);
            const int sourceLevel = ChooseMipLevelForSize(source.width, source.height, width, height, source.mipCount);
            // Padded keeps the source's format, so blocks are copied still encoded, which avoids a
            // lossy decode and re-encode.
            if (compressed)
                CopyCompressedImageBlocks(source.format, LevelOf(source, image, sourceLevel), MipSide(source.width, sourceLevel),
                                          MipSide(source.height, sourceLevel), paddedLevel, width, height, 1);
            else
            {
                ImageReference target(width, height, GetRowBytesFromWidthAndFormat(width, source.format), source.format, paddedLevel);
                ExtractPixelSetImage(source, image, target, ImageReference::kBlitCopy, true);
            }
        }
}
