/*
 * Checks a crunched container once, then copies its blocks out level by level. CrunchUnpackBegin
 * validates the header and payload size and records where each level starts; CrunchUnpackLevel
 * uses those offsets to copy rows into the caller's buffers. The context's magic field doubles as
 * its state: a failed level clears it, and later calls then refuse the context. CrunchUnpackEnd
 * must still be called to free it.
 */
#include "External/Crunch/CrunchDecoder.h"

#include <cstring>
#include <new>

// payload points into the caller's data, which must stay alive and unchanged until the last level
// is unpacked. Just the first info.levels entries of levelOffsets are set.
struct CrunchUnpackContext
{
    uint32_t       magic;        // kCrunchMagic while the context is usable
    const uint8_t* payload;
    uint64_t       payloadSize;
    uint64_t       levelOffsets[kCrunchMaxLevels];
    CrunchTextureInfo info;
};

namespace
{
uint32_t ReadCrunchWord(const uint8_t* p)
{
    // Built byte by byte, so neither the alignment of p nor the machine's byte order matters: 54
    // 43 52 4E gives 0x4E524354.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Fills info before judging it, so info may hold refused values when this returns false; callers
// pass a local record.
bool ReadCrunchHeader(const void* data, uint32_t dataSize, CrunchTextureInfo& info, uint32_t& payloadSize)
{
    if (data == nullptr || dataSize < kCrunchHeaderSize)
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (ReadCrunchWord(p) != kCrunchMagic)
        return false;
    info.width = ReadCrunchWord(p + 4);
    info.height = ReadCrunchWord(p + 8);
    info.levels = ReadCrunchWord(p + 12);
    info.faces = ReadCrunchWord(p + 16);
    info.format = ReadCrunchWord(p + 20);
    payloadSize = ReadCrunchWord(p + 24);
    info.bytesPerBlock = CrunchGetBytesPerDXTBlock(info.format);
    info.userData0 = info.userData1 = 0;
    const bool sizeValid = info.width >= 1 && info.height >= 1 && info.width <= 0x10000 && info.height <= 0x10000;
    return sizeValid && info.levels >= 1 && info.levels <= kCrunchMaxLevels && (info.faces == 1 || info.faces == 6)
        && info.format <= kCrunchFormatDXT5;
}
}

bool CrunchGetTextureInfo(const void* data, uint32_t dataSize, CrunchTextureInfo* info)
{
    if (info == nullptr || info->structSize != sizeof(CrunchTextureInfo))
        return false;
    CrunchTextureInfo read;
    // The whole record is assigned to *info below, so the caller's structSize has to be carried
    // over. On failure *info is left untouched.
    read.structSize = info->structSize;
    uint32_t payloadSize = 0;
    if (!ReadCrunchHeader(data, dataSize, read, payloadSize))
        return false;
    *info = read;
    return true;
}

CrunchUnpackContext* CrunchUnpackBegin(const void* data, uint32_t dataSize)
{
    CrunchTextureInfo info;
    info.structSize = sizeof(info);
    uint32_t payloadSize = 0;
    // The header check comes first and guarantees at least 28 bytes, so the subtraction cannot
    // wrap. Trailing bytes are refused as well as missing ones.
    if (!ReadCrunchHeader(data, dataSize, info, payloadSize) || uint64_t(payloadSize) != uint64_t(dataSize) - kCrunchHeaderSize)
        return nullptr;
    uint64_t offset = 0;
    uint64_t levelOffsets[kCrunchMaxLevels];
    for (uint32_t level = 0; level < info.levels; ++level)
    {
        levelOffsets[level] = offset;
        // A level's faces lie together, so the next level starts after all of them: 8x4 DXT5 with
        // one face puts level 0 at 0 and level 1 at 32, ending at 48.
        offset += uint64_t(CrunchGetLevelFaceSize(info.width, info.height, level, info.format)) * info.faces;
    }
    if (offset != payloadSize)
        return nullptr;
    CrunchUnpackContext* context = new (std::nothrow) CrunchUnpackContext;
    if (context == nullptr)
        return nullptr;
    context->magic = kCrunchMagic;
    context->payload = static_cast<const uint8_t*>(data) + kCrunchHeaderSize;
    context->payloadSize = payloadSize;
    std::memcpy(context->levelOffsets, levelOffsets, sizeof(uint64_t) * info.levels);
    context->info = info;
    return context;
}

bool CrunchIsValidContext(const CrunchUnpackContext* context)
{
    return context != nullptr && context->magic == kCrunchMagic;
}

bool CrunchUnpackLevel(CrunchUnpackContext* context, void** destinations, uint32_t destinationCount,
                       uint32_t destinationSize, uint32_t rowPitch, uint32_t level)
{
    if (!CrunchIsValidContext(context))
        return false;
    const CrunchTextureInfo& info = context->info;
    const uint32_t w = (info.width >> level) > 1 ? info.width >> level : 1;
    const uint32_t h = (info.height >> level) > 1 ? info.height >> level : 1;
    const uint32_t blocksWide = (w + 3) / 4, blocksHigh = (h + 3) / 4;
    const uint64_t rowBytes = uint64_t(blocksWide) * info.bytesPerBlock;
    // The last block row needs just its own bytes, not a full pitch: two rows of 16 bytes at a
    // pitch of 32 need 32 + 16 = 48.
    const bool fits = level < info.levels && destinations != nullptr && destinationCount == info.faces
        && rowPitch >= rowBytes && uint64_t(rowPitch) * (blocksHigh - 1) + rowBytes <= destinationSize;
    if (!fits)
    {
        context->magic = 0;
        return false;
    }
    const uint64_t faceSize = rowBytes * blocksHigh;
    for (uint32_t face = 0; face < info.faces; ++face)
    {
        // Found during the copying, so the faces before the null one have already been written.
        if (destinations[face] == nullptr)
        {
            context->magic = 0;
            return false;
        }
        const uint8_t* source = context->payload + context->levelOffsets[level] + faceSize * face;
        uint8_t* target = static_cast<uint8_t*>(destinations[face]);
        // Copied row by row because the source is packed while the target rows are rowPitch apart;
        // bytes between rows keep their old values.
        for (uint32_t row = 0; row < blocksHigh; ++row)
            std::memcpy(target + uint64_t(row) * rowPitch, source + row * rowBytes, rowBytes);
    }
    return true;
}

bool CrunchUnpackEnd(CrunchUnpackContext* context)
{
    // Read before the delete. A spoilt context is freed too, and null is harmless to delete, so
    // false does not mean that memory is still held.
    const bool valid = CrunchIsValidContext(context);
    delete context;
    return valid;
}
