/*
 * Copies and converts images by whole blocks, and edits or converts rows of plain pixels.
 * GetCompressedBlockShape gives the block layout that CopyCompressedImageBlocks turns into block
 * counts and row strides, while the DXT1 conversion works with its fixed 4 x 4 blocks. The pixel
 * helpers go through ImageReference or the format's channel masks instead. No function allocates
 * or keeps state: callers own the buffers and must size them for the dimensions they pass.
 */
#include "Runtime/Graphics/Images/ImageBlocks.h"

#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cstring>

CompressedBlockShape GetCompressedBlockShape(int format)
{
    switch (format)
    {
        case kTexFormatDXT1: case kTexFormatATC_RGB4: case kTexFormatETC_RGB4: case kTexFormatEAC4bppA:
        case kTexFormatEAC4bppB: case kTexFormatETC2_RGB4: case kTexFormatETC2_RGBA4:
            return {4, 4, 8, 0, 0};
        case kTexFormatDXT3: case kTexFormatDXT5: case kTexFormatATC_RGBA8: case kTexFormatEAC8bppA:
        case kTexFormatEAC8bppB: case kTexFormatETC2_RGBA8:
            return {4, 4, 16, 0, 0};
        // PVRTC images are at least 2 x 2 blocks (16 x 8 pixels at 2 bits, 8 x 8 at 4 bits).
        case kTexFormatPVRTC_RGB2: case kTexFormatPVRTC_RGBA2:
            // 8 x 4 pixels at 2 bits fill the same 8 bytes as 4 x 4 pixels at 4 bits.
            return {8, 4, 8, 2, 2};
        case kTexFormatPVRTC_RGB4: case kTexFormatPVRTC_RGBA4:
            return {4, 4, 8, 2, 2};
        // An ASTC block is 16 bytes at any footprint, so larger blocks mean fewer bits per pixel:
        // 8 at 4 x 4, 2 at 8 x 8.
        case kTexFormatASTC_RGB_4x4: case kTexFormatASTC_RGBA_4x4:     return {4, 4, 16, 0, 0};
        case kTexFormatASTC_RGB_5x5: case kTexFormatASTC_RGBA_5x5:     return {5, 5, 16, 0, 0};
        case kTexFormatASTC_RGB_6x6: case kTexFormatASTC_RGBA_6x6:     return {6, 6, 16, 0, 0};
        case kTexFormatASTC_RGB_8x8: case kTexFormatASTC_RGBA_8x8:     return {8, 8, 16, 0, 0};
        case kTexFormatASTC_RGB_10x10: case kTexFormatASTC_RGBA_10x10: return {10, 10, 16, 0, 0};
        case kTexFormatASTC_RGB_12x12: case kTexFormatASTC_RGBA_12x12: return {12, 12, 16, 0, 0};
        default:
            // A zero width must not reach BlocksAcross, which divides by it; callers test bytes
            // first.
            return {0, 0, 0, 0, 0};
    }
}

void CopyCompressedImageBlocks(int format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight, int zeroFill)
{
    const CompressedBlockShape shape = GetCompressedBlockShape(format);
    // This runs before any block count: it keeps out the zero shape, and negative sizes, which
    // would turn into huge unsigned ones.
    if (shape.bytes == 0 || source == nullptr || destination == nullptr || sourceWidth < 0 || sourceHeight < 0 ||
        destinationWidth < 0 || destinationHeight < 0)
        return;
    const size_t blockBytes = size_t(shape.bytes);
    const size_t sourceBlocksWide = BlocksAcross(shape, sourceWidth);
    const size_t destinationBlocksWide = BlocksAcross(shape, destinationWidth);
    const size_t destinationBlocksHigh = BlocksDown(shape, destinationHeight);
    // For DXT1, a source 10 pixels wide has 3 blocks and a destination 16 wide has 4. Each row
    // then copies 24 bytes, clears 8 with zeroFill, and moves on by 32.
    const size_t copiedWide = std::min(sourceBlocksWide, destinationBlocksWide);
    const size_t copiedHigh = std::min(size_t(BlocksDown(shape, sourceHeight)), destinationBlocksHigh);
    for (size_t row = 0; row < copiedHigh; ++row)
    {
        uint8_t* target = destination + row * destinationBlocksWide * blockBytes;
        // Source and destination advance by their own row sizes, so a wider source skips the
        // blocks that do not fit.
        std::memcpy(target, source + row * sourceBlocksWide * blockBytes, copiedWide * blockBytes);
        if (zeroFill)
            std::memset(target + copiedWide * blockBytes, 0, (destinationBlocksWide - copiedWide) * blockBytes);
    }
    if (zeroFill)
        for (size_t row = copiedHigh; row < destinationBlocksHigh; ++row)
            std::memset(destination + row * destinationBlocksWide * blockBytes, 0, destinationBlocksWide * blockBytes);
}

int ConvertDXT1BlocksToDXT5(const uint8_t* source, int width, int height, uint8_t* destination, int destinationWidth)
{
    const int sourceBlocksWide = (width + 3) / 4;
    const int destinationBlocksWide = (destinationWidth + 3) / 4;
    // The row size is computed before the arguments are checked, so it is returned even when
    // nothing is written. A destinationWidth of 10 gives 3 blocks, 48 bytes.
    const int rowBytes = destinationBlocksWide * 16;
    if (source == nullptr || destination == nullptr || width < 0 || height < 0)
        return rowBytes;
    const int copiedWide = std::min(sourceBlocksWide, destinationBlocksWide);
    for (int row = 0; row < (height + 3) / 4; ++row)
        for (int column = 0; column < copiedWide; ++column)
        {
            uint8_t* target = destination + size_t(row) * size_t(rowBytes) + size_t(column) * 16;
            // In DXT5 alpha, both endpoints are then 255 and every 3-bit index is 7, which selects
            // 255.
            std::memset(target, 0xFF, 8);
            std::memcpy(target + 8, source + (size_t(row) * sourceBlocksWide + column) * 8, 8);
        }
    return rowBytes;
}

void PadImageEdges(ImageReference& image, int usedWidth, int usedHeight)
{
    if (!image.HasPixels() || usedWidth < 1 || usedHeight < 1)
        return;
    // Clamping keeps the copies below inside the image; the check above ensures that column
    // usedWidth - 1 and row usedHeight - 1 exist.
    usedWidth = std::min(usedWidth, image.GetWidth());
    usedHeight = std::min(usedHeight, image.GetHeight());
    const size_t bytes = size_t(GetBytesFromTextureFormat(image.GetFormat()));
    const auto row = [&image](int y) { return image.GetImageData() + int64_t(y) * image.GetRowBytes(); };
    // Columns go first, so the last used row is complete to the right edge when it is repeated
    // downwards, and the corner gets the last used pixel.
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
        // memcpy must not be given overlapping buffers, so a row converted in place to its own
        // format is left alone.
        if (source != destination && count > 0)
            std::memcpy(destination, source, size_t(count) * size_t(GetBytesFromTextureFormat(sourceFormat)));
        return;
    }
    // ImageReference takes a mutable pointer, hence the cast; the row serves only as the blit's
    // source. Both images are count x 1, so the copy does not scale.
    const ImageReference from(count, 1, GetRowBytesFromWidthAndFormat(count, sourceFormat), sourceFormat, const_cast<uint8_t*>(source));
    ImageReference to(count, 1, GetRowBytesFromWidthAndFormat(count, destinationFormat), destinationFormat, destination);
    to.BlitImage(from, ImageReference::kBlitCopy);
}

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
            // memcpy allows rows that are not 4-byte aligned.
            std::memcpy(&pixel, p, 4);
            // Alpha is read before it is overwritten, with the factor folded in once per pixel:
            // alpha 128 and factor 2 give 256.
            const uint32_t a = ((pixel & layout.alpha.mask) >> layout.alpha.shift) * uint32_t(factor);
            // Setting the whole alpha mask makes the pixel opaque, so a second call would multiply
            // by 255 rather than by the first alpha.
            const uint32_t result = ScaleColorChannel(pixel, a, layout.red.mask, layout.red.shift)
                | ScaleColorChannel(pixel, a, layout.green.mask, layout.green.shift)
                | ScaleColorChannel(pixel, a, layout.blue.mask, layout.blue.shift) | layout.alpha.mask;
            std::memcpy(p, &result, 4);
        }
    }
}
