/*
 * Copies block-compressed images between different row widths, rewraps DXT1 blocks as DXT5,
 * repeats edge pixels into the unused part of an image, converts single rows and multiplies
 * colours by alpha. The block functions count in 4x4 blocks and compute row pitches from pixel
 * widths, while the pixel functions use the row bytes they are given. Nothing is remembered
 * between calls.
 */
#include "Runtime/Graphics/ImageBlocks.h"

#include "Runtime/Graphics/Image.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cstring>

namespace
{
size_t CompressedBlockBytes(int format)
{
    // Every format not listed counts as 16 bytes, so a further 8-byte block format has to be added
    // to the list.
    switch (format)
    {
        case kTexFormatDXT1: case kTexFormatETC_RGB4: case kTexFormatATC_RGB4: case kTexFormatEAC4bppA:
        case kTexFormatEAC4bppB: case kTexFormatETC2_RGB4: case kTexFormatETC2_RGBA4:
            return 8;
        default:
            return 16;
    }
}
}

// Sizes are in pixels and round up to blocks. A 5x5 source of 8-byte blocks has 2x2 of them; in a
// 16x16 destination the target rows start 32 bytes apart, and each of the two copied rows takes 16
// bytes.
void CopyCompressedImageBlocks(int format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight, int zeroFill)
{
    if (source == nullptr || destination == nullptr || sourceWidth < 0 || sourceHeight < 0 || destinationWidth < 0 || destinationHeight < 0)
        return;
    const size_t blockBytes = CompressedBlockBytes(format);
    const int sourceBlocksWide = (sourceWidth + 3) / 4;
    const int destinationBlocksWide = (destinationWidth + 3) / 4;
    const int destinationBlocksHigh = (destinationHeight + 3) / 4;
    const int copiedWide = std::min(sourceBlocksWide, destinationBlocksWide);
    const int copiedHigh = std::min((sourceHeight + 3) / 4, destinationBlocksHigh);
    for (int row = 0; row < copiedHigh; ++row)
    {
        uint8_t* target = destination + size_t(row) * destinationBlocksWide * blockBytes;
        std::memcpy(target, source + size_t(row) * sourceBlocksWide * blockBytes, size_t(copiedWide) * blockBytes);
        // Clears the rest of a copied row, 16 bytes in the example above; the rows with no source
        // blocks follow after the loop.
        if (zeroFill)
            std::memset(target + copiedWide * blockBytes, 0, size_t(destinationBlocksWide - copiedWide) * blockBytes);
    }
    if (zeroFill)
        for (int row = copiedHigh; row < destinationBlocksHigh; ++row)
            std::memset(destination + size_t(row) * destinationBlocksWide * blockBytes, 0, size_t(destinationBlocksWide) * blockBytes);
}

// Returns the destination's row pitch in bytes, also when nothing is written because of a null
// pointer or a negative size. A destinationWidth of 10 gives 3 blocks and 48 bytes.
int ConvertDXT1BlocksToDXT5(const uint8_t* source, int width, int height, uint8_t* destination, int destinationWidth)
{
    const int sourceBlocksWide = (width + 3) / 4;
    const int destinationBlocksWide = (destinationWidth + 3) / 4;
    const int rowBytes = destinationBlocksWide * 16;
    if (source == nullptr || destination == nullptr || width < 0 || height < 0)
        return rowBytes;
    const int copiedWide = std::min(sourceBlocksWide, destinationBlocksWide);
    for (int row = 0; row < (height + 3) / 4; ++row)
        for (int column = 0; column < copiedWide; ++column)
        {
            uint8_t* target = destination + size_t(row) * size_t(rowBytes) + size_t(column) * 16;
            // Both end values become 255 and every 3-bit index 7. As the first end is not larger
            // than the second, index 7 stands for 255, so the block is opaque.
            std::memset(target, 0xFF, 8);
            std::memcpy(target + 8, source + (size_t(row) * sourceBlocksWide + column) * 8, 8);
        }
    return rowBytes;
}

// Repeats the last used column to the right and then the last used row downwards. With 3 of 4
// columns used, column 3 becomes a copy of column 2. The columns must come first, because the row
// copied down is already widened and so fills the corner too.
void PadImageEdges(ImageReference& image, int usedWidth, int usedHeight)
{
    if (!image.HasPixels() || usedWidth < 1 || usedHeight < 1)
        return;
    // Sizes larger than the image are cut to it, which leaves nothing to pad on that side.
    usedWidth = std::min(usedWidth, image.GetWidth());
    usedHeight = std::min(usedHeight, image.GetHeight());
    const size_t bytes = size_t(GetBytesFromTextureFormat(image.GetFormat()));
    const auto row = [&image](int y) { return image.GetImageData() + int64_t(y) * image.GetRowBytes(); };
    for (int y = 0; y < usedHeight; ++y)
    {
        uint8_t* p = row(y);
        for (int x = usedWidth; x < image.GetWidth(); ++x)
            std::memcpy(p + x * bytes, p + (usedWidth - 1) * bytes, bytes);
    }
    for (int y = usedHeight; y < image.GetHeight(); ++y)
        std::memcpy(row(y), row(usedHeight - 1), size_t(image.GetWidth()) * bytes);
}

void ConvertImageRow(const uint8_t* source, TextureFormat sourceFormat, uint8_t* destination, TextureFormat destinationFormat, int count)
{
    if (sourceFormat == destinationFormat)
    {
        // Converting in place within one format needs no work, and memcpy must not be given the
        // same memory twice.
        if (source != destination && count > 0)
            std::memcpy(destination, source, size_t(count) * size_t(GetBytesFromTextureFormat(sourceFormat)));
        return;
    }
    // The row becomes a view one pixel high so that BlitImage can do the conversion. The
    // const_cast is needed because views hold plain pointers; this one is only read from. A count
    // of 0 or less makes both views empty.
    const ImageReference from(count, 1, GetRowBytesFromWidthAndFormat(count, sourceFormat), sourceFormat, const_cast<uint8_t*>(source));
    ImageReference to(count, 1, GetRowBytesFromWidthAndFormat(count, destinationFormat), destinationFormat, destination);
    to.BlitImage(from, ImageReference::kBlitCopy);
}

// Works only on 4-byte pixels and leaves other formats unchanged. Colours are scaled by the
// pixel's alpha times factor, in place.
void MultiplyColorsByAlpha(int width, int height, uint8_t* pixels, int rowBytes, TextureFormat format, int factor)
{
    if (pixels == nullptr || GetBytesFromTextureFormat(format) != 4)
        return;
    const TextureFormatLayout& layout = GetTextureFormatLayout(format);
    for (int y = 0; y < height; ++y)
    {
        uint8_t* p = pixels + int64_t(y) * rowBytes;
        for (int x = 0; x < width; ++x, p += 4)
        {
            uint32_t pixel;
            // Copying through memcpy avoids an aligned 32-bit access, which the row pitch may not
            // allow.
            std::memcpy(&pixel, p, 4);
            const uint32_t a = ((pixel & layout.alpha.mask) >> layout.alpha.shift) * uint32_t(factor);
            // The alpha bits are all set in the result, so the pixel comes out opaque once its
            // alpha has gone into the colours.
            const uint32_t result = ScaleColorChannel(pixel, a, layout.red.mask, layout.red.shift)
                | ScaleColorChannel(pixel, a, layout.green.mask, layout.green.shift)
                | ScaleColorChannel(pixel, a, layout.blue.mask, layout.blue.shift) | layout.alpha.mask;
            std::memcpy(p, &result, 4);
        }
    }
}
