// The fuzz target of software block decoding: each input is a small header (format: a byte,
// width and height: 16 bits each, little-endian, mip count: a byte) and then the data, decoded as
// a texture of those sizes would be. A block format's levels are decoded one after the other
// into 32-bit pixels while the data holds them (as many as the header's mip count, at most the
// chain's); a crunched format's data is unpacked as a stream of that many levels, and the DXT
// blocks it gives are decoded the same way. Sides above 4096 and inputs above 1 MiB are skipped.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Compression/CrunchDecompression.h"
#include "Runtime/Graphics/Compression/TextureDecompression.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Logging/LogConsole.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
const size_t kMaxInputSize = 1 << 20;
const int kMaxSide = 4096;
const size_t kHeaderSize = 6;

bool DropConsoleLine(LogType, const char*, va_list)
{
    return false;
}

// Decodes the levels the data holds, largest first.
void DecodeLevels(TextureFormat format, int width, int height, int mipCount, const uint8_t* data, size_t size)
{
    size_t at = 0;
    std::vector<uint8_t> pixels;
    for (int level = 0; level < mipCount; ++level)
    {
        const int w = std::max(width >> level, 1), h = std::max(height >> level, 1);
        const size_t levelSize = CalculateImageSize(w, h, format);
        if (levelSize == 0 || levelSize > size - at)
            return;
        // whole 4x4 blocks of 32-bit pixels
        const int blocksWide = (w + 3) & ~3, blocksHigh = (h + 3) & ~3;
        pixels.assign(size_t(blocksWide) * size_t(blocksHigh) * 4, 0);
        DecompressTexture(format, w, h, level, data + at, blocksWide, blocksHigh, pixels.data());
        at += levelSize;
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (InitializeMemory(), ExecuteInitializations(), true);
    if (!ready || size < kHeaderSize || size > kMaxInputSize)
        return 0;
    const TextureFormat format = IsValidTextureFormat(data[0]) ? TextureFormat(data[0]) : kTexFormatNone;
    const int width = data[1] | data[2] << 8, height = data[3] | data[4] << 8, mipCount = data[5];
    if (format == kTexFormatNone || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return 0;
    const int levels = std::min(mipCount, CalculateMipMapCount3D(width, height, 1));
    SetConsoleWriteHook(DropConsoleLine);
    // exactly the bytes after the header, so that a read past them is caught
    const std::vector<uint8_t> body(data + kHeaderSize, data + size);
    if (IsCompressedCrunchTextureFormat(format))
    {
        size_t unpackedSize = body.size();
        TextureFormat unpackedFormat = format;
        if (uint8_t* unpacked = CrunchDecompress(body.data(), unpackedSize, unpackedFormat, levels, width, height, 1, kMemTempAlloc))
        {
            DecodeLevels(unpackedFormat, width, height, levels, unpacked, unpackedSize);
            TOLVA_FREE(kMemTempAlloc, unpacked);
        }
    }
    else
        DecodeLevels(format, width, height, levels, body.data(), body.size());
    SetConsoleWriteHook(nullptr);
    return 0;
}
