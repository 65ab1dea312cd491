/*
 * Prepares texture data for the device and picks mip levels. Crunched data is unpacked into
 * temporary memory first, since levels can only be stepped over by size in the unpacked format.
 * The 2D path then moves the data pointer, byte count and dimensions forward together for each
 * dropped level, while the cube path sends its faces whole. Both record the bytes handed to the
 * device and free the temporary memory after the upload.
 */
#include "Runtime/Graphics/Textures/TextureUpload.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Compression/CrunchDecompression.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/RenderingStatistics.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

namespace
{
// A device that lost its resources uploads every texture again and drops its render textures.
const bool gReloadersInstalled = (SetGfxResourceReloaders({ [] { Texture::ReloadAll(true, true, false); }, RenderTexture::ReleaseAll }), true);

// Rounds up to a power of two and returns its exponent: 5 gives 3, 8 gives 3, and 1 or less gives
// 0.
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
    // The step is capped at the bytes left, because dataSize is unsigned and would wrap. With no
    // bytes left the pointer stays where it is, while the dimensions still shrink.
    const uint32_t step = std::min(levelSize, dataSize);
    data += step;
    dataSize -= step;
}

// Unpacks crunched faces into temporary memory (freed by the caller under kMemTempAlloc) and
// points the upload at it: the device copies it, so upload flag 1 (pass by pointer) is cleared.
uint8_t* Decrunch(const uint8_t*& data, uint32_t& dataSize, TextureFormat& format, int mipCount, int width, int height, int faceCount,
                  uint32_t& uploadFlags)
{
    // The size is passed in as the crunched byte count and read back as the unpacked one, through
    // a size_t because dataSize has another type. On failure data, dataSize and uploadFlags stay
    // unchanged.
    size_t size = dataSize;
    uint8_t* unpacked = CrunchDecompress(data, size, format, mipCount, width, height, faceCount, kMemTempAlloc);
    if (unpacked == nullptr)
        return nullptr;
    data = unpacked;
    dataSize = uint32_t(size);
    uploadFlags &= ~1u;
    return unpacked;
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
        unpacked = Decrunch(data, dataSize, format, mipCount, width, height, 1, uploadFlags);
        if (unpacked == nullptr)
        {
            ErrorString("Decrunching failed.");
            return false;
        }
    }

    // At least one level stays: with a single level the skip is 0 whatever the limit, and a
    // negative limit also gives 0.
    int skip = std::max(0, std::min(masterLimit, mipCount - 1));
    // For 64x16 and a limit of 3, the sides would be 8x2, then 16x4 for 2, so the skip falls to 1
    // and 32x8 is uploaded.
    while (skip > 0 && ((width >> skip) < 8 || (height >> skip) < 8))
        --skip;
    for (int level = 0; level < skip; ++level)
        SkipLevel(data, dataSize, width, height, format);
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    // The 8 texel floor does not apply here, since the device cannot take the larger level. With a
    // maximum of 4096, a 16384 side drops two more levels if the chain has them.
    while (skip < mipCount - 1 && (width > maxSize || height > maxSize))
    {
        SkipLevel(data, dataSize, width, height, format);
        ++skip;
    }

    if (width > maxSize || height > maxSize)
    {
        // Static storage matters: uploadFlags may still hold the pass by pointer flag, so the
        // texel must outlive this call.
        static const uint8_t kSingleTexel[4] = { 255, 128, 128, 255 };
        device.UploadTexture2D(textureID, kTexDim2D, kSingleTexel, sizeof(kSingleTexel), 1, 1, kTexFormatARGB32, 1, uploadFlags, 0,
                               colorSpace);
        SetUploadedTextureBytes(textureID, int64_t(sizeof(kSingleTexel)));
    }
    else
    {
        // Pointer, size and dimensions now describe the first kept level, and the recorded byte
        // count leaves out the skipped ones.
        device.UploadTexture2D(textureID, kTexDim2D, data, int(dataSize), width, height, format, mipCount - skip, uploadFlags, 0, colorSpace);
        SetUploadedTextureBytes(textureID, int64_t(dataSize));
    }
    // Only after the upload has copied the data may the unpacked memory go.
    TOLVA_FREE(kMemTempAlloc, unpacked);
    return true;
}

bool UploadTextureCubeData(GfxDevice& device, TextureID textureID, const uint8_t* data, uint32_t dataSize, uint32_t faceSize, int size,
                           int mipCount, TextureFormat format, uint32_t uploadFlags, TextureColorSpace colorSpace)
{
    uint8_t* unpacked = nullptr;
    if (IsCompressedCrunchTextureFormat(format))
    {
        if (data == nullptr)
            return false;
        unpacked = Decrunch(data, dataSize, format, mipCount, size, size, 6, uploadFlags);
        if (unpacked == nullptr)
            return false;
        // The caller's face size does not describe unpacked data, so it is derived again from the
        // six equal faces.
        faceSize = dataSize / 6;
    }
    device.UploadTextureCube(textureID, data, int(dataSize), int(faceSize), size, format, mipCount, uploadFlags, colorSpace);
    SetUploadedTextureBytes(textureID, int64_t(dataSize));
    TOLVA_FREE(kMemTempAlloc, unpacked);
    return true;
}

int ChooseMipLevelForSize(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight, int mipCount)
{
    // For a 1000x500 source and a 256x256 destination, the width gives 10 - 8 = 2 and the height 9
    // - 8 = 1.
    const int byWidth = Log2OfNextPowerOfTwo(sourceWidth) - Log2OfNextPowerOfTwo(destinationWidth);
    const int byHeight = Log2OfNextPowerOfTwo(sourceHeight) - Log2OfNextPowerOfTwo(destinationHeight);
    // The larger difference wins so that neither axis is too big: level 2 in the example above. A
    // destination larger than the source gives 0, as does a mipCount of 0.
    return std::min(std::max(std::max(byWidth, byHeight), 0), std::max(mipCount - 1, 0));
}
