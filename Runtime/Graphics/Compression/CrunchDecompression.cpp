/*
 * Unpacks a crunched texture into one newly allocated block of DXT data, level by level, with all
 * faces of a level decoded together. On success size and format are overwritten with those of the
 * result, and the caller owns the block, which was allocated under label. On failure it logs an
 * error, returns null and leaves both unchanged.
 */
#include "Runtime/Graphics/Compression/CrunchDecompression.h"

#include "External/Crunch/CrunchDecoder.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <vector>

uint8_t* CrunchDecompress(const uint8_t* data, size_t& size, TextureFormat& format, int mipCount,
                          int width, int height, int faceCount, MemLabelId label)
{
    const uint32_t dataSize = uint32_t(std::min<size_t>(size, UINT32_MAX));
    CrunchTextureInfo info;
    // Filled in before the call so the decoder can tell which layout of the structure it was
    // given.
    info.structSize = sizeof(info);
    if (!CrunchGetTextureInfo(data, dataSize, &info))
    {
        ErrorString("Failed getting crunch texture info.");
        return nullptr;
    }
    static const TextureFormat kDXTFormats[3] = { kTexFormatDXT1, kTexFormatDXT3, kTexFormatDXT5 };
    // Format values above 2 are treated as DXT5.
    const TextureFormat dxtFormat = kDXTFormats[std::min<uint32_t>(info.format, 2)];
    faceCount = std::max(faceCount, 1);
    const uint32_t chainSize = CalculateImageMipMapSize(width, height, dxtFormat, mipCount);
    const size_t outputSize = size_t(chainSize) * size_t(faceCount);
    uint8_t* output = static_cast<uint8_t*>(TOLVA_MALLOC_ALIGNED(label, std::max<size_t>(outputSize, 1), 16));

    CrunchUnpackContext* context = CrunchUnpackBegin(data, dataSize);
    std::vector<void*> destinations(size_t(faceCount), nullptr);
    uint32_t offset = 0;
    int levelWidth = width, levelHeight = height;
    for (int level = 0; level < mipCount; ++level)
    {
        const uint32_t levelSize = CalculateImageSize(levelWidth, levelHeight, dxtFormat);
        // Each face keeps its whole mip chain together, so a level lies at the same offset within
        // every chain.
        for (int face = 0; face < faceCount; ++face)
            destinations[size_t(face)] = output + size_t(chainSize) * size_t(face) + offset;
        // Counts 4-texel blocks, rounding up: a width of 10 gives 3 blocks per row.
        const uint32_t rowPitch = uint32_t((levelWidth + 3) / 4) * CrunchGetBytesPerDXTBlock(info.format);
        if (!CrunchIsValidContext(context) || level >= 16
            || !CrunchUnpackLevel(context, destinations.data(), uint32_t(faceCount), levelSize, rowPitch, uint32_t(level)))
        {
            CrunchUnpackEnd(context);
            TOLVA_FREE(label, output);
            ErrorString("Failed unpacking crunch mip level.");
            return nullptr;
        }
        offset += levelSize;
        levelWidth = std::max(levelWidth / 2, 1);
        levelHeight = std::max(levelHeight / 2, 1);
    }
    if (!CrunchUnpackEnd(context))
    {
        TOLVA_FREE(label, output);
        ErrorString("Failed crunch end.");
        return nullptr;
    }
    size = outputSize;
    format = dxtFormat;
    return output;
}
