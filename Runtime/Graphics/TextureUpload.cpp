/*
 * Prepares a 2D mip chain for the graphics device and picks a mip level for a wanted size. The
 * upload first unpacks Crunch data, then drops the largest levels to honour the quality limit and
 * after that the device's maximum size. Data pointer, remaining bytes and dimensions move forward
 * together, so what is left always describes the first level to be sent.
 */
#include "Runtime/Graphics/TextureUpload.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/CrunchDecompression.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

namespace
{
// Rounds up: 100 gives 7, since 2^7 = 128 is the first power not below it, and 64 gives 6. Values
// of 1 or less give 0.
int Log2OfNextPowerOfTwo(int value)
{
    int log = 0;
    while ((1 << log) < value)
        ++log;
    return log;
}

// Advances past one level and halves the size (at least 1).
void SkipLevel(const uint8_t*& data, uint32_t& dataSize, int& width, int& height, TextureFormat format)
{
    const uint32_t levelSize = GetMipLevelSizeAndAdvance(format, width, height);
    // Never steps past the end: the unsigned dataSize would otherwise wrap to a huge number when a
    // level is larger than the bytes left.
    const uint32_t step = std::min(levelSize, dataSize);
    data += step;
    dataSize -= step;
}
}

bool UploadTexture2DData(GfxDevice& device, TextureID textureID, const uint8_t* data, uint32_t dataSize, int width, int height,
                         int mipCount, TextureFormat format, uint32_t uploadFlags, TextureColorSpace colorSpace, int masterLimit)
{
    uint8_t* unpacked = nullptr;
    if (IsCompressedCrunchTextureFormat(format))
    {
        if (data == nullptr)
            return false;
        size_t size = dataSize;
        unpacked = CrunchDecompress(data, size, format, mipCount, width, height, 1, kMemTempAlloc);
        if (unpacked == nullptr)
        {
            ErrorString("Decrunching failed.");
            return false;
        }
        data = unpacked;
        dataSize = uint32_t(size);
        // Bit 0 would let the device take the pixels by pointer, but the unpacked buffer is freed
        // at the end of this function.
        uploadFlags &= ~1u;
    }

    // At least one level stays, and the limit is eased until both sides keep 8 pixels. For 64x64
    // with 7 levels and a limit of 4, 64 >> 4 = 4 is too small, so skip becomes 3 and the upload
    // starts at 8x8.
    int skip = std::max(0, std::min(masterLimit, mipCount - 1));
    while (skip > 0 && ((width >> skip) < 8 || (height >> skip) < 8))
        --skip;
    for (int level = 0; level < skip; ++level)
        SkipLevel(data, dataSize, width, height, format);
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    while (skip < mipCount - 1 && (width > maxSize || height > maxSize))
    {
        SkipLevel(data, dataSize, width, height, format);
        ++skip;
    }

    // Reached when even the last level is too large, for instance a texture without mips. One
    // opaque texel takes its place, in ARGB order: a 255, r 128, g 128, b 255.
    if (width > maxSize || height > maxSize)
    {
        static const uint8_t kSingleTexel[4] = { 255, 128, 128, 255 };
        device.UploadTexture2D(textureID, kTexDim2D, kSingleTexel, sizeof(kSingleTexel), 1, 1, kTexFormatARGB32, 1, uploadFlags, 0,
                               colorSpace);
    }
    else
        device.UploadTexture2D(textureID, kTexDim2D, data, int(dataSize), width, height, format, mipCount - skip, uploadFlags, 0, colorSpace);
    TOLVA_FREE(kMemTempAlloc, unpacked);
    return true;
}

// Compares sizes as rounded-up powers of two. From 1024x1024 to 200x200 both differences are 10 -
// 8 = 2, so level 2 (256x256) is chosen, or level 1 if only two levels exist. The larger
// difference wins, and enlarging, which gives a negative one, uses level 0.
int ChooseMipLevelForSize(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight, int mipCount)
{
    const int byWidth = Log2OfNextPowerOfTwo(sourceWidth) - Log2OfNextPowerOfTwo(destinationWidth);
    const int byHeight = Log2OfNextPowerOfTwo(sourceHeight) - Log2OfNextPowerOfTwo(destinationHeight);
    return std::min(std::max(std::max(byWidth, byHeight), 0), std::max(mipCount - 1, 0));
}
